// Text layout without a window: fonts found, Arabic shaped and ordered right to
// left, English and digits left to right, wrapping and alignment.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/internal/text.h"

namespace tolvan::gfx {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    text_ = new TextSystem;
    std::string err;
    if (!text_->Init(err, /*withAtlas=*/false)) why_ = err;
  }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
  }
  void SetUp() override {
    if (!why_.empty()) GTEST_SKIP() << why_;
  }
  static const TextLayout& Lay(const std::string& s, float maxWidth = 0, TextAlign a = TextAlign::Left) {
    return text_->Layout(s, 32, false, maxWidth, a);
  }
  // Clusters of the glyphs from left to right on screen.
  static std::vector<uint32_t> VisualClusters(const TextLayout& l) {
    std::vector<GlyphQuad> q = l.quads;
    std::sort(q.begin(), q.end(), [](const GlyphQuad& a, const GlyphQuad& b) { return a.x0 < b.x0; });
    std::vector<uint32_t> out;
    for (const GlyphQuad& g : q) out.push_back(g.cluster);
    return out;
  }
  static TextSystem* text_;
  static std::string why_;
};
TextSystem* TextLayoutTest::text_ = nullptr;
std::string TextLayoutTest::why_;

TEST_F(TextLayoutTest, ArabicLettersTakeTheirJoinedForms) {
  // Beh alone, then three behs in a row: initial, medial and final forms, none the isolated one.
  const TextLayout& alone = Lay("\xD8\xA8");
  ASSERT_EQ(alone.quads.size(), 1u);
  uint32_t isolated = alone.quads[0].glyph;
  const TextLayout& joined = Lay("\xD8\xA8\xD8\xA8\xD8\xA8");
  ASSERT_EQ(joined.quads.size(), 3u);
  for (const GlyphQuad& g : joined.quads) {
    EXPECT_NE(g.glyph, isolated);
    EXPECT_NE(g.glyph, 0u);
    EXPECT_EQ(g.font, 2) << "Arabic letters come from the Arabic face";
  }
  EXPECT_FALSE(joined.missingGlyphs);
}

// A neutral sign between Arabic letters that the Arabic face lacks comes from the other
// face instead of drawing as a box: the HUD's speed unit.
TEST_F(TextLayoutTest, NeutralSignsTheArabicFaceLacksComeFromTheLatinFace) {
  const TextLayout& l = Lay("\xD9\x83\xD9\x85/\xD8\xB3");  // km/h
  EXPECT_FALSE(l.missingGlyphs);
  for (const GlyphQuad& g : l.quads) EXPECT_NE(g.glyph, 0u);
}

TEST_F(TextLayoutTest, DirectionOfMixedText) {
  // "سلام" is characters 0..3; Latin and digits keep their own left-to-right order.
  const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  struct Case {
    std::string text;
    std::vector<uint32_t> visual;  // clusters, left to right
  } cases[] = {
      // Arabic alone runs right to left: its first letter is rightmost.
      {salam, {3, 2, 1, 0}},
      // An Arabic paragraph with digits: the number reads 1,2,3 left to right, and sits
      // to the left of the word that comes before it.
      {salam + " 123", {5, 6, 7, 3, 2, 1, 0}},
      // An English paragraph with an Arabic word: English first on the left.
      {"ab " + salam, {0, 1, 6, 5, 4, 3}},
  };
  for (const Case& c : cases) {
    const TextLayout& l = Lay(c.text);
    std::vector<uint32_t> v = VisualClusters(l);
    // Lam-alef may fuse into one glyph; compare only the clusters that are present.
    std::vector<uint32_t> expected;
    for (uint32_t k : c.visual)
      if (std::find(v.begin(), v.end(), k) != v.end()) expected.push_back(k);
    EXPECT_EQ(v, expected) << c.text;
    EXPECT_GE(v.size(), c.visual.size() - 1) << c.text;
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndAligns) {
  const TextLayout& one = Lay("DRIFT KING");
  EXPECT_EQ(one.lines, 1);
  float full = one.width;
  const TextLayout& wrapped = Lay("DRIFT KING", full * 0.7f, TextAlign::Left);
  EXPECT_EQ(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, full * 0.7f + 1);
  EXPECT_GT(wrapped.height, one.height * 1.5f);
  // A newline always breaks; a word longer than the width stays whole on its line.
  EXPECT_EQ(Lay("A\nB").lines, 2);
  EXPECT_EQ(Lay("UNBREAKABLE", 10).lines, 1);

  float box = full * 2;
  auto leftEdge = [](const TextLayout& l) {
    float m = 1e9f;
    for (const GlyphQuad& g : l.quads) m = std::min(m, g.x0);
    return m;
  };
  float left = leftEdge(Lay("DRIFT KING", box, TextAlign::Left));
  float centre = leftEdge(Lay("DRIFT KING", box, TextAlign::Center));
  float right = leftEdge(Lay("DRIFT KING", box, TextAlign::Right));
  EXPECT_NEAR(centre - left, (box - full) / 2, 2);
  EXPECT_NEAR(right - left, box - full, 2);
}

TEST_F(TextLayoutTest, EmptyAndInvalidInputLayOutNothingAndDoNotCrash) {
  EXPECT_TRUE(Lay("").quads.empty());
  EXPECT_TRUE(text_->Layout("abc", 0, false, 0, TextAlign::Left).quads.empty());
  // Broken UTF-8 (a lone continuation byte, a truncated sequence) still lays out.
  const TextLayout& bad =
      Lay(std::string("a\x80"
                      "b\xE2\x82",
                      5));
  EXPECT_GE(bad.quads.size(), 2u);
}

}  // namespace
}  // namespace tolvan::gfx
