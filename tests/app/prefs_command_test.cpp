/*
 * Runs the prefs command in-process against throwaway folders and checks its exit code, its two
 * output streams and what is left on disk. RunPrefs captures one call; the tests then open the
 * store directly to see which layer holds a value, or to plant an entry the command must cope
 * with. Exit codes split the outcomes: 0 for success, 1 for an absent entry, 2 for a refused
 * command or unusable store, 3 for an entry that does not decode. Access without write permission
 * is tried in a child process with fewer rights.
 */
#include "app/lib/prefs_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/store.h"
#include "tests/store/as_nobody.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

// What one call gave back: the exit code, with normal output and error text kept apart so a test
// can require that a failure prints nothing to the former.
struct Result {
  int rc;
  std::string out, err;
};

Result RunPrefs(const std::string& dir, std::vector<std::string> args) {
  std::ostringstream out, err;
  int rc = RunPrefsCommand(dir, args, out, err);
  return {rc, out.str(), err.str()};
}

TEST(PrefsCommand, SetGetDumpAndWipe) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> sets = {
      {"set", "TR_CKENC", "500"},
      {"set", "CarA(Clone)TR_CC", "FF8000"},
      {"set", "TR_WBKENCCarA(Clone)", "1"},
      {"set", "CarA(Clone)TR_CSS", "0.25"},
      {"set", "Mode", "1"},
      {"set", "QualitySetting", "2"},
  };
  for (auto& s : sets) {
    auto r = RunPrefs(dir.path(), s);
    EXPECT_EQ(r.rc, 0) << s[1] << ": " << r.err;
  }
  // Profile keys went through the encrypting layer, the others are plain.
  {
    // This block closes the store again before the next command opens the same folder.
    std::string error;
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->secure()->FindInt("TR_CKENC"), 500);
    EXPECT_EQ(store->secure()->FindString("CarA(Clone)TR_CC"), "FF8000");
    // 0.25 is exact in binary, so it can be compared without a tolerance here, as printed text and
    // in the JSON.
    EXPECT_EQ(store->secure()->FindFloat("CarA(Clone)TR_CSS"), 0.25f);
    // The readable name must not appear in the plain layer, because an encrypted entry is stored
    // under an encoded key.
    EXPECT_FALSE(store->prefs()->HasKey("TR_CKENC"));
    EXPECT_EQ(store->prefs()->FindInt("Mode"), 1);
    EXPECT_EQ(store->prefs()->FindInt("QualitySetting"), 2);
  }
  const std::pair<const char*, const char*> gets[] = {
      {"TR_CKENC", "500\n"}, {"CarA(Clone)TR_CC", "FF8000\n"}, {"CarA(Clone)TR_CSS", "0.25\n"},
      {"Mode", "1\n"},       {"QualitySetting", "2\n"},
  };
  for (auto& [key, want] : gets) {
    auto r = RunPrefs(dir.path(), {"get", key});
    EXPECT_EQ(r.rc, 0) << key << ": " << r.err;
    EXPECT_EQ(r.out, want) << key;
  }
  auto dump = RunPrefs(dir.path(), {"dump"});
  ASSERT_EQ(dump.rc, 0) << dump.err;
  // Comparing parsed JSON ignores the order of the entries but still tells the number 500 from a
  // string.
  auto j = nlohmann::json::parse(dump.out);
  nlohmann::json want = {
      {"TR_CKENC", 500}, {"CarA(Clone)TR_CC", "FF8000"}, {"TR_WBKENCCarA(Clone)", 1}, {"CarA(Clone)TR_CSS", 0.25},
      {"Mode", 1},       {"QualitySetting", 2}};
  EXPECT_EQ(j, want);

  EXPECT_EQ(RunPrefs(dir.path(), {"wipe"}).rc, 0);
  EXPECT_EQ(RunPrefs(dir.path(), {"dump"}).out, "{}\n");
  // After the wipe the key counts as absent, which gives code 1 rather than the 2 of a failed
  // command.
  auto missing = RunPrefs(dir.path(), {"get", "TR_CKENC"});
  EXPECT_EQ(missing.rc, 1);
  EXPECT_NE(missing.err.find("no entry 'TR_CKENC'"), std::string::npos) << missing.err;
}

TEST(PrefsCommand, DumpMarksEntriesThatDoNotDecode) {
  testing::TempDir dir;
  std::string error;
  {
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    store->secure()->SetInt("TR_SKENC", 9);
    // Plants text under the properly encoded key by way of the plain layer. The name can therefore
    // still be decoded and listed, while the value cannot.
    store->prefs()->SetString(*store->secure()->EncodeKey("TR_CKENC"), "AAAA!I");
  }
  auto r = RunPrefs(dir.path(), {"dump"});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // One bad entry does not spoil the dump: it still succeeds and shows the sound entry beside the
  // marked one.
  EXPECT_EQ(j["TR_SKENC"], 9);
  EXPECT_EQ(j["TR_CKENC"], "<undecodable>");
  // `get` tells an entry it cannot decode from one that is not there.
  auto undecodable = RunPrefs(dir.path(), {"get", "TR_CKENC"});
  EXPECT_EQ(undecodable.rc, 3);
  EXPECT_NE(undecodable.err.find("entry 'TR_CKENC' exists but cannot be decoded"), std::string::npos)
      << undecodable.err;
  EXPECT_TRUE(undecodable.out.empty());
  auto absent = RunPrefs(dir.path(), {"get", "TR_RUENC"});
  EXPECT_EQ(absent.rc, 1);
  EXPECT_NE(absent.err.find("no entry 'TR_RUENC'"), std::string::npos) << absent.err;
}

// Runs `prefs` in a child that owns `dir` but may not write it (0500). Root writes
// anywhere, so as root the folder is given to another user and the child runs as that
// user. nullopt when the child could not drop its rights.
std::optional<Result> RunPrefsInReadOnlyFolder(const std::string& dir, const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  // Hands over the entries first and the folder last, and reports failure at the first entry that
  // cannot be changed. lchown changes a link itself, not the file it points to.
  auto giveTo = [&](uid_t uid, gid_t gid) {
    for (auto& e : fs::directory_iterator(dir))
      if (lchown(e.path().c_str(), uid, gid) != 0) return false;
    return chown(dir.c_str(), uid, gid) == 0;
  };
  const bool root = geteuid() == 0;
  if (root && !giveTo(testing::kNobody, testing::kNobody)) return std::nullopt;
  // Mode 0500 lets the owner list and enter the folder but not create, rename or delete anything
  // in it.
  chmod(dir.c_str(), 0500);
  const std::optional<std::string> answer = testing::RunAsNobody([&] {
    Result r = RunPrefs(dir, args);
    // The child can only answer with one string, so the three parts are joined: code, newline,
    // output, the separator 0x1f, error text.
    return std::to_string(r.rc) + "\n" + r.out + '\x1f' + r.err;
  });
  // Mode and owner are put back before the answer is looked at, so the folder is usable again even
  // when the child gave none.
  chmod(dir.c_str(), 0700);
  if (root) giveTo(0, 0);
  if (!answer) return std::nullopt;
  const std::string& msg = *answer;
  // The first newline ends the code, whatever newlines the output holds. For code 0 and output
  // "500\n" the newline is at 1 and the separator at 6, so the output is the 6 - 1 - 1 = 4
  // characters from index 2.
  size_t nl = msg.find('\n'), us = msg.find('\x1f');
  return Result{std::stoi(msg.substr(0, nl)), msg.substr(nl + 1, us - nl - 1), msg.substr(us + 1)};
}

// `dump` and `get` read a sound store in a folder the user cannot write (no side files
// can be made there); a store whose WAL still holds writes cannot be read so, and says why
// instead of showing the older values.
TEST(PrefsCommand, DumpAndGetReadAStoreInAFolderThatCannotBeWritten) {
  testing::TempDir dir, crashed;
  {
    std::string error;
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    store->secure()->SetInt("TR_CKENC", 500);
    store->prefs()->SetInt("Mode", 1);
    // A copy taken while the store is open, as a kill would leave it: the writes sit in the WAL.
    for (const char* f : {"prefs.db", "prefs.db-wal", "profile.key"})
      std::filesystem::copy_file(dir.file(f), crashed.file(f));
  }
  // Closing the store folded the WAL into prefs.db and removed it, so dir is the sound store while
  // crashed keeps its pending writes.
  ASSERT_FALSE(std::filesystem::exists(dir.file("prefs.db-wal")));
  auto files = [](const std::string& d) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(d)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto before = files(dir.path());

  auto dump = RunPrefsInReadOnlyFolder(dir.path(), {"dump"});
  // An empty answer means the rights could not be dropped, so the test is skipped, not failed. The
  // later calls need the same rights, hence plain asserts from here on.
  if (!dump) GTEST_SKIP() << "cannot run a child without the right to write the folder";
  EXPECT_EQ(dump->rc, 0) << dump->err;
  EXPECT_EQ(nlohmann::json::parse(dump->out), nlohmann::json({{"TR_CKENC", 500}, {"Mode", 1}})) << dump->out;
  auto get = RunPrefsInReadOnlyFolder(dir.path(), {"get", "TR_CKENC"});
  ASSERT_TRUE(get);
  EXPECT_EQ(get->rc, 0) << get->err;
  EXPECT_EQ(get->out, "500\n");
  auto set = RunPrefsInReadOnlyFolder(dir.path(), {"set", "Mode", "0"});
  ASSERT_TRUE(set);
  EXPECT_EQ(set->rc, 2);
  EXPECT_NE(set->err.find("is not writable"), std::string::npos) << set->err;
  // The dump, the get and the refused set have all run by now, and none may have added or removed
  // a file.
  EXPECT_EQ(files(dir.path()), before);

  auto pending = RunPrefsInReadOnlyFolder(crashed.path(), {"dump"});
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->rc, 2);
  EXPECT_NE(pending->err.find("holds writes not yet folded into it"), std::string::npos) << pending->err;
  EXPECT_TRUE(pending->out.empty());
  // Where the folder can be written, the same store reads with its WAL taken in.
  auto writable = RunPrefs(crashed.path(), {"get", "TR_CKENC"});
  // This call runs in the test's own process, which can write the folder since the helper restored
  // its mode and owner. The 500 comes from the copied WAL, which the child had to refuse.
  EXPECT_EQ(writable.rc, 0) << writable.err;
  EXPECT_EQ(writable.out, "500\n");
}

TEST(PrefsCommand, ReadingAnEmptyFolderLeavesNoFiles) {
  testing::TempDir dir;
  EXPECT_EQ(RunPrefs(dir.path(), {"dump"}).out, "{}\n");
  EXPECT_EQ(RunPrefs(dir.path(), {"get", "Mode"}).rc, 1);
  // Reading must not create a store as a side effect, even though both reads have to answer as if
  // an empty one were there.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PrefsCommand, BadArgumentsMissingFolderOrDamagedStoreFailWithAMessage) {
  testing::TempDir dir, damaged;
  // A file of one repeated byte exists under the right name but is no database, so opening it has
  // to fail.
  std::string garbage(3000, '\x13');
  testing::WriteFile(damaged.file("prefs.db"), garbage);
  // One call that must fail: the folder, the arguments, and a piece of text the error message has
  // to contain.
  struct Case {
    std::string dir;
    std::vector<std::string> args;
    const char* expect;
  };
  const Case cases[] = {
      {dir.path(), {}, "no command"},
      {dir.path(), {"frobnicate"}, "unknown command"},
      {dir.path(), {"get"}, "wrong number"},
      {dir.path(), {"get", "a", "b"}, "wrong number"},
      {dir.path(), {"set", "Mode"}, "wrong number"},
      {dir.path(), {"set", "Mode", "1", "2"}, "wrong number"},
      {dir.path(), {"dump", "x"}, "wrong number"},
      {dir.file("missing"), {"dump"}, "does not exist"},
      {dir.file("missing"), {"set", "Mode", "1"}, "does not exist"},
      {damaged.path(), {"dump"}, "damaged"},
      {damaged.path(), {"wipe"}, "damaged"},
  };
  for (const Case& c : cases) {
    auto r = RunPrefs(c.dir, c.args);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.rc, 2) << what;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << what << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << what;
  }
  // The bytes are unchanged even after wipe, so a damaged store is neither repaired nor replaced.
  EXPECT_EQ(testing::ReadFile(damaged.file("prefs.db")), garbage);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// `set` types the value by the key table, whatever the value looks like, and refuses a
// value of another type or a key the game does not keep without touching the store.
TEST(PrefsCommand, SetTypesTheValueByTheKeyTable) {
  testing::TempDir dir;
  ASSERT_EQ(RunPrefs(dir.path(), {"set", "TR_CKENC", "500"}).rc, 0);
  // Taken after a first successful set, so there is a file whose bytes a refused command can be
  // checked against.
  std::string before = testing::ReadFile(dir.file("prefs.db"));
  struct Case {
    std::vector<std::string> args;
    std::optional<PrefValue> stored;  // nullopt: refused
    const char* expect = "";          // in the refusal
    // Tells which layer must hold the value; false means the plain one.
    bool encrypted = true;
  };
  // The same text "1" becomes a float or an int depending on its key, and "808080" stays a string
  // although it is all digits. 2147483648 is one more than an int32 can hold, and "1 " fails for
  // its trailing space. TR_WBKENCxTR_CC has both the prefix of one per-car key and the suffix of
  // another, so its type would be ambiguous.
  const Case cases[] = {
      {{"set", "A(Clone)TR_CC", "808080"}, PrefValue(std::string("808080"))},
      {{"set", "A(Clone)TR_CSS", "1"}, PrefValue(1.0f)},
      {{"set", "A(Clone)TR_CSC", "-0.5"}, PrefValue(-0.5f)},
      {{"set", "TR_WBKENCA(Clone)", "1"}, PrefValue(int32_t{1})},
      {{"set", "levelNo", "3"}, PrefValue(int32_t{3}), "", false},
      {{"set", "TR_CKENC", "100.0"}, std::nullopt, "holds int"},
      {{"set", "TR_CKENC", "2147483648"}, std::nullopt, "not an int"},
      {{"set", "Mode", "1 "}, std::nullopt, "not an int"},
      {{"set", "A(Clone)TR_CSS", "wide"}, std::nullopt, "not a float"},
      {{"set", "A(Clone)TR_CSS", "inf"}, std::nullopt, "not a float"},
      {{"set", "note", "12"}, std::nullopt, "unknown key 'note'"},
      {{"set", "TR_CC", "FF0000"}, std::nullopt, "unknown key"},  // a per-car key needs its car
      {{"set", "TR_WBKENCxTR_CC", "1"}, std::nullopt, "several"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    auto r = RunPrefs(dir.path(), c.args);
    std::string error;
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    if (!c.stored) {
      EXPECT_EQ(r.rc, 2);
      EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
      EXPECT_EQ(testing::ReadFile(dir.file("prefs.db")), before);
      continue;
    }
    EXPECT_EQ(r.rc, 0) << r.err;
    // The plain branch reads with FindInt, so a case with encrypted set to false must expect an
    // int.
    auto got = c.encrypted ? store->secure()->Find(c.args[1])
                           : std::optional<PrefValue>(store->prefs()->FindInt(c.args[1]).value());
    EXPECT_EQ(got, c.stored);
    EXPECT_EQ(store->prefs()->HasKey(c.args[1]), !c.encrypted);
    // An accepted set changes the file, so the next refusal is measured against this new state.
    before = testing::ReadFile(dir.file("prefs.db"));
  }
}

}  // namespace
}  // namespace tolvan
