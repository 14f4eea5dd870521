#pragma once
// One shader's variants, each compiled the first time a draw asks for it: the app
// starts without waiting for programs its first screens never use, and each draw runs
// a program with only the branches it takes.
//
// Each linked program costs the software rasteriser about a megabyte of compiled code
// and compiler state, and every scene wants its own set, so programs no frame has drawn
// with for a while are deleted (see ShaderClock) and built again if a draw asks anew.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/internal/gl.h"

namespace tolvan::gfx {

class ShaderVariants;

// The frame count the renderer's variant sets stamp their programs with, and which of
// those programs have gone unused long enough to delete.
class ShaderClock {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a program may go undrawn with before it is deleted: long, because
  // building one again costs a frame (smoke that stops and starts must not stutter);
  // a new scene starts over anyway (see the renderer).
  static constexpr Clock::duration kIdle = std::chrono::seconds(30);
  // How often the heap's free pages are handed back (the frames' own churn leaves them).
  static constexpr Clock::duration kTrim = std::chrono::seconds(1);

  // Called before a frame draws anything: once per kTrim hands the heap's free pages
  // back and deletes the programs idle for kIdle. No Shader* may be held across this call.
  void BeginFrame(Clock::time_point now);
  uint64_t frame() const { return frame_; }
  // Deletes, in every set on this clock, the programs last used before frame `before`,
  // and gives the freed memory back to the system. The number deleted.
  int Evict(uint64_t before);

 private:
  friend class ShaderVariants;
  std::vector<ShaderVariants*> sets_;
  uint64_t frame_ = 0;
  struct Mark {
    uint64_t frame;
    Clock::time_point time;
  };
  std::deque<Mark> marks_;  // a frame each kTrim, the last kIdle's worth
  Clock::time_point markTime_{};
  bool started_ = false;
};

class ShaderVariants {
 public:
  ShaderVariants() = default;
  ShaderVariants(const ShaderVariants&) = delete;
  ShaderVariants& operator=(const ShaderVariants&) = delete;
  ~ShaderVariants();
  // `clock` (may be null: nothing is ever deleted) must outlive this set.
  void Init(const GlCaps* caps, const char* name, const char* vertex, const char* fragment,
            ShaderClock* clock = nullptr);
  // The program for `defines` ("#define NAME VALUE" lines); null when it does not
  // compile (the compiler's log is kept in error()). Valid until the clock's next
  // BeginFrame or Evict.
  Shader* Get(const std::string& defines = {});
  // Compiles a variant now (at start-up, for one that the first frame needs).
  bool Prepare(const std::string& defines, std::string& error);
  const std::string& error() const { return error_; }
  size_t size() const { return built_.size(); }  // variants tried, failed ones included
  size_t live() const;                           // programs held
  // Deletes the programs last used before frame `before`; failed variants stay
  // remembered so they are not tried again. The number deleted.
  int Evict(uint64_t before);

 private:
  struct Entry {
    std::unique_ptr<Shader> shader;  // null: failed, not retried
    uint64_t lastUsed = 0;
  };
  uint64_t Now() const { return clock_ ? clock_->frame() : 0; }

  const GlCaps* caps_ = nullptr;
  ShaderClock* clock_ = nullptr;
  const char* name_ = "";
  const char* vertex_ = "";
  const char* fragment_ = "";
  std::unordered_map<std::string, Entry> built_;
  std::string error_;
};

// "#define NAME VALUE\n" for each pair, for ShaderVariants::Get.
std::string Defines(std::initializer_list<std::pair<const char*, int>> values);

}  // namespace tolvan::gfx
