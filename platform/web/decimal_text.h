#pragma once
// Numbers in remote documents and settings: read the same on every device, whatever its
// number format (a comma-decimal locale must not read "1.5" as 1 or 15).
#include <optional>
#include <string_view>

namespace tolvan {

// A decimal number with surrounding white space allowed, in the C format ("1.5", "-2",
// "3e2"); nothing else may follow. Absent for text that is not one, and for values that
// are not finite (inf, nan, or too large for a float).
std::optional<float> ParseDecimalFloat(std::string_view text);
std::optional<double> ParseDecimalDouble(std::string_view text);

}  // namespace tolvan
