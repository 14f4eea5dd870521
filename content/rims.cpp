#include "content/rims.h"

#include <string>

#include "content/look/shapes.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

namespace {
struct RimLook {
  const char* name;
  int spokes;
  Color color;
  float metallic, gloss;
};
// Sized for the middle tyre of the car list; the others differ by a centimetre.
constexpr float kTyreRadius = 0.34f;
constexpr float kRimWidth = 0.2f;
}  // namespace

std::vector<Object*> BuildRimTemplates(World& world) {
  static const RimLook looks[] = {
      {"RimClassic", 5, palette::kChrome, 0.9f, 0.85f}, {"RimSport", 10, palette::kGunmetal, 0.7f, 0.6f},
      {"RimStar", 6, palette::kCarYellow, 0.3f, 0.7f},  {"RimDeep", 4, palette::kCarBlack, 0.2f, 0.3f},
      {"RimNeon", 8, palette::kNeon, 0.4f, 0.9f},       {"RimMesh", 14, palette::kWhite, 0.6f, 0.75f}};
  std::vector<Object*> out;
  for (const RimLook& l : looks) {
    if (Object* p = world.FindPrefab(l.name)) {
      out.push_back(p);
      continue;
    }
    Object& rim = world.CreatePrefab(l.name);
    auto mat = world.assets().GetMaterial(std::string(l.name) + "_Mat");
    mat->SetFloat("_Metallic", l.metallic);
    mat->SetFloat("_Glossiness", l.gloss);
    // Inside the tyre: the wheel's drum casts its shadow (see DressCar).
    rim.AddComponent<MeshRenderer>(MakeRim(kTyreRadius, kRimWidth, l.spokes, l.color), mat).castShadows = false;
    out.push_back(&rim);
  }
  return out;
}

}  // namespace tolvan
