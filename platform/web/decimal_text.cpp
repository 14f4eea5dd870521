/*
 * Reads a whole string as one finite decimal number, whatever the locale, and returns nothing on
 * failure; the float version narrows the double's result after a range check.
 */
#include "platform/web/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tolvan {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> ParseDecimalDouble(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  // Catches blank text and a lone plus sign.
  if (s.empty()) return std::nullopt;
  double v = 0;
  // from_chars ignores the locale; general format only, so "inf" and "nan" are refused below.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // "1.5x" stops short of the end and "1e999" is out of range, so both are refused.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> ParseDecimalFloat(std::string_view text) {
  std::optional<double> v = ParseDecimalDouble(text);
  // Checked before the cast, which is undefined for values beyond float's range, such as 1e39.
  if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace tolvan
