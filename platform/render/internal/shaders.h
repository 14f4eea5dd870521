#pragma once
// GLSL sources (without the #version line, which depends on the context).

namespace tolvan::gfx::shaders {

// Sky gradient with the sun's glow (skyGlow), drawn by the sky pass; the lit shader
// mirrors it with mirroredSky, the same sky on a square-root curve and with the sun's
// disc: one root a pixel instead of two powers, and in a reflection the curves cannot
// be told apart.
#define TOLVAN_SKY_FN                                                                                \
  "uniform vec3 uSkyTop, uSkyHorizon, uSkyGround, uToSun, uSunColor;\n"                              \
  "vec3 skyGlow(vec3 d, float sunAmount) {\n"                                                        \
  "  float t = d.y;\n"                                                                               \
  "  vec3 c = t > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(t, 0.55))\n"                                   \
  "                   : mix(uSkyHorizon, uSkyGround, pow(min(-t * 4.0, 1.0), 0.6));\n"               \
  "  float s = max(dot(d, uToSun), 0.0);\n"                                                          \
  "  float s4 = s * s * s * s;\n" /* s^12 in multiplies: cheaper than pow per pixel */               \
  "  return c + uSunColor * (s4 * s4 * s4) * 0.18 * sunAmount;\n"                                    \
  "}\n"                                                                                              \
  "vec3 mirroredSky(vec3 d, float sunAmount) {\n"                                                    \
  "  bool up = d.y > 0.0;\n"                                                                         \
  "  vec3 c = mix(uSkyHorizon, up ? uSkyTop : uSkyGround, sqrt(min(up ? d.y : -4.0 * d.y, 1.0)));\n" \
  "  float s = max(dot(d, uToSun), 0.0);\n"                                                          \
  "  float s4 = s * s * s * s;\n" /* the disc: s^900 as exp(900 (s - 1)), the same where it shows */ \
  "  return c + uSunColor * ((s4 * s4 * s4) * 0.18 + exp2(1298.4 * (s - 1.0)) * 6.0) * sunAmount;\n" \
  "}\n"

// The picture's final colours, made where each pixel is shaded so the scene can be kept
// in an 8-bit target: filmic tone mapping (TONE) and the grade (GRADE: saturation,
// contrast).
#define TOLVAN_FINISH_FN                                                               \
  "uniform float uExposure;\n"                                                         \
  "uniform vec2 uGrade;\n"                                                             \
  "vec3 finishColor(vec3 c) {\n"                                                       \
  "#if TONE\n"                                                                         \
  "  c = c * uExposure;\n"                                                             \
  "  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);\n" \
  "#endif\n"                                                                           \
  "#if GRADE\n"                                                                        \
  "  c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uGrade.x);\n"                 \
  "  c = (c - 0.5) * uGrade.y + 0.5;\n"                                                \
  "#endif\n"                                                                           \
  "  return clamp(c, 0.0, 1.0);\n"                                                     \
  "}\n"

// Lit meshes. What does not change across a face is worked out at its corners: the
// albedo, the hemisphere's ambient light, the sun's diffuse light (exact on flat
// faces, which carry their face's normal) and how strongly the surface reflects head
// on. Each pixel then adds only what does: the shadow, the fog and, on shiny surfaces,
// the highlight and the mirrored sky.
// Variants: SHADOWS (receives the sun's shadow), SHADOW_BORDER (the map
// answers "lit" outside itself), FOG (1 worked out at the
// corners, 2 per pixel for meshes with long faces), SHINE (0 matte, 1 a
// highlight, 2 and the sky's gradient mirrored, 3 the whole sky with the sun),
// POINT_LIGHTS (how many lamps, up to 4, lit per pixel: a lamp's pool on a two-triangle
// floor must still show).
#define TOLVAN_LIT_VARYINGS                                                     \
  "#if SHINE > 0 || POINT_LIGHTS || FOG == 2\n"                                 \
  "PER_PIXEL vec3 vView;\n" /* from the eye to the surface */                   \
  "#endif\n"                                                                    \
  "#if FOG == 1\n"                                                              \
  "PER_PIXEL float vFog;\n" /* the fog's linear ramp, unclamped */              \
  "#endif\n"                                                                    \
  "#if SHADOWS\n"                                                               \
  "PER_PIXEL vec3 vShadow;\n"                                                   \
  "#endif\n"                                                                    \
  "PER_PIXEL vec4 vBase;\n" /* ambient, emission; alpha */                      \
  "PER_PIXEL vec3 vSun;\n"  /* the sun's diffuse light, unshadowed */           \
  "#if SHINE > 0 || POINT_LIGHTS\n"                                             \
  "PER_PIXEL vec3 vNormal;\n"                                                   \
  "#endif\n"                                                                    \
  "#if SHINE > 0\n"                                                             \
  "PER_PIXEL vec3 vF0;\n" /* the share of light reflected head on, by colour */ \
  "#endif\n"                                                                    \
  "#if POINT_LIGHTS\n"                                                          \
  "PER_PIXEL vec3 vAlbedo;\n"                                                   \
  "#endif\n"

inline const char* kLitVertex = "#define PER_PIXEL out\n" TOLVAN_LIT_VARYINGS R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform vec3 uCamPos;
uniform vec3 uToSun, uSunColor;
uniform vec3 uAmbSky, uAmbEquator, uAmbGround;
uniform vec4 uColor;
uniform float uDiffuse;  // the share of light metal leaves to diffuse
uniform float uMetallic, uGloss;  // both 0..1
uniform vec3 uEmission;
uniform vec2 uFog;  // 1 / (end - start), -start / (end - start)
void main() {
  mat4 M = mat4(iM0, iM1, iM2, iM3);
  vec4 w = M * vec4(aPos, 1.0);
  mat3 R = mat3(M);
  // Inverse-scale the normal without a matrix inverse: R * S^-2 * n equals R S^-1 n.
  vec3 s2 = vec3(dot(R[0], R[0]), dot(R[1], R[1]), dot(R[2], R[2]));
  vec3 n = normalize(R * (aNormal / max(s2, vec3(1e-8))));
  vec3 view = w.xyz - uCamPos;
  float dist = length(view);
  if (dot(n, view) > 0.2 * dist) n = -n;  // thin two-sided sheets light from the side seen
#if FOG == 1
  // The distance is taken at the corners: across a face it then runs a little long in
  // the middle (under two metres on a 40 m edge at fog range), which fog cannot show.
  vFog = dist * uFog.x + uFog.y;
#endif
#if SHINE > 0 || POINT_LIGHTS || FOG == 2
  vView = view;
#endif
  vec3 albedo = uColor.rgb * aColor.rgb;
  vec3 amb = n.y > 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
  vBase = vec4(albedo * uDiffuse * amb + uEmission, uColor.a * aColor.a);
  vSun = albedo * uDiffuse * uSunColor * max(dot(n, uToSun), 0.0);
#if SHINE > 0 || POINT_LIGHTS
  vNormal = n;
#endif
#if SHINE > 0
  // A metal mirrors in its own hue at near full strength however dark its paint:
  // chrome on a dark car still shows the sky, tinted. Its colour is taken to its
  // brightest channel, and gloss lifts what it reflects toward a mirror's 0.95.
  float peak = max(max(albedo.r, albedo.g), max(albedo.b, 1e-3));
  vF0 = mix(vec3(0.04), albedo / peak * max(peak, 0.5 + 0.45 * uGloss), uMetallic);
#endif
#if POINT_LIGHTS
  vAlbedo = albedo;
#endif
#if SHADOWS
  vShadow = (uShadowMat * w).xyz;  // an orthographic map: w stays 1
#endif
  gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = "#define PER_PIXEL in\n" TOLVAN_LIT_VARYINGS TOLVAN_SKY_FN TOLVAN_FINISH_FN R"(
uniform float uGloss;
uniform vec2 uSpecular;  // the highlight's exponent times log2(e), and its brightness at the peak
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2DShadow uShadowMap;
uniform vec4 uPointPos[4];
uniform vec4 uPointColor[4];
out vec4 fragColor;

#if SHADOWS
// SHADOWS 1: one filtered tap, the sampler comparing four texels and blending them.
// SHADOWS 2: four such taps half a texel apart on the diagonals, a tent over three
// texels each way: the edge softens over twice the width.
float shadowAt() {
  vec3 p = vShadow;
#if !SHADOW_BORDER
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#endif
#if SHADOWS == 2
  vec2 o = 0.5 / vec2(textureSize(uShadowMap, 0));
  return 0.25 * (texture(uShadowMap, p + vec3(-o.x, -o.y, 0.0)) + texture(uShadowMap, p + vec3(o.x, -o.y, 0.0)) +
                 texture(uShadowMap, p + vec3(-o.x, o.y, 0.0)) + texture(uShadowMap, p + vec3(o.x, o.y, 0.0)));
#else
  return texture(uShadowMap, p);
#endif
}
#endif

void main() {
#if SHADOWS
  float sh = shadowAt();
#else
  float sh = 1.0;
#endif
  vec3 col = vBase.rgb + vSun * sh;
#if SHINE > 0 || POINT_LIGHTS
  vec3 n = normalize(vNormal);
#endif
#if SHINE > 0
  vec3 V = -normalize(vView);
  float nv = dot(n, V);
  float x = 1.0 - max(nv, 0.0);
  float x2 = x * x;
  vec3 F = vF0 + (vec3(1.0) - vF0) * (x2 * x2 * x * uGloss);
  // Blinn-Phong's pow(c, e) as exp2(e log2(e) ln c), with ln c taken as
  // (c - 1)(3 - c) / 2: within a few percent where the highlight shows, and no
  // logarithm per pixel.
  float c = dot(n, normalize(uToSun + V));
  float spec = exp2(uSpecular.x * (c - 1.0) * (1.5 - 0.5 * c)) * uSpecular.y;
  col += F * (spec * max(dot(n, uToSun), 0.0) * sh) * uSunColor;
#if SHINE >= 2
  // Glossy and metallic surfaces mirror the sky: what makes paint look like paint.
  // Satin surfaces (roads, kerbs, props) mirror only its broad gradient, for which the
  // mirrored ray's height is enough.
#if SHINE == 3
  vec3 env = mirroredSky(2.0 * nv * n - V, uGloss * uGloss);
#else
  vec3 env = mix(uSkyHorizon, uSkyTop, clamp((2.0 * nv * n.y - V.y) * 1.6, 0.0, 1.0));
#endif
  col += env * F * ((0.15 + 0.85 * uGloss) * (0.4 + 0.6 * sh));
#endif
#endif
#if POINT_LIGHTS
  // The lamps' count is the variant's: a loop of fixed length unrolls, with no test per
  // lamp, and one inverse square root gives both the distance and the direction.
  vec3 world = vView + uCamPos;
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPos[i].xyz - world;
    float d2 = max(dot(d, d), 1e-8);
    float inv = inversesqrt(d2);
    float fall = clamp(1.0 - d2 * inv / uPointPos[i].w, 0.0, 1.0);
    col += vAlbedo * uPointColor[i].rgb * (max(dot(n, d), 0.0) * inv * fall * fall);
  }
#endif
#if FOG == 1
  col = mix(col, uFogColor, clamp(vFog, 0.0, 1.0));
#elif FOG == 2
  col = mix(col, uFogColor, clamp(length(vView) * uFog.x + uFog.y, 0.0, 1.0));
#endif
  fragColor = vec4(finishColor(col), vBase.a);
}
)";

inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

inline const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle covering the screen; vUv runs 0..1 over it.
inline const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky is drawn first, behind everything. It changes slowly across the screen, so
// its colour is worked out at the corners of a screen grid; only the sun's disc (SUN,
// when it is in view) is shaded per pixel.
inline const char* kSkyVertex = TOLVAN_SKY_FN TOLVAN_FINISH_FN R"(
layout(location = 0) in vec2 aPos;  // 0..1 over the screen
uniform mat4 uInvViewProj;
uniform vec3 uFogColor;
uniform float uFogBlend;
out vec3 vRay;
out vec3 vColor;
void main() {
  vec2 p = aPos * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  vec3 d = normalize(vRay);
  vec3 c = skyGlow(d, 1.0);
  // Fog thickens toward the horizon so distant geometry melts into the sky; below the
  // horizon lies fogged ground beyond the draw distance.
#if FOG
  c = mix(c, uFogColor, d.y > 0.0 ? uFogBlend * (1.0 - smoothstep(0.0, 0.25, d.y)) : 1.0);
#endif
  vColor = finishColor(c);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(
in vec3 vRay;
in vec3 vColor;
uniform vec3 uToSun, uSunColor;
out vec4 fragColor;
void main() {
  vec3 c = vColor;
#if SUN
  float s = max(dot(normalize(vRay), uToSun), 0.0);
  c += uSunColor * exp2(1298.4 * (s - 1.0)) * 6.0;  // s^900, as in mirroredSky
#endif
  fragColor = vec4(c, 1.0);
}
)";

// Particles and trails: world-space vertices built on the CPU each frame.
inline const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Variants: STRIP (trail strips fade across, sprites are round), FOG, SOFT (fade where
// the sprite comes near the surface behind it: 1 reads the scene's depth from a copy,
// 2 straight from the target being drawn into).
inline const char* kSpriteFragment = TOLVAN_FINISH_FN R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2D uDepth;
uniform vec4 uSoft;  // 1/width, 1/height of the depth copy, near, far
uniform float uSoftRange;
out vec4 fragColor;
float eyeDepth(float d) {
  float z = d * 2.0 - 1.0;
  return 2.0 * uSoft.z * uSoft.w / (uSoft.w + uSoft.z - z * (uSoft.w - uSoft.z));
}
void main() {
#if STRIP
  float r = abs(vUv.y);
#else
  float r = length(vUv);
#endif
  float a = vColor.a * clamp(1.0 - r * r, 0.0, 1.0);
#if SOFT
#if SOFT == 2
  float scene = eyeDepth(gl_LastFragDepthARM);
#else
  float scene = eyeDepth(texture(uDepth, gl_FragCoord.xy * uSoft.xy).r);
#endif
  float self = eyeDepth(gl_FragCoord.z);
  a *= clamp((scene - self) / uSoftRange, 0.0, 1.0);
#endif
  vec3 c = vColor.rgb;
#if FOG
  float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  c = mix(c, uFogColor, f);
  a *= 1.0 - f;
#endif
  fragColor = vec4(finishColor(c), a);
}
)";

inline const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec3 c = texture(uTex, vUv).rgb;
  float l = max(c.r, max(c.g, c.b));
  float k = max(l - uThreshold, 0.0) / max(l, 1e-4);
  fragColor = vec4(c * k * 0.5, 1.0);  // half: the 8-bit target keeps glow up to twice white
}
)";

inline const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  // Five linear taps: a nine-texel Gaussian.
  vec3 c = texture(uTex, vUv).rgb * 0.227;
  c += (texture(uTex, vUv + uStep * 1.385).rgb + texture(uTex, vUv - uStep * 1.385).rgb) * 0.316;
  c += (texture(uTex, vUv + uStep * 3.231).rgb + texture(uTex, vUv - uStep * 3.231).rgb) * 0.070;
  fragColor = vec4(c, 1.0);
}
)";

// The scene arrives finished (tone mapped and graded): the composite stretches it to
// the window and adds the glow and the vignette. It is drawn as a grid, the vignette
// worked out at the grid's corners: it is smooth, and the pixels then only read and add.
// Variants: BLOOM, VIGNETTE.
inline const char* kCompositeVertex = R"(
layout(location = 0) in vec2 aPos;  // 0..1 over the screen
uniform vec2 uVignette;  // intensity, smoothness
uniform float uAspect;
uniform vec2 uTexel;  // one texel of the scene
out vec2 vUv;
out float vShade;
#if EDGE
out vec4 vCornersA;  // the corners between this pixel and its neighbours, up left and up right
out vec4 vCornersB;  // down left and down right
#endif
void main() {
  vUv = aPos;
  vShade = 1.0;
#if VIGNETTE
  vec2 d = (aPos - 0.5) * vec2(uAspect, 1.0);
  float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
  vShade = 1.0 - uVignette.x * smoothstep(1.0 - uVignette.y, 1.0 + uVignette.y * 0.2, r);
#endif
#if EDGE
  vec2 h = uTexel * 0.5;
  vCornersA = vec4(aPos + vec2(-h.x, h.y), aPos + h);
  vCornersB = vec4(aPos - h, aPos + vec2(h.x, -h.y));
#endif
  gl_Position = vec4(aPos * 2.0 - 1.0, 0.0, 1.0);
}
)";

// EDGE softens stair-stepped edges where the scene has no multisampling: four taps on
// the corners between pixels (each the mean of four) tell how the brightness runs, and
// two taps along the edge found blend across its steps. Flat areas see the two taps
// fall on the pixel itself, so they stay as sharp as they were.
inline const char* kCompositeFragment = R"(
in vec2 vUv;
in float vShade;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform vec2 uTexel;  // one texel of the scene
out vec4 fragColor;
#if EDGE
in vec4 vCornersA;
in vec4 vCornersB;
float lumaOf(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 smoothedScene(vec2 uv) {
  // The corners come interpolated and the blend taps at the top level: no per-pixel
  // level-of-detail work in the rasteriser's sampler.
  float nw = lumaOf(textureLod(uScene, vCornersA.xy, 0.0).rgb);
  float ne = lumaOf(textureLod(uScene, vCornersA.zw, 0.0).rgb);
  float sw = lumaOf(textureLod(uScene, vCornersB.xy, 0.0).rgb);
  float se = lumaOf(textureLod(uScene, vCornersB.zw, 0.0).rgb);
  // Across the brightness slope is the edge's normal; along it, the edge.
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * (uTexel * (1.0 / 6.0));
  return 0.5 * (textureLod(uScene, uv - dir, 0.0).rgb + textureLod(uScene, uv + dir, 0.0).rgb);
}
#endif
void main() {
#if !BLOOM && !VIGNETTE && !EDGE
  // A plain stretch: one fetch written as it is, which the software rasteriser runs on
  // its fast path for copies; from the top level, with no level of detail to work out.
  fragColor = textureLod(uScene, vUv, 0.0);
#else
#if EDGE
  vec3 c = smoothedScene(vUv);
#else
  vec3 c = texture(uScene, vUv).rgb;
#endif
#if BLOOM
  c += texture(uBloom, vUv).rgb * uBloomIntensity;
#endif
  fragColor = vec4(c * vShade, 1.0);
#endif
}
)";

// UI: coloured quads, pictures, glyphs from the alpha atlas, rounded corners.
inline const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // position from the rect centre, half size
layout(location = 4) in vec2 aExtra;  // corner radius, texture mode (0 picture, 1 alpha atlas, 2 none)
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vExtra;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vExtra = aExtra;
  gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

inline const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vExtra;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);  // read in every mode, so the lookup stays in uniform control flow
  if (vExtra.y > 1.5)
    t = vec4(1.0);
  else if (vExtra.y > 0.5)
    t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = vColor * t;
  if (vExtra.x > 0.0) {
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vExtra.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vExtra.x;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace tolvan::gfx::shaders
