// tolvan — the game in a window; --headless for tests and automation;
// `tolvan prefs ...` to read and repair a profile store.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/lib/headless_runner.h"
#include "app/lib/options.h"
#include "app/lib/prefs_command.h"
#include "app/lib/windowed_runner.h"

namespace {

const char* kUsage =
    "usage: tolvan [--headless] [--data-dir DIR] [--settings FILE] [--script FILE] [--demo]\n"
    "              [--size WxH] [--fullscreen] [--show-fps]\n"
    "       tolvan [--data-dir DIR] prefs dump|get KEY|set KEY VALUE|wipe\n";

// The per-user data folder: $XDG_DATA_HOME/tolvan-racer, else ~/.local/share/tolvan-racer.
std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".local" / "share";
  else
    base = fs::current_path();
  fs::path dir = base / "tolvan-racer";
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure is reported when the store opens
  return dir.string();
}

}  // namespace

int main(int argc, char** argv) {
  tolvan::AppOptions o;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> prefsArgs;
  bool prefsMode = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        std::cerr << "tolvan: " << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      into = args[++i];
    };
    if (prefsMode) {
      prefsArgs.push_back(a);
    } else if (a == "prefs") {
      prefsMode = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--show-fps") {
      o.showFps = true;
    } else if (a == "--data-dir") {
      value(o.dataDir);
    } else if (a == "--settings") {
      value(o.settingsFile);
    } else if (a == "--script") {
      value(o.scriptFile);
    } else if (a == "--size") {
      std::string s;
      value(s);
      if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 320 || o.height < 200 ||
          o.width > 16384 || o.height > 16384) {
        std::cerr << "tolvan: --size wants WIDTHxHEIGHT, e.g. 1280x720\n";
        return 2;
      }
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "tolvan: unknown argument '" << a << "'\n" << kUsage;
      return 2;
    }
  }
  bool defaultDir = o.dataDir.empty();
  if (defaultDir) o.dataDir = DefaultDataDir();
  if (prefsMode) return tolvan::RunPrefsCommand(o.dataDir, prefsArgs, std::cout, std::cerr);
  if (o.headless || o.demo) return tolvan::RunHeadless(o);
  return tolvan::RunWindowed(o);
}
