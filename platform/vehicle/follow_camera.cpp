/*
 * Moves the camera in LateUpdate according to the current view. Hood and wheel make it a child of
 * the car's camera point, so the hierarchy carries it; chase and top compute a world pose from the
 * car; an offered component is left to do its own placing. SetTarget and SetView both detach the
 * camera and clear placed_, which makes the next chase frame jump to its pose instead of gliding
 * there from the old one.
 */
#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

namespace {
// Rotation whose forward is `f` and whose up is as close to `u` as it can be.
Quat LookRotation(Vec3 f, Vec3 u) {
  f = f.Normalized();
  if (f.SqrLength() == 0) return Quat::Identity();
  Vec3 r = Cross(u, f).Normalized();
  // The cross product vanishes when f is parallel to u, as when looking straight down with a
  // vertical up, so world z stands in for up.
  if (r.SqrLength() == 0) r = Cross(Vec3{0, 0, 1}, f).Normalized();
  Vec3 up = Cross(f, r);
  // Columns r, up, f of the rotation matrix.
  float m00 = r.x, m01 = up.x, m02 = f.x, m10 = r.y, m11 = up.y, m12 = f.y, m20 = r.z, m21 = up.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // The branch is chosen to keep the divisor s away from zero. A half turn about y has trace -1,
  // where the first formula would divide by zero; the m11 branch gives s = 4 and q = (0, 1, 0, 0).
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

FollowCamera* FollowCamera::instance() { return current_.get(); }

void FollowCamera::Awake() {
  object().tag = kTag;
  current_ = this;
}

void FollowCamera::OnDestroy() {
  // A camera that woke later may hold the slot by now; it is cleared only if it still points here.
  if (current_.in(world()) == this) world().SetInstance(&current_, nullptr);
}

void FollowCamera::SetTarget(CarController* car) {
  Unseat();
  playerCar = Ref<CarController>(car);
  placed_.v = false;
  if (car && (view_ == CameraView::Hood || view_ == CameraView::Wheel)) Seat();
}

void FollowCamera::SetView(CameraView v) {
  if (v == CameraView::Offered && !offered_) v = CameraView::Chase;
  view_ = v;
  switch (v) {
    case CameraView::Hood:
      hoodView = true;
      wheelView = false;
      break;
    case CameraView::Wheel:
      hoodView = false;
      wheelView = true;
      break;
    case CameraView::Top:
    case CameraView::Offered:
      hoodView = false;
      wheelView = false;
      break;
    case CameraView::Chase:
      break;
  }
  // view_ must already hold the new view here, because Seat picks the camera point by it.
  Unseat();
  placed_.v = false;
  if (v == CameraView::Hood || v == CameraView::Wheel) Seat();
  ShowOffered(v == CameraView::Offered);
}

void FollowCamera::NextView() {
  switch (view_) {
    case CameraView::Chase:
      SetView(CameraView::Hood);
      break;
    case CameraView::Hood:
      SetView(CameraView::Wheel);
      break;
    case CameraView::Wheel:
      SetView(CameraView::Top);
      break;
    case CameraView::Top:
      SetView(offered_ ? CameraView::Offered : CameraView::Chase);
      break;
    case CameraView::Offered:
      SetView(CameraView::Chase);
      break;
  }
}

std::string FollowCamera::viewName() const {
  switch (view_) {
    case CameraView::Chase:
      return "chase";
    case CameraView::Hood:
      return "hood";
    case CameraView::Wheel:
      return "wheel";
    case CameraView::Top:
      return "top";
    case CameraView::Offered:
      return offeredName_;
  }
  return "chase";
}

void FollowCamera::OfferView(Component* view, std::string name) {
  // Replacing an offer switches the old component off, or it would go on placing the camera beside
  // the new one.
  if (Component* old = offered_.get(); old && old != view) old->SetEnabled(false);
  offered_ = Ref<Component>(view);
  offeredName_ = view ? std::move(name) : std::string();
  if (view_ == CameraView::Offered && !view)
    SetView(CameraView::Chase);
  else
    ShowOffered(view_ == CameraView::Offered);
}

void FollowCamera::ShowOffered(bool on) {
  if (Component* v = offered_.get()) v->SetEnabled(on);
}

void FollowCamera::Seat() {
  CarController* car = playerCar.get();
  if (!car) return;
  Object* point = (view_ == CameraView::Hood ? car->hoodCameraPoint : car->wheelCameraPoint).get();
  if (!point) return;
  transform().SetParent(&point->transform(), false);
  transform().localPosition = {};
  transform().localRotation = Quat::Identity();
}

void FollowCamera::Unseat() {
  if (transform().parent()) transform().SetParent(nullptr, true);
}

void FollowCamera::LateUpdate() {
  if (view_ == CameraView::Offered) {
    // The offered view places the camera; gone, it hands back to the chase view.
    if (offered_) return;
    // Control falls through, so the chase pose is set in this same frame.
    SetView(CameraView::Chase);
  }
  CarController* car = playerCar.get();
  if (!car) return;
  if (view_ == CameraView::Hood || view_ == CameraView::Wheel) {
    // Seating is tried again each frame while there is no parent, which covers a car whose camera
    // point was not there when the view was entered.
    if (!transform().parent()) Seat();
    return;
  }
  const Transform& ct = car->transform();
  Vec3 carPos = ct.position();
  float dt = world().time().deltaTime;
  Vec3 heading = Flat(ct.forward()).Normalized();
  if (view_ == CameraView::Top) {
    transform().SetPosition(carPos + Vec3{0, topHeight, 0});
    transform().SetRotation(LookRotation({0, -1, 0}, heading.SqrLength() > 0 ? heading : Vec3{0, 0, 1}));
    return;
  }
  // Chase: look partly along the slide so a drift shows the car side-on.
  Vec3 dir = heading;
  if (Rigidbody* rb = car->rigidbody()) {
    Vec3 v = Flat(rb->velocity());
    // With travelBlend 0.35 and the car moving at right angles to its nose, the view turns about
    // 28° from the heading. At 3 m/s or less the heading is used alone.
    if (v.Length() > 3.0f) dir = (heading * (1.0f - travelBlend) + v.Normalized() * travelBlend).Normalized();
  }
  if (dir.SqrLength() == 0) dir = {0, 0, 1};
  // The exponential makes the glide independent of frame rate: at rate 6, one step of 1/30 s
  // closes 18% of the gap, the same as two of 1/60 s at 9.5% each.
  float k = placed_.v ? 1.0f - std::exp(-followRate * dt) : 1.0f;
  Vec3 smooth = placed_.v ? (chaseDir_.v + (dir - chaseDir_.v) * k).Normalized() : dir;
  // Opposite directions can cancel out halfway through the blend, leaving no direction to
  // normalise.
  if (smooth.SqrLength() == 0) smooth = dir;
  chaseDir_.v = smooth;
  Vec3 desired = carPos - smooth * distance + Vec3{0, height, 0};
  Vec3 pos = placed_.v ? transform().position() + (desired - transform().position()) * k : desired;
  placed_.v = true;
  transform().SetPosition(pos);
  transform().SetRotation(LookRotation(carPos + Vec3{0, lookHeight, 0} - pos, {0, 1, 0}));
}

}  // namespace tolvan
