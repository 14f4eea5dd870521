// Smoke tests of the UI picture: labels, Arabic text, fill amounts, pictures and
// the pressed and disabled looks of controls, checked on pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/ui.h"
#include "platform/runtime/ui_layout.h"
#include "tests/render/render_fixture.h"

namespace tolvan {
namespace {

using testing::Near;
using testing::RenderEnv;
using testing::Shot;

// A screen-space canvas whose reference pixels are the window's pixels.
struct UiStage {
  World w;
  Object* canvas;
  UiStage() {
    canvas = &w.CreateObject("Canvas");
    auto& c = canvas->AddComponent<Canvas>();
    ScreenInfo s = RenderEnv::window().screen();
    c.referenceResolution = {static_cast<float>(s.width), static_cast<float>(s.height)};
  }
  // An element centred at (x, y) from the bottom-left, w × h.
  Object& Element(const char* name, float x, float y, float w, float h, Object* parent = nullptr) {
    Object& o = this->w.CreateObject(name, parent ? parent : canvas);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return o;
  }
  Text& Label(const char* name, const std::string& text, float x, float y, float w, float h, float size = 40) {
    auto& t = Element(name, x, y, w, h).AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    return t;
  }
};

// Pixel box of an element rect in a shot (top-left origin), shrunk by `inset`.
struct Box {
  int x0, y0, x1, y1;
};
Box BoxOf(float cx, float cy, float w, float h, const Shot& s, int inset = 0) {
  int x0 = static_cast<int>(cx - w / 2) + inset, x1 = static_cast<int>(cx + w / 2) - inset;
  int y0 = s.height - static_cast<int>(cy + h / 2) + inset, y1 = s.height - static_cast<int>(cy - h / 2) - inset;
  return {x0, y0, x1, y1};
}
bool Bright(Shot::Px p) { return p.r + p.g + p.b > 300; }
int CountBright(const Shot& s, Box b) { return s.Count(b.x0, b.y0, b.x1, b.y1, Bright); }

TEST(UiRender, LabelInkStandsInsideItsRectangle) {
  TOLVAN_REQUIRE_DISPLAY();
  UiStage st;
  st.Label("Score", "SCORE 12345", 200, 250, 300, 80);
  Shot s = RenderEnv::Draw(st.w);
  int inside = CountBright(s, BoxOf(200, 250, 300, 80, s));
  int all = CountBright(s, {0, 0, s.width, s.height});
  EXPECT_GT(inside, 400);
  EXPECT_EQ(all, inside) << "no ink outside the label's rectangle";
  // Hiding the label's object takes its ink away.
  st.w.Find("Score")->SetActive(false);
  EXPECT_EQ(CountBright(RenderEnv::Draw(st.w), {0, 0, s.width, s.height}), 0);
  if (HasFailure()) s.Save("label");
}

// Ink columns: how many separate runs of inked columns a row band holds.
int InkRuns(const Shot& s, Box b) {
  int runs = 0;
  bool in = false;
  for (int x = b.x0; x < b.x1; ++x) {
    bool ink = s.Count(x, b.y0, x + 1, b.y1, Bright) > 0;
    if (ink && !in) ++runs;
    in = ink;
  }
  return runs;
}

TEST(UiRender, ArabicIsShapedGlyphsNotBoxes) {
  TOLVAN_REQUIRE_DISPLAY();
  // "جرب هذي اللعبة": three words of joined letters.
  const std::string arabic =
      "\xD8\xAC\xD8\xB1\xD8\xA8 \xD9\x87\xD8\xB0\xD9\x8A \xD8\xA7\xD9\x84\xD9\x84\xD8\xB9\xD8\xA8\xD8\xA9";
  // The same letters kept apart by zero-width non-joiners, and characters no font has.
  std::string apart;
  for (size_t i = 0; i < arabic.size();) {
    size_t n = (static_cast<unsigned char>(arabic[i]) & 0xE0) == 0xC0 ? 2 : 1;
    apart += arabic.substr(i, n);
    if (n == 2) apart += "\xE2\x80\x8C";
    i += n;
  }
  std::string tofu;
  for (int i = 0; i < 12; ++i) tofu += "\xEE\x80\x80";  // U+E000, private use
  Shot shots[3];
  const std::string* texts[3] = {&arabic, &apart, &tofu};
  for (int i = 0; i < 3; ++i) {
    UiStage st;
    st.Label("Line", *texts[i], 320, 180, 600, 120, 48);
    shots[i] = RenderEnv::Draw(st.w);
  }
  Box band = BoxOf(320, 180, 600, 120, shots[0]);
  int ink = CountBright(shots[0], band);
  EXPECT_GT(ink, 800);
  // Joining changes the picture: shaping took place.
  EXPECT_GT(shots[0].Difference(shots[1]), 0.5);
  // Glyphs, not missing-glyph boxes.
  EXPECT_GT(shots[0].Difference(shots[2]), 0.5);
  // Joined words are few runs of ink (letters linked); kept apart they are many.
  int joined = InkRuns(shots[0], band), separate = InkRuns(shots[1], band);
  EXPECT_LE(joined, 8);
  EXPECT_GT(separate, joined + 2);
  if (HasFailure()) {
    shots[0].Save("joined");
    shots[1].Save("apart");
    shots[2].Save("tofu");
  }
}

TEST(UiRender, FillAmountShowsThatShareOfTheImage) {
  TOLVAN_REQUIRE_DISPLAY();
  using F = Image::FillMethod;
  // Quarters of a 200×200 image at (320, 180): top-left, top-right, bottom-left, bottom-right.
  struct Case {
    F method;
    float amount;
    bool fromEnd;
    bool lit[4];
  } cases[] = {
      {F::Horizontal, 1.0f, false, {true, true, true, true}},
      {F::Horizontal, 0.0f, false, {false, false, false, false}},
      {F::Horizontal, 0.5f, false, {true, false, true, false}},
      {F::Horizontal, 0.5f, true, {false, true, false, true}},
      {F::Vertical, 0.5f, false, {false, false, true, true}},
      {F::Radial360, 0.25f, false, {false, true, false, false}},  // clockwise from the top
      {F::Radial360, 0.75f, false, {false, true, true, true}},
      {F::Radial360, 1.0f, false, {true, true, true, true}},
      {F::Radial360, 0.0f, false, {false, false, false, false}},
      {F::None, 0.0f, false, {true, true, true, true}},  // no fill method: always whole
  };
  for (const Case& c : cases) {
    UiStage st;
    auto& img = st.Element("Bar", 320, 180, 200, 200).AddComponent<Image>();
    img.fillMethod = c.method;
    img.fillAmount = c.amount;
    img.fillFromEnd = c.fromEnd;
    Shot s = RenderEnv::Draw(st.w);
    const int qx[4] = {270, 370, 270, 370}, qy[4] = {130, 130, 230, 230};  // quarter centres, top-left origin
    for (int q = 0; q < 4; ++q) {
      // Sample a small patch away from the fill edge.
      int n = s.Count(qx[q] - 20, qy[q] - 20, qx[q] + 20, qy[q] + 20, Bright);
      EXPECT_EQ(n > 800, c.lit[q]) << "method " << static_cast<int>(c.method) << " amount " << c.amount << " quarter "
                                   << q << " bright " << n;
    }
  }
}

TEST(UiRender, PictureIsDrawnUprightAndFollowsItsVersion) {
  TOLVAN_REQUIRE_DISPLAY();
  UiStage st;
  auto pic = std::make_shared<Picture>();
  pic->width = pic->height = 2;
  // Rows from the top: red, green / blue, white.
  pic->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto& img = st.Element("Pic", 320, 180, 200, 200).AddComponent<Image>();
  img.picture = pic;
  Shot s = RenderEnv::Draw(st.w);
  EXPECT_TRUE(Near(s.at(240, 100), 255, 0, 0, 40));
  EXPECT_TRUE(Near(s.at(400, 100), 0, 255, 0, 40));
  EXPECT_TRUE(Near(s.at(240, 260), 0, 0, 255, 40));
  EXPECT_TRUE(Near(s.at(400, 260), 255, 255, 255, 40));
  // New pixels (a finished download) show once the version moves.
  pic->rgba.assign(16, 255);
  ++pic->version;
  Shot after = RenderEnv::Draw(st.w);
  EXPECT_TRUE(Near(after.at(240, 100), 255, 255, 255, 40));
  if (HasFailure()) s.Save("picture");
}

// Plain panels carry no texture, so labels laid on them do not split the UI into a draw
// per switch between the panel and the glyphs; a picture still needs its own. The
// panels keep their colour and the labels their ink.
TEST(UiRender, PlainPanelsAndTheirLabelsShareOneDraw) {
  TOLVAN_REQUIRE_DISPLAY();
  UiStage st;
  for (int i = 0; i < 3; ++i) {
    const float y = 80 + 110 * static_cast<float>(i);
    st.Element(("Panel" + std::to_string(i)).c_str(), 200, y, 300, 90).AddComponent<Image>().color = {0, 0, 0.8f, 1};
    st.Label(("Label" + std::to_string(i)).c_str(), "GO", 200, y, 300, 90);
  }
  Shot s = RenderEnv::Draw(st.w);
  const int panelsAndLabels = RenderEnv::renderer().stats().drawCalls;
  EXPECT_EQ(panelsAndLabels, 1);
  for (int i = 0; i < 3; ++i) {
    const float y = 80 + 110 * static_cast<float>(i);
    EXPECT_TRUE(Near(s.at(60, s.height - static_cast<int>(y)), 0, 0, 204, 8)) << "panel " << i;
    EXPECT_GT(CountBright(s, BoxOf(200, y, 300, 90, s)), 100) << "label " << i;
  }
  auto pic = std::make_shared<Picture>();
  pic->width = pic->height = 1;
  pic->rgba = {255, 0, 0, 255};
  st.Element("Pic", 500, 300, 60, 60).AddComponent<Image>().picture = pic;
  Shot withPicture = RenderEnv::Draw(st.w);
  EXPECT_EQ(RenderEnv::renderer().stats().drawCalls, 2) << "the picture, then the rest";
  EXPECT_TRUE(Near(withPicture.at(500, withPicture.height - 300), 255, 0, 0, 8));
  if (HasFailure()) s.Save("panels_and_labels");
}

TEST(UiRender, ButtonLooksNormalPressedAndDisabled) {
  TOLVAN_REQUIRE_DISPLAY();
  UiStage st;
  Object& b = st.Element("PlayButton", 320, 180, 240, 90);
  b.AddComponent<Image>().color = {1.0f, 0.6f, 0.1f, 1};
  auto& button = b.AddComponent<Button>();
  auto centre = [&] {
    Shot s = RenderEnv::Draw(st.w);
    return s.at(320, 180);
  };
  Shot::Px normal = centre();
  button.OnPointerDown();
  Shot::Px pressed = centre();
  button.OnPointerUp();
  button.interactable = false;
  Shot::Px disabled = centre();
  EXPECT_GT(normal.r, 230);
  EXPECT_LT(pressed.r + pressed.g, normal.r + normal.g - 40) << "pressed is darker";
  // Disabled: faded toward the dark background.
  EXPECT_LT(disabled.r, normal.r - 60);
  EXPECT_NE(disabled.r, pressed.r);
}

// Game controls (pedals, steering) are Selectables: held, they sink in, darker and a
// little smaller, so a thumb or a key sees its press land.
TEST(UiRender, HeldControlSinksInDarkerAndSmaller) {
  TOLVAN_REQUIRE_DISPLAY();
  struct KeyHeld : Selectable {
    bool held = false;
    bool looksPressed() const override { return held || pressed(); }
  };
  UiStage st;
  Object& b = st.Element("GasButton", 320, 180, 200, 200);
  b.AddComponent<Image>().color = {1.0f, 0.5f, 0.15f, 1};
  auto& pedal = b.AddComponent<KeyHeld>();
  Shot normal = RenderEnv::Draw(st.w);
  pedal.held = true;
  Shot held = RenderEnv::Draw(st.w);
  pedal.held = false;
  pedal.OnPointerDown();
  Shot touched = RenderEnv::Draw(st.w);
  // Just inside the resting edge: covered at rest, background once sunk in.
  Shot::Px edgeRest = normal.at(320 - 97, 180), edgeHeld = held.at(320 - 97, 180);
  EXPECT_GT(edgeRest.r, 200);
  EXPECT_LT(edgeHeld.r, 100);
  EXPECT_LT(held.at(320, 180).r, normal.at(320, 180).r - 40) << "darker while held";
  EXPECT_EQ(touched.at(320, 180).r, held.at(320, 180).r) << "a finger and a key look the same";
  if (HasFailure()) held.Save("held");
}

TEST(UiRender, SliderAndToggleShowTheirState) {
  TOLVAN_REQUIRE_DISPLAY();
  UiStage st;
  auto& slider = st.Element("SuspensionSlider", 320, 250, 400, 40).AddComponent<Slider>();
  auto& toggle = st.Element("SettingsToggleEffects", 320, 100, 120, 60).AddComponent<Toggle>();
  slider.SetValueWithoutNotify(0.1f);
  Shot low = RenderEnv::Draw(st.w);
  slider.SetValueWithoutNotify(0.9f);
  toggle.SetIsOnWithoutNotify(true);
  Shot high = RenderEnv::Draw(st.w);
  // The accent fill reaches further along the track.
  auto orange = [](Shot::Px p) { return p.r > 200 && p.g > 100 && p.g < 200 && p.b < 80; };
  int before = low.Count(120, 100, 520, 120, orange), after = high.Count(120, 100, 520, 120, orange);
  EXPECT_GT(after, before * 3);
  // The switch's knob moves to the right when on.
  auto white = [](Shot::Px p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  EXPECT_GT(low.Count(265, 245, 320, 275, white), high.Count(265, 245, 320, 275, white));
  EXPECT_LT(low.Count(320, 245, 375, 275, white), high.Count(320, 245, 375, 275, white));
  if (HasFailure()) {
    low.Save("low");
    high.Save("high");
  }
}

}  // namespace
}  // namespace tolvan
