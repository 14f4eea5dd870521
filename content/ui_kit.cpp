/*
 * Builds the screens' widgets in layers: Place turns a Rect into a RectTransform, MakeNode creates
 * an object with one, and panels, labels, buttons and bars add their components on top.
 * ReadingDirection works apart from these: it checks the language every frame and flips a finished
 * layout when the direction has changed.
 */
#include "content/ui_kit.h"

#include "platform/runtime/ui_layout.h"
#include "profile/player_inventory.h"

namespace tolvan::ui {

// The anchors span the parent and the size is added to that span, so zero means exactly the
// parent's size.
Rect Fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }

Rect Centered(float w, float h, float x, float y) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h}, {0.5f, 0.5f}}; }

// The anchor doubles as the pivot, so offsets run from the matching edge: anchor {1, 1} with x -40
// leaves the right edge 40 inside the parent's.
Rect AnchoredAt(Vec2 anchor, float w, float h, float x, float y) { return {anchor, anchor, {x, y}, {w, h}, anchor}; }

static void Place(Object& o, const Rect& r) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = r.anchorMin;
  rt.anchorMax = r.anchorMax;
  rt.anchoredPosition = r.position;
  rt.sizeDelta = r.size;
  rt.pivot = r.pivot;
}

Object& MakeCanvas(World& w, const std::string& name, int sortingOrder, Object* parent) {
  Object& o = w.CreateObject(name, parent);
  auto& c = o.AddComponent<Canvas>();
  c.sortingOrder = sortingOrder;
  // Every landscape shape from 4:3 to 21:9 holds the whole 1920×1080 layout; anchored
  // edges move out with the extra room instead of crowding into the middle.
  c.expand = true;
  Place(o, Fill());
  return o;
}

Object& MakeNode(World& w, const std::string& name, Object& parent, const Rect& r) {
  Object& o = w.CreateObject(name, &parent);
  Place(o, r);
  return o;
}

Image& MakePanel(World& w, const std::string& name, Object& parent, const Rect& r, Color c) {
  Object& o = MakeNode(w, name, parent, r);
  auto& img = o.AddComponent<Image>();
  img.color = c;
  img.cornerRadius = 18;
  return img;
}

Text& MakeLabel(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& text, float size,
                Color c) {
  Object& o = MakeNode(w, name, parent, r);
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = c;
  // Lets a press on the words reach the button beneath.
  t.raycastTarget = false;
  return t;
}

Button& MakeButton(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& label,
                   std::function<void()> onClick, Color c) {
  Image& bg = MakePanel(w, name, parent, r, c);
  auto& b = bg.object().AddComponent<Button>();
  if (onClick) b.AddListener(std::move(onClick));
  // A margin inside the button's edges, so a label shrunk to fit still has air round it.
  Rect inset = Fill();
  // Added to the full width, so 10 comes off each side: a 300 wide button gets a 280 wide label.
  inset.size = {-20, 0};
  auto& t = MakeLabel(w, "Text", bg.object(), inset, label, r.size.y * 0.45f, palette::kInk);
  t.bold = true;
  return b;
}

Image& MakeBar(World& w, const std::string& name, Object& parent, const Rect& r, Color fill) {
  Image& track = MakePanel(w, name + "Track", parent, r, {0.05f, 0.06f, 0.08f, 0.85f});
  track.cornerRadius = r.size.y * 0.5f;
  Image& bar = MakePanel(w, name + "Fill", track.object(), Fill(), fill);
  bar.cornerRadius = r.size.y * 0.5f;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.fillAmount = 0;
  return bar;
}

void ReadingDirection::Follow() {
  // Without a profile nothing was chosen and the screens read left to right.
  PlayerInventory* p = PlayerInventory::Instance.get();
  const bool rightToLeft = p && p->GetLanguageSelected() == 0;
  // MirrorLayout serves both directions, so it must run once per change: in Arabic the first call
  // mirrors and later frames stop here.
  if (rightToLeft == mirrored_) return;
  MirrorLayout(object(), keep);
  mirrored_ = rightToLeft;
}

ReadingDirection& ReadsInLanguageDirection(Object& o) { return o.AddComponent<ReadingDirection>(); }

}  // namespace tolvan::ui
