#include "content/rims.h"

#include <string>

#include "content/look/rim_look.h"
#include "content/look/shapes.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

namespace {
// Sized for the bead of the middle tyre of the car list; the others differ by a centimetre.
constexpr float kTyreRadius = 0.34f;
constexpr float kRimWidth = 0.2f;
}  // namespace

std::vector<Object*> BuildRimTemplates(World& world) {
  std::vector<Object*> out;
  for (const RimDesign& d : RimDesigns()) {
    if (Object* p = world.FindPrefab(d.name)) {
      out.push_back(p);
      continue;
    }
    Object& rim = world.CreatePrefab(d.name);
    auto mat = world.assets().GetMaterial(std::string(d.name) + "_Mat");
    mat->SetFloat("_Metallic", d.metallic);
    mat->SetFloat("_Glossiness", d.gloss);
    // Inside the tyre: the wheel's drum casts its shadow (see DressCar).
    rim.AddComponent<MeshRenderer>(MakeRimMesh(d, kTyreRadius * kRimFraction, kRimWidth), mat).castShadows = false;
    out.push_back(&rim);
  }
  return out;
}

}  // namespace tolvan
