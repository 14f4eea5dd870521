/*
 * Turns UTF-8 strings into positioned glyph quads that sample one shared coverage atlas. Layout
 * decodes a string and splits it at newlines; each paragraph then gets its bidi levels, fonts,
 * line breaks and HarfBuzz shaping, and its glyph bitmaps go into the atlas on first use. Fit
 * repeats Layout at falling sizes until the ink lies inside a box. Layouts, glyph slots and fitted
 * sizes are cached between frames, and cached quads hold atlas coordinates, so a change to the
 * atlas must rescale or drop them. Init has to succeed first, and pointers or references to
 * layouts must not be kept past EndFrame. TextMeter takes the same path without a texture.
 */
#include "platform/render/internal/text.h"

#include <ft2build.h>

#include "platform/render/text_measure.h"
#include "platform/runtime/world.h"
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace tolvan::gfx {

namespace {

constexpr int kAtlasSize = 2048;        // the atlas's width, and the height it may grow to
constexpr int kAtlasFirstHeight = 256;  // a few screens of labels; doubled when full
constexpr int kMaxPx = 256;             // larger sizes are drawn at this size and scaled

bool FileExists(const std::string& p) { return std::ifstream(p).good(); }

// Name order outranks directory order: the first name is tried in each directory before the second
// name is looked at. An empty result means none was found.
std::string FindOne(const std::vector<std::string>& dirs, const std::vector<std::string>& names) {
  for (const auto& n : names)
    for (const auto& d : dirs)
      if (FileExists(d + "/" + n)) return d + "/" + n;
  return {};
}

// Input that is not a complete sequence becomes U+FFFD and moves on by one byte, so decoding
// always advances. The bytes E2 82 at the end of a string give two U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      // For example C3 A9: (0x03 << 6) | 0x29 = 0xE9.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      n = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      n = 4;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool IsArabic(uint32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Digits (0x30 to 0x39) are left out of the ranges, so they choose their own font through FontFor,
// while spaces and ASCII punctuation follow the text beside them. The joiners U+200C and U+200D
// are included so that they don't split a word into two font runs.
bool IsNeutral(uint32_t c) {
  return c == ' ' || c == '\t' || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E) || c == 0xA0 || c == 0x200C || c == 0x200D;
}

struct Font {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  float upem = 1000;
  float ascender = 0, descender = 0;  // font units
};

struct GlyphKey {
  int font;
  uint32_t glyph;
  // The size rasterised, at most kMaxPx, not the size asked for.
  int px;
  bool operator==(const GlyphKey& o) const { return font == o.font && glyph == o.glyph && px == o.px; }
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    return (static_cast<size_t>(k.glyph) * 31 + static_cast<size_t>(k.px)) * 7 + static_cast<size_t>(k.font);
  }
};
struct AtlasGlyph {
  int x = 0, y = 0, w = 0, h = 0;  // in the atlas
  int left = 0, top = 0;           // bitmap offset from the pen, FreeType's bearing
  // Set on the first attempt, even if nothing reached the atlas; a zero w or h is what tells
  // callers there is nothing to draw.
  bool placed = false;
};

struct ShapedGlyph {
  uint32_t glyph;
  // Index of a code point in the whole paragraph, not in the run or line.
  uint32_t cluster;
  float advance, dx, dy;  // pixels
  int font;
};

}  // namespace

bool FindFonts(FontFiles& out, std::string& error) {
  std::vector<std::string> dirs;
  // Searched first, so it wins for a given file name, but a preferred name in a later directory
  // still beats a fallback name here.
  if (const char* env = std::getenv("TOLVAN_FONT_DIR")) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto", "/usr/share/fonts/opentype/noto",
                        "/usr/local/share/fonts", "/usr/share/fonts/truetype/dejavu"})
    dirs.emplace_back(d);
  out.regular = FindOne(dirs, {"NotoSans-Regular.ttf", "NotoSansUI-Regular.ttf", "DejaVuSans.ttf"});
  out.bold = FindOne(dirs, {"NotoSans-Bold.ttf", "NotoSansUI-Bold.ttf", "DejaVuSans-Bold.ttf"});
  out.arabic =
      FindOne(dirs, {"NotoNaskhArabic-Regular.ttf", "NotoNaskhArabicUI-Regular.ttf", "NotoKufiArabic-Regular.ttf"});
  out.arabicBold = FindOne(dirs, {"NotoNaskhArabic-Bold.ttf", "NotoNaskhArabicUI-Bold.ttf", "NotoKufiArabic-Bold.ttf"});
  // Bold faces are optional and fall back to the regular weight. With the check below, success
  // means that all four paths are filled, which Init relies on when it loads them.
  if (out.bold.empty()) out.bold = out.regular;
  if (out.arabicBold.empty()) out.arabicBold = out.arabic;
  if (out.regular.empty() || out.arabic.empty()) {
    std::string where;
    for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d;
    error = std::string("text: no ") + (out.regular.empty() ? "NotoSans-Regular.ttf" : "NotoNaskhArabic-Regular.ttf") +
            " in " + where + " (install the fonts-noto-core package, or set TOLVAN_FONT_DIR)";
    return false;
  }
  return true;
}

struct TextSystem::Impl {
  FT_Library lib = nullptr;
  Font fonts[4];  // regular, bold, arabic, arabic bold
  std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;
  // Glyphs are packed in rows: shelfX and shelfY are the next free corner and shelfH is the
  // tallest glyph in the row. Starting at 1 and stepping by size + 1 leaves a texel between
  // glyphs, so linear filtering doesn't pick up a neighbour.
  int shelfX = 1, shelfY = 1, shelfH = 0;
  bool atlasFull = false;
  GLuint tex = 0;
  int atlasH = kAtlasFirstHeight;
  // Atlases replaced by a taller one this frame: UI already queued still draws from them.
  std::vector<GLuint> retired;
  struct Cached {
    TextLayout layout;
    // Value of `frame` at the last request; EndFrame uses it to find layouts that have gone out of
    // use.
    uint64_t lastFrame = 0;
  };
  std::unordered_map<std::string, Cached> layouts;
  std::unordered_map<std::string, int> fitted;  // label and box -> the size that fits
  uint64_t frame = 0;

  // Needs the GL context current if there is an atlas; without one, no GL call is made. Faces go
  // before the library, because FT_Done_FreeType would free them itself and leave the handles
  // dangling.
  ~Impl() {
    if (tex) glDeleteTextures(1, &tex);
    if (!retired.empty()) glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
    for (Font& f : fonts) {
      if (f.hb) hb_font_destroy(f.hb);
      if (f.ft) FT_Done_Face(f.ft);
    }
    if (lib) FT_Done_FreeType(lib);
  }

  // Each file is opened twice: by FreeType for bitmaps and character lookup, and by HarfBuzz for
  // shaping. Both must use the same file, as glyph indices from one are passed to the other.
  bool Load(Font& f, const std::string& path, std::string& error) {
    if (FT_New_Face(lib, path.c_str(), 0, &f.ft)) {
      error = "text: cannot open font " + path;
      return false;
    }
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    f.hb = hb_font_create(face);
    f.upem = static_cast<float>(hb_face_get_upem(face));
    // With the scale equal to the units per em, HarfBuzz reports positions in font units, and
    // ShapeLine multiplies by px / upem. With 1000 units and 20 px, an advance of 500 becomes 10
    // pixels.
    hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
    // The font holds its own reference to the face, and the face to the blob, so only the local
    // references end here.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    f.ascender = static_cast<float>(f.ft->ascender);
    f.descender = static_cast<float>(f.ft->descender);
    return true;
  }

  // Which font draws a character: Arabic letters the Naskh face, the rest the Latin
  // face, unless only the other one has it.
  int FontFor(uint32_t c, bool bold) const {
    int latin = bold ? 1 : 0, arabic = bold ? 3 : 2;
    bool wantArabic = IsArabic(c);
    int first = wantArabic ? arabic : latin, second = wantArabic ? latin : arabic;
    if (FT_Get_Char_Index(fonts[first].ft, c)) return first;
    if (FT_Get_Char_Index(fonts[second].ft, c)) return second;
    // Neither face has the character: the preferred one then normally shapes it to glyph 0, which
    // LayoutParagraph reports as missingGlyphs.
    return first;
  }

  // Returns the glyph's slot, rendering and packing it on the first request. The reference
  // survives later insertions, since unordered_map doesn't move its elements, and ends when
  // EndFrame clears the glyphs.
  const AtlasGlyph& Raster(int font, uint32_t glyph, int px) {
    AtlasGlyph& g = glyphs[GlyphKey{font, glyph, px}];
    if (g.placed) return g;
    // Marked before rendering so that blank glyphs such as spaces, and ones that fail to load, are
    // not rendered again at every use.
    g.placed = true;
    FT_Face f = fonts[font].ft;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return g;
    const FT_Bitmap& bm = f->glyph->bitmap;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    if (g.w == 0 || g.h == 0) return g;
    // For example, at shelfX 2018 a glyph 30 wide would need 2049 columns, so it opens a new row
    // below the tallest glyph of this one.
    if (shelfX + g.w + 1 > kAtlasSize) {
      shelfX = 1;
      shelfY += shelfH + 1;
      shelfH = 0;
    }
    if (shelfY + g.h + 1 > kAtlasSize) {
      atlasFull = true;  // cleared at the end of the frame; this glyph is skipped until then
      // A zero size makes LayoutParagraph add no quad, while the pen still moves by the advance:
      // the line keeps its width and shows a gap.
      g.w = g.h = 0;
      return g;
    }
    // Must come before the upload, since growing replaces `tex`. With atlasH 256, a glyph 20 tall
    // at shelfY 240 needs 261 rows, and the atlas becomes 512 tall.
    if (shelfY + g.h + 1 > atlasH) Grow(shelfY + g.h + 1);
    g.x = shelfX;
    g.y = shelfY;
    shelfX += g.w + 1;
    shelfH = std::max(shelfH, g.h);
    // Without a texture only the upload is left out; packing goes on, so measured layouts are
    // built the same way as drawn ones.
    if (tex) {
      // Rows are repacked without padding because the bitmap's pitch can be larger than its width.
      std::vector<uint8_t> rows(static_cast<size_t>(g.w * g.h));
      for (int y = 0; y < g.h; ++y)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.w, rows.begin() + y * g.w);
      glBindTexture(GL_TEXTURE_2D, tex);
      // The default alignment of 4 would misread rows whose width is not a multiple of four.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    }
    return g;
  }

  // A cleared atlas texture kAtlasSize wide, `h` tall; rows from `from` on are zeroed
  // (those above are about to be copied in).
  static GLuint NewAtlas(int h, int from) {
    // The new texture is left bound to GL_TEXTURE_2D, and Grow relies on that for its copy.
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture storage made from a null pointer has undefined contents. Zeroing it in strips needs
    // a buffer of 2048 * 64 bytes (128 KB) rather than one as big as the atlas; the last strip is
    // cut to the rows left.
    constexpr int kStrip = 64;
    std::vector<uint8_t> zero(static_cast<size_t>(kAtlasSize) * kStrip, 0);
    for (int y = from; y < h; y += kStrip)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kAtlasSize, std::min(kStrip, h - y), GL_RED, GL_UNSIGNED_BYTE,
                      zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
  }

  // Makes the atlas at least `rows` tall (doubling), glyphs staying where they are. The
  // cached layouts' v coordinates are rescaled to the new height; a new texture name
  // keeps UI queued with the old coordinates drawing from the old texture.
  void Grow(int rows) {
    // For example, 600 rows wanted from a height of 256 gives 512, then 1024.
    int h = atlasH;
    while (h < rows && h < kAtlasSize) h *= 2;
    h = std::min(h, kAtlasSize);
    if (h == atlasH) return;
    if (tex) {
      GLuint t = NewAtlas(h, atlasH);
      // Growth can happen in the middle of a frame, so the caller's read framebuffer is saved here
      // and bound again after the copy.
      GLint readFb = 0;
      glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
      GLuint fb = 0;
      glGenFramebuffers(1, &fb);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
      // Copies the old atlas, attached to `fb`, into the new texture, which is still bound. Only
      // the old rows are read; NewAtlas has zeroed the ones below.
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kAtlasSize, atlasH);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
      glDeleteFramebuffers(1, &fb);
      retired.push_back(tex);
      tex = t;
    }
    // Going from 256 to 512 rows gives k = 0.5: row 128 had v = 0.5 and now has 0.25. The loop
    // also reaches the layout being built at this moment, because Layout fills its cache entry in
    // place; quads collected in a separate object would keep stale coordinates.
    float k = static_cast<float>(atlasH) / static_cast<float>(h);  // a power of two: exact
    for (auto& [key, c] : layouts)
      for (GlyphQuad& q : c.layout.quads) {
        q.v0 *= k;
        q.v1 *= k;
      }
    atlasH = h;
  }

  // Shapes cps[a, b) as runs of one direction and one font; returns the glyphs in
  // visual order, left to right.
  std::vector<ShapedGlyph> ShapeLine(const std::vector<uint32_t>& cps, const std::vector<FriBidiLevel>& levels,
                                     const std::vector<int>& fontOf, size_t a, size_t b, float px) {
    struct Run {
      size_t start, end;
      FriBidiLevel level;
      int font;
    };
    std::vector<Run> runs;
    for (size_t i = a; i < b; ++i) {
      // A run must have one level and one font, because HarfBuzz shapes with a single direction
      // and font per call.
      if (!runs.empty() && runs.back().level == levels[i] && runs.back().font == fontOf[i]) {
        runs.back().end = i + 1;
      } else {
        runs.push_back({i, i + 1, levels[i], fontOf[i]});
      }
    }
    // Reverse every maximal sequence at or above each level, highest first (rule L2).
    FriBidiLevel maxL = 0, minOdd = 255;
    for (const Run& r : runs) {
      maxL = std::max(maxL, r.level);
      if (r.level % 2) minOdd = std::min(minOdd, r.level);
    }
    // For example, runs A B C D with levels 0 1 2 1: level 2 reverses C alone, then level 1
    // reverses B C D, which gives A D C B.
    for (int lv = maxL; lv >= static_cast<int>(minOdd) && lv > 0; --lv) {
      for (size_t i = 0; i < runs.size();) {
        if (runs[i].level >= lv) {
          size_t j = i;
          while (j < runs.size() && runs[j].level >= lv) ++j;
          // Only whole runs are swapped. HarfBuzz already returns the glyphs of a right-to-left
          // run in visual order.
          std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
          i = j;
        } else {
          ++i;
        }
      }
    }
    std::vector<ShapedGlyph> out;
    hb_buffer_t* buf = hb_buffer_create();
    for (const Run& r : runs) {
      hb_buffer_clear_contents(buf);
      // The whole paragraph is passed with the run's range, so that HarfBuzz sees the neighbouring
      // characters for Arabic joining, and clusters come back as paragraph indices.
      hb_buffer_add_utf32(buf, cps.data(), static_cast<int>(cps.size()), static_cast<unsigned>(r.start),
                          static_cast<int>(r.end - r.start));
      hb_buffer_set_direction(buf, (r.level % 2) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      // Fills in only what is still unset, such as the script; the direction set above stays.
      hb_buffer_guess_segment_properties(buf);
      const Font& f = fonts[r.font];
      hb_shape(f.hb, buf, nullptr, 0);
      unsigned n = 0;
      hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
      hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
      float k = px / f.upem;
      for (unsigned i = 0; i < n; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) * k,
                       static_cast<float>(pos[i].x_offset) * k, static_cast<float>(pos[i].y_offset) * k, r.font});
    }
    hb_buffer_destroy(buf);
    return out;
  }

  // Lays out one paragraph without newlines: it appends quads to `out`, moves penY down a line
  // height per line, and records each line's first quad and width in lineSpans. Levels and fonts
  // are settled once for the paragraph, since both the measuring pass and the final shaping of
  // each line read them.
  void LayoutParagraph(const std::vector<uint32_t>& cps, int px, bool bold, float maxWidth, TextAlign align,
                       float& penY, TextLayout& out, std::vector<std::pair<size_t, float>>& lineSpans) {
    size_t n = cps.size();
    std::vector<FriBidiLevel> levels(n, 0);
    if (n) {
      std::vector<FriBidiCharType> types(n);
      std::vector<FriBidiBracketType> brackets(n);
      fribidi_get_bidi_types(cps.data(), static_cast<FriBidiStrIndex>(n), types.data());
      fribidi_get_bracket_types(cps.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
      // The neutral base lets the first strong character decide the paragraph's direction.
      FriBidiParType base = FRIBIDI_PAR_ON;
      // Zero means failure; the text is then treated as left to right throughout.
      if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                               levels.data()))
        std::fill(levels.begin(), levels.end(), 0);
    }
    // Fonts: neutral characters join the run before them (or after, at the start),
    // unless that run's face lacks them (the Naskh face has no '/').
    std::vector<int> fontOf(n, bold ? 1 : 0);
    auto join = [&](size_t j, int font) {
      fontOf[j] = FT_Get_Char_Index(fonts[font].ft, cps[j]) ? font : FontFor(cps[j], bold);
    };
    // Negative until a character that isn't neutral has been met; that first one also hands its
    // font back to the neutrals before it. Text made only of neutrals keeps the Latin face set
    // above.
    int last = -1;
    for (size_t i = 0; i < n; ++i) {
      if (IsNeutral(cps[i])) continue;
      fontOf[i] = FontFor(cps[i], bold);
      if (last < 0)
        for (size_t j = 0; j < i; ++j) join(j, fontOf[i]);
      last = fontOf[i];
      for (size_t j = i + 1; j < n && IsNeutral(cps[j]); ++j) join(j, fontOf[i]);
    }
    // Logical advances for line breaking.
    std::vector<float> adv(n, 0);
    // Advances are summed by cluster, so a ligature's whole width counts at its lowest code point
    // and the others add 0. Shaping the full paragraph is needed only when lines can wrap.
    if (maxWidth > 0 && n) {
      for (const ShapedGlyph& g : ShapeLine(cps, levels, fontOf, 0, n, static_cast<float>(px)))
        if (g.cluster < n) adv[g.cluster] += g.advance;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    if (maxWidth > 0) {
      float w = 0;
      size_t lastBreak = 0;
      for (size_t i = 0; i < n; ++i) {
        w += adv[i];
        if (cps[i] == ' ') lastBreak = i + 1;
        // Lines break only after a space. At 10 px a character and a maxWidth of 70, "aaaa bbbb"
        // passes the limit at the third b, so the first line is [0, 5). A word with no space
        // before it on its line stays whole and overflows. A space doesn't trigger a break, as it
        // may hang past the edge.
        if (w > maxWidth && lastBreak > start && cps[i] != ' ') {
          lines.push_back({start, lastBreak});
          start = lastBreak;
          // Characters from the new start up to i have been passed already, so their widths are
          // counted again for the new line: 30 in the example above.
          w = 0;
          for (size_t j = start; j <= i; ++j) w += adv[j];
        }
      }
    }
    // Runs for an empty paragraph too, so a blank line still takes its height and `lines` goes up
    // by at least one.
    lines.push_back({start, n});
    const Font& lf = fonts[bold ? 1 : 0];
    float k = static_cast<float>(px) / lf.upem;
    // The Latin face sets the height even for Arabic lines, which keeps line spacing even. The
    // descender is negative: 1000 and -300 units of a 1000-unit em at 20 px give 26 pixels.
    float lineH = (lf.ascender - lf.descender) * k;
    for (auto [a, b] : lines) {
      size_t e = b;
      while (e > a && cps[e - 1] == ' ') --e;  // trailing spaces take no room
      float baseline = penY + lf.ascender * k;
      // Each line is shaped again on its own range, because visual reordering has to work within a
      // line and not across the break.
      std::vector<ShapedGlyph> gl = ShapeLine(cps, levels, fontOf, a, e, static_cast<float>(px));
      float width = 0;
      for (const ShapedGlyph& g : gl) width += g.advance;
      // Without a maxWidth lines start at 0 here, and Layout shifts them once the widest is known.
      // A centred or right-aligned line wider than maxWidth gets a negative start.
      float x = 0;
      if (maxWidth > 0 && align == TextAlign::Center) x = (maxWidth - width) / 2;
      if (maxWidth > 0 && align == TextAlign::Right) x = maxWidth - width;
      size_t firstQuad = out.quads.size();
      for (const ShapedGlyph& g : gl) {
        if (g.glyph == 0) out.missingGlyphs = true;
        int rpx = std::min(px, kMaxPx);
        // At 512 px the bitmap is made at 256 and s is 2, which scales its bearings and size; the
        // advances are already for the full size.
        float s = static_cast<float>(px) / static_cast<float>(rpx);
        const AtlasGlyph& ag = Raster(g.font, g.glyph, rpx);
        if (ag.w > 0 && ag.h > 0) {
          float gx = x + g.dx + static_cast<float>(ag.left) * s;
          float gy = baseline - g.dy - static_cast<float>(ag.top) * s;
          // Read after Raster, which may have just made the atlas taller.
          const float iu = 1.0f / kAtlasSize, iv = 1.0f / static_cast<float>(atlasH);
          out.quads.push_back({gx, gy, gx + static_cast<float>(ag.w) * s, gy + static_cast<float>(ag.h) * s,
                               static_cast<float>(ag.x) * iu, static_cast<float>(ag.y) * iv,
                               static_cast<float>(ag.x + ag.w) * iu, static_cast<float>(ag.y + ag.h) * iv, g.glyph,
                               g.cluster, g.font});
        }
        x += g.advance;
      }
      lineSpans.push_back({firstQuad, width});
      out.width = std::max(out.width, width);
      penY += lineH;
      ++out.lines;
    }
  }
};

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {}

TextSystem::~TextSystem() = default;

GLuint TextSystem::atlas() const { return impl_->tex; }
int TextSystem::atlasHeight() const { return impl_->atlasH; }

// With withAtlas false no GL call is made, so no context is needed. ready_ is set last: after a
// failure Layout keeps returning an empty layout.
bool TextSystem::Init(std::string& error, bool withAtlas) {
  FontFiles files;
  if (!FindFonts(files, error)) return false;
  if (FT_Init_FreeType(&impl_->lib)) {
    error = "text: FreeType failed to start";
    return false;
  }
  // The order must match the font indices that FontFor and LayoutParagraph use: 0 and 1 Latin, 2
  // and 3 Arabic, with bold second.
  const std::string* paths[4] = {&files.regular, &files.bold, &files.arabic, &files.arabicBold};
  for (int i = 0; i < 4; ++i)
    if (!impl_->Load(impl_->fonts[i], *paths[i], error)) return false;
  if (withAtlas) impl_->tex = Impl::NewAtlas(impl_->atlasH, 0);
  ready_ = true;
  return true;
}

// The returned reference stays valid while other layouts are added, since unordered_map doesn't
// move its elements, but EndFrame may erase the entry.
const TextLayout& TextSystem::Layout(const std::string& text, int px, bool bold, float maxWidth, TextAlign align) {
  static const TextLayout kEmpty;
  if (!ready_ || text.empty() || px <= 0) return kEmpty;
  std::string key = text;
  // The separator keeps the text apart from the numbers: "A1" at 2 px and "A" at 12 px would
  // otherwise both begin with "A12".
  key += '\x1f';
  key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(static_cast<int>(std::lround(maxWidth))) +
         std::to_string(static_cast<int>(align));
  auto& c = impl_->layouts[key];
  c.lastFrame = impl_->frame;
  // A finished layout has at least one line, so 0 marks an entry that has just been created.
  if (c.layout.lines > 0) return c.layout;
  TextLayout& out = c.layout;
  std::vector<uint32_t> cps = DecodeUtf8(text);
  float penY = 0;
  std::vector<std::pair<size_t, float>> spans;
  size_t start = 0;
  // Runs one step past the end to flush the last paragraph; "a\n" gives "a" and an empty line.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == '\n') {
      std::vector<uint32_t> para(cps.begin() + static_cast<long>(start), cps.begin() + static_cast<long>(i));
      impl_->LayoutParagraph(para, px, bold, maxWidth, align, penY, out, spans);
      start = i + 1;
    }
  }
  // Without a width to align in, lines align within the widest one.
  if (maxWidth <= 0 && align != TextAlign::Left) {
    for (size_t l = 0; l < spans.size(); ++l) {
      size_t end = l + 1 < spans.size() ? spans[l + 1].first : out.quads.size();
      // In a block 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
      float shift = (out.width - spans[l].second) * (align == TextAlign::Center ? 0.5f : 1.0f);
      for (size_t q = spans[l].first; q < end; ++q) {
        out.quads[q].x0 += shift;
        out.quads[q].x1 += shift;
      }
    }
  }
  out.height = penY;
  return out;
}

// Bounds of the glyph bitmaps, not of the advances, so spaces don't count. The first quad replaces
// the box rather than being merged with its starting corners.
InkBox InkOf(const TextLayout& l) {
  InkBox b;
  for (const GlyphQuad& q : l.quads) {
    if (b.empty) {
      b = {q.x0, q.y0, q.x1, q.y1, false};
      continue;
    }
    b.x0 = std::min(b.x0, q.x0);
    b.y0 = std::min(b.y0, q.y0);
    b.x1 = std::max(b.x1, q.x1);
    b.y1 = std::max(b.y1, q.y1);
  }
  return b;
}

namespace {
// The block is drawn from x = 0 of the box and centred in its height; a pixel of slack
// keeps a glyph's antialiased edge from counting as outside.
bool InkInside(const TextLayout& l, float boxW, float boxH) {
  InkBox ink = InkOf(l);
  if (ink.empty) return true;
  // Wrapped lines need their whole line height each, or they crowd one another and the
  // box's edges: a one-line box gets a smaller line instead.
  if (l.lines > 1 && l.height > boxH + 1) return false;
  // top is negative if the block is taller than the box, which a single line may be as long as its
  // ink fits: height 26 in a box of 20 gives -3, so ink from 5 to 21 lands at 2 to 18.
  const float slack = 1.0f, top = (boxH - l.height) / 2;
  return ink.x0 >= -slack && ink.x1 <= boxW + slack && top + ink.y0 >= -slack && top + ink.y1 <= boxH + slack;
}
}  // namespace

// Returns the first size, going down from px, whose ink fits. If even minPx is too large, the
// layout at minPx comes back with fits false.
FittedText TextSystem::Fit(const std::string& text, int px, int minPx, bool bold, float boxW, float boxH,
                           TextAlign align) {
  minPx = std::clamp(minPx, 1, std::max(1, px));
  // Layout takes a width of 0 as "don't wrap", so a box without width is treated as one pixel
  // wide.
  float w = std::max(1.0f, boxW);
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px) + "/" + std::to_string(minPx) + (bold ? "b" : "r") +
         std::to_string(static_cast<int>(std::lround(w))) + "x" + std::to_string(static_cast<int>(std::lround(boxH))) +
         std::to_string(static_cast<int>(align));
  // Only the size is remembered. Calling Layout again marks the layout as used this frame, and
  // rebuilds it if EndFrame has dropped it.
  if (auto it = impl_->fitted.find(key); it != impl_->fitted.end()) {
    const TextLayout& l = Layout(text, it->second, bold, w, align);
    return {&l, it->second, InkInside(l, w, boxH)};
  }
  int size = px;
  const TextLayout* l = &Layout(text, size, bold, w, align);
  while (!InkInside(*l, w, boxH) && size > minPx) {
    // Steps of about 6% find the size in a handful of layouts.
    size = std::max(minPx, std::min(size - 1, static_cast<int>(static_cast<float>(size) * 0.94f)));
    l = &Layout(text, size, bold, w, align);
  }
  if (impl_->fitted.size() > 4096) impl_->fitted.clear();  // labels that change every frame (timers)
  impl_->fitted[key] = size;
  return {l, size, InkInside(*l, w, boxH)};
}

// Call it after the frame's text has been drawn: it deletes the replaced atlases and can
// invalidate layouts handed out earlier.
void TextSystem::EndFrame() {
  ++impl_->frame;
  if (!impl_->retired.empty()) {
    glDeleteTextures(static_cast<GLsizei>(impl_->retired.size()), impl_->retired.data());
    impl_->retired.clear();
  }
  if (impl_->atlasFull) {
    // Start the atlas over; every layout points into it, so they go too.
    impl_->glyphs.clear();
    // `fitted` can stay, since it holds sizes and no atlas positions.
    impl_->layouts.clear();
    impl_->shelfX = impl_->shelfY = 1;
    impl_->shelfH = 0;
    impl_->atlasFull = false;
    return;
  }
  // The sweep runs every 60 frames and drops layouts unused for more than 120, so one goes between
  // 121 and 180 frames after its last use.
  if (impl_->frame % 60 != 0) return;
  for (auto it = impl_->layouts.begin(); it != impl_->layouts.end();)
    it = impl_->frame - it->second.lastFrame > 120 ? impl_->layouts.erase(it) : std::next(it);
}

}  // namespace tolvan::gfx

namespace tolvan {

struct TextMeter::Impl {
  gfx::TextSystem text;
};

TextMeter::TextMeter() : impl_(std::make_unique<Impl>()) {}
TextMeter::~TextMeter() = default;

bool TextMeter::Init(std::string& error) { return impl_->text.Init(error, /*withAtlas=*/false); }

// Returns a default result if Init hasn't succeeded or the label is empty. Otherwise it gives the
// fitted size, the line count and the ink rectangle in the coordinates of `r`.
MeasuredText TextMeter::Measure(const Text& label, UiRect r, float scale) {
  MeasuredText m;
  if (!impl_->text.ready() || label.text.empty()) return m;
  // The same size, rounding and fit as the renderer's labels.
  float grow = std::fabs(label.transform().lossyScale().y);
  int px = std::max(1, static_cast<int>(std::lround(label.fontSize * scale * grow)));
  // Rounded up so that the smallest size doesn't fall below the allowed share of px.
  int minPx = static_cast<int>(std::ceil(static_cast<float>(px) * Text::kMinFitShare));
  gfx::TextAlign al = label.align == Text::Align::Left    ? gfx::TextAlign::Left
                      : label.align == Text::Align::Right ? gfx::TextAlign::Right
                                                          : gfx::TextAlign::Center;
  gfx::FittedText f = impl_->text.Fit(label.text, px, minPx, label.bold, std::max(1.0f, r.w), r.h, al);
  m.px = f.px;
  m.lines = f.layout->lines;
  m.fits = f.fits;
  gfx::InkBox ink = gfx::InkOf(*f.layout);
  if (!ink.empty) {
    // Layout y runs downward and the rectangle's y upward, so the block's top is found first and
    // the ink's lower edge becomes y. With r.y 0, r.h 40 and height 20, top is 30, and ink from 4
    // to 16 gives y 14 and height 12.
    float top = r.y + r.h / 2 + f.layout->height / 2;
    m.ink = {r.x + ink.x0, top - ink.y1, ink.x1 - ink.x0, ink.y1 - ink.y0};
  }
  // Each measurement counts as a frame, so the caches age and are trimmed without a render loop.
  // It must stay after the last use of f.layout, which it may erase.
  impl_->text.EndFrame();
  return m;
}

}  // namespace tolvan
