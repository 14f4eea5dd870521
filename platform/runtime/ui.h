#pragma once
// The data side of the user interface: canvases, rectangles with anchors, text
// labels, images with fill amount and pictures, buttons, sliders and toggles.
// The renderer draws them; input and the automation press them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace tolvan {

// A picture: a named texture, authored (procedural) or downloaded at run time.
struct Picture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width*height*4 bytes; empty for a named built-in
  uint32_t version = 0;       // bumped when the pixels change
};
using PictureRef = std::shared_ptr<Picture>;

// A UI root. Screen-space canvases lay out on a reference resolution scaled to the
// screen; world-space canvases are placed by their transform.
class Canvas : public Component {
 public:
  enum class Mode { ScreenSpace, WorldSpace } mode = Mode::ScreenSpace;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0 scales with width, 1 with height
  // Expand: the reference resolution always fits whole (scaled by the smaller of width
  // and height) and wider or taller screens add room around it; matchWidthOrHeight is
  // then unused.
  bool expand = false;
  int sortingOrder = 0;
  float worldUnitsPerPixel = 0.01f;  // world-space canvases
};

// Placement of a UI element inside its parent rectangle (parent canvas or element).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor point, in reference pixels
  Vec2 sizeDelta{100, 100};     // size beyond the anchors' span, in reference pixels
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;  // UTF-8; Arabic is shaped and laid out right to left when drawn
  float fontSize = 36;
  Align align = Align::Center;
  bool bold = false;
  // A label wraps at spaces and shrinks to fit its rectangle, down to this share of
  // fontSize; a text that still does not fit is a layout fault, not a smaller label.
  static constexpr float kMinFitShare = 0.55f;
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };
  PictureRef picture;  // none: a plain rectangle of `color`
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1 of the picture shown, along fillMethod
  bool fillFromEnd = false;
  float cornerRadius = 0;  // reference pixels, for rounded panels
};

// Anything the player can press. Not interactable or inactive: presses are ignored.
class Selectable : public Component {
 public:
  bool interactable = true;
  bool pressed() const { return pressed_; }
  // Drawn pressed: held by a pointer, or (controls that stand for a key) by its key.
  virtual bool looksPressed() const { return pressed_; }
  void OnPointerDown() override { pressed_ = interactable; }
  void OnPointerUp() override { pressed_ = false; }

 protected:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  // Handlers run in order on a click while the button is active and interactable.
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void OnPointerClick() override;
  Color normalColor{1, 1, 1, 1}, pressedColor{0.78f, 0.78f, 0.78f, 1}, disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // Clamps to the range; handlers run when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  std::vector<std::function<void(float)>> onValueChanged;
  void OnDrag(Vec2 delta) override;

 private:
  float value_ = 0;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // handlers run when it changes
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  std::vector<std::function<void(bool)>> onValueChanged;
  void OnPointerClick() override;

 private:
  bool isOn_ = false;
};

}  // namespace tolvan
