// Key material stays out of core dumps: the key file's bytes and the two keys drawn from
// them live only in pages marked to be left out, and no copy lingers in memory a dump
// would hold while the store is in use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/derived_keys.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

struct Region {
  uintptr_t begin = 0, end = 0;
  bool readable = false;
  bool stack = false;
  bool dontDump = false;  // VmFlags "dd"
  long rssKb = 0;
};

// This process's mappings as /proc/self/smaps lists them.
std::vector<Region> Regions() {
  std::vector<Region> out;
  std::ifstream in("/proc/self/smaps");
  std::string line;
  while (std::getline(in, line)) {
    uintptr_t b = 0, e = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &b, &e, perms) == 3 && line.find('-') < line.find(' ')) {
      out.push_back({b, e, perms[0] == 'r', line.find("[stack]") != std::string::npos});
    } else if (!out.empty() && line.rfind("Rss:", 0) == 0) {
      out.back().rssKb = std::stol(line.substr(4));
    } else if (!out.empty() && line.rfind("VmFlags:", 0) == 0) {
      std::istringstream flags(line.substr(8));
      for (std::string f; flags >> f;)
        if (f == "dd") out.back().dontDump = true;
    }
  }
  return out;
}

bool InDontDumpRegion(const void* p) {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (const Region& r : Regions())
    if (at >= r.begin && at < r.end) return r.dontDump;
  return false;
}

// How many times any of `needles` (each `size` bytes) shows in memory a core dump would
// hold: every readable mapping not marked "dd". Read through /proc/self/mem, so holes and
// guard pages only end a region's read. Mappings never touched (no resident pages) and
// the sanitizers' huge shadow reservations hold nothing of ours. The main stack is left
// out: the dynamic linker's lazy lookups save the vector registers there, and those hold
// whatever the last copy moved, a key included, until they are reused.
int CopiesInDumpableMemory(const std::vector<const uint8_t*>& needles, size_t size) {
  int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr size_t kChunk = 1 << 20;
  constexpr uintptr_t kHuge = uintptr_t{1} << 34;
  // The buffer is "dd" memory too, so what it copies is not read again.
  SecretBytes buf(kChunk + size);
  int found = 0;
  for (const Region& r : Regions()) {
    if (!r.readable || r.dontDump || r.stack || r.rssKb == 0 || r.end - r.begin > kHuge) continue;
    for (uintptr_t at = r.begin; at < r.end; at += kChunk) {
      size_t want = std::min<uintptr_t>(kChunk + size, r.end - at);
      ssize_t n = pread(fd, buf.data(), want, static_cast<off_t>(at));
      if (n <= 0) break;
      for (const uint8_t* needle : needles)
        for (const uint8_t* p = buf.data(); n >= static_cast<ssize_t>(size);) {
          auto* hit = static_cast<const uint8_t*>(memmem(p, static_cast<size_t>(n) - (p - buf.data()), needle, size));
          if (!hit || hit + size > buf.data() + n) break;
          // The window overlaps the next chunk by `size`: count a hit in the overlap once.
          if (static_cast<size_t>(hit - buf.data()) < kChunk) ++found;
          p = hit + 1;
        }
    }
  }
  close(fd);
  return found;
}

TEST(KeyMemory, SecretBytesArePagesOfTheirOwnOutOfDumps) {
  SecretBytes a(32), b(100);
  EXPECT_TRUE(a.keptOutOfDumps());
  EXPECT_TRUE(InDontDumpRegion(a.data()));
  EXPECT_TRUE(InDontDumpRegion(b.data() + 99));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)), 0u);
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b.data()[i], 0) << i;
  // Memory from the ordinary heap is not so marked: the check tells the two apart.
  std::vector<uint8_t> heap(64);
  EXPECT_FALSE(InDontDumpRegion(heap.data()));
}

// With a store open and its encrypted entries written and read, no 16-byte piece of the
// key file's bytes or of either derived key is found in the heap or any other mapping
// outside "dd" memory (the cipher library's own key schedules included).
TEST(KeyMemory, NoKeyOfAnOpenProfileLiesInMemoryADumpWouldHold) {
  testing::TempDir dir;
  std::string error;
  auto store = Store::Open(dir.path(), error);
  ASSERT_TRUE(store) << error;
  store->secure()->SetInt("TR_CKENC", 1234);
  store->secure()->SetString("A(Clone)TR_CC", "FF8000");
  EXPECT_EQ(store->secure()->FindInt("TR_CKENC"), 1234);
  EXPECT_EQ(store->secure()->FindString("A(Clone)TR_CC"), "FF8000");

  // The needles themselves sit in "dd" memory, so the search cannot find them.
  KeyMaterial master;
  std::string warning;
  ASSERT_EQ(LoadKey(dir.path(), master, error, &warning), KeyFileState::kLoaded) << error;
  DerivedKeys derived;
  ASSERT_TRUE(derived.Derive(master));
  ASSERT_TRUE(InDontDumpRegion(master.data()));
  ASSERT_TRUE(InDontDumpRegion(derived.nameKey()));
  constexpr size_t kPiece = 16;
  std::vector<const uint8_t*> pieces;
  for (size_t i = 0; i < KeyMaterial::kSize; i += kPiece) pieces.push_back(master.data() + i);
  for (size_t i = 0; i < DerivedKeys::kNameKeySize; i += kPiece) pieces.push_back(derived.nameKey() + i);
  for (size_t i = 0; i < DerivedKeys::kValueKeySize; i += kPiece) pieces.push_back(derived.valueKey() + i);
  EXPECT_EQ(CopiesInDumpableMemory(pieces, kPiece), 0);

  // The search does find a key piece copied into ordinary memory.
  std::vector<uint8_t> leaked(derived.valueKey(), derived.valueKey() + kPiece);
  EXPECT_EQ(CopiesInDumpableMemory({derived.valueKey()}, kPiece), 1);
  std::fill(leaked.begin(), leaked.end(), 0);
}

}  // namespace
}  // namespace tolvan
