// Cost of one profile operation through the encrypting layer: on the SQLite store in a
// temporary folder (each write synced to disk) and on the in-memory store, which leaves
// the cipher's share alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/store/store.h"

namespace tolvan {
namespace {

// Gives one benchmark a store in a folder of its own, so no run reads or overwrites what another
// left behind.
struct TempStore {
  std::string dir;
  std::shared_ptr<Store> store;
  TempStore() {
    // mkdtemp replaces the six X characters in place, which is why the template is a writable
    // string and not a literal.
    std::string tpl = (std::filesystem::temp_directory_path() / "tolvan-bench-XXXXXX").string();
    dir = mkdtemp(tpl.data());
    std::string error;
    store = Store::Open(dir, error);
    if (!store) throw std::runtime_error(error);
  }
  ~TempStore() {
    // Drops this reference before the folder goes, so the store is not still held here while its
    // files are deleted.
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

KeyMaterial BenchKey() {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  // Byte i holds the value i (0, 1, 2 and so on), so each run ciphers under the same key.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i);
  return KeyMaterial(b);
}

void BM_EncryptedWriteInt_Sqlite(benchmark::State& state) {
  TempStore t;
  int32_t v = 0;
  // The value grows on each pass (1, 2, 3), so no write repeats the one before it.
  for (auto _ : state) t.store->secure()->SetInt("TR_CKENC", ++v);
}

void BM_EncryptedReadInt_Sqlite(benchmark::State& state) {
  TempStore t;
  // Written ahead of the timed loop, so the reads find a stored value and the write is not
  // measured.
  t.store->secure()->SetInt("TR_CKENC", 20);
  for (auto _ : state) benchmark::DoNotOptimize(t.store->secure()->GetInt("TR_CKENC", 20));
}

void BM_EncryptedReadText_Sqlite(benchmark::State& state) {
  TempStore t;
  t.store->secure()->SetString("CarA(Clone)TR_CC", "FF8000");
  for (auto _ : state) benchmark::DoNotOptimize(t.store->secure()->GetString("CarA(Clone)TR_CC"));
}

// Same loop as BM_EncryptedWriteInt_Sqlite but through prefs(), so the gap between the two shows
// what secure() adds to a write.
void BM_PlainWriteInt_Sqlite(benchmark::State& state) {
  TempStore t;
  int32_t v = 0;
  for (auto _ : state) t.store->prefs()->SetInt("Mode", ++v);
}

void BM_EncryptedWriteInt_Memory(benchmark::State& state) {
  EncryptedPrefs secure(std::make_shared<MemoryPrefs>(), BenchKey());
  int32_t v = 0;
  for (auto _ : state) secure.SetInt("TR_CKENC", ++v);
}

void BM_EncryptedReadInt_Memory(benchmark::State& state) {
  EncryptedPrefs secure(std::make_shared<MemoryPrefs>(), BenchKey());
  secure.SetInt("TR_CKENC", 20);
  for (auto _ : state) benchmark::DoNotOptimize(secure.GetInt("TR_CKENC", 20));
}

// A new per-car name each time: the key name's cipher is paid on every call.
void BM_EncryptedReadNewName_Memory(benchmark::State& state) {
  EncryptedPrefs secure(std::make_shared<MemoryPrefs>(), BenchKey());
  int i = 0;
  // Nothing was stored, so each lookup is for an absent name; building the string is timed as
  // well.
  for (auto _ : state) benchmark::DoNotOptimize(secure.FindInt("TR_WBKENCCar" + std::to_string(i++) + "(Clone)"));
}

BENCHMARK(BM_EncryptedWriteInt_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptedReadInt_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptedReadText_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWriteInt_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptedWriteInt_Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptedReadInt_Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptedReadNewName_Memory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan

BENCHMARK_MAIN();
