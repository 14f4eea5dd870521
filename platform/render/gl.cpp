/*
 * Wraps the OpenGL objects the renderer needs: what the context can do, shader programs and
 * offscreen targets. QueryCaps runs first with a context current, since its result picks the
 * header put before each shader's source and the sample counts on offer. A target is sized with
 * Ensure, bound for drawing, then resolved, which copies multisampled colour into the texture.
 * Failures come back as false or 0 with the partly built GL objects deleted.
 */
#include "platform/render/internal/gl.h"

#include <vector>

namespace tolvan::gfx {

// This must come first in the source, since GLSL wants #version ahead of everything else; Build
// puts the defines after it.
std::string ShaderHeader(const GlCaps& caps, bool fragment) {
  if (!caps.es) return "#version 330 core\n";
  // Extensions come before anything but the preprocessor's lines.
  std::string head = "#version 300 es\n";
  if (fragment && caps.depthFetch) head += "#extension GL_ARM_shader_framebuffer_fetch_depth_stencil : enable\n";
  // ES gives fragment shaders no default precision for float, and none for sampler2DShadow in
  // either stage, so they are set here once.
  return head +
         "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n";
}

GlCaps QueryCaps(bool es) {
  GlCaps caps;
  caps.es = es;
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  caps.version = str(GL_VERSION);
  caps.renderer = str(GL_RENDERER);
  // An empty version means no usable context answered; the remaining caps keep their defaults.
  if (caps.version.empty()) return caps;
  glGetIntegerv(GL_MAX_SAMPLES, &caps.maxSamples);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
  int major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Border clamping entered core ES at 3.2, so 3.2 gives 32 and passes while 3.1 gives 31 and does
  // not.
  caps.borderClamp = !es || major * 10 + minor >= 32;
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
    if (caps.renderer.find(soft) != std::string::npos) caps.softwareRasteriser = true;
  GLint depthBits = 0, bound = 0;
  // The window's own depth size can be asked for with GL_DEPTH only while framebuffer 0 is bound,
  // so the caller's binding is saved and put back.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  caps.windowDepth = depthBits > 0;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  // Names are read one at a time because a core profile no longer returns them as a single string.
  for (GLint i = 0; i < extensions; ++i) {
    const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (!e) continue;
    std::string name(reinterpret_cast<const char*>(e));
    if (es && name == "GL_ARM_shader_framebuffer_fetch_depth_stencil") caps.depthFetch = true;
  }
  return caps;
}

// Picks the largest count the driver offers for this format without going over `wanted`: from 8, 4
// and 2, a wish for 6 gives 4. 0 means draw without multisampling.
int GlCaps::SamplesFor(GLenum format, int wanted) const {
  if (wanted <= 1 || maxSamples <= 1) return 0;
  GLint n = 0;
  glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &n);
  if (n <= 0) return 0;
  std::vector<GLint> counts(static_cast<size_t>(n));
  glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, n, counts.data());
  int best = 0;
  for (GLint c : counts)
    if (c <= wanted && c > best) best = c;
  return best > 1 ? best : 0;
}

namespace {
GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // At least one zeroed byte, so log.data() is a terminated string even when the driver has no
    // log.
    std::vector<char> log(static_cast<size_t>(n > 1 ? n : 1));
    glGetShaderInfoLog(s, n, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

// The new program is linked in full before the old one is dropped, so a failed rebuild leaves the
// previous program and its cached locations in use.
bool Shader::Build(const GlCaps& caps, const char* vertex, const char* fragment, std::string& error,
                   const std::string& defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, ShaderHeader(caps) + defines + vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderHeader(caps, true) + defines + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one linked program, so those of the old one may not match.
  locs_.clear();
  return true;
}

// A missing uniform's -1 is cached too, and GL ignores writes to location -1, so callers can set
// uniforms that a variant leaves out.
GLint Shader::Loc(const char* name) {
  auto it = locs_.find(name);
  if (it != locs_.end()) return it->second;
  GLint l = glGetUniformLocation(program_, name);
  locs_.emplace(name, l);
  return l;
}

void RenderTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (tex_) glDeleteTextures(1, &tex_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  // Zero marks each name as gone, so a second Release does nothing and Ensure sees that it must
  // rebuild.
  fbo_ = tex_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;
  w_ = h_ = gotSamples_ = 0;
}

bool RenderTarget::Ensure(int w, int h, GLenum format, int samples, bool depth) {
  w = w < 1 ? 1 : w;
  h = h < 1 ? 1 : h;
  // Compares the samples asked for, not gotSamples_, which the driver may round up; otherwise such
  // a target would be rebuilt on each call.
  if (fbo_ && w == w_ && h == h_ && format == format_ && samples == samples_ && depth == hasDepth_) return true;
  Release();
  w_ = w;
  h_ = h;
  format_ = format;
  samples_ = samples;
  hasDepth_ = depth;
  // No pixels are uploaded, but GL still rejects a type or base format that does not fit the
  // internal format.
  GLenum type = format == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
  GLenum base = format == GL_R8 ? GL_RED : GL_RGBA;
  glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D, tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, base, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  // With multisampling the depth buffer goes on msFbo_ instead, as this framebuffer then just
  // receives resolved colour.
  if (depth && samples <= 1) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samples > 1) {
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &gotSamples_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    if (depth) {
      glGenRenderbuffers(1, &msDepth_);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    }
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // After a failure fbo_ is 0, so the next Ensure tries again from scratch.
  if (!ok) Release();
  return ok;
}

void RenderTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
  glViewport(0, 0, w_, h_);
}

// Without multisampling the drawing went straight into tex_, so there is nothing to copy. Depth is
// not resolved, and the window's framebuffer is left bound after a copy.
void RenderTarget::Resolve() const {
  if (!msFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tolvan::gfx
