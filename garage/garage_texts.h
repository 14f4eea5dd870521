#pragma once
// The garage's texts in both languages, and the component that writes them into the
// screen's labels for the profile's language (0 Arabic, 1 English).
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ui.h"

namespace tolvan {

// The text of `key` in `language`; English for any language but 0, the key itself
// when the table has no such entry.
const std::string& GarageText(const std::string& key, int language);
// Every key of the table, for the check that each has both languages.
std::vector<std::string> GarageTextKeys();

class GarageTexts : public Component {
 public:
  std::vector<std::pair<Ref<Text>, std::string>> labels;  // label, key
  void Start() override;
  void Apply(int language);
};

}  // namespace tolvan
