#pragma once
// The script's `dump` line, field by field (README lists them). `wait-until` reads one
// field at a time, every frame, so each is built on its own and the {path: value}
// fields can be built for one object alone.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/json.h"
#include "platform/runtime/world.h"

namespace tolvan {

// The dump's fields in the order a dump line lists them.
const std::vector<std::string>& DumpFieldNames();
bool IsDumpField(const std::string& name);
// One field; null for an unknown name. For `texts`, `fills` and `animators`, `only`
// (an object path) narrows the field to that object's entry. `fps` is the windowed
// game's measured frame rate; the `fps` field is null without it.
Json DumpField(World& world, const std::string& name, std::optional<double> fps, const std::string* only = nullptr);
// A dotted path into the dump (`car.speed_kmh`) split into its parts; false, saying
// why, for an empty part or a first part that names no dump field.
bool ParseDumpPath(const std::string& text, std::vector<std::string>& path, std::string& error);
// The dump line: every field, or those named in `fields` (`fps` only when given); a
// dotted name (`car.speed_kmh`) is that one value, keyed by the path as written.
std::string DumpJson(World& world, std::optional<double> fps = std::nullopt,
                     const std::vector<std::string>& fields = {});
// The value at a dotted path into the dump (`car.position.2`, `prefs.levelNo`): object
// keys by name, array elements by index; null where the path leads nowhere.
Json DumpValue(World& world, const std::vector<std::string>& path, std::optional<double> fps);

// The player's car: speed, slip, pose, gearbox, nitro, health, wheels down, last impact,
// the racing line ahead. Null when the scene has no player car.
Json DumpCar(World& world);
// {path: fill amount} of active images that fill (bars, meters).
Json DumpFills(World& world, const Object* only = nullptr);
// {path: {"bools": {...}, "triggers": {...}}} of active animators.
Json DumpAnimators(World& world, const Object* only = nullptr);

}  // namespace tolvan
