// The closed-loop example: tools/drive_track.py drives the car round the drift track
// through --control with only `dump` and `steer`/`throttle`, and the lap is its verdict.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(DriveTrackClient, APythonProgramDrivesALapThroughTheControlChannel) {
  const std::string cmd =
      std::string("python3 '") + TOLVAN_SOURCE_DIR + "/tools/drive_track.py' '" + TOLVAN_BINARY + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int st = pclose(p);
  ASSERT_TRUE(WIFEXITED(st)) << out;
  EXPECT_EQ(WEXITSTATUS(st), 0) << out;
  EXPECT_NE(out.find("drive_track: a lap in"), std::string::npos) << out;
}

}  // namespace
