/*
 * Builds and applies the transforms that carry a point from object space through world and eye
 * space to clip space. Points are column vectors, so in a product the right-hand matrix acts
 * first: projection * view * world. Each builder starts from the identity that a default Mat4
 * holds and overwrites just the cells it needs. FromTRS places objects, LookTo makes the view, and
 * Perspective or Ortho the projection.
 */
#pragma once
// Column-major 4×4 matrices as GL expects them.
#include <cmath>

#include "platform/runtime/math.h"

namespace tolvan::gfx {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Translation sits in column 3: at(0, 3) is m[12].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  Vec3 TransformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Affine matrices give w = 1 and skip the divide; w = 0 has no finite point, so the undivided
    // values are returned.
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }
  // Leaves out column 3, so moving an object doesn't change its directions. Scale stays in:
  // normalize the result where unit length matters.
  Vec3 TransformDir(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
  }
  // Clip-space x, y, z, w of a point.
  void Clip(Vec3 p, float out[4]) const {
    for (int r = 0; r < 4; ++r) out[r] = at(r, 0) * p.x + at(r, 1) * p.y + at(r, 2) * p.z + at(r, 3);
  }
};

inline Mat4 Translate(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

inline Mat4 Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

inline Mat4 FromTRS(Vec3 t, Quat q, Vec3 s) {
  // The columns are the rotated axes, each stretched by its own scale, which equals translate *
  // rotate * scale without two matrix products.
  Vec3 x = q.Rotate({1, 0, 0}) * s.x, y = q.Rotate({0, 1, 0}) * s.y, z = q.Rotate({0, 0, 1}) * s.z;
  Mat4 r;
  r.at(0, 0) = x.x;
  r.at(1, 0) = x.y;
  r.at(2, 0) = x.z;
  r.at(0, 1) = y.x;
  r.at(1, 1) = y.y;
  r.at(2, 1) = y.z;
  r.at(0, 2) = z.x;
  r.at(1, 2) = z.y;
  r.at(2, 2) = z.z;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// A view looking from `eye` along `forward` (left-handed world: +Z forward, +Y up,
// +X right), into GL's right-handed eye space looking down -Z.
inline Mat4 LookTo(Vec3 eye, Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  Vec3 r = Cross(up, f).Normalized();
  // An `up` parallel to `forward` has a zero cross product; world +X stands in so the view keeps a
  // sideways axis.
  if (r.SqrLength() == 0) r = {1, 0, 0};
  Vec3 u = Cross(f, r);
  Mat4 m;
  m.at(0, 0) = r.x;
  m.at(0, 1) = r.y;
  m.at(0, 2) = r.z;
  m.at(0, 3) = -Dot(r, eye);
  m.at(1, 0) = u.x;
  m.at(1, 1) = u.y;
  m.at(1, 2) = u.z;
  m.at(1, 3) = -Dot(u, eye);
  // The negated row flips handedness: a point 5 units ahead of the eye gets z = -5.
  m.at(2, 0) = -f.x;
  m.at(2, 1) = -f.y;
  m.at(2, 2) = -f.z;
  m.at(2, 3) = Dot(f, eye);
  return m;
}

inline Mat4 Perspective(float fovYDeg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad / 2);
  Mat4 m;
  m.at(0, 0) = t / aspect;
  m.at(1, 1) = t;
  m.at(2, 2) = (f + n) / (n - f);
  m.at(2, 3) = 2 * f * n / (n - f);
  // Makes clip w equal to -z, the distance ahead. With the next two rows of depth terms, z = -n
  // gives -n / n = -1 and z = -f gives 1.
  m.at(3, 2) = -1;
  // Clears the identity's 1, which would otherwise be added to w.
  m.at(3, 3) = 0;
  return m;
}

inline Mat4 Ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 m;
  m.at(0, 0) = 2 / (r - l);
  m.at(1, 1) = 2 / (t - b);
  // Maps eye z = -n to -1 and z = -f to 1, with w staying 1.
  m.at(2, 2) = -2 / (f - n);
  m.at(0, 3) = -(r + l) / (r - l);
  m.at(1, 3) = -(t + b) / (t - b);
  m.at(2, 3) = -(f + n) / (f - n);
  return m;
}

// General inverse (cofactors); identity when singular.
Mat4 Inverse(const Mat4& a);

}  // namespace tolvan::gfx
