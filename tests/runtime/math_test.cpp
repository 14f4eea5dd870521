// Euler angles read back from a rotation give that rotation again.
#include "platform/runtime/math.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(EulerAngles, ReadBackRebuildsTheRotation) {
  const Vec3 cases[] = {{0, 0, 0},       {0, 179, 0},    {0, -120, 0}, {30, 45, 10},
                        {-60, 170, -80}, {89.5f, 20, 5}, {90, 40, 0},  {-90, -75, 0}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e.x, e.y, e.z);
    Vec3 back = q.EulerAngles();
    Quat r = Quat::Euler(back.x, back.y, back.z);
    SCOPED_TRACE(::testing::Message() << e.x << ", " << e.y << ", " << e.z);
    EXPECT_LT(Distance(q.Forward(), r.Forward()), 1e-3f);
    EXPECT_LT(Distance(q.Up(), r.Up()), 1e-3f);
  }
  // Away from straight up or down, the angles themselves come back.
  Vec3 back = Quat::Euler(30, 45, 10).EulerAngles();
  EXPECT_NEAR(back.x, 30, 1e-3f);
  EXPECT_NEAR(back.y, 45, 1e-3f);
  EXPECT_NEAR(back.z, 10, 1e-3f);
}

}  // namespace
}  // namespace tolvan
