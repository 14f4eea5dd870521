#pragma once
// Where UI elements stand on the screen: canvas scaling to the screen, anchors,
// pivots and sizes, and the order elements are drawn in. The renderer draws these
// rectangles and input hit-tests against the same ones, so what is pressed is what
// is seen.
#include <functional>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class World;
class Object;

struct ScreenInfo {
  int width = 1280;
  int height = 720;
};

// A rectangle with its origin at the bottom-left corner, y up.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// Pixels per reference pixel of a screen-space canvas: width and height ratios blended
// in log space by matchWidthOrHeight, so every phone shape keeps the layout's proportions.
float CanvasScale(const Canvas& canvas, ScreenInfo screen);
// The canvas's own rectangle in reference pixels: the screen for screen-space canvases,
// the canvas object's RectTransform size (or the reference resolution) for world-space ones.
UiRect CanvasRect(const Canvas& canvas, ScreenInfo screen);
// An element's rectangle inside its parent's, both in reference pixels. Without a
// RectTransform an element fills its parent. The transform's local scale (x, y) scales
// it about its pivot, which is how pop-in animations grow a panel.
UiRect ChildRect(const Object& element, UiRect parent);

// Lays the children of `root` out the other way round, left for right, all the way
// down: anchors, pivots and offsets mirror about the middle of their parents, left- and
// right-aligned texts swap, and a lone "<" or ">" turns to point the other way. Doing it
// twice restores the layout. An object in `keep` moves to its mirrored place whole, its
// insides as they were (a slider or a picker whose direction is its own).
void MirrorLayout(Object& root, const std::vector<const Object*>& keep = {});

// The canvas an element belongs to: the nearest one at or above it.
Canvas* CanvasOf(const Object& element);
// The element's rectangle in its canvas, in reference pixels.
UiRect LayoutRect(const Object& element, ScreenInfo screen);
// The element's rectangle in screen pixels (origin bottom-left) for a screen-space canvas.
UiRect ScreenRect(const Object& element, ScreenInfo screen);
// Window pixel coordinates (origin top-left, y down, as SDL reports them) to the
// bottom-left origin the rectangles use.
inline Vec2 ScreenPointFromWindow(Vec2 window, ScreenInfo screen) {
  return {window.x, static_cast<float>(screen.height) - window.y};
}

// One element as drawn: its rectangle (screen pixels for screen-space canvases, reference
// pixels of the canvas for world-space ones) and the canvas scale.
struct UiElement {
  Object* object;
  const Canvas* canvas;
  UiRect rect;
  float scale;  // screen pixels per reference pixel (1 for world-space canvases)
};
// Active root canvases in draw order: lower sortingOrder first, then creation order.
std::vector<Canvas*> CanvasesInDrawOrder(const World& world);
// Every active element of a canvas, parents before children, earlier siblings first:
// the order they are drawn in (later ones on top).
void ForEachElement(const Canvas& canvas, ScreenInfo screen, const std::function<void(const UiElement&)>& fn);
// The topmost active element of a screen-space canvas under a point (screen pixels,
// origin bottom-left) whose Graphic is a raycast target; none when nothing is hit.
Object* PickElement(const World& world, ScreenInfo screen, Vec2 point);

}  // namespace tolvan
