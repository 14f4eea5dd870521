// tolvan — the game in a window; --headless for tests and automation;
// `tolvan prefs ...` to read and repair a profile store.
#include <sys/stat.h>

#include <charconv>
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
    "usage: tolvan [--headless] [--data-dir DIR] [--settings FILE] [--script FILE | --control -|SOCKET] [--demo]\n"
    "              [--size WxH] [--fullscreen] [--show-fps] [--fixed-scale] [--verbose]\n"
    "       tolvan [--data-dir DIR] prefs dump|get KEY|set KEY VALUE|wipe|recover\n";

// The per-user data folder: $XDG_DATA_HOME/tolvan-racer, else ~/.local/share/tolvan-racer.
std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  fs::path base;
  // An empty variable counts as unset, hence the `*x` and `*h` tests. With HOME=/home/p and no
  // XDG_DATA_HOME the result is /home/p/.local/share/tolvan-racer; with neither set, the folder
  // goes under the current directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".local" / "share";
  else
    base = fs::current_path();
  fs::path dir = base / "tolvan-racer";
  // Every folder made here is the player's alone, whatever the umask; a failure is
  // reported when the store opens.
  fs::path made;
  // Walks down from the root, so a parent is there before its child: /, /home, /home/p and so on.
  for (const fs::path& part : dir) {
    made /= part;
    // mkdir fails on a folder that already exists, so that folder keeps its permissions. The chmod
    // is needed because the umask can take bits off the mode given to mkdir.
    if (mkdir(made.c_str(), 0700) == 0) chmod(made.c_str(), 0700);
  }
  return dir.string();
}

// "WIDTHxHEIGHT" and nothing more, each within what a window can be.
bool ParseSize(const std::string& s, int& width, int& height) {
  const char* end = s.data() + s.size();
  auto [x, ec1] = std::from_chars(s.data(), end, width);
  // For "1280x720" x stops at the letter x. A bare "1280" stops at `end` and is refused before *x
  // is read.
  if (ec1 != std::errc() || x == end || *x != 'x') return false;
  auto [e, ec2] = std::from_chars(x + 1, end, height);
  // `e == end` refuses "1280x720p", and a number too big for an int sets ec2. Width and height may
  // already have changed when this returns false, so the caller must not go on with them.
  return ec2 == std::errc() && e == end && width >= 320 && height >= 200 && width <= 16384 && height <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
  tolvan::AppOptions o;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> prefsArgs;
  bool prefsMode = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an option. Whatever comes next is
    // taken, dashes or not: `--script --demo` names a script called --demo.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        std::cerr << "tolvan: " << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      into = args[++i];
    };
    // Everything after `prefs` belongs to the subcommand, so --data-dir has to come before it.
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
    } else if (a == "--fixed-scale") {
      o.fixedScale = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--data-dir" || a == "--settings") {
      std::string& into = a == "--data-dir" ? o.dataDir : o.settingsFile;
      value(into);
      // An empty value would fall back to the player's own profile or to no settings at all.
      if (into.empty()) {
        std::cerr << "tolvan: " << a << " \"\" names no " << (a == "--data-dir" ? "folder" : "file")
                  << "; nothing was touched\n";
        return 2;
      }
    } else if (a == "--script") {
      value(o.scriptFile);
    } else if (a == "--control") {
      value(o.control);
      if (o.control.empty()) {
        std::cerr << "tolvan: --control wants - (standard input) or a socket path\n";
        return 2;
      }
    } else if (a == "--size") {
      std::string s;
      value(s);
      if (!ParseSize(s, o.width, o.height)) {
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
  if (!o.control.empty() && (!o.scriptFile.empty() || o.demo)) {
    std::cerr << "tolvan: --control takes the commands as they come; it goes with neither --script nor --demo\n";
    return 2;
  }
  bool defaultDir = o.dataDir.empty();
  // Left until the arguments have passed, because it makes folders: --help and a bad argument have
  // returned by now.
  if (defaultDir) o.dataDir = DefaultDataDir();
  // Tested first, so `prefs` wins over --headless and --demo.
  if (prefsMode) return tolvan::RunPrefsCommand(o.dataDir, prefsArgs, std::cout, std::cerr);
  if (o.headless || o.demo) return tolvan::RunHeadless(o);
  return tolvan::RunWindowed(o);
}
