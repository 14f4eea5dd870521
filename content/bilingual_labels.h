#pragma once
// Labels and buttons authored in both languages (see profile/language_manager.h): the
// Arabic text is the base object, its English twin is an English-only object added to
// `englishTexts`, hidden until the player's language is applied.
#include <functional>
#include <string>
#include <vector>

#include "content/ui_kit.h"

namespace tolvan::ui {

struct BilingualText {
  Text& arabic;   // object `name`
  Text& english;  // object `name` + "En", a sibling in the same place
};

BilingualText MakeBilingualLabel(World& w, const std::string& name, Object& parent, const Rect& r,
                                 const std::string& arabic, const std::string& english,
                                 std::vector<ObjectRef>& englishTexts, float size = 40, Color c = palette::kText);

// A button whose label children are "Text" (Arabic) and "TextEn" (English).
Button& MakeBilingualButton(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& arabic,
                            const std::string& english, std::vector<ObjectRef>& englishTexts,
                            std::function<void()> onClick = {}, Color c = palette::kAccent);

// The English twin of an existing Arabic label, beside it under the same parent.
Text& AddEnglishTwin(World& w, Text& arabic, const std::string& english, std::vector<ObjectRef>& englishTexts);

}  // namespace tolvan::ui
