/*
 * Assembles a pedestrian from a numbered look: a root with a trigger, a jointed box figure that
 * walks, and a ragdoll that starts inactive. The look's height scales the parts, and its pace sets
 * both the agent's speed and the gait. The agent sits on the root, and the gait measures how far
 * the figure has moved, so the legs follow without a direct link between the two. Meshes are
 * shared between pedestrians of one look through a locked cache of weak pointers. A separate
 * function builds the navigation surface and attaches it to an object.
 */
#include "content/pedestrians.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "content/look/palette.h"
#include "content/pedestrian_walk.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/colliders.h"
#include "platform/physics/ragdoll.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "traffic/custom_ai.h"
#include "traffic/ik.h"
#include "traffic/ragdoll_switcher.h"

namespace tolvan {

namespace {

// Decides which prop BuildFigure creates and which hand gets it as a goal: the right for a bag,
// the left for a phone.
enum class Carry { Nothing, Bag, Phone };

// Height is in metres and is divided by 1.8 to scale the figure; pace is in metres per second.
struct Look {
  Color shirt, trousers, skin;
  float height, pace;
  Carry carry;
};

// A row's position is the look's index and part of its mesh keys. Keep kPedestrianLooks equal to
// the number of rows: with a larger count the extra looks would be zeroed, with no height.
constexpr Look kLooks[kPedestrianLooks] = {
    {{0.80f, 0.22f, 0.20f, 1}, {0.20f, 0.24f, 0.36f, 1}, {0.93f, 0.76f, 0.62f, 1}, 1.78f, 1.40f, Carry::Nothing},
    {{0.22f, 0.48f, 0.78f, 1}, {0.30f, 0.28f, 0.26f, 1}, {0.62f, 0.44f, 0.32f, 1}, 1.66f, 1.25f, Carry::Bag},
    {{0.95f, 0.80f, 0.25f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.85f, 0.66f, 0.50f, 1}, 1.84f, 1.50f, Carry::Phone},
    {{0.30f, 0.62f, 0.36f, 1}, {0.48f, 0.40f, 0.30f, 1}, {0.40f, 0.28f, 0.20f, 1}, 1.72f, 1.35f, Carry::Nothing},
    {{0.62f, 0.30f, 0.66f, 1}, {0.22f, 0.22f, 0.28f, 1}, {0.95f, 0.82f, 0.70f, 1}, 1.60f, 1.20f, Carry::Phone},
    {{0.90f, 0.90f, 0.88f, 1}, {0.35f, 0.45f, 0.60f, 1}, {0.70f, 0.52f, 0.38f, 1}, 1.90f, 1.55f, Carry::Bag},
};

// One material name serves every part, because the colours are set in the meshes.
std::shared_ptr<Material> PedMaterial(World& w) { return w.assets().GetMaterial("Pedestrian"); }

// Pedestrians of one look draw the same parts: each part's mesh is built once and shared
// while any walker holds it, so a crowd keeps a few dozen meshes, CPU and GPU, not a
// thousand. The meshes are never changed after they are built.
template <class Make>
MeshRef SharedMesh(int look, const std::string& part, Make make) {
  // These statics exist once per type of `Make`, so each lambda in the code has its own map and
  // lock. Part names must be unique within one call site, not across all of them.
  static std::mutex guard;
  static std::map<std::string, std::weak_ptr<Mesh>> made;
  // Held while `make` runs, so a second thread waits for the mesh instead of building a duplicate.
  // `make` must not come back here through the same lambda, since the mutex is not recursive.
  std::lock_guard lock(guard);
  std::weak_ptr<Mesh>& slot = made[std::to_string(look) + "/" + part];
  // Null both for a new key, whose slot starts empty, and after the last holder let the mesh go;
  // either way it is built again.
  MeshRef mesh = slot.lock();
  if (!mesh) {
    mesh = make();
    // The slot is weak, so the cache alone never keeps a mesh alive.
    slot = mesh;
  }
  return mesh;
}

// A joint object at `pivot` (in its parent's space) drawing a box hanging below it.
Object& Limb(World& w, int look, Object& parent, const char* name, Vec3 pivot, Vec3 size, Color c) {
  Object& o = w.CreateObject(name, &parent);
  o.transform().localPosition = pivot;
  // Size and colour count only when the mesh is first built, so they must follow from the look and
  // the name alone. A limb that varied per walker would show the first walker's box.
  o.AddComponent<MeshRenderer>(SharedMesh(look, name,
                                          [&] {
                                            MeshBuilder b(name);
                                            b.SetColor(c);
                                            // Centred half its height down, the box has its top at
                                            // the joint, so turning the object swings the limb
                                            // from there.
                                            b.AddBox({0, -size.y * 0.5f, 0}, size);
                                            return b.Build();
                                          }),
                               PedMaterial(w));
  return o;
}

// The walking figure, 1.8 m tall at s = 1, feet at the origin, facing +z.
Object& BuildFigure(World& w, Object& root, int index, const Look& look) {
  // A height of 1.66 gives s of about 0.92. Every length below is written for 1.8 m and multiplied
  // by s.
  float s = look.height / 1.8f;
  Object& fig = w.CreateObject("Figure", &root);
  fig.AddComponent<MeshRenderer>(SharedMesh(index, "PedestrianBody",
                                            [&] {
                                              MeshBuilder b("PedestrianBody");
                                              b.SetColor(look.trousers);
                                              b.AddBox({0, 0.96f * s, 0}, Vec3{0.34f, 0.16f, 0.22f} * s);
                                              b.SetColor(look.shirt);
                                              b.AddBox({0, 1.24f * s, 0}, Vec3{0.38f, 0.44f, 0.24f} * s);
                                              b.SetColor(look.skin);
                                              b.AddBox({0, 1.50f * s, 0}, Vec3{0.10f, 0.08f, 0.10f} * s);
                                              b.AddSphere({0, 1.64f * s, 0}, 0.12f * s, 1);
                                              return b.Build();
                                            }),
                                 PedMaterial(w));
  auto& walk = fig.AddComponent<PedestrianWalk>();
  // The agent gets the same pace, so at its full speed the swings reach their authored angles.
  walk.walkingPace = look.pace;
  // Shorter figures take shorter steps: at 1.66 m the cycle covers about 1.29 m, and a pace of
  // 1.25 m/s gives about 0.97 cycles a second.
  walk.stride = 1.4f * s;
  auto& anim = fig.AddComponent<Animator>();
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -1.0f : 1.0f;
    bool left = side == 0;
    Object& hip = Limb(w, index, fig, left ? "UpperLegL" : "UpperLegR", Vec3{0.1f * x, 0.92f, 0} * s,
                       Vec3{0.13f, 0.46f, 0.14f} * s, look.trousers);
    // Each pivot is relative to the joint above it, so the knee sits one upper-leg length, 0.46,
    // below the hip and moves with it.
    Object& knee = Limb(w, index, hip, left ? "LowerLegL" : "LowerLegR", Vec3{0, -0.46f, 0} * s,
                        Vec3{0.11f, 0.42f, 0.12f} * s, look.trousers);
    // The drops add up to the ground: 0.92 - 0.46 - 0.40 leaves 0.06, exactly the height of the
    // foot's box. Change one of these lengths and the figure floats or sinks.
    Object& foot = Limb(w, index, knee, left ? "FootL" : "FootR", Vec3{0, -0.40f, 0.05f} * s,
                        Vec3{0.11f, 0.06f, 0.24f} * s, palette::kTyre);
    (void)foot;
    Object& shoulder = Limb(w, index, fig, left ? "UpperArmL" : "UpperArmR", Vec3{0.25f * x, 1.44f, 0} * s,
                            Vec3{0.09f, 0.30f, 0.09f} * s, look.shirt);
    Object& elbow = Limb(w, index, shoulder, left ? "LowerArmL" : "LowerArmR", Vec3{0, -0.30f, 0} * s,
                         Vec3{0.08f, 0.26f, 0.08f} * s, look.skin);
    Object& hand = Limb(w, index, elbow, left ? "HandL" : "HandR", Vec3{0, -0.27f, 0} * s,
                        Vec3{0.07f, 0.09f, 0.05f} * s, look.skin);
    (left ? walk.hipL : walk.hipR) = hip;
    (left ? walk.kneeL : walk.kneeR) = knee;
    (left ? walk.shoulderL : walk.shoulderR) = shoulder;
    (left ? walk.elbowL : walk.elbowR) = elbow;
    (left ? walk.handL : walk.handR) = hand;
    // The arm chain uses the same joint objects that the walk swings, so both act on one set of
    // transforms.
    IkLimb& arm = left ? anim.leftArm : anim.rightArm;
    arm.upper = shoulder;
    arm.lower = elbow;
    arm.end = hand;
    arm.bendHint = {0.3f * x, -0.3f, -1};  // elbows out and back
  }
  // Every figure gets this component, but only the carrying looks switch it on and give it a goal.
  auto& ik = fig.AddComponent<Ik>();
  if (look.carry == Carry::Bag) {
    // A shopping bag hanging from the right hand, a little out from the hip.
    Object& handle = w.CreateObject("BagHandle", &fig);
    // The handle belongs to the figure, not to the hand, so the goal does not move with the arm
    // reaching for it. It lies about 0.566 from the shoulder, just inside the arm's reach of 0.30
    // + 0.27 = 0.57, so the arm is almost straight.
    handle.transform().localPosition = Vec3{0.30f, 0.88f, 0.06f} * s;
    handle.AddComponent<MeshRenderer>(SharedMesh(index, "Bag",
                                                 [&] {
                                                   MeshBuilder b("Bag");
                                                   b.SetColor({0.78f, 0.62f, 0.40f, 1});
                                                   b.AddBox({0, -0.18f * s, 0}, Vec3{0.10f, 0.28f, 0.30f} * s);
                                                   return b.Build();
                                                 }),
                                      PedMaterial(w));
    ik.ikActive = true;
    ik.rightHandObj = handle;
  } else if (look.carry == Carry::Phone) {
    // A phone held up in front of the chest in the left hand, hand turned to face it.
    Object& phone = w.CreateObject("Phone", &fig);
    // About 0.42 from the left shoulder against a reach of 0.57, so the elbow has to bend.
    phone.transform().localPosition = Vec3{-0.10f, 1.18f, 0.30f} * s;
    phone.transform().localRotation = Quat::AxisAngle({1, 0, 0}, -60);
    phone.AddComponent<MeshRenderer>(SharedMesh(index, "Phone",
                                                [&] {
                                                  MeshBuilder b("Phone");
                                                  b.SetColor(palette::kGunmetal);
                                                  b.AddBox({}, Vec3{0.07f, 0.14f, 0.01f} * s);
                                                  return b.Build();
                                                }),
                                     PedMaterial(w));
    ik.ikActive = true;
    ik.lefHandObj = phone;
  }
  return fig;
}

// Gives every ragdoll part a box the size of its collider, in the look's colours.
void DressRagdoll(World& w, Ragdoll& r, int index, const Look& look) {
  for (const auto& body : r.bodies) {
    Rigidbody* rb = body.get();
    // A body whose object is gone is passed over.
    if (!rb) continue;
    Object& part = rb->object();
    Vec3 size;
    // A capsule is taken to stand along y, with its diameter as width and depth: radius 0.06 and
    // height 0.4 give a box of 0.12 by 0.4 by 0.12.
    if (auto* box = part.GetComponent<BoxCollider>())
      size = box->size;
    else if (auto* cap = part.GetComponent<CapsuleCollider>())
      size = {cap->radius * 2, cap->height, cap->radius * 2};
    const std::string& n = part.name;
    Color c = n == "Head"                                           ? look.skin
              : n.find("Leg") != std::string::npos || n == "Pelvis" ? look.trousers
                                                                    : look.shirt;
    // Starts-with test: "LowerArmL" was given the shirt colour above and becomes bare skin here,
    // like the walking figure's forearms.
    if (n.rfind("LowerArm", 0) == 0) c = look.skin;
    // Sharing by look and part name works because BuildPedestrian passes BuildRagdoll only numbers
    // taken from the look or fixed, so equal keys mean equal sizes.
    part.AddComponent<MeshRenderer>(SharedMesh(index, "Ragdoll/" + n,
                                               [&] {
                                                 MeshBuilder b(n);
                                                 b.SetColor(c);
                                                 if (n == "Head")
                                                   b.AddSphere({}, size.x * 0.6f, 1);
                                                 else
                                                   b.AddBox({}, size);
                                                 return b.Build();
                                               }),
                                    PedMaterial(w));
  }
}

}  // namespace

Object& BuildPedestrian(World& world, Object& parent, Vec3 at, int look) {
  // C++ keeps the sign in a remainder, hence the second step: -1 gives -1, then 5, and stays 5,
  // while 8 gives 2.
  const int index = ((look % kPedestrianLooks) + kPedestrianLooks) % kPedestrianLooks;
  const Look& l = kLooks[index];
  float s = l.height / 1.8f;
  Object& root = world.CreateObject("Pedestrian", &parent);
  // Set in world space, so the parent's own position and rotation do not shift the pedestrian.
  root.transform().SetPosition(at);
  root.transform().SetRotation(Quat::Identity());
  // A little wider than the figure, so a car meets the trigger before it meets the body.
  auto& trigger = root.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  // The figure's arms reach about 0.3 to each side and the trigger 0.4. Only the height follows
  // the look; with the centre at half of it, the box stands on the ground.
  trigger.size = Vec3{0.8f, 1.8f * s, 0.8f};
  trigger.center = {0, 0.9f * s, 0};

  Object& figure = BuildFigure(world, root, index, l);
  // The second value grows with the square of the scale: about 55 for a height of 1.60 and 78 for
  // 1.90.
  Ragdoll& ragdoll = BuildRagdoll(world, root, {l.height, 70.0f * s * s, 0.8f});
  DressRagdoll(world, ragdoll, index, l);
  ragdoll.object().SetActive(false);

  auto& agent = root.AddComponent<NavMeshAgent>();
  agent.speed = l.pace;
  auto& switcher = root.AddComponent<RagdollSwitcher>();
  // The switcher needs both bodies: the figure, left active, and the ragdoll, made inactive above.
  switcher.NoramlPed = figure;
  switcher.RagdollPed = ragdoll.object();
  root.AddComponent<CustomAI>();
  return root;
}

NavSurface* AddNavSurface(World& world, Object& holder, const NavGeometry& walkways, const NavSettings& settings) {
  std::string error;
  std::unique_ptr<NavMesh> mesh = BuildNavMesh(walkways, settings, error);
  if (!mesh) {
    world.log().Error("navigation surface: " + error);
    return nullptr;
  }
  // Added only once the mesh exists, so a failed build leaves `holder` unchanged. The returned
  // pointer does not own the component.
  auto& surface = holder.AddComponent<NavSurface>();
  surface.mesh = std::move(mesh);
  return &surface;
}

}  // namespace tolvan
