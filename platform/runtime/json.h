#pragma once
// JSON for settings files, `dump` and the prefs tool. Kept behind our own name so the
// rest of the code does not depend on which library reads and writes it.
#include <nlohmann/json.hpp>

namespace tolvan {

using Json = nlohmann::json;

}  // namespace tolvan
