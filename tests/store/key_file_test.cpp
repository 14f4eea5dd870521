/*
 * Checks how the key file of a profile folder is made, read back and refused. LoadOrCreateKey
 * makes a key when the folder has none and otherwise reads the existing one, while the LoadKey
 * tests look at its finer results: a state, an error text and a separate warning. The tests shape
 * the file directly on disk, by its length, kind, mode or owner, and then check both the result
 * and what is left in the folder.
 */
#include "platform/store/key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The second call on folder a must read what the first one wrote, while folder b must get a key of
// its own. Comparing with a default KeyMaterial shows that the output was really filled in.
TEST(KeyFile, FirstRunMakesAPrivateRandomKeyThatLaterRunsReadBack) {
  TempDir a, b;
  KeyMaterial first, again, other;
  std::string error;
  ASSERT_TRUE(LoadOrCreateKey(a.path(), first, error)) << error;
  ASSERT_TRUE(LoadOrCreateKey(a.path(), again, error)) << error;
  ASSERT_TRUE(LoadOrCreateKey(b.path(), other, error)) << error;
  EXPECT_EQ(first, again);
  EXPECT_FALSE(first == other);
  EXPECT_FALSE(first == KeyMaterial());

  struct stat st {};
  ASSERT_EQ(stat(a.file(kKeyFileName).c_str(), &st), 0);
  // st_mode also holds the file type; the mask leaves just the permission bits, which must allow
  // the owner alone to read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string bytes = ReadFile(a.file(kKeyFileName));
  // The file is the raw key and nothing else, with no header or line end, so its length alone can
  // show damage.
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(first.data()), KeyMaterial::kSize));
  // Only the key itself is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(a.path()), std::filesystem::directory_iterator()), 1);
}

TEST(KeyFile, UnusableKeyFileOrFolderIsAClearErrorAndIsNotReplaced) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string keyBytes;  // what profile.key holds; empty: make it a folder
    const char* expect;
  };
  const Case cases[] = {
      {"too short", std::string(31, 'k'), "damaged"},
      {"too long", std::string(33, 'k'), "damaged"},
      {"empty", std::string("\0", 0), "damaged"},
      {"a folder", "", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    std::string path = d.file(kKeyFileName);
    // The folder case is told by its name, since the empty-file case has empty keyBytes as well.
    if (std::string(c.name) == "a folder")
      std::filesystem::create_directory(path);
    else
      WriteFile(path, c.keyBytes);
    KeyMaterial key;
    std::string error;
    EXPECT_FALSE(LoadOrCreateKey(d.path(), key, error));
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    if (std::string(c.name) != "a folder") {
      // A damaged key file must keep its bytes: a new key written over it would leave everything
      // enciphered with the old one unreadable.
      EXPECT_EQ(ReadFile(path), c.keyBytes);
    }
  }
  KeyMaterial key;
  std::string error;
  // The profile folder itself does not exist here. It is not created on the way; the call fails.
  EXPECT_FALSE(LoadOrCreateKey(dir.file("missing"), key, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// A FIFO would block the open until a writer came; a key others may read is made private
// with a warning; one that belongs to another user is not used.
TEST(KeyFile, FifoForeignOwnerOrOpenModeAreCaughtBeforeTheKeyIsUsed) {
  TempDir fifo, open, foreign;
  ASSERT_EQ(mkfifo(fifo.file(kKeyFileName).c_str(), 0600), 0);
  KeyMaterial key;
  std::string error, warning;
  EXPECT_EQ(LoadKey(fifo.path(), key, error, &warning), KeyFileState::kError);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

  ASSERT_TRUE(LoadOrCreateKey(open.path(), key, error)) << error;
  // The file is made with mode 0600, so it has to be opened up afterwards to give LoadKey
  // something to correct.
  chmod(open.file(kKeyFileName).c_str(), 0644);
  KeyMaterial again;
  // Too open a mode is not an error: the same key is loaded, the mode goes back to 0600 and the
  // caller learns of it through the warning.
  EXPECT_EQ(LoadKey(open.path(), again, error, &warning), KeyFileState::kLoaded) << error;
  EXPECT_EQ(again, key);
  EXPECT_NE(warning.find("now private"), std::string::npos) << warning;
  struct stat st {};
  stat(open.file(kKeyFileName).c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Only root can give a file away. The skip ends the test here, so this part stays last and the
  // checks above run for every user.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the key file to another user";
  ASSERT_TRUE(LoadOrCreateKey(foreign.path(), key, error)) << error;
  ASSERT_EQ(chown(foreign.file(kKeyFileName).c_str(), 65534, 65534), 0);
  // The process is root at this point and could read the file anyway, so the refusal rests on the
  // owner and not on a failed open.
  EXPECT_EQ(LoadKey(foreign.path(), again, error, &warning), KeyFileState::kError);
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvan
