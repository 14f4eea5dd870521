#pragma once
// Shared assets that live for the whole app run: materials (so paint applied in the
// garage shows in the drive) and any named data a backend wants to keep.
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/math.h"

namespace tolvan {

// A material with its main colour and named float and colour properties
// ("_Metallic", "_Glossiness", "_EmissionColor", ...).
class Material {
 public:
  explicit Material(std::string n) : name(std::move(n)) {}
  std::string name;
  Color color{1, 1, 1, 1};
  // Opaque draws go in rising queue order, nearest first within a queue. A ground that
  // everything stands on draws after them (a higher queue): the pixels they cover then
  // fail the depth test before they are shaded.
  static constexpr int kGeometryQueue = 2000;
  int renderQueue = kGeometryQueue;
  void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
  float GetFloat(const std::string& prop, float fallback = 0) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? fallback : it->second;
  }
  bool HasFloat(const std::string& prop) const { return floats_.count(prop) != 0; }
  void SetColor(const std::string& prop, Color c) { colors_[prop] = c; }
  Color GetColor(const std::string& prop, Color fallback = {0, 0, 0, 1}) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? fallback : it->second;
  }
  bool HasColor(const std::string& prop) const { return colors_.count(prop) != 0; }
  // Bumped on every change, so a renderer can tell when to re-upload.
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

class Assets {
 public:
  // The material of that name, created white on first use.
  std::shared_ptr<Material> GetMaterial(const std::string& name) {
    auto& m = materials_[name];
    if (!m) m = std::make_shared<Material>(name);
    return m;
  }
  bool HasMaterial(const std::string& name) const { return materials_.count(name) != 0; }
  const std::map<std::string, std::shared_ptr<Material>>& materials() const { return materials_; }

 private:
  std::map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace tolvan
