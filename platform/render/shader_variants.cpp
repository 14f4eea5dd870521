#include "platform/render/internal/shader_variants.h"

namespace tolvan::gfx {

Shader* ShaderVariants::Get(const std::string& defines) {
  auto it = built_.find(defines);
  if (it != built_.end()) return it->second.get();
  std::string e;
  Prepare(defines, e);
  return built_[defines].get();
}

bool ShaderVariants::Prepare(const std::string& defines, std::string& error) {
  if (auto it = built_.find(defines); it != built_.end()) return it->second != nullptr;
  auto s = std::make_unique<Shader>();
  if (!caps_ || !s->Build(*caps_, vertex_, fragment_, error, defines)) {
    error = std::string("shader ") + name_ + ": " + error;
    if (error_.empty()) error_ = error;
    built_[defines] = nullptr;
    return false;
  }
  built_[defines] = std::move(s);
  return true;
}

std::string Defines(std::initializer_list<std::pair<const char*, int>> values) {
  std::string out;
  for (const auto& [name, v] : values) out += std::string("#define ") + name + " " + std::to_string(v) + "\n";
  return out;
}

}  // namespace tolvan::gfx
