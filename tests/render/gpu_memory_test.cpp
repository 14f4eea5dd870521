// What the renderer lets go of to keep its memory small, and that nothing drawn
// changes for it: shader programs deleted when idle and built again when wanted, and
// the glyph atlas grown in place.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/internal/shader_variants.h"
#include "platform/render/internal/text.h"
#include "tests/render/render_fixture.h"

namespace tolvan::gfx {
namespace {

using tolvan::testing::RenderEnv;
using namespace std::chrono_literals;

// Makes one triangle that covers the whole viewport from gl_VertexID alone, so no vertex buffer is
// needed: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3).
constexpr const char* kVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// RED and FAIL come from the defines Variant() writes. With FAIL at 1 the bare sentence stays in
// and the compile fails; otherwise RED / 255 lands in an 8-bit channel and reads back as RED, so
// 200 gives 200.
constexpr const char* kFragment = R"(
out vec4 fragColor;
#if FAIL
this line does not compile
#endif
void main() { fragColor = vec4(float(RED) / 255.0, 0.0, 0.0, 1.0); }
)";
constexpr const char* kFragmentNoFail = R"(
out vec4 fragColor;
void main() { fragColor = vec4(float(RED) / 255.0, 0.0, 0.0, 1.0); }
)";

// A small offscreen target that a program fills; the red it left.
class Canvas4 {
 public:
  Canvas4() {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    // Stays empty: a core profile draws nothing without a vertex array bound, even when the shader
    // takes no attributes.
    glGenVertexArrays(1, &vao_);
  }
  ~Canvas4() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &tex_);
  }
  int Red(const Shader& s) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, 4, 4);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Cleared to no red, so a draw that did nothing reads back as 0 and cannot pass for the colour
    // asked.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.Use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t px[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px[0];
  }

 private:
  GLuint tex_ = 0, fbo_ = 0, vao_ = 0;
};

// Time is handed to the clock through BeginFrame, so the tests step through seconds of idling
// without sleeping.
class ShaderVariantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A skip in SetUp also keeps the test body from running, so no GL call is made without a
    // context.
    if (!RenderEnv::Available(&why)) GTEST_SKIP() << why;
    caps_.es = RenderEnv::window().es();
    set_.Init(&caps_, "test", kVertex, kFragment, &clock_);
  }
  // The text is what Get is asked with: the same numbers find the same variant again, another red
  // is another program.
  static std::string Variant(int red, int fail = 0) { return Defines({{"RED", red}, {"FAIL", fail}}); }
  ShaderClock::Clock::time_point t_ = ShaderClock::Clock::time_point{} + 1h;
  GlCaps caps_;
  ShaderClock clock_;
  // Given the addresses of caps_ and clock_; declared after both, it is destroyed while they still
  // exist.
  ShaderVariants set_;
};

TEST_F(ShaderVariantsTest, AnEvictedVariantIsBuiltAgainWhenAskedAndDrawsTheSame) {
  Canvas4 canvas;
  clock_.BeginFrame(t_);
  Shader* first = set_.Get(Variant(200));
  ASSERT_NE(first, nullptr) << set_.error();
  EXPECT_EQ(canvas.Red(*first), 200);
  // Drawn with this frame: deleting whatever was last used before it keeps the program.
  EXPECT_EQ(clock_.Evict(clock_.frame()), 0);
  EXPECT_EQ(set_.Get(Variant(200)), first);
  // A new frame in which the variant has not been asked for: its last use now lies before the
  // cutoff, so the same Evict call that returned 0 returns 1.
  clock_.BeginFrame(t_ + 16ms);
  EXPECT_EQ(clock_.Evict(clock_.frame()), 1);
  EXPECT_EQ(set_.live(), 0u);
  // From here `first` must not be used. The pointers are not compared, since the rebuilt shader
  // may or may not sit at the same address; the pixels decide.
  Shader* again = set_.Get(Variant(200));
  ASSERT_NE(again, nullptr) << set_.error();
  EXPECT_EQ(canvas.Red(*again), 200);
  EXPECT_EQ(set_.size(), 1u);
}

TEST_F(ShaderVariantsTest, AFailedVariantStaysFailedThroughEvictionAndIsNotTriedAgain) {
  clock_.BeginFrame(t_);
  EXPECT_EQ(set_.Get(Variant(10, /*fail=*/1)), nullptr);
  EXPECT_NE(set_.error().find("shader test"), std::string::npos) << set_.error();
  // Were the variant compiled again, this source would now succeed.
  set_.Init(&caps_, "test", kVertex, kFragmentNoFail, &clock_);
  for (int i = 1; i <= 3; ++i) {
    clock_.BeginFrame(t_ + i * 2s);
    clock_.Evict(clock_.frame());
    EXPECT_EQ(set_.Get(Variant(10, 1)), nullptr);
  }
  // The entry itself is what remembers the failure: size() counts it, live() does not, as it holds
  // no program. It has to outlast both the second Init and the evictions.
  EXPECT_EQ(set_.size(), 1u);
  EXPECT_EQ(set_.live(), 0u);
}

TEST_F(ShaderVariantsTest, FramesDeleteOnlyProgramsIdleForLongAndKeepThoseInUse) {
  const auto start = t_;
  clock_.BeginFrame(start);
  ASSERT_NE(set_.Get(Variant(1)), nullptr) << set_.error();  // drawn with once
  Shader* steady = set_.Get(Variant(2));                     // drawn with every frame
  ASSERT_NE(steady, nullptr);
  bool gone = false;
  // Evict is not called here: BeginFrame has to do the deleting. The loop runs up to 1.5 s past
  // kIdle, which leaves room for a sweep that does not come at the very moment the time is up.
  for (auto t = start + 100ms; t < start + ShaderClock::kIdle + 1500ms; t += 100ms) {
    clock_.BeginFrame(t);
    EXPECT_EQ(set_.Get(Variant(2)), steady) << "a program drawn with every frame is never deleted";
    bool idleLongEnough = t - start >= ShaderClock::kIdle;
    if (set_.live() == 1) gone = true;
    // Checked one way: before kIdle both programs must be there, after it either count passes
    // until the loop ends and `gone` is tested.
    if (!idleLongEnough) {
      EXPECT_EQ(set_.live(), 2u) << "deleted before it was idle long enough";
    }
  }
  EXPECT_TRUE(gone) << "the idle program outlived its idle time by more than a second";
}

// The atlas's rows as bytes, read through a framebuffer.
std::vector<uint8_t> ReadAtlas(GLuint tex, int height) {
  constexpr int kWidth = 2048;
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  // Read as RGBA, the format GL ES also guarantees for such a target, then cut down to red: texel
  // (3, 1) is red[2051], taken from rgba[8204].
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  std::vector<uint8_t> red(rgba.size() / 4);
  for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
  return red;
}

TEST(GlyphAtlas, GrowsKeepingItsGlyphsAndTheOldTextureLivesOutTheFrame) {
  TOLVAN_REQUIRE_DISPLAY();
  TextSystem text;
  std::string err;
  if (!text.Init(err)) GTEST_SKIP() << err;
  const TextLayout& small = text.Layout("Tolvan", 40, false, 0, TextAlign::Left);
  ASSERT_FALSE(small.quads.empty());
  GLuint before = text.atlas();
  int h0 = text.atlasHeight();
  // A copy, because `small` refers to the layout the text system holds, whose v coordinates change
  // when the atlas grows.
  std::vector<GlyphQuad> oldQuads = small.quads;
  // Big glyphs, each a new one, until the atlas has to grow.
  std::string big;
  for (char c = 'A'; c <= 'Z' && text.atlasHeight() == h0; ++c) {
    big += c;
    text.Layout(big, 200, true, 0, TextAlign::Left);
  }
  int h1 = text.atlasHeight();
  // If Z went by without growth, the test stops here instead of comparing an atlas with itself.
  ASSERT_GT(h1, h0);
  EXPECT_NE(text.atlas(), before);
  EXPECT_TRUE(glIsTexture(before)) << "UI queued this frame still samples the old atlas";
  // Both textures must be read before EndFrame, which deletes the old one.
  std::vector<uint8_t> oldRows = ReadAtlas(before, h0), newRows = ReadAtlas(text.atlas(), h1);
  // The cached layout now points at the same texels in the taller atlas, and they hold
  // the same glyphs.
  const TextLayout& again = text.Layout("Tolvan", 40, false, 0, TextAlign::Left);
  ASSERT_EQ(again.quads.size(), oldQuads.size());
  for (size_t i = 0; i < oldQuads.size(); ++i) {
    const GlyphQuad &o = oldQuads[i], &n = again.quads[i];
    EXPECT_FLOAT_EQ(n.u0, o.u0);
    // v is a fraction of the height, so it shrinks as the atlas grows while the row stays: row 100
    // is 0.1953 of 512 and 0.0977 of 1024. The width is unchanged, so u is compared as it is.
    EXPECT_FLOAT_EQ(n.v0 * static_cast<float>(h1), o.v0 * static_cast<float>(h0));
    EXPECT_FLOAT_EQ(n.v1 * static_cast<float>(h1), o.v1 * static_cast<float>(h0));
  }
  // The small label's glyphs, texel for texel.
  size_t ink = 0, differing = 0;
  for (const GlyphQuad& q : oldQuads) {
    // Rounded, not truncated: a product of 99.9999 means texel 100.
    int x0 = static_cast<int>(std::lround(q.u0 * 2048)), x1 = static_cast<int>(std::lround(q.u1 * 2048));
    int y0 = static_cast<int>(std::lround(q.v0 * static_cast<float>(h0)));
    int y1 = static_cast<int>(std::lround(q.v1 * static_cast<float>(h0)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // One index serves both arrays, as the rows are equally wide and the new ones come after
        // the old.
        size_t i = static_cast<size_t>(y) * 2048 + static_cast<size_t>(x);
        ink += oldRows[i] != 0;
        differing += oldRows[i] != newRows[i];
      }
  }
  // Two blank areas would also show no difference; this proves that there were glyphs to compare.
  EXPECT_GT(ink, 100u);
  EXPECT_EQ(differing, 0u) << "glyphs copied into the taller atlas";
  size_t inkBelow = 0;
  // oldRows.size() is h0 * 2048, the first texel of the first added row.
  for (size_t i = oldRows.size(); i < newRows.size(); ++i) inkBelow += newRows[i] != 0;
  EXPECT_GT(inkBelow, 0u) << "the glyph that did not fit went into the new rows";
  text.EndFrame();
  EXPECT_FALSE(glIsTexture(before)) << "the outgrown atlas is deleted when the frame ends";
}

}  // namespace
}  // namespace tolvan::gfx
