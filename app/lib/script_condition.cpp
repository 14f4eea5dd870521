/*
 * Reads a condition such as `car.speed_kmh>60` into a path, an operator and a JSON value, and
 * tests a value against the result. ParseCondition turns away operands that have no order, and
 * ConditionHolds answers false when the two sides cannot be ordered, so testing needs no error
 * path. `out` is filled piece by piece and is complete only when parsing returns true.
 */
#include "app/lib/script_condition.h"

#include "app/lib/script_dump.h"

namespace tolvan {

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

bool ParseCondition(const std::string& text, DumpCondition& out, std::string& error) {
  // The first operator character splits the text, so the value may hold more of them:
  // `active_scene=="a<b"` splits at `==`.
  const size_t at = text.find_first_of("<>=!");
  if (at == std::string::npos) {
    error = "no comparison in '" + text + "' (< <= > >= == !=)";
    return false;
  }
  struct Spelling {
    const char* op;
    DumpCondition::Op value;
  };
  // Two-character operators first, so "<=" is not read as "<" and "=...".
  constexpr Spelling kOps[] = {{"<=", DumpCondition::Op::LessOrEqual}, {">=", DumpCondition::Op::GreaterOrEqual},
                               {"==", DumpCondition::Op::Equal},       {"!=", DumpCondition::Op::NotEqual},
                               {"<", DumpCondition::Op::Less},         {">", DumpCondition::Op::Greater}};
  size_t width = 0;
  for (const Spelling& s : kOps)
    if (text.compare(at, std::char_traits<char>::length(s.op), s.op) == 0) {
      out.op = s.value;
      width = std::char_traits<char>::length(s.op);
      break;
    }
  // A lone `=` or `!` matches no spelling and leaves the width 0, as in `car=null`.
  if (!width) {
    error = "no comparison in '" + text + "' (< <= > >= == !=)";
    return false;
  }
  const std::string path = Trim(text.substr(0, at)), value = Trim(text.substr(at + width));
  if (!ParseDumpPath(path, out.path, error)) return false;
  // With exceptions off, unreadable text, an empty value included, yields a discarded value. A
  // string needs its quotes.
  out.value = Json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (out.value.is_discarded() || out.value.is_structured()) {
    error = "'" + value + "' is no value: a number, a \"string\", true, false or null";
    return false;
  }
  const bool ordering = out.op != DumpCondition::Op::Equal && out.op != DumpCondition::Op::NotEqual;
  if (ordering && !out.value.is_number() && !out.value.is_string()) {
    error = "< <= > >= compare numbers or strings, not " + value;
    return false;
  }
  out.text = text;
  out.pathText = path;
  return true;
}

bool ConditionHolds(const DumpCondition& c, const Json& actual) {
  using Op = DumpCondition::Op;
  if (c.op == Op::Equal) return actual == c.value;
  // A null passes `!= 5`, since unlike types are unequal.
  if (c.op == Op::NotEqual) return actual != c.value;
  int order = 0;
  if (actual.is_number() && c.value.is_number()) {
    const double a = actual.get<double>(), b = c.value.get<double>();
    order = a < b ? -1 : (a > b ? 1 : 0);
  } else if (actual.is_string() && c.value.is_string()) {
    // Strings compare character by character, so "10" comes before "9".
    order = actual.get<std::string>().compare(c.value.get<std::string>());
  } else {
    return false;
  }
  switch (c.op) {
    case Op::Less:
      return order < 0;
    case Op::LessOrEqual:
      return order <= 0;
    case Op::Greater:
      return order > 0;
    case Op::GreaterOrEqual:
      return order >= 0;
    default:
      return false;
  }
}

}  // namespace tolvan
