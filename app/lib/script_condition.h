#pragma once
// The condition of `wait-until`: a dotted path into the dump line, a comparison and a
// JSON value, e.g. `car.speed_kmh>60`, `active_scene=="DriftTrack"`, `car==null`.
#include <string>
#include <vector>

#include "platform/runtime/json.h"

namespace tolvan {

struct DumpCondition {
  enum class Op { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };
  std::vector<std::string> path;  // the first part names a dump field
  Op op = Op::Equal;
  Json value;            // a number, a string, true, false or null
  std::string text;      // as written, for messages
  std::string pathText;  // the path as written
};

// False with the reason in `error` for a condition that cannot be read.
bool ParseCondition(const std::string& text, DumpCondition& out, std::string& error);
// Equality holds between equal JSON values (1 and 1.0 are equal); an ordering holds
// only between two numbers or two strings, so an absent field never passes `> 60`.
bool ConditionHolds(const DumpCondition& c, const Json& actual);

}  // namespace tolvan
