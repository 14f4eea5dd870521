/*
 * Turns anchors, sizes and canvas settings into rectangles, recomputed on each call with nothing
 * cached. Layout runs from the canvas downwards in reference pixels, each parent's rectangle
 * feeding ChildRect for its children, and the canvas scale is applied only to the results handed
 * out. LayoutRect and ScreenRect follow one element's ancestors, while ForEachElement walks the
 * whole active tree and PickElement hit-tests on top of that walk.
 */
#include "platform/runtime/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

float CanvasScale(const Canvas& c, ScreenInfo s) {
  if (c.mode == Canvas::Mode::WorldSpace) return 1;
  // A zero or negative reference size becomes 1, which keeps the divisions and logarithms below
  // finite.
  float rw = c.referenceResolution.x > 0 ? c.referenceResolution.x : 1;
  float rh = c.referenceResolution.y > 0 ? c.referenceResolution.y : 1;
  float sw = std::max(1, s.width), sh = std::max(1, s.height);
  // A 1920x1080 reference on a 2400x1080 screen gives ratios 1.25 and 1, so the scale is 1 and the
  // extra width becomes room.
  if (c.expand) return std::min(sw / rw, sh / rh);
  float m = std::clamp(c.matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at a
  // match of 0.5 give scale 1, where a plain average would give 1.25.
  float lw = std::log2(sw / rw), lh = std::log2(sh / rh);
  return std::exp2(lw + (lh - lw) * m);
}

UiRect CanvasRect(const Canvas& c, ScreenInfo s) {
  if (c.mode == Canvas::Mode::WorldSpace) {
    Vec2 size = c.referenceResolution;
    if (auto* rt = c.GetComponent<RectTransform>()) size = rt->sizeDelta;
    return {0, 0, size.x, size.y};
  }
  float k = CanvasScale(c, s);
  // Dividing by the scale makes the layout area cover the screen exactly once it is multiplied
  // back.
  return {0, 0, static_cast<float>(std::max(1, s.width)) / k, static_cast<float>(std::max(1, s.height)) / k};
}

UiRect ChildRect(const Object& e, UiRect p) {
  const RectTransform* rt = e.GetComponent<RectTransform>();
  // Elements without a RectTransform, and nested canvases, take over the parent's rectangle whole.
  if (!rt || e.GetComponent<Canvas>()) return p;
  // In a parent 1000 wide, anchors 0.25 to 0.75 span 500, and a sizeDelta of -20 leaves 480. With
  // a centred pivot and no offset the left edge is 500 - 240 = 260, an inset of 10 on both sides.
  Vec2 span{(rt->anchorMax.x - rt->anchorMin.x) * p.w, (rt->anchorMax.y - rt->anchorMin.y) * p.h};
  Vec3 ls = e.transform().localScale;
  // Scaling changes the size but not the pivot position, so the element grows about its pivot.
  Vec2 size{(span.x + rt->sizeDelta.x) * ls.x, (span.y + rt->sizeDelta.y) * ls.y};
  // The pivot sits at the pivot-weighted point between the anchors, moved by anchoredPosition.
  float px = p.x + rt->anchorMin.x * p.w + span.x * rt->pivot.x + rt->anchoredPosition.x;
  float py = p.y + rt->anchorMin.y * p.h + span.y * rt->pivot.y + rt->anchoredPosition.y;
  UiRect r{px - size.x * rt->pivot.x, py - size.y * rt->pivot.y, size.x, size.y};
  // A negative size (scaled through zero) still names the same area.
  if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
  if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
  return r;
}

namespace {
void MirrorOne(Object& o, const std::vector<const Object*>& keep) {
  if (auto* rt = o.GetComponent<RectTransform>(); rt && !o.GetComponent<Canvas>()) {
    // Both anchors are read before either is written, since they trade places: 0 to 0.25 becomes
    // 0.75 to 1.
    float lo = rt->anchorMin.x, hi = rt->anchorMax.x;
    rt->anchorMin.x = 1 - hi;
    rt->anchorMax.x = 1 - lo;
    rt->pivot.x = 1 - rt->pivot.x;
    rt->anchoredPosition.x = -rt->anchoredPosition.x;
  }
  if (auto* t = o.GetComponent<Text>()) {
    if (t->align == Text::Align::Left)
      t->align = Text::Align::Right;
    else if (t->align == Text::Align::Right)
      t->align = Text::Align::Left;
    if (t->text == "<")
      t->text = ">";
    else if (t->text == ">")
      t->text = "<";
  }
  // Tested after the element's own mirroring: a kept element still changes sides, but its
  // descendants keep their arrangement.
  if (std::find(keep.begin(), keep.end(), &o) != keep.end()) return;
  for (Object* c : o.children()) MirrorOne(*c, keep);
}
}  // namespace

// Edits the components in place and leaves the root itself alone. A second call undoes the first,
// apart from rounding.
void MirrorLayout(Object& root, const std::vector<const Object*>& keep) {
  for (Object* c : root.children()) MirrorOne(*c, keep);
}

Canvas* CanvasOf(const Object& e) {
  Canvas* found = nullptr;
  // The outermost canvas lays out the whole tree; nested canvases are plain elements.
  for (const Object* o = &e; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

UiRect LayoutRect(const Object& e, ScreenInfo s) {
  Canvas* c = CanvasOf(e);
  if (!c) return {};
  std::vector<const Object*> chain;
  for (const Object* o = &e; o && o != c->objectPtr(); o = o->parent()) chain.push_back(o);
  UiRect r = CanvasRect(*c, s);
  // The chain was gathered from the element upwards, so it is replayed in reverse to have each
  // parent's rectangle ready first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = ChildRect(**it, r);
  return r;
}

UiRect ScreenRect(const Object& e, ScreenInfo s) {
  Canvas* c = CanvasOf(e);
  if (!c) return {};
  UiRect r = LayoutRect(e, s);
  float k = CanvasScale(*c, s);
  return {r.x * k, r.y * k, r.w * k, r.h * k};
}

std::vector<Canvas*> CanvasesInDrawOrder(const World& w) {
  std::vector<Canvas*> roots;
  for (Canvas* c : w.FindObjectsOfType<Canvas>()) {
    if (!c->enabled() || CanvasOf(c->object()) != c) continue;
    roots.push_back(c);
  }
  // A stable sort, so canvases with equal sortingOrder keep the order in which they were found.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

namespace {
void Walk(Object& o, const Canvas& c, UiRect parent, float k, const std::function<void(const UiElement&)>& fn) {
  if (!o.activeInHierarchy()) return;
  UiRect r = ChildRect(o, parent);
  fn(UiElement{&o, &c, {r.x * k, r.y * k, r.w * k, r.h * k}, k});
  // Children get the unscaled rectangle; passing the scaled one would apply k again at each level.
  for (Object* ch : o.children()) Walk(*ch, c, r, k, fn);
}
}  // namespace

void ForEachElement(const Canvas& c, ScreenInfo s, const std::function<void(const UiElement&)>& fn) {
  Object& root = c.object();
  if (!root.activeInHierarchy()) return;
  UiRect r = CanvasRect(c, s);
  float k = c.mode == Canvas::Mode::ScreenSpace ? CanvasScale(c, s) : 1.0f;
  fn(UiElement{&root, &c, {r.x * k, r.y * k, r.w * k, r.h * k}, k});
  for (Object* ch : root.children()) Walk(*ch, c, r, k, fn);
}

Object* PickElement(const World& w, ScreenInfo s, Vec2 point) {
  Object* hit = nullptr;
  for (Canvas* c : CanvasesInDrawOrder(w)) {
    // The point is compared with screen rectangles, which world-space canvases do not have.
    if (c->mode != Canvas::Mode::ScreenSpace) continue;
    ForEachElement(*c, s, [&](const UiElement& e) {
      const Graphic* g = e.object->GetComponent<Graphic>();
      // Later elements overwrite earlier hits, so the one visited last wins. Elements without an
      // enabled raycast target let the point through to what lies behind.
      if (g && g->enabled() && g->raycastTarget && e.rect.Contains(point)) hit = e.object;
    });
  }
  return hit;
}

}  // namespace tolvan
