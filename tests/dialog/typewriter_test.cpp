// The dialog bar and the story text on the game's clock: one character a step,
// halted while paused, slowed by the time scale, never half a letter, and a new line
// never mixing with the one it replaces.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "dialog/text_delay.h"
#include "dialog/text_type_writing_effect.h"
#include "dialog/utf8_letters.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::string kTavo = "MR.TAVO : HEY DUDE !";
const std::string kArabic = "مستر تافو : أهلاً يا صديقي!";

// A dialog bar as a scene authors it: label and continue control beside it, inactive
// until it is switched on.
struct Bar {
  World w;
  Object* root = nullptr;
  Object* cont = nullptr;
  Text* label = nullptr;
  TextDelay* dlg = nullptr;

  explicit Bar(std::vector<std::string> lines, float pause = 0.00005f) {
    w.log().SetSink([](const std::string&) {});
    root = &w.CreateObject("DialogBar");
    root->SetActive(false);
    label = &w.CreateObject("DlgBar_Text", root).AddComponent<Text>();
    label->text = "authored";
    cont = &w.CreateObject("continuebtn", root);
    cont->SetActive(false);
    dlg = &root->AddComponent<TextDelay>();
    dlg->DlgBar_Text = Ref<Text>(label);
    dlg->continuebtn = *cont;
    dlg->message = std::move(lines);
    dlg->TimePause = pause;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  bool continueShown() const { return cont->activeSelf(); }
};

std::string FirstCharacters(const std::string& s, size_t n) {
  std::string out;
  auto cs = SplitCharacters(s);
  for (size_t i = 0; i < n && i < cs.size(); ++i) out += cs[i];
  return out;
}

TEST(TextDelay, TypesOneCharacterAFrameAndShowsContinueOneStepAfterTheLast) {
  Bar b({kTavo});
  b.root->SetActive(true);  // enabling the bar starts its first line
  for (size_t step = 1; step <= kTavo.size(); ++step) {
    EXPECT_EQ(b.label->text, kTavo.substr(0, step)) << "step " << step;
    EXPECT_FALSE(b.continueShown()) << "step " << step;
    b.Frames(1);
  }
  EXPECT_EQ(b.label->text, kTavo);
  EXPECT_TRUE(b.continueShown());  // the 21st step
  EXPECT_TRUE(b.w.log().Contains("Call"));
}

TEST(TextDelay, EmptyLineShowsContinueAtOnceWithAnEmptyLabel) {
  Bar b({""});
  b.root->SetActive(true);
  EXPECT_TRUE(b.continueShown());
  EXPECT_EQ(b.label->text, "");
}

// The pause between characters is game time: the time scale stretches it and 0 stops it.
TEST(TextDelay, WaitsOnScaledGameTime) {
  struct Case {
    float scale;
    int frames;
    size_t shown;
  } cases[] = {
      {1.0f, 30, 6},   // 0.1 s a character: the first at once, then one every 6 frames
      {0.5f, 30, 3},   // half speed
      {0.1f, 60, 2},   // slow motion: one every second of real time
      {0.0f, 600, 1},  // paused: only what was typed on enabling
  };
  for (const Case& c : cases) {
    Bar b({kTavo}, 0.1f);
    b.w.time().timeScale = c.scale;
    b.root->SetActive(true);
    b.Frames(c.frames);
    EXPECT_EQ(b.label->text, kTavo.substr(0, c.shown)) << "time scale " << c.scale;
  }
}

TEST(TextDelay, PausedBarResumesWhereItStopped) {
  Bar b({kTavo});
  b.root->SetActive(true);
  b.Frames(4);
  b.w.time().timeScale = 0;
  b.Frames(100);
  EXPECT_EQ(b.label->text, kTavo.substr(0, 5));
  EXPECT_FALSE(b.continueShown());
  b.w.time().timeScale = 1;
  b.Frames(20);
  EXPECT_EQ(b.label->text, kTavo);
  EXPECT_TRUE(b.continueShown());
}

TEST(TextDelay, NewLineWhileTypingStopsTheEarlierOne) {
  const std::string second = "MR.TAVO : SLIDE!";
  Bar b({kTavo, second});
  b.root->SetActive(true);
  b.Frames(5);
  b.dlg->ShowDlgBar(1);
  for (size_t step = 1; step <= second.size(); ++step) {
    // Only the new line's characters, in order: nothing of the first routine.
    ASSERT_EQ(b.label->text, second.substr(0, step)) << "step " << step;
    b.Frames(1);
  }
  b.Frames(30);
  EXPECT_EQ(b.label->text, second);
  EXPECT_EQ(b.dlg->Complete_Text, second);
  EXPECT_TRUE(b.continueShown());
  EXPECT_EQ(b.w.log().Count("Call"), 2u);
}

TEST(TextDelay, NewLineHidesTheContinueControlUntilItIsTyped) {
  Bar b({kTavo, "NEXT"});
  b.root->SetActive(true);
  b.Frames(30);
  ASSERT_TRUE(b.continueShown());
  b.dlg->ShowDlgBar(1);
  EXPECT_FALSE(b.continueShown());
  EXPECT_EQ(b.label->text, "N");
  b.Frames(4);
  EXPECT_TRUE(b.continueShown());
}

TEST(TextDelay, ReenablingTheBarStartsAgainFromTheFirstLine) {
  Bar b({kTavo, "NEXT"});
  b.root->SetActive(true);
  b.Frames(30);
  b.dlg->ShowDlgBar(1);
  b.Frames(30);
  b.root->SetActive(false);
  b.root->SetActive(true);
  EXPECT_EQ(b.dlg->currentLine(), 0);
  EXPECT_EQ(b.label->text, "M");
  EXPECT_FALSE(b.continueShown());
}

// Arabic letters are two bytes each: every step shows whole letters, one more each frame.
TEST(TextDelay, StepsThroughArabicByLetter) {
  Bar b({kArabic});
  b.root->SetActive(true);
  const size_t letters = SplitCharacters(kArabic).size();
  ASSERT_LT(letters, kArabic.size());
  for (size_t step = 1; step <= letters; ++step) {
    ASSERT_EQ(b.label->text, FirstCharacters(kArabic, step)) << "step " << step;
    ASSERT_FALSE(b.continueShown());
    b.Frames(1);
  }
  EXPECT_EQ(b.label->text, kArabic);
  EXPECT_TRUE(b.continueShown());
  EXPECT_EQ(b.dlg->CharText.size(), letters);
}

TEST(TextDelay, IndexOutsideTheLinesShowsNothingAndIsLogged) {
  for (int num : {-1, 2, INT_MAX, INT_MIN}) {
    Bar b({kTavo, "NEXT"});
    b.root->SetActive(true);
    b.Frames(3);  // mid-line
    b.dlg->ShowDlgBar(num);
    b.Frames(40);
    EXPECT_EQ(b.label->text, "") << num;
    EXPECT_FALSE(b.continueShown()) << num;
    EXPECT_EQ(b.dlg->currentLine(), -1) << num;
    EXPECT_TRUE(b.w.log().Contains("error: TextDelay: no line " + std::to_string(num) + " among 2")) << num;
  }
}

TEST(TextDelay, BarWithNoLinesShowsNothing) {
  Bar b({});
  b.root->SetActive(true);
  b.Frames(5);
  EXPECT_EQ(b.label->text, "");
  EXPECT_FALSE(b.continueShown());
  EXPECT_EQ(b.dlg->messege2, "MR.TAVO : HEY DUDE !");
}

// A story label as a screen authors it: the text set, then the effect added.
struct Story {
  World w;
  Text* label = nullptr;
  Object* ok = nullptr;
  TextTypeWritingEffect* fx = nullptr;
  explicit Story(const std::string& text) {
    w.log().SetSink([](const std::string&) {});
    ok = &w.CreateObject("Ok");
    ok->SetActive(false);
    Object& o = w.CreateObject("Story");
    o.SetActive(false);
    label = &o.AddComponent<Text>();
    label->text = text;
    fx = &o.AddComponent<TextTypeWritingEffect>();
    fx->Ok = *ok;
    o.SetActive(true);
  }
  // Frames until `seconds` of game time have passed since creation.
  void Until(double seconds) {
    while (w.time().time + 1e-6 < seconds) w.Frame(kDt);
  }
};

TEST(TextTypeWritingEffect, TypesTenCharactersInNineTenthsOfASecondAndShowsOkAtThree) {
  Story s("0123456789");
  EXPECT_EQ(s.fx->story, "0123456789");
  EXPECT_EQ(s.label->text, "0");  // the first character at once
  s.Until(0.85);
  EXPECT_EQ(s.label->text, "012345678");
  s.Until(0.9);
  EXPECT_EQ(s.label->text, "0123456789");
  s.Until(2.95);
  EXPECT_FALSE(s.ok->activeSelf());
  s.Until(3.0);
  EXPECT_TRUE(s.ok->activeSelf());
}

TEST(TextTypeWritingEffect, OkComesAtThreeSecondsWhileALongStoryStillTypes) {
  Story s(std::string(50, 'x'));
  s.Until(3.0);
  EXPECT_TRUE(s.ok->activeSelf());
  EXPECT_EQ(s.label->text.size(), 31u);
  EXPECT_FALSE(s.fx->typed());
}

TEST(TextTypeWritingEffect, HaltsWhilePausedAndStepsArabicByLetter) {
  Story s(kArabic);
  s.w.time().timeScale = 0;
  for (int i = 0; i < 600; ++i) s.w.Frame(kDt);
  EXPECT_EQ(s.label->text, FirstCharacters(kArabic, 1));
  EXPECT_FALSE(s.ok->activeSelf());
  s.w.time().timeScale = 0.5f;
  s.Until(0.5);  // one second of real time at half speed
  EXPECT_EQ(s.label->text, FirstCharacters(kArabic, 6));
  s.Until(5);
  EXPECT_EQ(s.label->text, kArabic);
  EXPECT_TRUE(s.ok->activeSelf());
}

TEST(SplitCharacters, KeepsEachCharacterWholeAndLosesNoByte) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"مر", {"م", "ر"}},
      {"é€😀", {"é", "€", "😀"}},
      {"a\x80z", {"a", "\x80", "z"}},                          // a stray continuation byte
      {"\xD9", {"\xD9"}},                                      // a letter cut short at the end
      {"\xE2\x82z", {"\xE2", "\x82", "z"}},                    // cut short before another character
      {"\xC0\xAF", {"\xC0", "\xAF"}},                          // overlong
      {"\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},              // a surrogate
      {"\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCharacters(c.text), c.parts) << c.text;
    std::string joined;
    for (const auto& p : SplitCharacters(c.text)) joined += p;
    EXPECT_EQ(joined, c.text);
  }
}

}  // namespace
}  // namespace tolvan
