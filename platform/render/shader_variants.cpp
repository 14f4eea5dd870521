#include "platform/render/internal/shader_variants.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tolvan::gfx {

namespace {
// The compiler's freed state lies in the middle of the heap, where the allocator does
// not give it back by itself: hand those pages to the system.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The GLSL compiler keeps its built-in function library (megabytes) from the first
// compile on; let it go until the next compile needs it again.
void ReleaseCompiler() {
  glReleaseShaderCompiler();
  ReturnFreedMemory();
}
}  // namespace

void ShaderClock::BeginFrame(Clock::time_point now) {
  ++frame_;
  if (started_ && now - markTime_ < kTrim) return;
  started_ = true;
  markTime_ = now;
  marks_.push_back({frame_, now});
  // Whatever was last used before a frame at least kIdle old has idled that long.
  uint64_t before = 0;
  while (!marks_.empty() && now - marks_.front().time >= kIdle) {
    before = marks_.front().frame;
    marks_.pop_front();
  }
  if (before)
    Evict(before);
  else
    ReturnFreedMemory();
}

int ShaderClock::Evict(uint64_t before) {
  int n = 0;
  for (ShaderVariants* s : sets_) n += s->Evict(before);
  ReturnFreedMemory();
  return n;
}

ShaderVariants::~ShaderVariants() {
  if (clock_) clock_->sets_.erase(std::remove(clock_->sets_.begin(), clock_->sets_.end(), this), clock_->sets_.end());
}

void ShaderVariants::Init(const GlCaps* caps, const char* name, const char* vertex, const char* fragment,
                          ShaderClock* clock) {
  caps_ = caps;
  name_ = name;
  vertex_ = vertex;
  fragment_ = fragment;
  if (clock != clock_) {
    if (clock_) clock_->sets_.erase(std::remove(clock_->sets_.begin(), clock_->sets_.end(), this), clock_->sets_.end());
    if (clock) clock->sets_.push_back(this);
    clock_ = clock;
  }
}

Shader* ShaderVariants::Get(const std::string& defines) {
  auto it = built_.find(defines);
  if (it == built_.end()) {
    std::string e;
    Prepare(defines, e);
    it = built_.find(defines);
  }
  it->second.lastUsed = Now();
  return it->second.shader.get();
}

bool ShaderVariants::Prepare(const std::string& defines, std::string& error) {
  if (auto it = built_.find(defines); it != built_.end()) return it->second.shader != nullptr;
  auto s = std::make_unique<Shader>();
  Entry& e = built_[defines];
  e.lastUsed = Now();
  bool ok = caps_ && s->Build(*caps_, vertex_, fragment_, error, defines);
  // Let go after every build, not once a frame: a new scene's first frame builds several,
  // and their compiler state together would sit beside all the scene has just made.
  ReleaseCompiler();
  if (!ok) {
    error = std::string("shader ") + name_ + ": " + error;
    if (error_.empty()) error_ = error;
    return false;
  }
  e.shader = std::move(s);
  return true;
}

size_t ShaderVariants::live() const {
  return static_cast<size_t>(
      std::count_if(built_.begin(), built_.end(), [](const auto& kv) { return kv.second.shader != nullptr; }));
}

int ShaderVariants::Evict(uint64_t before) {
  int n = 0;
  for (auto it = built_.begin(); it != built_.end();) {
    if (it->second.shader && it->second.lastUsed < before) {
      it = built_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

std::string Defines(std::initializer_list<std::pair<const char*, int>> values) {
  std::string out;
  for (const auto& [name, v] : values) out += std::string("#define ") + name + " " + std::to_string(v) + "\n";
  return out;
}

}  // namespace tolvan::gfx
