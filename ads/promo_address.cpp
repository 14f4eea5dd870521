/*
 * Filters remote text in two ways: CleanPromoLink accepts or rejects a whole address, while
 * EscapeRemoteText rewrites a text and never rejects it. StoreScheme supplies the one scheme that
 * CleanPromoLink accepts besides https, already in lower case because the comparison lowers only
 * the link's side.
 */
#include "ads/promo_address.h"

#include <cctype>

namespace tolvan {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool ValidScheme(const std::string& s) {
  // The cast matters: passing a negative char to isalpha or isalnum is undefined.
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return s != "http" && s != "https";
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string StoreScheme(const std::map<std::string, std::string>& settings) {
  auto it = settings.find("storeScheme");
  if (it != settings.end()) {
    std::string s = Lower(it->second);
    // An invalid setting falls back to "market" just as a missing one does.
    if (ValidScheme(s)) return s;
  }
  return "market";
}

std::optional<std::string> CleanPromoLink(std::string_view body, const std::string& storeScheme) {
  while (!body.empty() && IsSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsSpace(body.back())) body.remove_suffix(1);
  if (body.empty() || body.size() > kMaxPromoAddress) return std::nullopt;
  for (char c : body) {
    const auto u = static_cast<unsigned char>(c);
    // Runs after trimming, so a space or line break left inside rejects the link.
    if (u <= 0x20 || u >= 0x7F) return std::nullopt;
  }
  const size_t colon = body.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lower(body.substr(0, colon));
  const std::string_view rest = body.substr(colon + 1);
  if (scheme == "https") {
    // A host must follow: "https://" alone, or "https:foo", opens nothing useful.
    if (rest.size() <= 2 || rest.substr(0, 2) != "//") return std::nullopt;
  } else if (!ValidScheme(storeScheme) || scheme != storeScheme || rest.empty()) {
    return std::nullopt;
  }
  // Only the scheme was lowered for comparing; the link keeps its own case.
  return std::string(body);
}

std::string EscapeRemoteText(std::string_view text, size_t max) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  const size_t n = text.size() < max ? text.size() : max;
  out.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, as \x5c, so a literal "\x0a" in the input cannot pass for an
    // escaped line break.
    if (u >= 0x20 && u < 0x7F && u != '\\') {
      out += static_cast<char>(u);
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  if (text.size() > max) out += "...";
  return out;
}

}  // namespace tolvan
