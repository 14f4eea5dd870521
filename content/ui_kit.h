#pragma once
// Authoring helpers for screens: canvases, panels, labels and buttons placed with
// anchors on the 1920×1080 reference canvas, in the game's palette.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan::ui {

// The game's palette (asphalt night, sunset orange, teal accents).
namespace palette {
constexpr Color kInk{0.07f, 0.08f, 0.11f, 1};
constexpr Color kPanel{0.10f, 0.12f, 0.17f, 0.92f};
constexpr Color kAccent{1.00f, 0.47f, 0.16f, 1};
constexpr Color kTeal{0.11f, 0.75f, 0.72f, 1};
constexpr Color kText{0.96f, 0.96f, 0.94f, 1};
constexpr Color kMuted{0.62f, 0.66f, 0.72f, 1};
}  // namespace palette

struct Rect {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 position{0, 0};  // offset of the pivot from the anchor, reference pixels
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
};
// Common placements.
Rect Fill();
Rect Centered(float w, float h, float x = 0, float y = 0);
Rect AnchoredAt(Vec2 anchor, float w, float h, float x = 0, float y = 0);

// Under `parent` when given (a canvas that lives as long as that object).
Object& MakeCanvas(World& w, const std::string& name, int sortingOrder = 0, Object* parent = nullptr);
Object& MakeNode(World& w, const std::string& name, Object& parent, const Rect& r);
Image& MakePanel(World& w, const std::string& name, Object& parent, const Rect& r, Color c = palette::kPanel);
Text& MakeLabel(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& text,
                float size = 40, Color c = palette::kText);
// A button with a label child named "Text".
Button& MakeButton(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& label,
                   std::function<void()> onClick = {}, Color c = palette::kAccent);
// A horizontal bar: a dark track with a filled child image named `name` + "Fill".
Image& MakeBar(World& w, const std::string& name, Object& parent, const Rect& r, Color fill = palette::kAccent);

// Mirrors the layout under its object (see MirrorLayout) while the player's language
// reads right to left, and back when the language changes: captions then values,
// previous then next, first then last, all read from the right in Arabic.
class ReadingDirection : public Component {
 public:
  std::vector<const Object*> keep;  // subtrees that keep their own direction
  void Start() override { Follow(); }
  void Update() override { Follow(); }
  bool mirrored() const { return mirrored_; }

 private:
  void Follow();
  bool mirrored_ = false;
};
// Adds one to `o`; returns it for its `keep` list.
ReadingDirection& ReadsInLanguageDirection(Object& o);

}  // namespace tolvan::ui
