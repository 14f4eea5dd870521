#pragma once
// What the command line chose; shared by the headless and the windowed runner.
#include <optional>
#include <string>

namespace tolvan {

struct AppOptions {
  bool headless = false;
  bool demo = false;
  std::string dataDir;       // where the store and its key live
  std::string settingsFile;  // publisher's settings (JSON), optional
  std::string scriptFile;    // automation script, optional
  std::string control;       // automation commands as they arrive: "-" (stdin) or a socket path
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool showFps = false;  // the frame-rate readout from the start (F3 toggles it)
  // The scene always at the quality level's own size, never drawn smaller to hold 60 fps
  // (screenshots and pixel comparisons).
  bool fixedScale = false;
  bool verbose = false;  // the log on stderr too, not only in the profile folder's file
};

}  // namespace tolvan
