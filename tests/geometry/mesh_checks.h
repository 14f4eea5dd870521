#pragma once
// Checks shared by the mesh tests: volume, winding against normals, well-formedness.
#include <gtest/gtest.h>

#include "platform/runtime/mesh.h"

namespace tolvan {

// Signed volume by the divergence theorem: positive when every face points outward.
inline double Volume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v += Dot(a, Cross(b, c)) / 6.0;
  }
  return v;
}

// Every flat triangle's stored normals agree with its winding.
inline int NormalsAgainstWinding(const Mesh& m) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
    Vec3 face = Cross(m.positions[ib] - m.positions[ia], m.positions[ic] - m.positions[ia]);
    if (face.Length() < 1e-6f) continue;  // degenerate (lathe ends at the axle)
    for (uint32_t k : {ia, ib, ic})
      if (Dot(face, m.normals[k]) < 0) ++bad;
  }
  return bad;
}

inline void ExpectWellFormed(const Mesh& m, const char* what) {
  ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
  ASSERT_EQ(m.colors.size(), m.positions.size()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size()) << what;
  for (const Vec3& n : m.normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-3f) << what;
  EXPECT_EQ(NormalsAgainstWinding(m), 0) << what;
}

}  // namespace tolvan
