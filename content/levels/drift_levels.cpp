#include "content/levels/drift_levels.h"

#include <cmath>
#include <string>

#include "content/look/effects.h"
#include "content/look/gate_look.h"
#include "content/look/palette.h"
#include "content/maps/drift_track.h"
#include "content/ui_kit.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/render_components.h"
#include "session/collision_detection_toughness.h"
#include "session/drifting_checkpoint_trigger.h"
#include "session/finish_line.h"
#include "session/level1.h"
#include "session/level_intro.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/slow_mo_trigger.h"

namespace tolvan {

namespace {

using Kind = LevelPlan::Checkpoint::Kind;
constexpr Kind D = Kind::Drift;
constexpr Kind G = Kind::Gate;

// The corners of the course by point index: C1 55-93 (r50, right), C2 114-133 (r25,
// right), C3 149-175 (r35, left), C4 176-202 (r35, right), C5 210-256 (r60, right),
// C6 300-330 (r40, right); the straights between them, the long one from 0 to 54.
// Zones sit a third and two thirds into a corner, where a drift is well under way.
// Drift checkpoints go where a slide is well under way at pace (early C1, C2, mid C5,
// early C6) and never in the corner a level starts in; the S-bend gets gates.
const std::vector<int> kAllZones = {66, 82, 121, 157, 168, 184, 195, 222, 244, 309, 322};

}  // namespace

const std::vector<LevelPlan>& DriftLevelPlans() {
  static const std::vector<LevelPlan> plans = [] {
    std::vector<LevelPlan> v(10);
    // 0: learn the gates and one drift checkpoint; no score to reach.
    v[0].checkpoints = {{25, G}, {64, D}, {103, G}};
    v[0].coins = {34, 40, 46};
    v[0].slowMo = {66, 82};
    v[0].finish = 141;
    v[0].reward = 500;
    v[0].mission = {"Pass the gates and drift through the marked corner.", "اعبر البوابات وانجرف في المنعطف المحدد."};
    // 1: a whole lap of drifting for the first points target.
    v[1].checkpoints = {{64, D}, {141, G}, {189, G}, {236, D}, {310, D}};
    v[1].slowMo = kAllZones;
    v[1].finish = 50;
    v[1].flag = FinishFlag::lvl2;
    v[1].reward = 750;
    v[1].mission = {"Drift a full lap and bank {points} points.", "انجرف لفة كاملة واجمع {points} نقطة."};
    // 2: a higher target, more corners to take sideways.
    v[2].checkpoints = {{103, G}, {120, D}, {162, G}, {236, D}, {270, G}, {310, D}};
    v[2].slowMo = kAllZones;
    v[2].finish = 50;
    v[2].flag = FinishFlag::lvl3;
    v[2].reward = 1000;
    v[2].mission = {"Bank {points} drift points before the finish.", "اجمع {points} نقطة انجراف قبل خط النهاية."};
    // 3: mind the hard blocks; collect the coins to open the finish gate.
    v[3].checkpoints = {{120, D}, {141, G}, {168, G}, {206, G}, {236, D}};
    v[3].coins = {262, 270, 278};
    v[3].slowMo = {121, 157, 168, 222, 244};
    v[3].hardBlocks = {92, 133, 203};
    v[3].finish = 288;
    v[3].reward = 1250;
    v[3].mission = {"Avoid the concrete blocks and reach the finish.", "تجنب الكتل الخرسانية وصل إلى خط النهاية."};
    // 4: a near lap of drift checkpoints.
    v[4].checkpoints = {{162, G}, {189, G}, {236, D}, {270, G}, {310, D}, {20, G}, {64, D}};
    v[4].slowMo = kAllZones;
    v[4].hardBlocks = {176, 256};
    v[4].finish = 103;
    v[4].reward = 1500;
    v[4].mission = {"Take every drift checkpoint sideways.", "اعبر كل نقاط الانجراف وأنت تنجرف."};
    // 5: walls hurt from here on.
    v[5].checkpoints = {{189, G}, {236, D}, {310, D}, {64, D}, {120, D}, {168, G}, {236, D}, {310, D}};
    v[5].slowMo = kAllZones;
    v[5].finish = 50;
    v[5].flag = FinishFlag::Lvl6;
    v[5].reward = 2000;
    v[5].mission = {"Walls damage your car now. Bank {points} points.", "الجدران تضر سيارتك الآن. اجمع {points} نقطة."};
    // 6: more points with the walls hurting.
    v[6].checkpoints = {{236, D}, {310, D}, {64, D}, {120, D}, {236, D}, {310, D}, {64, D}};
    v[6].slowMo = kAllZones;
    v[6].finish = 141;
    v[6].flag = FinishFlag::Lvl7;
    v[6].reward = 2500;
    v[6].mission = {"Bank {points} points without wrecking.", "اجمع {points} نقطة دون أن تتحطم."};
    // 7: a coin run round the whole course.
    v[7].checkpoints = {{270, G}, {310, D}, {20, G}, {64, G}, {103, G}};
    v[7].coins = {262, 280, 296, 10, 30, 45, 98, 108};
    v[7].slowMo = kAllZones;
    v[7].hardBlocks = {297, 92};
    v[7].finish = 145;
    v[7].reward = 3000;
    v[7].mission = {"Collect the coins and cross the finish.", "اجمع العملات واعبر خط النهاية."};
    // 8: more points again, walls hurting.
    v[8].checkpoints = {{310, D}, {64, G}, {120, D}, {189, G}, {236, D}, {310, D}, {64, G}, {162, G}};
    v[8].slowMo = kAllZones;
    v[8].finish = 270;
    v[8].flag = FinishFlag::Lvl9;
    v[8].reward = 4000;
    v[8].mission = {"Bank {points} points. Keep the car in one piece.", "اجمع {points} نقطة وحافظ على سيارتك."};
    // 9: the final: the highest target over three laps.
    v[9].checkpoints = {{20, G},  {64, D},  {120, D}, {236, D}, {310, D}, {64, D},
                        {120, D}, {236, D}, {310, D}, {64, D},  {120, D}, {236, D}};
    v[9].slowMo = kAllZones;
    v[9].finish = 290;
    v[9].flag = FinishFlag::Lvl10;
    v[9].reward = 5000;
    v[9].mission = {"The final: bank {points} points.", "النهائي: اجمع {points} نقطة."};
    return v;
  }();
  return plans;
}

std::string MissionText(const LevelPlan& plan) { return WithRequiredPoints(Say(plan.mission), plan.flag); }

namespace {

Quat Facing(Vec3 dir) { return Quat::AxisAngle({0, 1, 0}, std::atan2(dir.x, dir.z) * kRad2Deg); }

Object& Place(World& w, Object* parent, const std::string& name, Vec3 pos, Quat rot) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.transform().localRotation = rot;
  return o;
}

BoxCollider& Trigger(Object& o, Vec3 size, Vec3 centre = {}) {
  auto& b = o.AddComponent<BoxCollider>();
  b.size = size;
  b.center = centre;
  b.isTrigger = true;
  return b;
}

std::shared_ptr<Material> Glow(World& w, const std::string& name, Color c) {
  auto m = w.assets().GetMaterial(name);
  m->color = c;
  m->SetColor("_EmissionColor", {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1});
  return m;
}

void SetFlag(fINISH& f, FinishFlag flag) {
  f.lvl2 = flag == FinishFlag::lvl2;
  f.lvl3 = flag == FinishFlag::lvl3;
  f.Lvl6 = flag == FinishFlag::Lvl6;
  f.Lvl7 = flag == FinishFlag::Lvl7;
  f.Lvl9 = flag == FinishFlag::Lvl9;
  f.Lvl10 = flag == FinishFlag::Lvl10;
}

struct Builder {
  World& w;
  const std::vector<CoursePoint>& course;
  float half = kDriftTrackRoadWidth * 0.5f;

  const CoursePoint& At(int i) const {
    return course[size_t(((i % int(course.size())) + int(course.size())) % int(course.size()))];
  }

  Object& Checkpoint(Object& level, int k, const LevelPlan::Checkpoint& cp) {
    const CoursePoint& p = At(cp.at);
    Object& o = Place(w, &level, "Checkpoint" + std::to_string(k), p.position, Facing(p.tangent));
    Trigger(o, {kDriftTrackRoadWidth + 4, 5, 3}, {0, 2.5f, 0});
    auto& t = o.AddComponent<DriftingCheckpointTrigger>();
    t.Parent = o;
    bool drift = cp.kind == Kind::Drift;
    t.lvl1 = drift;
    // Gates alternate between the two plain kinds, which behave alike.
    t.lvl4 = !drift && k % 2 == 0;
    t.lvl5 = !drift && k % 2 == 1;
    Color c = drift ? palette::kCarOrange : palette::kNeon;
    Object& look = Place(w, &o, "Arch", {}, Quat::Identity());
    look.AddComponent<MeshRenderer>(Arch(drift ? "drift_arch" : "gate_arch", kDriftTrackRoadWidth + 2, 5.5f, c),
                                    Glow(w, drift ? "DriftCheckpoint" : "GateCheckpoint", c));
    o.SetActive(false);
    return o;
  }

  void Coin(Object& level, int k, int at, bool last, Object* gate) {
    const CoursePoint& p = At(at);
    Object& o = Place(w, &level, "Coin" + std::to_string(k), p.position + Vec3{0, 0.9f, 0}, Facing(p.tangent));
    Trigger(o, {3.5f, 2.5f, 3.5f});
    auto& t = o.AddComponent<DriftingCheckpointTrigger>();
    t.Parent = o;
    t.lvl2 = true;
    t.LASTcollectable = last;
    if (gate) t.removeableProps = *gate;
    MeshBuilder b("coin");
    b.SetColor(palette::kLaneYellow);
    b.AddCylinder({}, 0.6f, 0.15f, 16, Axis::Z);
    o.AddComponent<MeshRenderer>(b.Build(), Glow(w, "Coin", palette::kLaneYellow));
  }

  void Zone(Object& level, int k, int at) {
    const CoursePoint& p = At(at);
    Object& o = Place(w, &level, "SlowMoZone" + std::to_string(k), p.position + Vec3{0, 1.5f, 0}, Facing(p.tangent));
    Trigger(o, {kDriftTrackRoadWidth + 2, 3, 8});
    o.AddComponent<SlowMoTrigger>();
    // A viewpoint outside the bend, looking back at the zone.
    float out = p.curvature > 0 ? -1.0f : 1.0f;
    Vec3 eye = p.position + RightOf(p.tangent) * (out * (half + 14)) + p.tangent * 10.0f + Vec3{0, 5, 0};
    Object& cam = Place(w, &level, "SlowMoCam" + std::to_string(k), eye, Quat::LookRotation(p.position - eye));
    cam.tag = "SlowMoCam";
  }

  void HardBlock(Object& level, int k, int at) {
    const CoursePoint& p = At(at);
    // On the outside edge of the road, where a wide slide ends.
    float out = p.curvature > 0 ? -1.0f : 1.0f;
    Vec3 pos = p.position + RightOf(p.tangent) * (out * (half + 1.2f)) + Vec3{0, 0.6f, 0};
    Object& o = Place(w, &level, "HardBlock" + std::to_string(k), pos, Facing(p.tangent));
    o.AddComponent<BoxCollider>().size = {1.4f, 1.2f, 2.4f};
    o.AddComponent<CollisionDetectionToughness>();
    MeshBuilder b("hard_block");
    b.SetColor(palette::kConcrete);
    b.AddBox({}, {1.4f, 1.2f, 2.4f});
    b.SetColor(palette::kKerbRed);
    b.AddBox({0, 0.62f, 0}, {1.42f, 0.06f, 2.42f});
    o.AddComponent<MeshRenderer>(b.Build(), w.assets().GetMaterial("HardBlock"));
  }

  Object& Finish(Object& level, const LevelPlan& plan, Object* dialog, Object* controls) {
    const CoursePoint& p = At(plan.finish);
    Object& o = Place(w, &level, "fINISH", p.position, Facing(p.tangent));
    Trigger(o, {kDriftTrackRoadWidth + 4, 5, 3}, {0, 2.5f, 0});
    auto& f = o.AddComponent<fINISH>();
    SetFlag(f, plan.flag);
    if (dialog) f.levelCOmpleteDialogue = *dialog;
    if (controls) f.DrivingCanvas = *controls;
    Object& look = Place(w, &o, "Arch", {}, Quat::Identity());
    look.AddComponent<MeshRenderer>(FinishArch(kDriftTrackRoadWidth + 2, 6), w.assets().GetMaterial("FinishArch"));
    Object& confetti = Place(w, &o, "Paricles", {0, 6, 0}, Quat::AxisAngle({1, 0, 0}, -90));
    auto& ps = confetti.AddComponent<ParticleSystem>();
    effects::FinishConfetti(ps);
    ps.playOnAwake = true;
    confetti.SetActive(false);
    f.Paricles = confetti;
    o.SetActive(false);
    return o;
  }

  // Three shots from the spawn point: behind and above the car, low beside it, then
  // high over the road ahead. Each hands over to the next.
  Object* Intro(Object& level, const Pose& spawn) {
    Vec3 f = spawn.rotation.Rotate({0, 0, 1}), r = spawn.rotation.Rotate({1, 0, 0}), up{0, 1, 0};
    Vec3 car = spawn.position + up * 0.8f;
    struct Shot {
      Vec3 eye, look, move;
    } shots[] = {
        {car - f * 14 + r * 6 + up * 6, car, {-5, 0, 0}},
        {car + f * 9 - r * 4 + up * 0.6f, car, {2, 0, -2}},
        {car - f * 6 + up * 24, car + f * 40, {0, 0, 8}},
    };
    Object* first = nullptr;
    activeNextCam* prev = nullptr;
    for (int k = 0; k < 3; ++k) {
      Object& cam = Place(w, &level, "AnimCam" + std::to_string(k + 1), shots[k].eye,
                          Quat::LookRotation(shots[k].look - shots[k].eye));
      auto& c = cam.AddComponent<Camera>();
      c.isMain = true;
      c.depth = 2;
      auto& shot = cam.AddComponent<IntroShot>();
      shot.duration = 2.2f;
      shot.move = shots[k].move;
      if (prev) prev->NextCam = cam;
      if (k < 2) prev = &cam.AddComponent<activeNextCam>();
      cam.SetActive(false);
      if (!first) first = &cam;
    }
    return first;
  }
};

}  // namespace

void BuildDriftLevels(World& w, LEVELMANAGER& lm, MiniGameController& run, Object& hud, Object* levelComplete,
                      Object* drivingControls) {
  const std::vector<CoursePoint> course = DriftTrackCourse(2.0f);
  Builder b{w, course};
  Object& root = w.CreateObject("Levels");
  const auto& plans = DriftLevelPlans();
  run.levelReward.clear();
  for (size_t i = 0; i < plans.size(); ++i) {
    const LevelPlan& plan = plans[i];
    Object& level = w.CreateObject("Level" + std::to_string(i), &root);
    auto& l1 = level.AddComponent<level1>();
    for (size_t k = 0; k < plan.checkpoints.size(); ++k)
      l1.chkPoints.emplace_back(b.Checkpoint(level, int(k), plan.checkpoints[k]));
    l1.chkPoints.emplace_back(b.Finish(level, plan, levelComplete, drivingControls));
    Object* gate = nullptr;
    if (!plan.coins.empty()) {
      // Cones across the verge by the finish, cleared by the last coin.
      const CoursePoint& p = b.At(plan.finish);
      gate = &Place(w, &level, "CoinGate", p.position + RightOf(p.tangent) * (b.half + 3), Facing(p.tangent));
      MeshBuilder mb("coin_gate");
      mb.SetColor(palette::kCone);
      for (int c = -2; c <= 2; ++c) mb.AddCone({0, 0, float(c) * 1.2f}, 0.35f, 0.9f, 10);
      gate->AddComponent<MeshRenderer>(mb.Build(), w.assets().GetMaterial("CoinGate"));
    }
    for (size_t k = 0; k < plan.coins.size(); ++k)
      b.Coin(level, int(k), plan.coins[k], k + 1 == plan.coins.size(), gate);
    for (size_t k = 0; k < plan.slowMo.size(); ++k) b.Zone(level, int(k), plan.slowMo[k]);
    for (size_t k = 0; k < plan.hardBlocks.size(); ++k) b.HardBlock(level, int(k), plan.hardBlocks[k]);
    // The spawn points are the map's, one per level.
    Pose spawn{};
    if (i < lm.SpawnPoints.size() && lm.SpawnPoints[i]) spawn = lm.SpawnPoints[i]->transform().pose();
    if (Object* first = b.Intro(level, spawn)) l1.AnimCam1 = *first;
    level.SetActive(false);
    lm.levels.emplace_back(level);
    run.levelReward.push_back(plan.reward);

    // The mission text on the banner, and the objective on the HUD while driving.
    if (lm.MissionObjIMg) {
      Text& t = ui::MakeLabel(w, "Mission" + std::to_string(i), *lm.MissionObjIMg, ui::Centered(1040, 90, 0, -25),
                              MissionText(plan), 40, ui::palette::kText);
      t.object().SetActive(false);
      lm.MissionObj.emplace_back(t.object());
    }
    // The objective on a dark strip, readable over a bright sky.
    Image& strip = ui::MakePanel(w, "Objective" + std::to_string(i), hud, ui::AnchoredAt({0, 1}, 820, 50, 28, -140),
                                 {0.05f, 0.06f, 0.08f, 0.55f});
    strip.cornerRadius = 12;
    strip.raycastTarget = false;
    Text& goal =
        ui::MakeLabel(w, "Text", strip.object(), ui::Centered(790, 44), MissionText(plan), 28, ui::palette::kText);
    goal.align = Text::Align::Left;
    strip.object().SetActive(false);
    lm.levelsObjective.emplace_back(strip.object());
  }
}

}  // namespace tolvan
