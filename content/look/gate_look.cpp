#include "content/look/gate_look.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "content/look/palette.h"

namespace tolvan {

namespace {

// Where the frame runs, from the foot of the left post over the crown to the right
// post's foot: straight posts to `shoulder`, then a flat arc to `height`.
struct ArchLine {
  float span, shoulder, height;
  // `u` runs 0..1 over the arc from the left post's top to the right's.
  Vec3 Arc(float u) const {
    float a = kPi * (1 - u);
    return {std::cos(a) * span * 0.5f, shoulder + std::sin(a) * (height - shoulder), 0};
  }
};

// A square beam of `size` along a line of points in the gate's plane.
void Beam(MeshBuilder& b, const std::vector<Vec3>& line, float size) {
  std::vector<std::vector<Vec3>> rings;
  for (size_t i = 0; i < line.size(); ++i) {
    Vec3 d = (line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0]).Normalized();
    Vec3 across{-d.y, d.x, 0};  // in the gate's plane, square to the beam
    Vec3 depth{0, 0, size * 0.5f};
    Vec3 c = line[i];
    // Counter-clockwise seen from where the beam runs to.
    rings.push_back({c - across * (size * 0.5f) - depth, c + across * (size * 0.5f) - depth,
                     c + across * (size * 0.5f) + depth, c - across * (size * 0.5f) + depth});
  }
  b.AddLoft(rings);
}

void Frame(MeshBuilder& b, const ArchLine& g, Color frame, Color lamp, int lamps) {
  constexpr int kArcSteps = 16;
  std::vector<Vec3> line{{-g.span * 0.5f, 0, 0}};
  for (int i = 0; i <= kArcSteps; ++i) line.push_back(g.Arc(static_cast<float>(i) / kArcSteps));
  line.push_back({g.span * 0.5f, 0, 0});
  b.SetColor(frame);
  Beam(b, line, 0.42f);
  b.SmoothNormals(35);
  for (float x : {-g.span * 0.5f, g.span * 0.5f}) b.AddTaperedBox({x, 0.3f, 0}, {0.9f, 0.6f, 0.9f}, {0.75f, 0.75f});
  // Lamps along the inside of the arch and down the posts, facing the road both ways.
  b.SetColor(lamp);
  for (int i = 0; i < lamps; ++i) {
    Vec3 p = g.Arc((static_cast<float>(i) + 0.5f) / static_cast<float>(lamps));
    Vec3 inward = Vec3{-p.x, -(p.y - g.shoulder) * 0.3f, 0}.Normalized();
    b.AddBox(p + inward * 0.22f, {0.26f, 0.26f, 0.5f});
  }
  for (float x : {-g.span * 0.5f, g.span * 0.5f})
    for (float y = 1.0f; y < g.shoulder - 0.2f; y += 1.1f)
      b.AddBox({x - x / std::abs(x) * 0.22f, y, 0}, {0.1f, 0.3f, 0.5f});
}

MeshRef BuildArch(const std::string& name, float span, float height, Color c) {
  MeshBuilder b(name);
  ArchLine g{span, height * 0.62f, height};
  // A neutral dark frame, so the gate's colour shows in its lamps and its board.
  Color lamp{0.5f + c.r * 0.5f, 0.5f + c.g * 0.5f, 0.5f + c.b * 0.5f, 1};
  Frame(b, g, {0.15f, 0.15f, 0.17f, 1}, lamp, 10);
  b.SetColor({0.2f, 0.2f, 0.22f, 1});
  b.AddBox({0, height + 0.45f, 0}, {span * 0.3f, 0.8f, 0.3f});
  b.SetColor(c);
  b.AddBox({0, height + 0.45f, 0}, {span * 0.26f, 0.22f, 0.36f});
  return b.Build();
}

MeshRef BuildFinishArch(float span, float height) {
  MeshBuilder b("finish_arch");
  ArchLine g{span, height * 0.7f, height};
  Frame(b, g, palette::kGunmetal, palette::kKerbWhite, 12);
  // The chequered banner hung under the crown, two rows deep.
  const int squares = 16;
  float w = span * 0.72f, top = g.shoulder + (height - g.shoulder) * 0.55f;
  for (int i = 0; i < squares; ++i)
    for (int row = 0; row < 2; ++row) {
      b.SetColor((i + row) % 2 ? palette::kCarBlack : palette::kKerbWhite);
      float x = -w * 0.5f + (static_cast<float>(i) + 0.5f) * w / squares;
      b.AddBox({x, top - 0.3f - static_cast<float>(row) * 0.5f, 0}, {w / squares, 0.5f, 0.12f});
    }
  // Start lights on each post: red over amber over green.
  const Color lights[] = {palette::kTailLight, palette::kLaneYellow, {0.2f, 0.85f, 0.3f, 1}};
  for (float x : {-span * 0.5f, span * 0.5f}) {
    b.SetColor(palette::kCarBlack);
    b.AddBox({x, g.shoulder - 0.9f, 0}, {0.5f, 1.3f, 0.6f});
    for (int k = 0; k < 3; ++k) {
      b.SetColor(lights[k]);
      for (float z : {-0.31f, 0.31f})
        b.AddBox({x, g.shoulder - 0.5f - 0.4f * static_cast<float>(k), z}, {0.3f, 0.3f, 0.04f});
    }
  }
  return b.Build();
}

}  // namespace

MeshRef Arch(const std::string& name, float span, float height, Color c) {
  // Ten levels put up a hundred gates of two or three looks: they share one mesh a
  // look while any of them stands.
  using Key = std::tuple<std::string, float, float, float, float, float>;
  static std::map<Key, std::weak_ptr<Mesh>> made;
  Key key{name, span, height, c.r, c.g, c.b};
  if (MeshRef m = made[key].lock()) return m;
  MeshRef m = BuildArch(name, span, height, c);
  made[key] = m;
  return m;
}

MeshRef FinishArch(float span, float height) {
  static std::map<std::pair<float, float>, std::weak_ptr<Mesh>> made;
  if (MeshRef m = made[{span, height}].lock()) return m;
  MeshRef m = BuildFinishArch(span, height);
  made[{span, height}] = m;
  return m;
}

}  // namespace tolvan
