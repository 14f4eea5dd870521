/*
 * Reads the state of a running world into JSON, one builder per field, and writes the chosen
 * fields as a single line. DumpField picks the builder for a name, DumpValue builds the field
 * named by a path's first part and walks down the rest, and DumpJson gathers both kinds under
 * their names. Path checks accept just the names in DumpFieldNames, so a new field needs an entry
 * there as well as a branch in DumpField. An absent car, camera or service comes out as null, not
 * as an error.
 */
#include "app/lib/script_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "ads/ad_calls.h"
#include "platform/adnet/ad_networks.h"
#include "platform/analytics/analytics_service.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/ui.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/wheel_collider.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "traffic/pedestrian_census.h"
#include "traffic/traffic_census.h"

namespace tolvan {

namespace {

// Rounded to `decimals` places so a dump line stays short and runs compare by eye.
double Round(double v, int decimals) {
  // With 2 decimals, 12.3456 becomes 1234.56, then 1235, then 12.35.
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// Bare numbers in braces make a JSON array, so `camera.position.0` is x.
Json Point(Vec3 p) { return {Round(p.x, 2), Round(p.y, 2), Round(p.z, 2)}; }

// The car the camera follows; else the first car driven by the player's controls.
CarController* PlayerCar(World& world) {
  // The camera instance is shared between worlds, so it counts only if it belongs to this one. An
  // inactive followed car falls through to the search below.
  if (FollowCamera* cam = FollowCamera::instance(); cam && &cam->world() == &world)
    if (CarController* c = cam->playerCar.get(); c && c->isActiveAndEnabled()) return c;
  for (CarController* c : world.FindObjectsOfType<CarController>())
    if (c->usePlayerInput && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// The map's racing line by the car: its point nearest the car, how many points it has,
// and where it runs over the next 30 m (a point every 5 m), so a driver outside the
// game can steer along it. Null when the map has none.
Json RacingLine(World& world, Vec3 at) {
  AutopilotPath* line = world.FindObjectOfType<AutopilotPath>();
  // Fewer than two points make no segment to walk along.
  if (!line || line->points.size() < 2) return nullptr;
  const std::vector<Vec3>& pts = line->points;
  const size_t n = pts.size();
  size_t nearest = 0;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < n; ++i) {
    // Distance is measured on the ground plane and left squared, which is enough for comparing;
    // height plays no part. On a tie the lower index stays.
    const float dx = pts[i].x - at.x, dz = pts[i].z - at.z, d = dx * dx + dz * dz;
    if (d < best) best = d, nearest = i;
  }
  Json ahead = Json::array();
  // These carry over from one target to the next, so each target resumes the walk where the last
  // one stopped. A closed loop of 22 m yields four points, at 5, 10, 15 and 20 m, because the walk
  // ends after one lap.
  size_t i = nearest, walked = 0;
  float along = 0;  // metres from the nearest point to pts[i]
  for (int k = 1; k <= 6; ++k) {
    const float want = 5.0f * float(k);
    // A walk of the whole line ends it, however the points lie (an open or a tiny line).
    while (walked < n) {
      // On an open line the last point has no successor, so `ahead` may hold fewer than six
      // points, or none.
      const size_t j = (i + 1) % n;
      if (j == 0 && !line->closed) break;
      const float seg = Distance(pts[i], pts[j]);
      // A segment that contains the target is not consumed, as the next target may lie on it too.
      // From 0, a 12 m segment gives the points at 5 and 10 m; then `along` becomes 12 and the 15
      // m target lies 3 m into the next segment. The length floor keeps coinciding points out of
      // the division.
      if (seg > 1e-4f && along + seg >= want) {
        ahead.push_back(Point(Lerp(pts[i], pts[j], (want - along) / seg)));
        break;
      }
      along += seg;
      i = j;
      ++walked;
    }
  }
  return {{"index", nearest}, {"count", n}, {"ahead", ahead}};
}

// The follow camera's view and where the camera is; null when the scene has none.
Json DumpCamera(World& world) {
  FollowCamera* cam = FollowCamera::instance();
  if (!cam || &cam->world() != &world) return nullptr;
  return {{"view", cam->viewName()}, {"position", Point(cam->transform().position())}};
}

// A census as the dump shows it. Zeros where the world has none of what it counts.
Json DumpTraffic(World& world) {
  const TrafficCensus c = CountTraffic(world);
  return {{"active", c.active}, {"parked", c.parked}, {"stuck", c.stuck}};
}

Json DumpPedestrians(World& world) {
  const PedestrianCensus c = CountPedestrians(world);
  return {{"walking", c.walking}, {"fallen", c.fallen}, {"ragdolls_lying", c.ragdollsLying}};
}

Json DumpTexts(World& world, const Object* only) {
  Json j = Json::object();
  auto add = [&j](const Object& o) {
    // Entries are keyed by object path, so objects that share a path share one entry and the later
    // one overwrites it.
    if (auto* t = o.GetComponent<Text>(); t && t->isActiveAndEnabled()) j[o.path()] = t->text;
  };
  if (only)
    add(*only);
  else
    for (Object* o : world.AllObjects()) add(*o);
  return j;
}

Json DumpPrefs(World& world) {
  Json j = Json::object();
  // As the game reads them: a value it cannot decode, or stored with another type than
  // its key's, is null.
  for (auto& e : ListProfile(world.prefs(), world.securePrefs())) {
    Json v;
    // This test must come before the visit, which dereferences the value. The visit then stores
    // whichever type the variant holds.
    if (!e.value || e.wrongType)
      v = nullptr;
    else
      std::visit([&v](auto&& x) { v = x; }, *e.value);
    j[e.name] = v;
  }
  return j;
}

// The ad mediation's state; null when the game has none.
Json DumpAds(World& world) {
  AdCalls* ads = AdCalls::instance.in(world);
  if (!ads) return nullptr;
  // Stays 0 when the world has ads but no networks to ask for banners.
  int banners = 0;
  if (AdNetworks* n = AdNetworks::Instance.in(world); n && n->a())
    banners = static_cast<int>(n->a()->bannersOnScreen().size());
  return {{"reward_tag", ads->_reward},
          {"video_ads", ads->videoAds},
          {"interstitials_shown", ads->interstitialsShown()},
          {"rewarded_shown", ads->rewardedShown()},
          {"banners", banners},
          {"showing", ads->showing()}};
}

Json DumpAnalytics(World& world) {
  AnalyticsService* a = AnalyticsService::Instance.in(world);
  if (!a) return nullptr;
  // Starts as an array so that no events give `[]` and not null.
  Json recent = Json::array();
  for (const std::string& e : a->recent()) recent.push_back(e);
  return {{"reported", a->reported()}, {"recent", recent}};
}

}  // namespace

const std::vector<std::string>& DumpFieldNames() {
  // Built on the first call and kept, so the returned reference stays valid for callers that loop
  // over it.
  static const std::vector<std::string> names = {
      "scenes",    "active_scene", "time_scale", "time",    "frame",       "fps",   "objects", "texts",  "fills",
      "animators", "car",          "camera",     "traffic", "pedestrians", "prefs", "ads",     "opened", "analytics"};
  return names;
}

bool IsDumpField(const std::string& name) {
  const auto& names = DumpFieldNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

Json DumpField(World& world, const std::string& name, std::optional<double> fps, const std::string* only) {
  // A path that names no active object narrows the field to nothing.
  const Object* target = only ? world.Find(*only) : nullptr;
  // Without this return, a null target would reach the builders below, which take it to mean all
  // objects.
  if (only && !target) return Json::object();
  if (name == "scenes") {
    Json j = Json::array();
    for (Scene* s : world.scenes().loadedScenes()) j.push_back(s->name);
    return j;
  }
  if (name == "active_scene") {
    Scene* active = world.scenes().GetActiveScene();
    return active ? Json(active->name) : Json(nullptr);
  }
  if (name == "time_scale") return world.time().timeScale;
  if (name == "time") return world.time().time;
  if (name == "frame") return world.time().frameCount;
  // Keeps one decimal: 59.94 becomes 599.4, then 599, then 59.9.
  if (name == "fps") return fps ? Json(std::round(*fps * 10) / 10) : Json(nullptr);
  if (name == "objects") {
    Json j = Json::array();
    for (Object* o : world.AllObjects()) j.push_back(o->path());
    return j;
  }
  if (name == "texts") return DumpTexts(world, target);
  if (name == "fills") return DumpFills(world, target);
  if (name == "animators") return DumpAnimators(world, target);
  if (name == "car") return DumpCar(world);
  if (name == "camera") return DumpCamera(world);
  if (name == "traffic") return DumpTraffic(world);
  if (name == "pedestrians") return DumpPedestrians(world);
  if (name == "prefs") return DumpPrefs(world);
  if (name == "ads") return DumpAds(world);
  if (name == "opened") return Json(world.device().openedURLs());
  if (name == "analytics") return DumpAnalytics(world);
  return nullptr;
}

bool ParseDumpPath(const std::string& text, std::vector<std::string>& path, std::string& error) {
  path.clear();
  // `car.position.2` becomes `car`, `position` and `2`. After a trailing dot `from` equals the
  // text's length, where substr gives an empty part, so `car.` is refused just like `car..gear`
  // and an empty text.
  for (size_t from = 0;;) {
    const size_t dot = text.find('.', from);
    path.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (path.back().empty()) {
      error = "empty part in the path '" + text + "'";
      return false;
    }
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  // Only the first part is checked. Deeper keys depend on the world at the time of reading, so
  // `car.abc` passes here and DumpValue later answers null for it.
  if (IsDumpField(path[0])) return true;
  error = "'" + path[0] + "' is no dump field (";
  for (size_t i = 0; i < DumpFieldNames().size(); ++i) error += (i ? ", " : "") + DumpFieldNames()[i];
  error += ")";
  return false;
}

std::string DumpJson(World& world, std::optional<double> fps, const std::vector<std::string>& fields) {
  Json j = Json::object();
  std::vector<std::string> path;
  std::string unused;
  for (const std::string& name : fields.empty() ? DumpFieldNames() : fields) {
    // A dotted name that does not parse falls to the branch below and is listed as null, as an
    // unknown plain name is. That branch leaves `fps` out of the full line when no rate was
    // measured, but shows it as null when it was asked for by name.
    if (name.find('.') != std::string::npos && ParseDumpPath(name, path, unused))
      j[name] = DumpValue(world, path, fps);
    else if (name != "fps" || fps || !fields.empty())
      j[name] = DumpField(world, name, fps);
  }
  // The indent of -1 keeps the dump on one line, which a reader taking answers line by line relies
  // on. Invalid UTF-8 in a name or text is replaced, where the default handler would throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json DumpValue(World& world, const std::vector<std::string>& path, std::optional<double> fps) {
  if (path.empty()) return nullptr;
  // For these three fields the second part is an object path, so only that object's entry is
  // built. The result is still keyed by path, and the loop below looks it up like any other key.
  const bool narrow = path.size() > 1 && (path[0] == "texts" || path[0] == "fills" || path[0] == "animators");
  Json v = DumpField(world, path[0], fps, narrow ? &path[1] : nullptr);
  for (size_t i = 1; i < path.size(); ++i) {
    const std::string& key = path[i];
    if (v.is_object() && v.contains(key)) {
      // The child lives inside `v`, so it is moved out before `v` is replaced.
      Json next = std::move(v[key]);
      v = std::move(next);
      continue;
    }
    size_t index = 0;
    // The whole part must be a number within the array. For three elements `2` gives the last,
    // while `3`, `-1` and `2x` all lead to null.
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (v.is_array() && ec == std::errc() && end == key.data() + key.size() && index < v.size()) {
      Json next = std::move(v[index]);
      v = std::move(next);
      continue;
    }
    return nullptr;
  }
  return v;
}

Json DumpCar(World& world) {
  CarController* car = PlayerCar(world);
  if (!car) return nullptr;
  const Transform& t = car->transform();
  const Vec3 p = t.position(), f = t.forward();
  int grounded = 0;
  // A wheel slot, its wheel or its collider may be empty; such wheels count as off the ground.
  for (auto& w : car->wheels)
    if (Wheel* wh = w.get())
      if (WheelCollider* wc = wh->wheelCollider(); wc && wc->isGrounded()) ++grounded;
  Json j;
  j["name"] = car->object().name;
  j["speed_kmh"] = Round(car->speed(), 2);
  j["slip_angle_deg"] = Round(car->SlipAngle(), 2);
  // Three decimals, one more than Point keeps.
  j["position"] = {Round(p.x, 3), Round(p.y, 3), Round(p.z, 3)};
  // Compass heading of the nose: 0 along +z, 90 along +x.
  j["heading_deg"] = Round(std::atan2(f.x, f.z) * 180.0 / kPi, 2);
  j["gear"] = car->currentGear();
  j["rpm"] = std::lround(car->engineRpm());
  j["nitro"] = Round(car->nitroAmount, 2);
  j["nitro_running"] = car->nitroRunning();
  PlayerInventory* inventory = PlayerInventory::Instance.in(world);
  j["health"] = inventory ? Json(inventory->CurrentHealthPoints) : Json(nullptr);
  j["wheels_on_ground"] = grounded;
  // Null until the first crash, so a script can wait for `car.last_impact!=null`.
  if (car->crashCount() > 0)
    j["last_impact"] = {{"speed_ms", Round(car->lastCrashSpeed(), 2)}, {"other", car->lastCrashOther()}};
  else
    j["last_impact"] = nullptr;
  const CarInputs& in = car->inputs();
  j["inputs"] = {{"throttle", Round(in.throttle, 2)},
                 {"brake", Round(in.brake, 2)},
                 {"steer", Round(in.steer, 2)},
                 {"handbrake", in.handbrake},
                 {"nitro", in.nitro}};
  j["racing_line"] = RacingLine(world, p);
  return j;
}

Json DumpFills(World& world, const Object* only) {
  Json j = Json::object();
  auto add = [&j](const Object& o) {
    // Looks at all images on the object, since the first may not be one that fills. If several
    // fill, the last one's amount stands.
    for (Image* img : o.GetComponents<Image>())
      if (img->isActiveAndEnabled() && img->fillMethod != Image::FillMethod::None)
        j[o.path()] = Round(img->fillAmount, 4);
  };
  if (only)
    add(*only);
  else
    for (Object* o : world.AllObjects()) add(*o);
  return j;
}

Json DumpAnimators(World& world, const Object* only) {
  Json j = Json::object();
  auto add = [&j](const Object& o) {
    if (Animator* a = o.GetComponent<Animator>(); a && a->isActiveAndEnabled()) {
      // Both start as objects, so an animator without parameters shows `{}` and not null.
      Json bools = Json::object(), triggers = Json::object();
      for (auto& [k, v] : a->bools()) bools[k] = v;
      for (auto& [k, v] : a->triggers()) triggers[k] = v;
      j[o.path()] = {{"bools", bools}, {"triggers", triggers}};
    }
  };
  if (only)
    add(*only);
  else
    for (Object* o : world.AllObjects()) add(*o);
  return j;
}

}  // namespace tolvan
