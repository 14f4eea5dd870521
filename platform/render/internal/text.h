#pragma once
// Text: Noto fonts through FreeType, shaped by HarfBuzz, ordered by FriBidi, so
// Arabic joins and runs right to left while English and digits run left to right.
// Glyphs are rasterised once per size into an alpha atlas, which starts a few screens
// of labels tall and grows as more are needed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/internal/gl.h"

namespace tolvan::gfx {

// One glyph placed in a text block: pixels from the block's top-left (y down), and
// its place in the atlas (0..1).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  uint32_t glyph;    // glyph id in its font (0: the font has none for the character)
  uint32_t cluster;  // index of the first character it draws, counted within its paragraph
  int font;          // 0 regular, 1 bold, 2 Arabic, 3 Arabic bold
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int lines = 0;
  bool missingGlyphs = false;  // some character had no glyph in any font (drawn as a box)
};

enum class TextAlign { Left, Center, Right };

// The glyphs' extent in a block, from its top-left (y down); empty when nothing is drawn.
struct InkBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
};
InkBox InkOf(const TextLayout& l);

// A label's text laid out in its box as it is drawn: wrapped to the box's width, centred
// in its height, at the largest size from `px` down to `minPx` whose glyphs stay inside
// the box (minPx when none does).
struct FittedText {
  const TextLayout* layout;
  int px;
  bool fits;
};

// Where the fonts are: the first directory of the list holding each file.
struct FontFiles {
  std::string regular, bold, arabic, arabicBold;
};
// Looks the fonts up in TOLVAN_FONT_DIR, then the system's Noto folders. False with a
// message naming what is missing and where it looked.
bool FindFonts(FontFiles& out, std::string& error);

class TextSystem {
 public:
  TextSystem();
  TextSystem(const TextSystem&) = delete;
  ~TextSystem();
  // Loads the fonts and creates the atlas texture (needs a current GL context when
  // `withAtlas`; layout alone needs none).
  bool Init(std::string& error, bool withAtlas = true);
  bool ready() const { return ready_; }
  // Lays out UTF-8 `text` at `px` pixels. With maxWidth > 0 lines wrap at spaces to fit
  // and align within that width; '\n' always breaks.
  const TextLayout& Layout(const std::string& text, int px, bool bold, float maxWidth, TextAlign align);
  // The label's size and layout that fit a boxW × boxH box (see FittedText); the chosen
  // size is remembered, so a label that stays the same fits once.
  FittedText Fit(const std::string& text, int px, int minPx, bool bold, float boxW, float boxH, TextAlign align);
  // The glyph atlas: its name changes when it grows (see EndFrame).
  GLuint atlas() const;
  int atlasHeight() const;  // rows; the width is fixed
  // Forgets layouts unused for a while and deletes atlases outgrown this frame.
  void EndFrame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ready_ = false;
};

}  // namespace tolvan::gfx
