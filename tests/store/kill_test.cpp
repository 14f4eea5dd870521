// A writer killed in the middle of a burst leaves a store that opens, with every write
// it had seen return still there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace tolvan {
namespace {

constexpr int kKeys = 40;

std::string CarKey(int32_t i) { return "TR_WBKENC" + std::to_string(i % kKeys) + "(Clone)"; }

// The child: writes an encrypted and a plain entry per step, then reports the step as
// acknowledged. It runs until killed.
[[noreturn]] void WriteUntilKilled(const std::string& dir, int32_t first, int ackFd) {
  std::string error;
  auto store = Store::Open(dir, error);
  if (!store) _exit(3);
  for (int32_t i = first;; ++i) {
    store->secure()->SetInt(CarKey(i), i);
    store->prefs()->SetInt("levelNo", i);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

TEST(KillTest, EveryAcknowledgedWriteSurvivesSigkillMidBurst) {
  testing::TempDir dir;
  std::mt19937 rng(7);
  std::map<std::string, int32_t> acked;  // key -> last acknowledged value
  int32_t lastAck = -1;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      WriteUntilKilled(dir.path(), lastAck + 1, fds[1]);
    }
    close(fds[1]);
    int killAfter = 20 + static_cast<int>(rng() % 120);
    int got = 0;
    int32_t i;
    while (got < killAfter && read(fds[0], &i, sizeof i) == sizeof i) {
      acked[CarKey(i)] = i;
      lastAck = i;
      ++got;
    }
    ASSERT_EQ(got, killAfter) << "the writer stopped on its own";
    kill(pid, SIGKILL);
    // Acknowledgements already in the pipe were sent before the kill and count too.
    while (read(fds[0], &i, sizeof i) == sizeof i) {
      acked[CarKey(i)] = i;
      lastAck = i;
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    std::string error;
    auto store = Store::Open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    // The one write in flight at the kill may or may not have landed.
    int32_t inFlight = lastAck + 1;
    for (auto& [key, value] : acked) {
      auto stored = store->secure()->FindInt(key);
      ASSERT_TRUE(stored) << key;
      if (*stored != value) {
        EXPECT_TRUE(*stored == inFlight && CarKey(inFlight) == key) << key << " " << *stored;
      }
    }
    auto level = store->prefs()->FindInt("levelNo");
    ASSERT_TRUE(level);
    EXPECT_TRUE(*level == lastAck || *level == inFlight) << *level;
  }
  EXPECT_EQ(acked.size(), static_cast<size_t>(kKeys));
}

}  // namespace
}  // namespace tolvan
