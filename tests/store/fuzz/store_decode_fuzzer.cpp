// libFuzzer entry point for the stored-entry decoders. Not part of the test build:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     tests/store/fuzz/store_decode_fuzzer.cpp platform/store/encrypted_prefs.cpp \
//     platform/store/prefs_listing.cpp platform/store/key_file.cpp -lcrypto -o store_decode_fuzzer
#include "tests/store/decode_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolvan::testing::FuzzStoredEntry(data, size);
  return 0;
}
