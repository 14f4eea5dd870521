/*
 * Turns script text into commands and carries them out on the running game, one at a time. Parsing
 * splits a line into a verb and its words and checks them against kVerbs and CheckArgs; Start
 * reads the same words again without testing the numbers, so it must be given only commands that
 * passed. Start does a command's immediate part and queues the rest as phases, which Next works
 * through, stopping whenever one needs a frame. Controls held by `press` and `touch-down` outlast
 * their command, in buttons_ and touching_, until a later one lets go.
 */
#include "app/lib/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "app/lib/script_condition.h"
#include "app/lib/script_dump.h"
#include "flow/load_scene.h"
#include "platform/input/on_screen_button.h"
#include "platform/runtime/json.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/ui.h"

namespace tolvan {

namespace {

// Upper bounds keep a mistyped script from running for hours.
constexpr long kMaxFrames = 10'000'000;
// One day, 86400 s. The frame limit above comes to about 46 hours of game time at 60 frames a
// second.
constexpr double kMaxSeconds = 24 * 3600.0;

// Takes the whole word or nothing: for "5s" from_chars stops at the "s", so p differs from e and
// the word is refused. from_chars also reads "inf" and "nan", which isfinite turns away. `out` may
// have been written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// `min` and `max` count the words after the verb, both inclusive. A new verb needs a row here and
// a branch in Start, which returns true without doing anything for a verb it does not handle.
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
    {"dump", 0, 12, "dump [FIELD...]"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"timescale", 1, 1, "timescale X"},
    {"steer", 1, 1, "steer X (-1 full left .. 1 full right)"},
    {"throttle", 1, 1, "throttle X (0..1 gas, below 0 brake)"},
    {"wait-until", 2, 64, "wait-until EXPRESSION SECONDS"},
};

// The expression of a wait-until: every word but the last (the time-out), spaces allowed.
std::string ConditionText(const ScriptCommand& c) {
  // The words are joined by single spaces, however many the line had: `wait-until a > 3 10` gives
  // "a > 3", with 10 as the time-out.
  std::string text;
  for (size_t i = 0; i + 1 < c.args.size(); ++i) text += (i ? " " : "") + c.args[i];
  return text;
}

bool ParseControls(const std::string& spec, std::vector<Control>& out, std::string& error) {
  // Every part between the pluses must name a control: "gas+" and "gas++left" are typos.
  size_t from = 0;
  for (;;) {
    const size_t plus = spec.find('+', from);
    // For "gas+" the second round starts at the string's end, where substr still works and gives
    // an empty part, so the trailing plus is caught. On failure `out` keeps the controls read
    // before the bad one.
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
    // The range is tested on the double, so Start's later cast to long cannot overflow.
    if (!ParseNumber(c.args[0], n) || n < 0 || n != std::floor(n) || n > kMaxFrames) {
      error = "frames wants a whole number from 0 to " + std::to_string(kMaxFrames);
      return false;
    }
  } else if (c.verb == "wait" || c.verb == "hold" || c.verb == "touch" || c.verb == "wait-until") {
    // These four verbs all have their seconds as the last word, however many words come before it.
    const std::string& v = c.args.back();
    if (!ParseNumber(v, n) || n < 0 || n > kMaxSeconds) {
      error = c.verb + " wants a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds));
      return false;
    }
    if (c.verb == "hold") {
      std::vector<Control> cs;
      return ParseControls(c.args[0], cs, error);
    }
    if (c.verb == "wait-until") {
      // Parsed only to report errors early; WaitUntil parses the same text again when the command
      // starts.
      DumpCondition cond;
      return ParseCondition(ConditionText(c), cond, error);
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
  } else if (c.verb == "steer" || c.verb == "throttle") {
    if (!ParseNumber(c.args[0], n) || n < -1 || n > 1) {
      error = c.verb + " wants a number from -1 to 1";
      return false;
    }
  } else if (c.verb == "dump") {
    std::vector<std::string> path;
    for (const std::string& f : c.args)
      if (!ParseDumpPath(f, path, error)) return false;
  }
  return true;
}

}  // namespace

bool ParseScriptLine(std::string raw, int lineNo, ScriptCommand& c, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // Clears what an earlier line left in `c`, so a caller may reuse one command object.
  c = {};
  c.line = lineNo;
  // Measured before the comment is cut off, so a long comment counts towards the limit too.
  if (raw.size() > kMaxScriptLine) return fail("longer than " + std::to_string(kMaxScriptLine) + " characters");
  if (raw.find('\0') != std::string::npos) return fail("holds a NUL byte; a script is a text file");
  // A `#` starts a comment even inside a word, so no argument can contain one.
  if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
  std::stringstream words(raw);
  // Blank and comment-only lines end here with an empty verb, which the caller has to skip. The
  // stream splits at any white space, carriage returns included, so files with CRLF line ends
  // parse as well.
  if (!(words >> c.verb)) return true;
  std::string w;
  while (words >> w) c.args.push_back(w);
  const Arity* a = nullptr;
  for (auto& v : kVerbs)
    if (c.verb == v.verb) a = &v;
  if (!a) return fail("unknown command '" + c.verb + "'");
  if (c.args.size() < a->min || c.args.size() > a->max) return fail(std::string("usage: ") + a->usage);
  std::string why;
  if (!CheckArgs(c, why)) return fail(why);
  return true;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  // Editors on some systems start UTF-8 files with a byte-order mark: it is no command.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first word, and a valid first command would
  // be refused as unknown.
  std::stringstream in(text.compare(0, kBom.size(), kBom) == 0 ? text.substr(kBom.size()) : text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ScriptCommand c;
    if (!ParseScriptLine(raw, ++lineNo, c, error)) return false;
    // Blank lines are dropped but were counted, so the line numbers in messages match the file.
    // Commands are appended to `out`, and those before a bad line stay there when parsing fails.
    if (!c.verb.empty()) out.push_back(std::move(c));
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
      // Copied before the close, which may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      return refuse(why);
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Checked after each read, so an endless input is given up at most one buffer (64 KiB) past
    // the limit.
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

ScriptRunner::ScriptRunner(World& world, Hooks hooks, Print print)
    : world_(world), hooks_(std::move(hooks)), print_(std::move(print)) {}

// The stream is captured by reference and must outlive the runner.
ScriptRunner::ScriptRunner(World& world, Hooks hooks, std::ostream& out)
    : ScriptRunner(world, std::move(hooks), [&out](const std::string& line) { out << line << std::endl; }) {}

void ScriptRunner::Frames(long n) {
  // The count lives in the closure: 2 gives Frame, Frame, Done, and 0 is done at once without a
  // frame.
  After([left = n]() mutable { return left-- > 0 ? Step::Frame : Step::Done; });
}

void ScriptRunner::For(double seconds) {
  // The end is fixed when the phase is queued, not when its turn comes. That fits the callers
  // here, which queue it first; behind another phase it would count that phase's time too.
  const double until = world_.time().unscaledTime + seconds;
  // The small margin absorbs rounding: a sum of many 1/60 s frames can fall just short of the end,
  // which would cost one frame more.
  After([this, until] { return world_.time().unscaledTime + 1e-9 < until ? Step::Frame : Step::Done; });
}

void ScriptRunner::Then(std::function<void()> action) {
  // Needs no frame of its own: Next goes straight on to the following phase in the same call.
  After([action = std::move(action)] {
    action();
    return Step::Done;
  });
}

bool ScriptRunner::Start(const ScriptCommand& c, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(c.line) + ": " + why;
    return false;
  };
  // Drops whatever the previous command had left. Starting a command before Next has said Done
  // would therefore lose a pending release of a `touch` or `hold`.
  phases_.clear();
  line_ = c.line;
  double n = 0;
  if (c.verb == "frames") {
    ParseNumber(c.args[0], n);
    Frames(static_cast<long>(n));
  } else if (c.verb == "wait") {
    ParseNumber(c.args[0], n);
    For(n);
  } else if (c.verb == "tap" || c.verb == "touch" || c.verb == "touch-down") {
    const std::string& name = c.args[0];
    // A control that went with its scene holds nothing any more.
    std::erase_if(touching_, [](auto& t) { return !t.second; });
    // Applies to `tap` and `touch` as well: a second press on a control that is still held would
    // overlap the first.
    for (auto& [held, ref] : touching_)
      if (held == name) return fail("'" + name + "' is already held down (touch-up first)");
    Object* target = FindActiveControl(world_, name);
    if (!target) return fail("no active, interactable control named '" + name + "'");
    // The same route as a finger: press now, between frames, as a touch arrives.
    if (c.verb == "tap") {
      world_.pointers().Tap(*target);
      // Gives the game a frame with the tap before the next command starts.
      Frames(1);
    } else if (c.verb == "touch") {
      ParseNumber(c.args[1], n);
      world_.pointers().Press(*target);
      For(n);
      // Keeps a reference object rather than the pointer, as the control may go away with its
      // scene while the touch lasts.
      Then([this, ref = ObjectRef(target)] { world_.pointers().Release(ref.get(), true); });
      // One more frame, so the game runs with the release before the next command.
      Frames(1);
    } else {
      world_.pointers().Press(*target);
      // Kept under the name the script used, since `touch-up` searches by that name.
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
    // Held in a name of its own: a `press` of the same control stays held after.
    for (Control k : cs) HoldControl(k, byHold_, true);
    For(n);
    Then([this, cs] {
      for (Control k : cs) HoldControl(k, byHold_, false);
    });
  } else if (c.verb == "press" || c.verb == "release") {
    std::vector<Control> cs;
    ParseControls(c.args[0], cs, error);
    for (Control k : cs) HoldControl(k, byPress_, c.verb == "press");
  } else if (c.verb == "steer") {
    // Where a gamepad's stick steers: the car reads it as it reads the stick.
    ParseNumber(c.args[0], n);
    // Like `throttle`, `autopilot` and `timescale`, this queues no phase: the value stays set
    // after the command, and the next command can start without a frame in between.
    world_.input().steerAxis = static_cast<float>(n);
  } else if (c.verb == "throttle") {
    ParseNumber(c.args[0], n);
    // One signed number feeds two axes: -0.4 sets gas to 0 and brake to 0.4. Both are written each
    // time, so going from gas to brake leaves no gas behind.
    world_.input().throttleAxis = static_cast<float>(std::max(n, 0.0));
    world_.input().brakeAxis = static_cast<float>(std::max(-n, 0.0));
  } else if (c.verb == "autopilot") {
    world_.input().autopilot = c.args[0] == "on";
  } else if (c.verb == "dump") {
    print_(DumpJson(world_, Fps(), c.args));
  } else if (c.verb == "screenshot") {
    if (!hooks_.screenshot) return fail("screenshot needs the windowed game (run without --headless)");
    std::string why;
    if (!hooks_.screenshot(c.args[0], why)) return fail(why);
  } else if (c.verb == "timescale") {
    ParseNumber(c.args[0], n);
    world_.time().timeScale = static_cast<float>(n);
  } else if (c.verb == "wait-until") {
    std::string why;
    if (!WaitUntil(c, why)) return fail(why);
  }
  return true;
}

ScriptRunner::Step ScriptRunner::Next(std::string& error) {
  // Runs through finished phases until one asks for a frame. With `touch NAME 0` a single call
  // passes the wait, releases the control and returns Frame for the closing frame.
  while (!phases_.empty()) {
    const Step s = phases_.front()();
    // The phase stays at the front, so the next call asks the same one again.
    if (s == Step::Frame) return s;
    phases_.pop_front();
    if (s == Step::Failed) {
      // The phases after a failed one depend on it, so they are dropped with it.
      phases_.clear();
      error = "line " + std::to_string(line_) + ": " + failure_;
      return s;
    }
  }
  return Step::Done;
}

void ScriptRunner::HoldControl(Control c, const InputHolder& holder, bool on) {
  // The holder's address is part of the key, which keeps `press` and `hold` of one control as
  // separate entries. The runner cannot be copied, so these addresses stay valid as long as it
  // lives.
  const auto key = std::make_pair(&holder, c);
  auto it = buttons_.find(key);
  if (on) {
    if (it != buttons_.end()) return;  // held already
    Object* button = OnScreenButtonFor(world_, c);
    // Entered even when there is no on-screen button, because the entry is also what marks the
    // control as held.
    buttons_.emplace(key, ObjectRef(button));
    if (button) world_.pointers().Press(*button);
    world_.input().Hold(c, holder, true);
    return;
  }
  if (it != buttons_.end()) {
    Object* button = it->second.get();  // null when it went with its scene
    buttons_.erase(it);
    world_.pointers().Release(button, false);
  }
  world_.input().Hold(c, holder, false);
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
  // Settles on the last loading screen that is not active, and falls back to the first one found
  // when all are active.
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
  After([this, screenObject, scene, until] {
    Scene* now = world_.scenes().GetActiveScene();
    // The name alone is not enough: when the scene asked for is already the active one, it would
    // match at once. Waiting for the old loading screen to be gone as well proves that the change
    // took place.
    if (!screenObject && now && now->name == scene) return Step::Done;
    if (world_.time().unscaledTime < until) return Step::Frame;
    failure_ = "'" + scene + "' did not load within " + std::to_string(static_cast<int>(kLoadTimeout)) + " s";
    return Step::Failed;
  });
  return true;
}

// Checked before the first frame and after each one, on the dump as it would print then.
bool ScriptRunner::WaitUntil(const ScriptCommand& c, std::string& why) {
  DumpCondition cond;
  if (!ParseCondition(ConditionText(c), cond, why)) return false;
  double seconds = 0;
  ParseNumber(c.args.back(), seconds);
  const double until = world_.time().unscaledTime + seconds;
  After([this, cond = std::move(cond), seconds, until] {
    const Json now = DumpValue(world_, cond.path, Fps());
    // Tested before the time, so a condition that comes true on the last frame still passes, and a
    // time-out of 0 still gets one check.
    if (ConditionHolds(cond, now)) return Step::Done;
    if (world_.time().unscaledTime + 1e-9 < until) return Step::Frame;
    char spent[32];
    std::snprintf(spent, sizeof spent, "%g", seconds);
    failure_ = "wait-until " + cond.text + ": still false after " + spent + " s of game time (" + cond.pathText +
               " is " + now.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
    return Step::Failed;
  });
  return true;
}

// Needs hooks_.frame to be set as soon as a command wants a frame. Nothing is undone on failure:
// controls already held stay held.
bool ScriptRunner::RunAll(const std::vector<ScriptCommand>& cmds, std::string& error) {
  for (auto& c : cmds) {
    if (!Start(c, error)) return false;
    for (;;) {
      const Step s = Next(error);
      if (s == Step::Failed) return false;
      if (s == Step::Done) break;
      hooks_.frame();
    }
    // A quit request is looked at once the current command is over; it skips the remaining
    // commands and still counts as success.
    if (world_.device().quitRequested()) break;
  }
  return true;
}

}  // namespace tolvan
