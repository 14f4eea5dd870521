#pragma once
// Addresses and texts that arrive from the publisher's server are outside input: before one
// is opened, written to the log or reported as an event name it is cleaned here.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// Longest address accepted from a remote document; store links are far shorter.
inline constexpr size_t kMaxPromoAddress = 2048;

// The store app's own address scheme ("market" unless the settings' "storeScheme" names
// another: letters, digits, '+', '-', '.', starting with a letter; http and https are not
// a store's scheme).
std::string StoreScheme(const std::map<std::string, std::string>& settings);

// A promoted app's store link from a remote body: white space around it trimmed; absent
// when it is empty, longer than kMaxPromoAddress, holds a control character, a space or a
// byte outside ASCII, or is not "https://..." or "<storeScheme>:...".
std::optional<std::string> CleanPromoLink(std::string_view body, const std::string& storeScheme);

// Printable ASCII kept, everything else as \xNN (a line break cannot start a forged log
// line), cut to `max` bytes of input with "..." after.
std::string EscapeRemoteText(std::string_view text, size_t max = 256);

}  // namespace tolvan
