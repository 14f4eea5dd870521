// UI: panels, pictures with fill amounts, labels, and the built-in looks of sliders
// and toggles, on screen-space canvases (after the post chain) and world-space ones
// (inside the scene, with depth).
#include <algorithm>
#include <cmath>

#include "platform/render/internal/renderer_impl.h"
#include "platform/runtime/world.h"

namespace tolvan {

using gfx::Mat4;

namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr Color kAccent{1.0f, 0.62f, 0.10f, 1};
constexpr Color kToggleOn{0.20f, 0.78f, 0.42f, 1};
constexpr Color kToggleOff{0.32f, 0.34f, 0.40f, 0.95f};
constexpr Color kTrack{1, 1, 1, 0.22f};

// How a control's state tints its own graphic: pressed darker, disabled faded.
Color TintOf(const Object& o) {
  if (const Button* b = o.GetComponent<Button>()) {
    if (!b->interactable) return b->disabledColor;
    return b->pressed() ? b->pressedColor : b->normalColor;
  }
  if (const Selectable* s = o.GetComponent<Selectable>()) {
    if (!s->interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (s->looksPressed()) return {0.68f, 0.68f, 0.68f, 1};
  }
  return {1, 1, 1, 1};
}

// Where a ray from the centre at `deg` (0 = right, counter-clockwise) leaves the rect.
Vec2 OnRect(Vec2 c, float hw, float hh, float deg) {
  float a = deg * kDeg2Rad, dx = std::cos(a), dy = std::sin(a);
  float t =
      std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Renderer::Impl::UiFlush() {
  if (uiVerts.empty()) return;
  gfx::Shader* s = ui.Get();
  if (!s) return;
  s->Use();
  glUniformMatrix4fv(s->Loc("uMvp"), 1, GL_FALSE, uiMvp.m);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, uiTex ? uiTex : textures.white());
  glUniform1i(s->Loc("uTex"), 0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(gfx::UiVertex)), uiVerts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts.size()));
  glBindVertexArray(0);
  ++stats.drawCalls;
  uiVerts.clear();
}

float Renderer::Impl::UiTexMode(GLuint tex, bool alphaTex) {
  // Plain colour reads no texel, so it joins the batch that is open instead of ending it:
  // a panel under its label is then one draw, not two. On the software rasteriser every
  // draw keeps a copy of its state until the frame is out, so fewer draws is less memory.
  if (tex == textures.white()) return 2;
  if (tex != uiTex) {
    if (uiTex) UiFlush();  // with none bound yet, what waits is plain and reads no texel
    uiTex = tex;
  }
  return alphaTex ? 1 : 0;
}

void Renderer::Impl::UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                            GLuint tex, const float shape[5], bool alphaTex) {
  const float mode = UiTexMode(tex, alphaTex);
  auto vert = [&](float x, float y, float u, float v) {
    gfx::UiVertex o{
        x,        y,        u,        v,   {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, x - shape[0], y - shape[1],
        shape[2], shape[3], shape[4], mode};
    uiVerts.push_back(o);
  };
  vert(x0, y0, u0, v0);
  vert(x1, y0, u1, v0);
  vert(x1, y1, u1, v1);
  vert(x0, y0, u0, v0);
  vert(x1, y1, u1, v1);
  vert(x0, y1, u0, v1);
}

void Renderer::Impl::UiPolygon(const std::vector<Vec2>& pts, Vec2 centre, const float rect[4], Color c, GLuint tex,
                               float radius) {
  if (pts.size() < 2) return;
  const float mode = UiTexMode(tex, false);
  float rx = rect[0], ry = rect[1], rw = rect[2], rh = rect[3];
  Vec2 mid{rx + rw / 2, ry + rh / 2};
  auto vert = [&](Vec2 p) {
    float u = rw > 0 ? (p.x - rx) / rw : 0, v = rh > 0 ? 1 - (p.y - ry) / rh : 0;
    uiVerts.push_back({p.x,
                       p.y,
                       u,
                       v,
                       {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)},
                       p.x - mid.x,
                       p.y - mid.y,
                       rw / 2,
                       rh / 2,
                       radius,
                       mode});
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    vert(centre);
    vert(pts[i]);
    vert(pts[i + 1]);
  }
}

void Renderer::Impl::UiRoundRect(float x, float y, float w, float h, Color c, float radius, GLuint tex) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  float shape[5] = {x + w / 2, y + h / 2, w / 2, h / 2, std::min(radius, std::min(w, h) / 2)};
  UiQuad(x, y, x + w, y + h, 0, 1, 1, 0, c, tex ? tex : textures.white(), shape, false);
}

void Renderer::Impl::DrawElement(const UiElement& e) {
  const Object& o = *e.object;
  UiRect r = e.rect;
  Color tint = TintOf(o);
  ++stats.uiElements;
  const Image* img = o.GetComponent<Image>();
  if (img && img->enabled()) {
    Color c = Mul(img->color, tint);
    if (const Selectable* sel = o.GetComponent<Selectable>();
        sel && !o.GetComponent<Button>() && sel->interactable && sel->looksPressed()) {
      // A held control sinks in: darker and a little smaller about its centre.
      constexpr float kSink = 0.94f;
      r = {r.x + r.w * (1 - kSink) / 2, r.y + r.h * (1 - kSink) / 2, r.w * kSink, r.h * kSink};
    }
    GLuint tex = textures.Get(img->picture);
    float radius = std::min(img->cornerRadius * e.scale, std::min(r.w, r.h) / 2);
    float amount = std::clamp(img->fillAmount, 0.0f, 1.0f);
    float shape[5] = {r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, radius};
    using F = Image::FillMethod;
    if (c.a > 0 && r.w > 0 && r.h > 0 && (img->fillMethod == F::None || amount > 0)) {
      switch (img->fillMethod) {
        case F::None:
          UiQuad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 1, 1, 0, c, tex, shape, false);
          break;
        case F::Horizontal:
          if (!img->fillFromEnd)
            UiQuad(r.x, r.y, r.x + r.w * amount, r.y + r.h, 0, 1, amount, 0, c, tex, shape, false);
          else
            UiQuad(r.x + r.w * (1 - amount), r.y, r.x + r.w, r.y + r.h, 1 - amount, 1, 1, 0, c, tex, shape, false);
          break;
        case F::Vertical:
          if (!img->fillFromEnd)
            UiQuad(r.x, r.y, r.x + r.w, r.y + r.h * amount, 0, 1, 1, 1 - amount, c, tex, shape, false);
          else
            UiQuad(r.x, r.y + r.h * (1 - amount), r.x + r.w, r.y + r.h, 0, amount, 1, 0, c, tex, shape, false);
          break;
        case F::Radial360: {
          // From the top, clockwise (or counter-clockwise from the end), through the corners.
          Vec2 ctr{r.x + r.w / 2, r.y + r.h / 2};
          float hw = r.w / 2, hh = r.h / 2;
          float dir = img->fillFromEnd ? 1.0f : -1.0f;
          float start = 90, sweep = 360 * amount;
          std::vector<float> angles{start};
          float corners[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                              180 + std::atan2(hh, hw) * kRad2Deg, 360 - std::atan2(hh, hw) * kRad2Deg};
          std::vector<float> inside;
          for (float cd : corners) {
            // Distance travelled from the start to this corner, in the sweep's direction.
            float d = std::fmod((cd - start) * dir + 720.0f, 360.0f);
            if (d > 0 && d < sweep) inside.push_back(d);
          }
          std::sort(inside.begin(), inside.end());
          for (float d : inside) angles.push_back(start + d * dir);
          angles.push_back(start + sweep * dir);
          std::vector<Vec2> pts;
          for (float a : angles) pts.push_back(OnRect(ctr, hw, hh, a));
          float rect[4] = {r.x, r.y, r.w, r.h};
          UiPolygon(pts, ctr, rect, c, tex, radius);
          break;
        }
      }
    }
  }
  if (const Slider* s = o.GetComponent<Slider>(); s && s->enabled()) {
    float range = s->maxValue - s->minValue;
    float f = range != 0 ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
    float th = std::max(2.0f, r.h * 0.3f), ty = r.y + (r.h - th) / 2;
    float knob = std::min(r.h, r.w) * 0.9f;
    float x0 = r.x + knob / 2, span = std::max(0.0f, r.w - knob);
    if (!img) UiRoundRect(r.x, ty, r.w, th, Mul(kTrack, tint), th / 2);
    UiRoundRect(r.x, ty, knob / 2 + span * f, th, Mul(kAccent, tint), th / 2);
    UiRoundRect(x0 + span * f - knob / 2, r.y + (r.h - knob) / 2, knob, knob, Mul(Color{1, 1, 1, 1}, tint), knob / 2);
  }
  if (const Toggle* t = o.GetComponent<Toggle>(); t && t->enabled()) {
    float h = std::min(r.h, r.w / 1.9f) * 0.8f, w = h * 1.9f;
    float x = r.x + (r.w - w) / 2, y = r.y + (r.h - h) / 2;
    UiRoundRect(x, y, w, h, Mul(t->isOn() ? kToggleOn : kToggleOff, tint), h / 2);
    float k = h * 0.8f, kx = t->isOn() ? x + w - h + (h - k) / 2 : x + (h - k) / 2;
    UiRoundRect(kx, y + (h - k) / 2, k, k, Mul(Color{1, 1, 1, 1}, tint), k / 2);
  }
  const Text* txt = o.GetComponent<Text>();
  if (txt && txt->enabled() && !txt->text.empty() && text.ready()) {
    Color c = Mul(txt->color, tint);
    // A label scaled by its transform (a pulse animation) draws its glyphs that much larger.
    float grow = std::fabs(o.transform().lossyScale().y);
    int px = std::max(1, static_cast<int>(std::lround(txt->fontSize * e.scale * grow)));
    gfx::TextAlign al = txt->align == Text::Align::Left    ? gfx::TextAlign::Left
                        : txt->align == Text::Align::Right ? gfx::TextAlign::Right
                                                           : gfx::TextAlign::Center;
    float maxW = std::max(1.0f, r.w);
    // Every label shrinks to fit its rectangle (wrapping at spaces first), never below
    // the share of its size the Text allows; past that it overflows, which the layout
    // test reports.
    int minPx = static_cast<int>(std::ceil(static_cast<float>(px) * Text::kMinFitShare));
    const gfx::TextLayout& L = *text.Fit(txt->text, px, minPx, txt->bold, maxW, r.h, al).layout;
    bool screen = e.canvas->mode == Canvas::Mode::ScreenSpace;
    float top = r.y + r.h / 2 + L.height / 2;
    float left = r.x;
    if (screen) {
      // Whole pixels keep glyph edges sharp.
      top = std::round(top);
      left = std::round(left);
    }
    float none[5] = {0, 0, 1e6f, 1e6f, 0};
    for (const gfx::GlyphQuad& g : L.quads)
      UiQuad(left + g.x0, top - g.y1, left + g.x1, top - g.y0, g.u0, g.v1, g.u1, g.v0, c, text.atlas(), none, true);
  }
}

void Renderer::Impl::DrawCanvas(const Canvas& canvas, ScreenInfo screen) {
  ForEachElement(canvas, screen, [&](const UiElement& e) { DrawElement(e); });
  UiFlush();
}

void Renderer::Impl::DrawScreenUi(World& world, ScreenInfo screen) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiMvp = gfx::Ortho(0, static_cast<float>(screen.width), 0, static_cast<float>(screen.height), -1, 1);
  uiTex = 0;
  for (Canvas* c : CanvasesInDrawOrder(world))
    if (c->mode == Canvas::Mode::ScreenSpace) DrawCanvas(*c, screen);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawWorldUi(World& world, const Mat4& viewProj, ScreenInfo screen) {
  bool any = false;
  for (Canvas* c : CanvasesInDrawOrder(world)) {
    if (c->mode != Canvas::Mode::WorldSpace) continue;
    if (!any) {
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      any = true;
    }
    UiRect r = CanvasRect(*c, screen);
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = c->GetComponent<RectTransform>()) pivot = rt->pivot;
    float k = c->worldUnitsPerPixel;
    uiMvp = viewProj * WorldOf(c->objectPtr()) * gfx::Scale({k, k, k}) *
            gfx::Translate({-r.w * pivot.x, -r.h * pivot.y, 0});
    uiTex = 0;
    DrawCanvas(*c, screen);
  }
  if (any) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void Renderer::Impl::DrawOverlay(ScreenInfo screen) {
  if (overlay.empty() || !text.ready()) return;
  // Bottom centre, between the steering and the pedals, just above the speedometer
  // (whose top sits at 85% of the height); sized to the window's height like the UI.
  int px = std::max(12, screen.height / 40);
  const gfx::TextLayout& L = text.Layout(overlay, px, true, 0, gfx::TextAlign::Left);
  float pad = static_cast<float>(px) * 0.4f;
  float w = L.width + 2 * pad, h = L.height + 2 * pad;
  float x = std::round((static_cast<float>(screen.width) - w) / 2);
  float top = std::round(static_cast<float>(screen.height) * 0.17f) + h;  // from the bottom: GL's y runs up
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiMvp = gfx::Ortho(0, static_cast<float>(screen.width), 0, static_cast<float>(screen.height), -1, 1);
  uiTex = 0;
  UiRoundRect(x, top - h, w, h, {0, 0, 0, 0.6f}, pad);
  float none[5] = {0, 0, 1e6f, 1e6f, 0};
  float left = std::round(x + pad), ty = std::round(top - pad);
  for (const gfx::GlyphQuad& g : L.quads)
    UiQuad(left + g.x0, ty - g.y1, left + g.x1, ty - g.y0, g.u0, g.v1, g.u1, g.v0, {1, 1, 1, 1}, text.atlas(), none,
           true);
  UiFlush();
  glDisable(GL_BLEND);
}

}  // namespace tolvan
