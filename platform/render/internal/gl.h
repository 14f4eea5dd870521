#pragma once
// The GL entry points the renderer uses: OpenGL ES 3.0, which desktop GL 3.3 also
// provides, so one set of calls serves both contexts.
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace tolvan::gfx {

// What the context offers, found once when the renderer starts.
struct GlCaps {
  bool es = true;  // false on a desktop GL 3.3 core context
  int maxSamples = 0;
  int maxTextureSize = 2048;
  // Textures can answer a fixed colour outside their edges (GL_CLAMP_TO_BORDER):
  // desktop GL, and ES from 3.2.
  bool borderClamp = false;
  // Mesa's llvmpipe and the like: the CPU's threads rasterise what has been flushed to
  // them while this thread sets up the rest, so long passes are handed over in parts.
  bool softwareRasteriser = false;
  // A fragment shader can read the depth already in the target under it
  // (GL_ARM_shader_framebuffer_fetch_depth_stencil, ES only): soft particles then need
  // no copy of the scene's depth, which on the software rasteriser waits for the scene.
  bool depthFetch = false;
  // The window's own framebuffer has a depth buffer: a scene can be drawn straight into it.
  bool windowDepth = false;
  std::string version, renderer;
  // The sample count to ask for when `wanted` are wished: the largest the driver offers
  // for `format` that is not above it, else 0 (no multisampling). Drivers round a
  // request up to a count they have, so asking for 2 where only 4 exists costs 4.
  int SamplesFor(GLenum format, int wanted) const;
};

// What the current context offers; `version` is empty when there is none.
GlCaps QueryCaps(bool es);

// The first lines of every shader: the GLSL dialect of the context, and for fragment
// shaders the extensions the context offers that some variants use.
std::string ShaderHeader(const GlCaps& caps, bool fragment = false);

class Shader {
 public:
  Shader() = default;
  Shader(const Shader&) = delete;
  ~Shader();
  // Compiles and links; `error` holds the compiler's log on failure. `defines` (lines of
  // "#define NAME VALUE") pick the variant: the software rasteriser runs every side of
  // a run-time branch, so choices are made when compiling instead.
  bool Build(const GlCaps& caps, const char* vertex, const char* fragment, std::string& error,
             const std::string& defines = {});
  bool built() const { return program_ != 0; }
  void Use() const { glUseProgram(program_); }
  GLint Loc(const char* name);
  GLuint program() const { return program_; }

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locs_;
};

// An offscreen colour target with depth, optionally multisampled (then resolved into
// the single-sample texture by Resolve).
class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  ~RenderTarget() { Release(); }
  // Recreates only when the size, format or samples change.
  bool Ensure(int w, int h, GLenum colorFormat, int samples, bool depth);
  void Release();
  void BindForDrawing() const;
  void Resolve() const;  // multisampled drawing into the sampled texture
  GLuint texture() const { return tex_; }
  GLuint fbo() const { return fbo_; }
  GLuint drawFbo() const { return msFbo_ ? msFbo_ : fbo_; }  // what BindForDrawing binds
  int samples() const { return gotSamples_; }                // what the driver gave, 0 when single-sampled
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  GLuint fbo_ = 0, tex_ = 0, depth_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int w_ = 0, h_ = 0, samples_ = 0, gotSamples_ = 0;
  GLenum format_ = 0;
  bool hasDepth_ = false;
};

}  // namespace tolvan::gfx
