#pragma once
// One shader's variants, each compiled the first time a draw asks for it: the app
// starts without waiting for programs its first screens never use, and each draw runs
// a program with only the branches it takes.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/internal/gl.h"

namespace tolvan::gfx {

class ShaderVariants {
 public:
  void Init(const GlCaps* caps, const char* name, const char* vertex, const char* fragment) {
    caps_ = caps;
    name_ = name;
    vertex_ = vertex;
    fragment_ = fragment;
  }
  // The program for `defines` ("#define NAME VALUE" lines); null when it does not
  // compile (the compiler's log is kept in error()).
  Shader* Get(const std::string& defines = {});
  // Compiles a variant now (at start-up, for one that the first frame needs).
  bool Prepare(const std::string& defines, std::string& error);
  const std::string& error() const { return error_; }
  size_t size() const { return built_.size(); }

 private:
  const GlCaps* caps_ = nullptr;
  const char* name_ = "";
  const char* vertex_ = "";
  const char* fragment_ = "";
  std::unordered_map<std::string, std::unique_ptr<Shader>> built_;  // null: failed, not retried
  std::string error_;
};

// "#define NAME VALUE\n" for each pair, for ShaderVariants::Get.
std::string Defines(std::initializer_list<std::pair<const char*, int>> values);

}  // namespace tolvan::gfx
