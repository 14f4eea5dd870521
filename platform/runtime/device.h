#pragma once
// Facts about the device and the app, graphics quality levels, opening an address
// and quitting. Backends fill the facts and act on the requests.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tolvan {

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;
  int shadowMapSize = 2048;
  int msaaSamples = 4;
  float drawDistance = 600.0f;
  bool bloom = true;  // the glow around bright light, when the scene's effects ask for it
  // Sun shadows reach this far to each side of a box a little ahead of the camera:
  // with the map's size it sets how sharp they are and how far out they still fall.
  float shadowDistance = 50.0f;
  // With no screen effect to add after it (no glow, no vignette), the scene is drawn at
  // the window's size straight into the window instead of at renderScale, where the
  // context allows (single-sampled, depth fetch): on the software rasteriser that costs
  // less than a smaller picture stretched to the window.
  bool fullSizeWhenPlain = false;
  // A post-process pass that softens stair-stepped edges where the scene is not
  // multisampled.
  bool edgeSmoothing = false;
  // The most shine a surface is drawn with: 0 matte, 1 a highlight, 2 and 3 the sky
  // mirrored (its gradient, then the whole sky with the sun).
  int maxShine = 3;
  // Shadow edges blended over twice the width: four looks into the map a pixel, not one.
  bool softShadows = false;
  // The scene drawn smaller (to half the window's size at the least) while frames fall short
  // of 60 a second, and stretched to the window; the UI is drawn after at full size.
  bool budgetScale = false;
};

class Device {
 public:
  Device();
  int systemMemoryMB = 4096;
  std::string applicationVersion = "1.0";
  std::string packageIdentifier = "com.tolvan.racer";
  // The publisher's text settings (store addresses and the like), by key.
  std::map<std::string, std::string> settings;

  // Graphics quality: positions 0..2 of the level list. The app starts at the default.
  const std::vector<QualityLevel>& qualityLevels() const { return levels_; }
  int qualityLevel() const { return quality_; }
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  const QualityLevel& currentQuality() const { return levels_[static_cast<size_t>(quality_)]; }

  // Opening an address is handed to the backend; the last one is kept for tests.
  void OpenURL(const std::string& url);
  const std::string& lastOpenedURL() const { return lastURL_; }
  // The addresses handed over so far, oldest first; the last kOpenedKept only.
  static constexpr size_t kOpenedKept = 32;
  const std::vector<std::string>& openedURLs() const { return opened_; }
  std::function<void(const std::string&)> openURLHandler;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  std::vector<QualityLevel> levels_;
  int quality_ = 1;
  std::string lastURL_;
  std::vector<std::string> opened_;
  bool quitRequested_ = false;
};

}  // namespace tolvan
