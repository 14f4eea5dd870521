// libFuzzer entry point for the stored-entry decoders. Not part of the test build:
// scripts/fuzz.sh builds it with clang against the whole store library and runs it for a
// bounded time (scripts/test.sh runs that step). By hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     tests/store/fuzz/store_decode_fuzzer.cpp platform/store/*.cpp -lsqlite3 -lcrypto -o store_decode_fuzzer
#include "tests/store/decode_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolvan::testing::FuzzStoredEntry(data, size);
  return 0;
}
