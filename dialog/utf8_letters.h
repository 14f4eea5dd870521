#pragma once
// A UTF-8 text cut into its characters (code points), each kept as its own bytes, so a
// typewriter can reveal an Arabic or accented letter whole instead of half a letter.
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

// The characters of `text` in order. A byte that starts no well-formed character (a
// stray continuation byte, a sequence cut short, an overlong or surrogate form) is one
// character of its own, so nothing is dropped and the pieces join back to `text`.
std::vector<std::string> SplitCharacters(std::string_view text);

}  // namespace tolvan
