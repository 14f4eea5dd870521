#include "app/lib/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include "app/lib/script_dump.h"
#include "flow/load_scene.h"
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
    {"touch", 2, 2, "touch NAME SECONDS"},
    {"touch-down", 1, 1, "touch-down NAME"},
    {"touch-up", 1, 1, "touch-up NAME"},
    {"load", 1, 1, "load SCENE"},
    {"hold", 2, 2, "hold CONTROL[+CONTROL...] SECONDS"},
    {"press", 1, 1, "press CONTROL"},
    {"release", 1, 1, "release CONTROL"},
    {"autopilot", 1, 1, "autopilot on|off"},
    {"dump", 0, 0, "dump"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"timescale", 1, 1, "timescale X"},
};

bool ParseControls(const std::string& spec, std::vector<Control>& out, std::string& error) {
  // Every part between the pluses must name a control: "gas+" and "gas++left" are typos.
  size_t from = 0;
  for (;;) {
    const size_t plus = spec.find('+', from);
    const std::string part = spec.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    if (part.empty()) {
      error = "empty control name in '" + spec + "' (gas, brake, left, right, handbrake, nitro)";
      return false;
    }
    Control c = ControlFromName(part);
    if (c == Control::Count) {
      error = "unknown control '" + part + "' (gas, brake, left, right, handbrake, nitro)";
      return false;
    }
    out.push_back(c);
    if (plus == std::string::npos) return true;
    from = plus + 1;
  }
}

// Checks arguments at parse time, so a script fails before it runs rather than halfway.
bool CheckArgs(const ScriptCommand& c, std::string& error) {
  double n = 0;
  if (c.verb == "frames") {
    if (!ParseNumber(c.args[0], n) || n < 0 || n != std::floor(n) || n > kMaxFrames) {
      error = "frames wants a whole number from 0 to " + std::to_string(kMaxFrames);
      return false;
    }
  } else if (c.verb == "wait" || c.verb == "hold" || c.verb == "touch") {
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
  // Editors on some systems start UTF-8 files with a byte-order mark: it is no command.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::stringstream in(text.compare(0, kBom.size(), kBom) == 0 ? text.substr(kBom.size()) : text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (raw.size() > kMaxScriptLine) {
      error = "line " + std::to_string(lineNo) + ": longer than " + std::to_string(kMaxScriptLine) + " characters";
      return false;
    }
    if (raw.find('\0') != std::string::npos) {
      error = "line " + std::to_string(lineNo) + ": holds a NUL byte; a script is a text file";
      return false;
    }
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
  auto refuse = [&](const std::string& why) {
    error = "cannot read script '" + file + "': " + why;
    return false;
  };
  // Pipes are welcome (`--script <(...)`); folders, devices and endless files are not.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return refuse("it is a folder");
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      return refuse(why);
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxScriptBytes) {
      ::close(fd);
      return refuse("larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    }
  }
  ::close(fd);
  if (!ParseScript(text, out, error)) {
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
    RunFor(n);
  } else if (c.verb == "tap" || c.verb == "touch" || c.verb == "touch-down") {
    const std::string& name = c.args[0];
    // A control that went with its scene holds nothing any more.
    std::erase_if(touching_, [](auto& t) { return !t.second; });
    for (auto& [held, ref] : touching_)
      if (held == name) return fail("'" + name + "' is already held down (touch-up first)");
    Object* target = FindActiveControl(world_, name);
    if (!target) return fail("no active, interactable control named '" + name + "'");
    // The same route as a finger: press now, between frames, as a touch arrives.
    if (c.verb == "tap") {
      world_.pointers().Tap(*target);
      hooks_.frame();
    } else if (c.verb == "touch") {
      ParseNumber(c.args[1], n);
      ObjectRef ref(target);
      world_.pointers().Press(*target);
      RunFor(n);
      world_.pointers().Release(ref.get(), true);
      hooks_.frame();
    } else {
      world_.pointers().Press(*target);
      touching_.emplace_back(name, ObjectRef(target));
    }
  } else if (c.verb == "touch-up") {
    auto it = std::find_if(touching_.begin(), touching_.end(), [&](auto& t) { return t.first == c.args[0]; });
    if (it == touching_.end()) return fail("'" + c.args[0] + "' is not held down (touch-down first)");
    Object* target = it->second.get();  // gone with its scene: nothing left to lift
    touching_.erase(it);
    world_.pointers().Release(target, true);
  } else if (c.verb == "load") {
    std::string why;
    if (!Load(c.args[0], why)) return fail(why);
  } else if (c.verb == "hold") {
    std::vector<Control> cs;
    ParseControls(c.args[0], cs, error);
    ParseNumber(c.args[1], n);
    // Held in the script's own name: a `press` of the same control stays held after.
    for (Control k : cs) world_.input().Hold(k, holder_, true);
    RunFor(n);
    for (Control k : cs) world_.input().Hold(k, holder_, false);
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

void ScriptRunner::RunFor(double seconds) {
  const double until = world_.time().unscaledTime + seconds;
  while (world_.time().unscaledTime + 1e-9 < until) hooks_.frame();
}

// As the game's own screens change scene: show the scene's loading screen with the
// scene's name set, then let it run until the new scene is the active one.
bool ScriptRunner::Load(const std::string& scene, std::string& why) {
  constexpr double kLoadTimeout = 60;
  SceneManager& scenes = world_.scenes();
  if (scenes.BuildIndexOf(scene) < 0) {
    why = "no scene named '" + scene + "' (";
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) why += (i ? ", " : "") + scenes.NameAt(i);
    why += ")";
    return false;
  }
  LoadScene* screen = nullptr;
  for (LoadScene* l : world_.FindObjectsOfType<LoadScene>(/*includeInactive=*/true))
    if (!screen || !l->object().activeInHierarchy()) screen = l;
  Scene* active = scenes.GetActiveScene();
  const std::string from = active ? active->name : "none";
  if (!screen) {
    why = "the active scene '" + from + "' has no loading screen to load '" + scene + "' with; wait for a menu first";
    return false;
  }
  ObjectRef screenObject(screen->object());
  ShowLoadingScreen(&screen->object(), scene);
  const double until = world_.time().unscaledTime + kLoadTimeout;
  while (world_.time().unscaledTime < until) {
    hooks_.frame();
    active = scenes.GetActiveScene();
    if (!screenObject && active && active->name == scene) return true;
  }
  why = "'" + scene + "' did not load within " + std::to_string(static_cast<int>(kLoadTimeout)) + " s";
  return false;
}

bool ScriptRunner::RunAll(const std::vector<ScriptCommand>& cmds, std::string& error) {
  for (auto& c : cmds) {
    if (!Run(c, error)) return false;
    if (world_.device().quitRequested()) break;
  }
  return true;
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
  j["fills"] = DumpFills(world);
  j["animators"] = DumpAnimators(world);
  j["car"] = DumpCar(world);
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
