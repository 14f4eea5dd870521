#include "content/look/body_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/look/palette.h"

namespace tolvan {

namespace {

// A style's side view and plan. Shares `t` run along the body from the tail (0) to the
// nose (1); heights are metres above the road.
struct Silhouette {
  std::vector<Vec2> belt;                      // (t, height) of the lower body's top: deck, waist, hood
  float cabinFrom, roofFrom, roofTo, cabinTo;  // rear window's foot, roof, windscreen's foot
  float roof;                                  // the roof's height
  float roofWidth;                             // the roof's half width, share of the body's
  float tailTaper, noseTaper;                  // how much the ends narrow seen from above
};

Silhouette SilhouetteOf(BodyStyle style) {
  switch (style) {
    case BodyStyle::Hatch:  // short and tall: a stubby nose, the roof to a steep hatch
      return {{{0, 0.86f}, {0.04f, 0.95f}, {0.5f, 0.96f}, {0.78f, 0.9f}, {0.94f, 0.8f}, {1, 0.7f}},
              0.02f,
              0.14f,
              0.6f,
              0.76f,
              1.5f,
              0.66f,
              0.2f,
              0.28f};
    case BodyStyle::Muscle:  // a long flat hood, high shoulders, a short deck
      return {{{0, 0.9f}, {0.05f, 0.98f}, {0.25f, 0.97f}, {0.6f, 0.93f}, {0.93f, 0.92f}, {1, 0.8f}},
              0.18f,
              0.3f,
              0.47f,
              0.58f,
              1.32f,
              0.6f,
              0.08f,
              0.1f};
    case BodyStyle::Wedge:  // a knife nose rising to a high tail under a wing
      return {{{0, 0.88f}, {0.06f, 0.92f}, {0.3f, 0.9f}, {0.6f, 0.84f}, {0.84f, 0.79f}, {1, 0.56f}},
              0.26f,
              0.4f,
              0.53f,
              0.72f,
              1.16f,
              0.56f,
              0.12f,
              0.45f};
    case BodyStyle::Wagon:  // a long roof to a near-upright tail
      return {{{0, 0.9f}, {0.04f, 0.96f}, {0.6f, 0.93f}, {0.86f, 0.87f}, {1, 0.74f}},
              0.0f,
              0.04f,
              0.62f,
              0.75f,
              1.44f,
              0.68f,
              0.06f,
              0.22f};
    case BodyStyle::Coupe:
    default:  // a fastback: the roof runs down in one line to a short deck
      return {{{0, 0.8f}, {0.05f, 0.88f}, {0.3f, 0.89f}, {0.7f, 0.84f}, {0.9f, 0.78f}, {1, 0.66f}},
              0.12f,
              0.4f,
              0.58f,
              0.7f,
              1.3f,
              0.6f,
              0.16f,
              0.3f};
  }
}

float Interpolate(const std::vector<Vec2>& pts, float t) {
  if (t <= pts.front().x) return pts.front().y;
  for (size_t i = 1; i < pts.size(); ++i)
    if (t <= pts[i].x) {
      float u = (t - pts[i - 1].x) / std::max(1e-6f, pts[i].x - pts[i - 1].x);
      return pts[i - 1].y + (pts[i].y - pts[i - 1].y) * u;
    }
  return pts.back().y;
}

// One cross-section of the lower body.
struct Station {
  float z, bottom;
};

class BodyBuilder {
 public:
  BodyBuilder(const std::string& name, BodyStyle style, const BodyFit& fit, bool wrecked)
      : b_(name), style_(style), fit_(fit), s_(SilhouetteOf(style)), drop_(wrecked ? 0.1f : 0.0f) {
    paint_ = wrecked ? palette::kGunmetal : palette::kWhite;
    archRadius_ = fit.wheelRadius + 0.07f;
    archCentre_ = fit.wheelHeight + 0.03f;
    sill_ = fit.wheelHeight - fit.wheelRadius * 0.5f;
  }

  MeshRef Build() {
    b_.SetMaterialSlot(0);
    b_.SetColor(paint_);
    LowerBody();
    Cabin();
    // Panels round smoothly; the folds at the arches, the ends and the glass stay sharp.
    b_.SmoothNormals(50);
    Mirrors();
    StylePieces();
    Lights();
    b_.SetMaterialSlot(0);  // leaves no empty run behind
    b_.Weld();              // a third of the corners: five cars and their wrecks stay in memory
    return b_.Build();
  }

 private:
  float T(float z) const { return std::clamp(z / fit_.length + 0.5f, 0.0f, 1.0f); }
  float Z(float t) const { return (t - 0.5f) * fit_.length; }
  float HalfWidth(float t) const {
    float front = std::max(0.0f, (t - 0.8f) / 0.2f), rear = std::max(0.0f, (0.2f - t) / 0.2f);
    return fit_.width * 0.5f * (1 - s_.noseTaper * front * front - s_.tailTaper * rear * rear);
  }
  // The top of an arch over the wheel at `wheelZ`, or none (a low value) away from it.
  float ArchTop(float z) const {
    float top = -1;
    for (float wz : {fit_.wheelBase * 0.5f, -fit_.wheelBase * 0.5f}) {
      float d = z - wz;
      if (std::abs(d) < archRadius_) top = std::max(top, archCentre_ + std::sqrt(archRadius_ * archRadius_ - d * d));
    }
    return top;
  }
  float Belt(float z) const {
    // Never thinner than a fender over an arch.
    return std::max(Interpolate(s_.belt, T(z)), ArchTop(z) + 0.07f) - drop_;
  }

  std::vector<Station> Stations() const {
    std::vector<Station> out;
    const float half = fit_.length * 0.5f;
    const float wheels[] = {-fit_.wheelBase * 0.5f, fit_.wheelBase * 0.5f};
    auto endLift = [&](float z) {
      float e = std::max(0.0f, (std::abs(z) / half - 0.72f) / 0.28f);
      return sill_ + 0.12f * e * e;
    };
    auto nearArch = [&](float z) {
      for (float wz : wheels)
        if (std::abs(z - wz) < archRadius_ + 0.06f) return true;
      return false;
    };
    constexpr int kSteps = 18;
    size_t nextWheel = 0;
    for (int k = 0; k <= kSteps; ++k) {
      float z = -half + fit_.length * static_cast<float>(k) / kSteps;
      // Each arch goes in as its run passes: a wall up, the curve over the wheel, a wall down.
      while (nextWheel < 2 && wheels[nextWheel] - archRadius_ <= z) {
        float wz = wheels[nextWheel++];
        float zr = wz - archRadius_, zf = wz + archRadius_;
        out.push_back({zr, endLift(zr)});
        constexpr int kArch = 7;
        for (int a = 0; a <= kArch; ++a) {
          float ang = kPi * (1 - static_cast<float>(a) / kArch);
          float az = wz + std::cos(ang) * archRadius_;
          out.push_back({az, archCentre_ + std::sin(ang) * archRadius_});
        }
        out.push_back({zf, endLift(zf)});
      }
      if (!nearArch(z)) out.push_back({z, endLift(z)});
    }
    for (Station& s : out) s.bottom -= drop_;
    return out;
  }

  // Counter-clockwise seen from ahead, starting under the right sill.
  std::vector<Vec3> Ring(float z, float bottom) const {
    float t = T(z), hw = HalfWidth(t), top = Belt(z);
    float h = std::max(0.02f, top - bottom);
    // The upper points hang from the top alone, so the two sections of an arch's wall
    // share them and the side runs on unbroken past it.
    float y3 = std::max(bottom, top - std::min(0.09f, h * 0.3f));
    float y2 = std::clamp(top - 0.2f, bottom, y3);
    float y1 = std::clamp(bottom + 0.07f, bottom, y2);
    float crown = hw * 0.025f;
    const Vec2 right[] = {{hw * 0.9f, bottom}, {hw, y1},          {hw, y2},
                          {hw * 0.97f, y3},    {hw * 0.86f, top}, {hw * 0.42f, top + crown}};
    std::vector<Vec3> ring;
    for (const Vec2& p : right) ring.push_back({p.x, p.y, z});
    for (int i = 5; i >= 0; --i) ring.push_back({-right[i].x, right[i].y, z});
    return ring;
  }

  void LowerBody() {
    std::vector<std::vector<Vec3>> rings;
    for (const Station& s : Stations()) rings.push_back(Ring(s.z, s.bottom));
    b_.AddLoft(rings);
    auto centre = [](const std::vector<Vec3>& r) {
      Vec3 c{};
      for (Vec3 p : r) c = c + p;
      return c * (1.0f / static_cast<float>(r.size()));
    };
    b_.AddFan(centre(rings.back()), rings.back());
    std::vector<Vec3> tail(rings.front().rbegin(), rings.front().rend());
    b_.AddFan(centre(tail), tail);
  }

  // The cabin's height at `t`: rising from the belt over the rear window to the roof and
  // falling over the windscreen.
  float CabinTop(float t, float belt) const {
    auto ease = [](float u) { return std::sin(std::clamp(u, 0.0f, 1.0f) * kPi * 0.5f); };
    float roof = s_.roof - drop_ * 1.5f;
    if (t < s_.roofFrom) return belt + (roof - belt) * ease((t - s_.cabinFrom) / (s_.roofFrom - s_.cabinFrom + 1e-6f));
    if (t > s_.roofTo) return belt + (roof - belt) * ease((s_.cabinTo - t) / (s_.cabinTo - s_.roofTo + 1e-6f));
    float v = (t - s_.roofFrom) / std::max(1e-6f, s_.roofTo - s_.roofFrom);
    return roof + 0.025f * std::sin(v * kPi);
  }

  void Cabin() {
    std::vector<float> ts;
    auto span = [&](float a, float b, int n) {
      for (int i = 0; i < n; ++i) ts.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(n));
    };
    span(s_.cabinFrom, s_.roofFrom, 3);
    span(s_.roofFrom, s_.roofTo, 3);
    span(s_.roofTo, s_.cabinTo, 3);
    ts.push_back(s_.cabinTo);
    std::vector<std::vector<Vec3>> rings;
    for (float t : ts) {
      float z = Z(t), hw = HalfWidth(t), belt = Belt(z) - 0.005f, top = CabinTop(t, belt);
      float base = hw * 0.86f, rw = hw * s_.roofWidth, lift = top - belt;
      const Vec2 right[] = {
          {base, belt}, {base - (base - rw) * 0.6f, belt + lift * 0.62f}, {rw, top - 0.03f}, {rw * 0.5f, top}};
      std::vector<Vec3> ring;
      for (const Vec2& p : right) ring.push_back({p.x, p.y, z});
      for (int i = 3; i >= 0; --i) ring.push_back({-right[i].x, right[i].y, z});
      rings.push_back(ring);
    }
    // The roof's three faces across are painted between the roof's ends; all else is glass.
    auto painted = [&](size_t i, size_t j) {
      return j >= 2 && j <= 4 && ts[i] >= s_.roofFrom - 1e-4f && ts[i + 1] <= s_.roofTo + 1e-4f;
    };
    for (int pass = 0; pass < 2; ++pass) {
      bool paint = pass == 1;
      b_.SetMaterialSlot(paint ? 0 : 1);
      b_.SetColor(paint ? paint_ : palette::kGlass);
      for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (size_t j = 0; j < 7; ++j) {  // the floor, j = 7, lies inside the body
          if (painted(i, j) != paint) continue;
          const std::vector<Vec3>& a = rings[i];
          const std::vector<Vec3>& c = rings[i + 1];
          size_t k = j + 1;
          if (Cross(c[k] - a[j], c[j] - a[k]).SqrLength() < 1e-12f) continue;
          b_.AddQuad(a[j], a[k], c[k], c[j]);
        }
    }
  }

  void Mirrors() {
    float t = s_.cabinTo - 0.02f, z = Z(t), hw = HalfWidth(t), y = Belt(z) + 0.1f;
    b_.SetMaterialSlot(0);
    b_.SetColor(paint_);
    for (float side : {-1.0f, 1.0f}) {
      b_.AddBox({side * (hw * 0.9f + 0.02f), y - 0.05f, z - 0.04f}, {0.08f, 0.05f, 0.05f});  // the arm
      b_.AddTaperedBox({side * (hw * 0.9f + 0.1f), y, z - 0.04f}, {0.16f, 0.11f, 0.08f}, {0.8f, 0.7f});
    }
    b_.SetMaterialSlot(1);
    b_.SetColor(palette::kGlass);
    for (float side : {-1.0f, 1.0f}) b_.AddBox({side * (hw * 0.9f + 0.1f), y, z - 0.085f}, {0.12f, 0.08f, 0.01f});
  }

  void StylePieces() {
    float half = fit_.length * 0.5f;
    switch (style_) {
      case BodyStyle::Muscle: {  // a hood scoop and a ducktail
        b_.SetMaterialSlot(0);
        b_.SetColor(paint_);
        float z = Z(0.8f);
        b_.AddTaperedBox({0, Belt(z) + 0.04f, z}, {0.56f, 0.1f, 0.7f}, {0.8f, 0.7f}, {0, -0.04f});
        b_.SetMaterialSlot(1);
        b_.SetColor(palette::kTyre);
        b_.AddBox({0, Belt(z) + 0.05f, z + 0.3f}, {0.42f, 0.06f, 0.03f});
        b_.SetMaterialSlot(0);
        b_.SetColor(paint_);
        float zt = -half + 0.12f;
        b_.AddTaperedBox({0, Belt(zt) + 0.03f, zt}, {HalfWidth(0.02f) * 1.7f, 0.06f, 0.2f}, {1, 0.6f}, {0, -0.04f});
        break;
      }
      case BodyStyle::Wedge: {  // a tall rear wing on two posts
        b_.SetMaterialSlot(1);
        b_.SetColor(palette::kGunmetal);
        float zt = -half + 0.22f, y = Belt(zt);
        for (float x : {-0.45f, 0.45f}) b_.AddTaperedBox({x, y + 0.15f, zt}, {0.05f, 0.3f, 0.16f}, {1, 0.6f});
        b_.SetMaterialSlot(0);
        b_.SetColor(paint_);
        b_.AddTaperedBox({0, y + 0.32f, zt - 0.04f}, {fit_.width * 0.96f, 0.04f, 0.34f}, {1, 0.8f}, {0, -0.03f});
        for (float x : {-1.0f, 1.0f})  // end plates
          b_.AddBox({x * fit_.width * 0.48f, y + 0.3f, zt - 0.04f}, {0.02f, 0.14f, 0.36f});
        break;
      }
      case BodyStyle::Wagon: {  // roof rails
        b_.SetMaterialSlot(1);
        b_.SetColor(palette::kGunmetal);
        float z0 = Z(s_.roofFrom + 0.02f), z1 = Z(s_.roofTo - 0.02f), y = s_.roof - drop_ * 1.5f + 0.06f;
        float x = fit_.width * 0.5f * s_.roofWidth * 0.8f;
        for (float side : {-x, x}) {
          b_.AddBox({side, y, (z0 + z1) * 0.5f}, {0.04f, 0.04f, z1 - z0});
          for (float z : {z0, z1}) b_.AddBox({side, y - 0.03f, z}, {0.05f, 0.05f, 0.06f});
        }
        break;
      }
      case BodyStyle::Hatch: {  // a little roof spoiler over the hatch
        b_.SetMaterialSlot(0);
        b_.SetColor(paint_);
        float z = Z(s_.roofFrom) - 0.04f;
        b_.AddTaperedBox({0, s_.roof - drop_ * 1.5f - 0.01f, z}, {fit_.width * 0.6f, 0.04f, 0.22f}, {1, 0.7f},
                         {0, -0.04f});
        break;
      }
      case BodyStyle::Coupe:
      default: {  // a lip on the deck
        b_.SetMaterialSlot(0);
        b_.SetColor(paint_);
        float zt = -half + 0.1f;
        b_.AddTaperedBox({0, Belt(zt) + 0.025f, zt}, {HalfWidth(0.02f) * 1.6f, 0.05f, 0.14f}, {1, 0.5f}, {0, -0.03f});
        break;
      }
    }
  }

  void Lights() {
    const float half = fit_.length * 0.5f;
    const float hwF = HalfWidth(1), hwR = HalfWidth(0);
    const float topF = Belt(half), topR = Belt(-half);
    const float botF = sill_ + 0.12f - drop_, botR = botF;
    b_.SetMaterialSlot(1);
    // Grille and bumpers in dark trim, over the lower nose and tail.
    b_.SetColor(palette::kCarBlack);
    b_.AddBox({0, botF + 0.1f, half}, {hwF * 1.1f, 0.12f, 0.04f});
    b_.SetColor(palette::kGunmetal);
    b_.AddTaperedBox({0, botF - 0.02f, half - 0.02f}, {hwF * 1.9f, 0.12f, 0.1f}, {0.96f, 0.8f});
    b_.AddTaperedBox({0, botR - 0.02f, -half + 0.02f}, {hwR * 1.9f, 0.12f, 0.1f}, {0.96f, 0.8f});

    float yF = std::max(botF + 0.2f, topF - 0.08f), yR = std::max(botR + 0.22f, topR - 0.1f);
    b_.SetColor(palette::kHeadlight);
    switch (style_) {
      case BodyStyle::Hatch:  // round lamps
        for (float x : {-hwF * 0.62f, hwF * 0.62f}) b_.AddCylinder({x, yF - 0.02f, half}, 0.085f, 0.05f, 10, Axis::Z);
        break;
      case BodyStyle::Muscle:  // two round lamps a side in the grille
        for (float x : {-0.78f, -0.54f, 0.54f, 0.78f})
          b_.AddCylinder({x * hwF, yF - 0.04f, half}, 0.065f, 0.05f, 10, Axis::Z);
        break;
      case BodyStyle::Wedge:  // thin slits
        for (float x : {-hwF * 0.6f, hwF * 0.6f}) b_.AddBox({x, yF - 0.01f, half}, {0.4f, 0.045f, 0.05f});
        break;
      case BodyStyle::Wagon:  // square lamps
        for (float x : {-hwF * 0.64f, hwF * 0.64f}) b_.AddBox({x, yF - 0.04f, half}, {0.26f, 0.14f, 0.05f});
        break;
      case BodyStyle::Coupe:
      default:  // slim swept lamps
        for (float x : {-hwF * 0.62f, hwF * 0.62f})
          b_.AddTaperedBox({x, yF - 0.02f, half}, {0.36f, 0.08f, 0.05f}, {0.8f, 1});
        break;
    }
    b_.SetColor(palette::kTailLight);
    switch (style_) {
      case BodyStyle::Muscle:
      case BodyStyle::Wedge:
      case BodyStyle::Coupe:  // a bar across the tail
        b_.AddBox({0, yR, -half}, {hwR * 1.7f, style_ == BodyStyle::Wedge ? 0.05f : 0.09f, 0.05f});
        break;
      case BodyStyle::Hatch:
      case BodyStyle::Wagon:  // tall lamps at the corners
        for (float x : {-hwR * 0.8f, hwR * 0.8f}) b_.AddBox({x, yR + 0.05f, -half}, {0.16f, 0.26f, 0.05f});
        break;
    }
  }

  MeshBuilder b_;
  BodyStyle style_;
  BodyFit fit_;
  Silhouette s_;
  float drop_;  // a wreck sits lower on broken springs
  Color paint_;
  float archRadius_, archCentre_, sill_;
};

}  // namespace

MeshRef MakeCarBody(const std::string& name, BodyStyle style, const BodyFit& fit, bool wrecked) {
  return BodyBuilder(name, style, fit, wrecked).Build();
}

}  // namespace tolvan
