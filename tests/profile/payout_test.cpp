// The payouts against a real store: another program holding the store's write lock, and
// the game killed before each write of a payout. Each lands whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/world.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/sqlite_prefs.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

const std::string kCar = "Vandal(Clone)";

KeyMaterial TestKey() {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(5 * i + 2);
  return KeyMaterial(b);
}

// Passes everything on to a real store and counts its writes, the commit included; with
// `dieAt` set it kills its own process, as a kill from outside would, just before that
// write.
class DyingPrefs : public Prefs {
 public:
  DyingPrefs(std::shared_ptr<Prefs> inner, int dieAt) : inner_(std::move(inner)), dieAt_(dieAt) {}
  int writes() const { return writes_; }

  void SetInt(const std::string& k, int32_t v) override {
    Pass([&] { inner_->SetInt(k, v); });
  }
  void SetFloat(const std::string& k, float v) override {
    Pass([&] { inner_->SetFloat(k, v); });
  }
  void SetString(const std::string& k, const std::string& v) override {
    Pass([&] { inner_->SetString(k, v); });
  }
  std::optional<int32_t> FindInt(const std::string& k) const override { return inner_->FindInt(k); }
  std::optional<float> FindFloat(const std::string& k) const override { return inner_->FindFloat(k); }
  std::optional<std::string> FindString(const std::string& k) const override { return inner_->FindString(k); }
  bool HasKey(const std::string& k) const override { return inner_->HasKey(k); }
  void DeleteKey(const std::string& k) override {
    Pass([&] { inner_->DeleteKey(k); });
  }
  void DeleteAll() override {
    Pass([&] { inner_->DeleteAll(); });
  }
  std::vector<std::pair<std::string, PrefValue>> All() const override { return inner_->All(); }

 protected:
  bool Begin() override {
    bool ok = BeginOf(*inner_);
    status() = inner_->status();
    return ok;
  }
  bool Commit() override {
    bool ok = false;
    Pass([&] { ok = CommitOf(*inner_); });
    return ok;
  }
  void Rollback() override {
    RollbackOf(*inner_);
    status() = inner_->status();
  }

 private:
  void Pass(const std::function<void()>& write) {
    if (++writes_ == dieAt_) raise(SIGKILL);
    write();
    status() = inner_->status();
  }
  std::shared_ptr<Prefs> inner_;
  int dieAt_;
  int writes_ = 0;
};

// The game's profile over the store in `dir`, through a DyingPrefs.
struct Game {
  Game(const std::string& dir, int dieAt = 0) {
    std::string error;
    store = SqlitePrefs::Open(dir, error);
    if (!store) throw std::runtime_error(error);
    plain = std::make_shared<DyingPrefs>(store, dieAt);
    world.log().SetSink([](const std::string&) {});
    world.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, TestKey()));
    inv = &world.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    world.Frame(1.0f / 60);
  }
  std::shared_ptr<SqlitePrefs> store;
  std::shared_ptr<DyingPrefs> plain;
  World world;
  PlayerInventory* inv = nullptr;
};

struct Payout {
  const char* name;
  std::function<void(Game&)> seed;  // the profile before it
  std::function<bool(Game&)> pay;   // true when it reports it landed
  // Its parts as the store holds them: each true once landed.
  std::vector<std::function<bool(Game&)>> parts;
};

const Payout kPayouts[] = {
    {"purchase",  // the car owned, its price taken
     [](Game& g) { g.inv->UpdateCash(10000 - 20); },
     [](Game& g) { return g.inv->PurchaseCar(kCar, 4000) == PlayerInventory::Purchase::kBought; },
     {[](Game& g) { return g.inv->IsCarBought(kCar); }, [](Game& g) { return g.inv->GetCash() == 6000; }}},
    {"run_result",  // the best score, the run's cash
     [](Game& g) { g.inv->UpdateScore(100); },
     [](Game& g) { return g.inv->PayRunResult(5000, 50); },
     {[](Game& g) { return g.inv->GetHeighestScore() == 5000; }, [](Game& g) { return g.inv->GetCash() == 70; }}},
    {"run_cash_again",  // the double-cash video: the run's cash once more
     [](Game& g) { g.inv->UpdateCash(50); },
     [](Game& g) { return g.inv->PayRunCashAgain(50); },
     {[](Game& g) { return g.inv->GetCash() == 120; }}},
    {"level_finish",  // the next level open, the reward paid
     [](Game& g) {
       WritePlain(g.world.prefs(), keys::kLevel, 2);
       WritePlain(g.world.prefs(), keys::kUnlockedLevel, 2);
     },
     [](Game& g) { return g.inv->FinishLevel(2, 1000); },
     {[](Game& g) { return ReadPlain(g.world.prefs(), keys::kUnlockedLevel) == 3; },
      [](Game& g) { return g.inv->GetCash() == 1020; }}},
    {"car_video",  // the last video counted, the car owned
     [](Game&) {},
     [](Game& g) { return g.inv->PayCarVideo(kCar, 1) == 0; },
     {[](Game& g) { return g.inv->IsCarBought(kCar); },
      [](Game& g) { return g.world.securePrefs()->FindInt(keys::kCarVideos.Name(kCar)) == 0; }}},
    {"share_reward",  // the flag set, the reward paid
     [](Game&) {},
     [](Game& g) { return g.inv->ClaimShareReward(500) == PlayerInventory::ShareReward::kPaid; },
     {[](Game& g) { return g.inv->IsShareClaimed(); }, [](Game& g) { return g.inv->GetCash() == 520; }}},
};

void PrintTo(const Payout& p, std::ostream* os) { *os << p.name; }

// How many of the payout's parts the store in `dir` holds.
size_t Landed(const std::string& dir, const Payout& p) {
  Game g(dir);
  size_t n = 0;
  for (auto& part : p.parts) n += part(g) ? 1 : 0;
  return n;
}

void Seed(const std::string& dir, const Payout& p) {
  Game g(dir);
  p.seed(g);
}

class PayoutTest : public ::testing::TestWithParam<Payout> {};

// A child that holds the store's write lock (inside a transaction of its own) from when
// it says so on `ready` until the parent writes to `release`.
pid_t HoldTheLock(const std::string& dir, int& ready, int& release) {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(up[0]);
    close(down[1]);
    std::string error;
    auto other = SqlitePrefs::Open(dir, error);
    if (!other) _exit(3);
    bool ok = other->Transaction([&] {
      other->SetInt("HeldBy", getpid());
      char c = 1;
      if (write(up[1], &c, 1) != 1 || read(down[0], &c, 1) != 1) _exit(4);
    });
    _exit(ok ? 0 : 5);
  }
  close(up[1]);
  close(down[0]);
  ready = up[0];
  release = down[1];
  return pid;
}

TEST_P(PayoutTest, AnotherProgramHoldingTheStoreGetsNothingOfItAndARetryLandsWhole) {
  const Payout& p = GetParam();
  testing::TempDir dir;
  Seed(dir.path(), p);
  // The game is up before the other program takes the store.
  Game g(dir.path());
  int ready = -1, release = -1;
  pid_t holder = HoldTheLock(dir.path(), ready, release);
  ASSERT_GT(holder, 0);
  char c = 0;
  ASSERT_EQ(read(ready, &c, 1), 1) << "the holder did not take the lock";
  EXPECT_FALSE(p.pay(g)) << "a payout that did not land reported success";
  EXPECT_EQ(g.plain->writes(), 0) << "no write runs outside a transaction";
  for (size_t i = 0; i < p.parts.size(); ++i) EXPECT_FALSE(p.parts[i](g)) << "part " << i << " landed";
  EXPECT_EQ(g.inv->StoreNotice(), "Progress could not be saved: another program holds the profile.");

  ASSERT_EQ(write(release, &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(ready);
  close(release);
  EXPECT_TRUE(p.pay(g)) << "the retry";
  for (size_t i = 0; i < p.parts.size(); ++i) EXPECT_TRUE(p.parts[i](g)) << "part " << i;
  EXPECT_EQ(g.store->FindInt("HeldBy"), holder) << "the other program's own write";
}

// A payout killed before its Nth write (the commit is the last) keeps nothing of it; one
// that ran to the end keeps all of it. N runs over every write the payout makes.
TEST_P(PayoutTest, AKillBeforeAnyOfItsWritesKeepsNoneOfIt) {
  const Payout& p = GetParam();
  int writes = 0;
  {
    testing::TempDir dir;
    Seed(dir.path(), p);
    Game g(dir.path());
    ASSERT_TRUE(p.pay(g));
    writes = g.plain->writes();
  }
  for (int n = 1; n <= writes + 1; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(writes));
    testing::TempDir dir;
    Seed(dir.path(), p);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Game g(dir.path(), n);
      _exit(p.pay(g) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const bool killed = n <= writes;
    if (killed) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Landed(dir.path(), p), killed ? 0u : p.parts.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Payouts, PayoutTest, ::testing::ValuesIn(kPayouts),
                         [](const ::testing::TestParamInfo<Payout>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tolvan
