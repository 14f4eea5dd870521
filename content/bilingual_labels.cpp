/*
 * Puts Arabic and English text side by side for labels and buttons. Both makers build the Arabic
 * widget with the UI kit, then hand its Text to AddEnglishTwin, which makes a hidden sibling and
 * appends it to the caller's `englishTexts`. That list is how the caller reaches the twins later.
 */
#include "content/bilingual_labels.h"

#include "profile/english_version.h"

namespace tolvan::ui {

// Position and style are copied once, here, so anything a caller changes on the Arabic label
// afterwards does not reach the twin.
Text& AddEnglishTwin(World& w, Text& arabic, const std::string& english, std::vector<ObjectRef>& englishTexts) {
  Object& src = arabic.object();
  Object& o = w.CreateObject(src.name + "En", src.parent());
  // Hidden before it has components, so authoring leaves the Arabic text showing.
  o.SetActive(false);
  // May be null: the twin then keeps its own default rect and takes only the local position and
  // scale.
  const RectTransform* from = src.GetComponent<RectTransform>();
  auto& rt = o.AddComponent<RectTransform>();
  if (from) {
    rt.anchorMin = from->anchorMin;
    rt.anchorMax = from->anchorMax;
    rt.pivot = from->pivot;
    rt.anchoredPosition = from->anchoredPosition;
    rt.sizeDelta = from->sizeDelta;
  }
  o.transform().localPosition = src.transform().localPosition;
  o.transform().localScale = src.transform().localScale;
  auto& t = o.AddComponent<Text>();
  t.text = english;
  t.fontSize = arabic.fontSize;
  t.color = arabic.color;
  t.bold = arabic.bold;
  t.align = arabic.align;
  t.raycastTarget = arabic.raycastTarget;
  o.AddComponent<EnglishVersion>().Arabic = src;
  englishTexts.emplace_back(o);
  return t;
}

BilingualText MakeBilingualLabel(World& w, const std::string& name, Object& parent, const Rect& r,
                                 const std::string& arabic, const std::string& english,
                                 std::vector<ObjectRef>& englishTexts, float size, Color c) {
  Text& ar = MakeLabel(w, name, parent, r, arabic, size, c);
  Text& en = AddEnglishTwin(w, ar, english, englishTexts);
  return {ar, en};
}

Button& MakeBilingualButton(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& arabic,
                            const std::string& english, std::vector<ObjectRef>& englishTexts,
                            std::function<void()> onClick, Color c) {
  Button& b = MakeButton(w, name, parent, r, arabic, std::move(onClick), c);
  // The label is found by its child name; without a "Text" child holding a Text, the button is
  // still returned but gains no twin.
  if (Transform* t = b.object().transform().Find("Text"))
    if (Text* label = t->object().GetComponent<Text>()) AddEnglishTwin(w, *label, english, englishTexts);
  return b;
}

}  // namespace tolvan::ui
