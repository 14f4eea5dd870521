#include "content/levels/drift_levels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "content/levels/level_texts.h"
#include "content/look/effects.h"
#include "content/look/gate_look.h"
#include "content/look/palette.h"
#include "content/maps/drift_track.h"
#include "content/run/level_progress.h"
#include "content/run/run_texts.h"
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

// Course points of the three routes (2 m apart), for placing things:
//   Loop (331 a lap): C1 55-93 (r50, right), C2 114-133 (r25, right), C3 149-175 (r35,
//     left), C4 176-202 (r35, right), C5 210-256 (r60, right), C6 300-330 (r40, right);
//     the long straight 0-54 and 257-299.
//   LoopReversed (331): C6 1-31, straight 32-74, C5 75-121, C4 129-155, C3 156-182,
//     C2 198-217, C1 238-276, the long straight 277-330 (all bends the other way).
//   Sweeper (345): straight 0-29, the sweeper 30-131 (r130, left), hairpins (r40, left)
//     A 132-162, B 238-268, C 314-344, straights between.
// Drift gates sit about two fifths into a bend, where a slide is well under way.
using R = LevelRoute;
constexpr Color kJudgedBlue{0.2f, 0.62f, 1.0f, 1};
using O = LevelObjective;

}  // namespace

const std::vector<LevelPlan>& DriftLevelPlans() {
  static const std::vector<LevelPlan> plans = [] {
    std::vector<LevelPlan> v(10);
    // 0: a short first drive; two gates call the slide, nothing is asked yet.
    v[0].route = R::Loop;
    v[0].objective = O::ReachFinish;
    v[0].start = 3;
    v[0].gates = {70, 122};
    v[0].slowMo = {66, 82};
    v[0].finish = 141;
    v[0].reward = 500;
    v[0].mission = {"Drive to the finish. Slide through the orange gates.",
                    "قد إلى خط النهاية. انجرف عبر البوابات البرتقالية."};
    // 1: drift gates round the loop.
    v[1].route = R::Loop;
    v[1].objective = O::DriftGates;
    v[1].start = 40;
    v[1].gates = {80, 124, 244, 320};
    v[1].slowMo = {121, 250};
    v[1].finish = 10;
    v[1].goal.gates = 2;
    v[1].reward = 750;
    v[1].mission = {"Take {gates} of the drift gates sideways.", "اعبر {gates} من بوابات الانجراف وأنت تنجرف."};
    // 2: the loop the other way round, for points.
    v[2].route = R::LoopReversed;
    v[2].objective = O::BankPoints;
    v[2].start = 290;
    v[2].slowMo = {95, 255};
    v[2].finish = 283;
    v[2].goal.points = 2000;
    v[2].reward = 1000;
    v[2].mission = {"The loop the other way: bank {points} points.", "الحلبة بالاتجاه المعاكس: اجمع {points} نقطة."};
    // 3: the sweeper against the clock.
    v[3].route = R::Sweeper;
    v[3].objective = O::TimeAttack;
    v[3].start = 170;
    v[3].slowMo = {250};
    v[3].finish = 160;
    v[3].goal.seconds = 75;
    v[3].reward = 1250;
    v[3].mission = {"Flat out round the sweeper: finish within {seconds} s.",
                    "بأقصى سرعة في المنعطف الطويل: أنهِ خلال {seconds} ثانية."};
    // 4: every coin of the sweeper.
    v[4].route = R::Sweeper;
    v[4].objective = O::Coins;
    v[4].start = 0;
    v[4].coins = {10, 20, 30, 40, 262, 272, 282};
    v[4].finish = 312;
    v[4].goal.coins = 7;
    v[4].reward = 1500;
    v[4].mission = {"Collect all {coins} coins, then cross the finish.",
                    "اجمع كل العملات الـ {coins} ثم اعبر خط النهاية."};
    // 5: a judged bend: angle and line both count.
    v[5].route = R::LoopReversed;
    v[5].objective = O::JudgedZone;
    v[5].start = 40;
    v[5].judged = {84, 88, 92, 96, 100, 104, 108, 112};
    v[5].finish = 126;
    v[5].goal.style = 50;
    v[5].reward = 2000;
    v[5].mission = {"Judged bend: slide it wide and on the line for {style} style.",
                    "منعطف التحكيم: انجرف بزاوية واسعة وعلى الخط لتجمع {style} نقطة أسلوب."};
    // 6: drift gates on the sweeper and its hairpins.
    v[6].route = R::Sweeper;
    v[6].objective = O::DriftGates;
    v[6].start = 5;
    v[6].gates = {60, 100, 250, 330};
    v[6].slowMo = {255};
    v[6].hardBlocks = {140, 240};
    v[6].finish = 15;
    v[6].goal.gates = 2;
    v[6].reward = 2500;
    v[6].mission = {"Take {gates} of the four gates sideways.", "اعبر {gates} من البوابات الأربع وأنت تنجرف."};
    // 7: points round the loop with the blocks about.
    v[7].route = R::Loop;
    v[7].objective = O::BankPoints;
    v[7].start = 100;
    v[7].slowMo = {157, 222, 309};
    v[7].hardBlocks = {133, 203, 93};
    v[7].finish = 95;
    v[7].goal.points = 2500;
    v[7].reward = 3000;
    v[7].mission = {"Mind the concrete blocks and bank {points} points.", "احذر الكتل الخرسانية واجمع {points} نقطة."};
    // 8: against the clock the other way, gates on the way.
    v[8].route = R::LoopReversed;
    v[8].objective = O::TimeAttack;
    v[8].start = 230;
    v[8].gates = {250, 20, 90};
    v[8].slowMo = {25};
    v[8].finish = 127;
    v[8].goal.gates = 2;
    v[8].goal.seconds = 90;
    v[8].reward = 4000;
    v[8].mission = {"Within {seconds} s, with {gates} gates sideways.",
                    "خلال {seconds} ثانية، مع {gates} بوابات بانجراف."};
    // 9: the final: gates, coins and points against the clock.
    v[9].route = R::Loop;
    v[9].objective = O::Final;
    v[9].start = 3;
    v[9].gates = {80, 124, 244, 320};
    v[9].coins = {20, 30, 100};
    v[9].slowMo = {82, 244};
    v[9].hardBlocks = {176, 256};
    v[9].finish = 40;
    v[9].goal.gates = 2;
    v[9].goal.coins = 3;
    v[9].goal.points = 5000;
    v[9].goal.seconds = 150;
    v[9].reward = 5000;
    v[9].mission = {"The final: {gates} gates sideways, {coins} coins, {points} points in {seconds} s.",
                    "النهائي: {gates} بوابات بانجراف، {coins} عملات، {points} نقطة خلال {seconds} ثانية."};
    return v;
  }();
  return plans;
}

std::vector<CoursePoint> RouteCourse(LevelRoute route) {
  switch (route) {
    case LevelRoute::Sweeper:
      return SweeperCourse(2.0f);
    case LevelRoute::LoopReversed: {
      std::vector<CoursePoint> c = DriftTrackCourse(2.0f), r;
      const size_t n = c.size();
      for (size_t j = 0; j < n; ++j) {
        CoursePoint p = c[(n - j) % n];
        p.tangent = p.tangent * -1.0f;
        p.curvature = -p.curvature;
        r.push_back(p);
      }
      return r;
    }
    case LevelRoute::Loop:
      break;
  }
  return DriftTrackCourse(2.0f);
}

std::string MissionText(const LevelPlan& plan) {
  std::string text = Say(plan.mission);
  const LevelGoal& g = plan.goal;
  const std::pair<const char*, std::string> slots[] = {{"{points}", PointsText(g.points)},
                                                       {"{gates}", std::to_string(g.gates)},
                                                       {"{coins}", std::to_string(g.coins)},
                                                       {"{style}", PointsText(g.style)},
                                                       {"{seconds}", std::to_string(int(g.seconds))}};
  for (const auto& [slot, value] : slots)
    for (size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size()))
      text.replace(at, std::string_view(slot).size(), value);
  return text;
}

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

struct Builder {
  World& w;
  const std::vector<CoursePoint>& course;
  float half = kDriftTrackRoadWidth * 0.5f;

  const CoursePoint& At(int i) const {
    return course[size_t(((i % int(course.size())) + int(course.size())) % int(course.size()))];
  }

  // A drift gate: an arch where it starts and one where it ends, kDriftGateDepth apart.
  Object& Gate(Object& level, int k, int at) {
    const CoursePoint& p = At(at);
    Object& o = Place(w, &level, "Checkpoint" + std::to_string(k), p.position, Facing(p.tangent));
    Trigger(o, {kDriftTrackRoadWidth + 4, 5, kDriftGateDepth}, {0, 2.5f, 0});
    auto& t = o.AddComponent<DriftingCheckpointTrigger>();
    t.Parent = o;
    t.lvl1 = true;
    MeshRef arch = Arch("drift_arch", kDriftTrackRoadWidth + 2, 5.5f, palette::kCarOrange);
    auto glow = Glow(w, "DriftCheckpoint", palette::kCarOrange);
    for (float z : {-0.5f * kDriftGateDepth, 0.5f * kDriftGateDepth})
      Place(w, &o, "Arch", {0, 0, z}, Quat::Identity()).AddComponent<MeshRenderer>(arch, glow);
    o.SetActive(false);
    return o;
  }

  // A segment of the judged zone, live from the start: a blue line painted down the
  // middle (the line that is judged) and posts at its sides.
  void Judged(Object& level, int k, int at) {
    const CoursePoint& p = At(at);
    const float depth = 8.2f;  // a touch over the 8 m spacing, so no gap opens between segments
    Object& o = Place(w, &level, "JudgedZone" + std::to_string(k), p.position, Facing(p.tangent));
    Trigger(o, {kDriftTrackRoadWidth + 4, 5, depth}, {0, 2.5f, 0});
    auto& t = o.AddComponent<DriftingCheckpointTrigger>();
    t.judged = true;
    t.lineHalfWidth = half;
    MeshBuilder b("judged_line");
    b.SetColor(kJudgedBlue);
    b.AddBox({0, 0.06f, 0}, {0.5f, 0.04f, depth});
    for (float x : {-half - 0.8f, half + 0.8f}) b.AddBox({x, 0.6f, 0}, {0.25f, 1.2f, 0.25f});
    o.AddComponent<MeshRenderer>(b.Build(), Glow(w, "JudgedZone", kJudgedBlue));
  }

  void Coin(Object& level, int k, int at, bool last, Object* gate) {
    const CoursePoint& p = At(at);
    Object& o = Place(w, &level, "Coin" + std::to_string(k), p.position + Vec3{0, 0.9f, 0}, Facing(p.tangent));
    Trigger(o, {7.0f, 2.5f, 3.5f});  // half the road: a coin is taken on the line or near it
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
  const std::vector<CoursePoint> courses[] = {RouteCourse(LevelRoute::Loop), RouteCourse(LevelRoute::LoopReversed),
                                              RouteCourse(LevelRoute::Sweeper)};
  Object& root = w.CreateObject("Levels");
  const auto& plans = DriftLevelPlans();
  run.levelReward.clear();
  lm.SpawnPoints.resize(std::max(lm.SpawnPoints.size(), plans.size()));
  for (size_t i = 0; i < plans.size(); ++i) {
    const LevelPlan& plan = plans[i];
    const std::vector<CoursePoint>& course = courses[int(plan.route)];
    Builder b{w, course};
    Object& level = w.CreateObject("Level" + std::to_string(i), &root);
    auto& l1 = level.AddComponent<level1>();
    for (size_t k = 0; k < plan.gates.size(); ++k) l1.chkPoints.emplace_back(b.Gate(level, int(k), plan.gates[k]));
    l1.chkPoints.emplace_back(b.Finish(level, plan, levelComplete, drivingControls));
    l1.goal = plan.goal;
    l1.progress.gates = int(plan.gates.size());
    l1.progress.coins = int(plan.coins.size());
    for (size_t k = 0; k < course.size(); k += 2) l1.route.push_back(course[k].position);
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
    for (size_t k = 0; k < plan.judged.size(); ++k) b.Judged(level, int(k), plan.judged[k]);
    for (size_t k = 0; k < plan.slowMo.size(); ++k) b.Zone(level, int(k), plan.slowMo[k]);
    for (size_t k = 0; k < plan.hardBlocks.size(); ++k) b.HardBlock(level, int(k), plan.hardBlocks[k]);
    // Each level starts at its own place on its route.
    const CoursePoint& s = b.At(plan.start);
    Object& spawn = Place(w, &root, "SpawnPoint" + std::to_string(i), s.position + Vec3{0, 0.3f, 0}, Facing(s.tangent));
    lm.SpawnPoints[i] = spawn;
    if (Object* first = b.Intro(level, spawn.transform().pose())) l1.AnimCam1 = *first;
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
    // The objective on a dark strip, readable over a bright sky; low on the reading side,
    // clear of the progress line at the top and of the mission banner while it shows.
    const bool rtl = SaysArabic();
    Image& strip = ui::MakePanel(w, "Objective" + std::to_string(i), hud,
                                 ui::AnchoredAt({rtl ? 1.0f : 0.0f, 1}, 820, 50, rtl ? -28 : 28, -420),
                                 {0.05f, 0.06f, 0.08f, 0.55f});
    strip.cornerRadius = 12;
    strip.raycastTarget = false;
    Text& goal =
        ui::MakeLabel(w, "Text", strip.object(), ui::Centered(790, 44), MissionText(plan), 28, ui::palette::kText);
    goal.align = rtl ? Text::Align::Right : Text::Align::Left;
    strip.object().SetActive(false);
    lm.levelsObjective.emplace_back(strip.object());
  }
  BuildLevelProgressLine(w, hud, run);
}

}  // namespace tolvan
