#pragma once
// The GL renderer: draws a World's cameras, meshes, sun shadows, sky, fog, particles,
// trails, the post-processing chain and the UI into the current GL context. The
// runtime knows nothing of it; a runner calls Render after World::Frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/device.h"
#include "platform/runtime/ui_layout.h"

namespace tolvan {

class World;

// The frame's passes, in the order they run, for the per-pass timings.
enum class RenderPass { Setup, Shadow, Sky, Opaque, Transparent, Particles, Post, Ui, Count };
const char* RenderPassName(RenderPass p);

struct RenderStats {
  int cameras = 0;
  int objectsDrawn = 0;        // mesh renderers seen by at least one camera
  int objectsCulled = 0;       // outside every view or beyond the draw distance
  int shadowCasters = 0;       // in the shadow box this frame
  int shadowCastersDrawn = 0;  // drawn into the map this frame: moving ones, or all when the still layer is redone
  int drawCalls = 0;
  int triangles = 0;
  int uiElements = 0;
  int particles = 0;
  bool postProcessing = false;
  int renderWidth = 0, renderHeight = 0;  // the scene's pixels after the render scale
  float renderScale = 1;                  // of the window's size, as drawn this frame
  int shadowMapSize = 0;
  int msaaSamples = 0;         // what the driver gave, which may differ from what the level asked for
  bool intoWindow = false;     // the scene was drawn straight into the window, with no composite
  bool edgeSmoothing = false;  // the composite softened the scene's stair-stepped edges
  // Milliseconds per pass; filled only while pass timing is on (it waits for the GPU at
  // every pass boundary, so the frame itself runs slower).
  float passMs[static_cast<int>(RenderPass::Count)] = {};
};

class Renderer {
 public:
  Renderer();
  Renderer(const Renderer&) = delete;
  ~Renderer();
  // Needs a current context: OpenGL ES 3.0 (`es`) or desktop GL 3.3 core.
  bool Init(bool es, std::string& error);
  // Draws one frame of the world into the default framebuffer at the screen's size.
  void Render(World& world, ScreenInfo screen);
  // The default framebuffer's pixels, top row first, 4 bytes each.
  bool ReadPixels(ScreenInfo screen, std::vector<uint8_t>& rgba) const;
  const RenderStats& stats() const;
  // Draws with these settings instead of the device's quality level (benchmarks); null: the device's.
  void OverrideQuality(const QualityLevel* q);
  // How long the last picture took to come after the one before, as the runner measured
  // it: where the quality level allows, the scene is drawn smaller while frames fall
  // short of 60 a second and back at full size once they do not (the UI stays sharp).
  void MeasuredFrame(double ms);
  // Off: every frame at the quality level's own scale (screenshots, pixel comparisons).
  void SetBudgetScale(bool on);
  // A line drawn over everything at the bottom centre (the frame-rate readout); empty: none.
  void SetOverlay(const std::string& text);
  // Times each pass (see RenderStats::passMs); for benchmarks.
  void SetPassTiming(bool on);
  // Text problems (missing fonts) found at Init; the rest of the picture still draws.
  const std::string& textError() const;
  // The first shader that would not compile (its draws are skipped); empty when none.
  std::string shaderError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes 8-bit RGBA pixels (top row first) as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace tolvan
