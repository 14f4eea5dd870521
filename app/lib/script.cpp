#include "app/lib/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/runtime/json.h"
#include "platform/runtime/ui.h"
#include "profile/profile_keys.h"

namespace tolvan {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Upper bounds keep a mistyped script from running for hours.
constexpr long kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = 24 * 3600.0;

bool ParseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

struct Arity {
  const char* verb;
  size_t min, max;
  const char* usage;
};
constexpr Arity kVerbs[] = {
    {"frames", 1, 1, "frames N"},
    {"wait", 1, 1, "wait SECONDS"},
    {"tap", 1, 1, "tap NAME"},
    {"hold", 2, 2, "hold CONTROL[+CONTROL...] SECONDS"},
    {"press", 1, 1, "press CONTROL"},
    {"release", 1, 1, "release CONTROL"},
    {"autopilot", 1, 1, "autopilot on|off"},
    {"dump", 0, 0, "dump"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"timescale", 1, 1, "timescale X"},
};

bool ParseControls(const std::string& spec, std::vector<Control>& out, std::string& error) {
  std::stringstream ss(spec);
  std::string part;
  while (std::getline(ss, part, '+')) {
    Control c = ControlFromName(part);
    if (c == Control::Count) {
      error = "unknown control '" + part + "' (gas, brake, left, right, handbrake, nitro)";
      return false;
    }
    out.push_back(c);
  }
  if (out.empty()) {
    error = "no control named";
    return false;
  }
  return true;
}

// Checks arguments at parse time, so a script fails before it runs rather than halfway.
bool CheckArgs(const ScriptCommand& c, std::string& error) {
  double n = 0;
  if (c.verb == "frames") {
    if (!ParseNumber(c.args[0], n) || n < 0 || n != std::floor(n) || n > kMaxFrames) {
      error = "frames wants a whole number from 0 to " + std::to_string(kMaxFrames);
      return false;
    }
  } else if (c.verb == "wait" || c.verb == "hold") {
    const std::string& v = c.args.back();
    if (!ParseNumber(v, n) || n < 0 || n > kMaxSeconds) {
      error = c.verb + " wants a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds));
      return false;
    }
    if (c.verb == "hold") {
      std::vector<Control> cs;
      return ParseControls(c.args[0], cs, error);
    }
  } else if (c.verb == "press" || c.verb == "release") {
    std::vector<Control> cs;
    return ParseControls(c.args[0], cs, error);
  } else if (c.verb == "autopilot") {
    if (c.args[0] != "on" && c.args[0] != "off") {
      error = "autopilot wants on or off";
      return false;
    }
  } else if (c.verb == "timescale") {
    if (!ParseNumber(c.args[0], n) || n < 0 || n > 100) {
      error = "timescale wants a number from 0 to 100";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  std::stringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::stringstream words(raw);
    ScriptCommand c;
    c.line = lineNo;
    if (!(words >> c.verb)) continue;
    std::string w;
    while (words >> w) c.args.push_back(w);
    const Arity* a = nullptr;
    for (auto& v : kVerbs)
      if (c.verb == v.verb) a = &v;
    if (!a) {
      error = "line " + std::to_string(lineNo) + ": unknown command '" + c.verb + "'";
      return false;
    }
    if (c.args.size() < a->min || c.args.size() > a->max) {
      error = "line " + std::to_string(lineNo) + ": usage: " + a->usage;
      return false;
    }
    std::string why;
    if (!CheckArgs(c, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

bool LoadScriptFile(const std::string& file, std::vector<ScriptCommand>& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read script '" + file + "'";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!ParseScript(text.str(), out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

bool ScriptRunner::Run(const ScriptCommand& c, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(c.line) + ": " + why;
    return false;
  };
  double n = 0;
  if (c.verb == "frames") {
    ParseNumber(c.args[0], n);
    for (long i = 0; i < static_cast<long>(n); ++i) hooks_.frame();
  } else if (c.verb == "wait") {
    ParseNumber(c.args[0], n);
    double until = world_.time().unscaledTime + n;
    while (world_.time().unscaledTime + 1e-9 < until) hooks_.frame();
  } else if (c.verb == "tap") {
    Object* target = FindPressable(world_, c.args[0]);
    if (!target) return fail("no active, interactable control named '" + c.args[0] + "'");
    world_.QueueTap(*target);
    hooks_.frame();
  } else if (c.verb == "hold") {
    std::vector<Control> cs;
    ParseControls(c.args[0], cs, error);
    ParseNumber(c.args[1], n);
    for (Control k : cs) world_.input().SetHeld(k, true);
    double until = world_.time().unscaledTime + n;
    while (world_.time().unscaledTime + 1e-9 < until) hooks_.frame();
    for (Control k : cs) world_.input().SetHeld(k, false);
  } else if (c.verb == "press" || c.verb == "release") {
    std::vector<Control> cs;
    ParseControls(c.args[0], cs, error);
    for (Control k : cs) world_.input().SetHeld(k, c.verb == "press");
  } else if (c.verb == "autopilot") {
    world_.input().autopilot = c.args[0] == "on";
  } else if (c.verb == "dump") {
    out_ << DumpJson(world_, hooks_.fps ? std::optional<double>(hooks_.fps()) : std::nullopt) << std::endl;
  } else if (c.verb == "screenshot") {
    if (!hooks_.screenshot) return fail("screenshot needs the windowed game (run without --headless)");
    std::string why;
    if (!hooks_.screenshot(c.args[0], why)) return fail("screenshot: " + why);
  } else if (c.verb == "timescale") {
    ParseNumber(c.args[0], n);
    world_.time().timeScale = static_cast<float>(n);
  }
  return true;
}

bool ScriptRunner::RunAll(const std::vector<ScriptCommand>& cmds, std::string& error) {
  for (auto& c : cmds) {
    if (!Run(c, error)) return false;
    if (world_.device().quitRequested()) break;
  }
  return true;
}

Object* FindPressable(World& world, const std::string& name) {
  for (Object* o : world.FindAllByName(name))
    for (auto* s : o->GetComponents<Selectable>())
      if (s->isActiveAndEnabled() && s->interactable) return o;
  return nullptr;
}

std::string DumpJson(World& world, std::optional<double> fps) {
  Json j;
  j["scenes"] = Json::array();
  for (Scene* s : world.scenes().loadedScenes()) j["scenes"].push_back(s->name);
  Scene* active = world.scenes().GetActiveScene();
  j["active_scene"] = active ? Json(active->name) : Json(nullptr);
  j["time_scale"] = world.time().timeScale;
  j["time"] = world.time().time;
  j["frame"] = world.time().frameCount;
  if (fps) j["fps"] = std::round(*fps * 10) / 10;
  j["objects"] = Json::array();
  j["texts"] = Json::object();
  for (Object* o : world.AllObjects()) {
    std::string path = o->path();
    j["objects"].push_back(path);
    if (auto* t = o->GetComponent<Text>(); t && t->isActiveAndEnabled()) j["texts"][path] = t->text;
  }
  j["prefs"] = Json::object();
  // As the game reads them: a value it cannot decode, or stored with another type than
  // its key's, is null.
  for (auto& e : ListProfile(world.prefs(), world.securePrefs())) {
    Json v;
    if (!e.value || e.wrongType)
      v = nullptr;
    else
      std::visit([&v](auto&& x) { v = x; }, *e.value);
    j["prefs"][e.name] = v;
  }
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tolvan
