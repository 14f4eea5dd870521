// The windowed game as a program: it explains itself without a display, and its
// script's `screenshot` writes the frame as a PNG under Xvfb.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/render/picture_decode.h"
#include "tests/render/render_fixture.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string output;
};

RunResult RunTolvan(const std::string& prefix, const std::string& args) {
  std::string cmd = prefix + " '" + std::string(TOLVAN_BINARY) + "' " + args + " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

fs::path FreshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tolvan_runner_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(WindowedRunner, WithoutADisplaySaysSoAndPointsToHeadless) {
  fs::path dir = FreshDir("nodisplay");
  RunResult r = RunTolvan("env -u DISPLAY -u WAYLAND_DISPLAY", "--data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  fs::remove_all(dir);
}

TEST(WindowedRunner, ScriptScreenshotWritesTheFrameAsPng) {
  TOLVAN_REQUIRE_DISPLAY();  // starts Xvfb and points DISPLAY at it for the child too
  fs::path dir = FreshDir("shot");
  fs::path png = dir / "boot.png", script = dir / "shot.txt";
  std::ofstream(script) << "frames 30\nscreenshot " << png.string() << "\n";
  // In sanitizer builds the child's exit would report what SDL and the GL driver keep
  // at exit; our own code's leaks are checked by the in-process tests.
  const std::string env = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
  RunResult r = RunTolvan(env, "--data-dir '" + dir.string() + "' --size 640x360 --script '" + script.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture pic;
  std::string err;
  ASSERT_TRUE(DecodePicture(bytes, pic, err)) << err;
  EXPECT_EQ(pic.width, 640);
  EXPECT_EQ(pic.height, 360);
  // The boot screen shows something: more than a handful of distinct colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pic.rgba.size(); i += 4 * 7)
    colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
  EXPECT_GT(colours.size(), 8u);
  // A screenshot into a folder that does not exist fails the script with a clear error.
  std::ofstream(script) << "frames 1\nscreenshot " << (dir / "missing" / "x.png").string() << "\n";
  r = RunTolvan(env, "--data-dir '" + dir.string() + "' --script '" + script.string() + "'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("screenshot"), std::string::npos) << r.output;
  // A full disk, and a folder it may not write in, fail it too: no run passes on a picture
  // that is not there.
  std::vector<std::pair<std::string, std::string>> unwritable = {{"/dev/full", "No space left on device"}};
  fs::create_directory(dir / "readonly");
  fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() != 0) unwritable.emplace_back((dir / "readonly" / "x.png").string(), "Permission denied");
  for (auto& [file, why] : unwritable) {
    std::ofstream(script) << "frames 1\nscreenshot " << file << "\n";
    r = RunTolvan(env, "--data-dir '" + dir.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(r.status, 1) << file << "\n" << r.output;
    EXPECT_NE(r.output.find("line 2: screenshot: cannot write " + file + ": " + why), std::string::npos) << r.output;
  }
  fs::remove_all(dir);
}

// The control channel in the window: commands run as they come, each answered at once; a
// failing one is answered with its line and the next runs.
TEST(WindowedRunner, ControlCommandsRunInTheWindowAndAFailureIsAnswered) {
  TOLVAN_REQUIRE_DISPLAY();
  fs::path dir = FreshDir("control");
  const std::string env = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
  RunResult r = RunTolvan("printf 'frames 5\\ndump frame\\nscreenshot /dev/full\\nframes 2\\ndump frame\\n' | " + env,
                          "--data-dir '" + dir.string() + "' --size 640x360 --control -");
  EXPECT_EQ(r.status, 1) << r.output;
  const size_t first = r.output.find("{\"frame\":5}"), error = r.output.find("line 3: screenshot: cannot write");
  ASSERT_NE(first, std::string::npos) << r.output;
  ASSERT_NE(error, std::string::npos) << r.output;
  EXPECT_LT(first, error);
  EXPECT_NE(r.output.find("{\"frame\":", error), std::string::npos) << "the next commands ran: " << r.output;
  fs::remove_all(dir);
}

// Drift games are landscape only: asked for a portrait window, the game opens it on its
// side, and the splash title is whole on screen rather than cut at the edges.
TEST(WindowedRunner, PortraitSizeOpensLandscapeWithTheSplashTitleWhole) {
  TOLVAN_REQUIRE_DISPLAY();
  fs::path dir = FreshDir("portrait");
  fs::path png = dir / "splash.png", script = dir / "shot.txt";
  std::ofstream(script) << "frames 20\nscreenshot " << png.string() << "\n";
  const std::string env = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
  RunResult r = RunTolvan(env, "--data-dir '" + dir.string() + "' --size 360x640 --script '" + script.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture pic;
  std::string err;
  ASSERT_TRUE(DecodePicture(bytes, pic, err)) << err;
  EXPECT_EQ(pic.width, 640);
  EXPECT_EQ(pic.height, 360);
  // The title's orange ink: present, and clear of the picture's edges on every side.
  int x0 = pic.width, x1 = -1, y0 = pic.height, y1 = -1;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p =
          &pic.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)) * 4];
      if (p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 90) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  ASSERT_GE(x1, 0) << "no title ink on the splash";
  EXPECT_GT(x0, 8);
  EXPECT_LT(x1, pic.width - 8);
  EXPECT_GT(y0, 8);
  EXPECT_LT(y1, pic.height - 8);
  fs::remove_all(dir);
}

TEST(WindowedRunner, AWindowDraggedIntoPortraitTurnsBackToLandscape) {
  TOLVAN_REQUIRE_DISPLAY();
  GameWindow& win = testing::RenderEnv::window();
  ScreenInfo before = win.screen();
  testing::RenderEnv::Resize(360, 640);
  EXPECT_TRUE(win.KeepLandscape());
  for (int i = 0; i < 100 && win.screen().width < win.screen().height; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  EXPECT_EQ(win.screen().width, 640);
  EXPECT_EQ(win.screen().height, 360);
  EXPECT_FALSE(win.KeepLandscape()) << "already landscape: left alone";
  testing::RenderEnv::Resize(before.width, before.height);
}

}  // namespace
}  // namespace tolvan
