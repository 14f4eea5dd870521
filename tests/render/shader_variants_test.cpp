// Every variant a draw can ask for compiles and links: a variant that does not is left
// out of the picture (its draws are skipped), so a broken one shows only as a missing
// floor in some scene.
#include "platform/render/internal/shader_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/internal/shaders.h"
#include "tests/render/render_fixture.h"

namespace tolvan::testing {
namespace {

using gfx::Defines;

void ExpectAllBuild(const char* name, const char* vertex, const char* fragment, const std::vector<std::string>& sets) {
  gfx::GlCaps caps = gfx::QueryCaps(RenderEnv::window().es());
  gfx::ShaderVariants v;
  v.Init(&caps, name, vertex, fragment);
  for (const std::string& d : sets) {
    std::string error;
    EXPECT_TRUE(v.Prepare(d, error)) << name << " with\n" << d << error;
  }
}

TEST(ShaderVariants, EveryVariantOfTheSceneShadersBuilds) {
  TOLVAN_REQUIRE_DISPLAY();
  std::vector<std::string> lit;
  // What the varyings and uniforms hang on: fog, shine and lamps, each way.
  for (int fog = 0; fog <= 2; ++fog)
    for (int shine = 0; shine <= 3; ++shine)
      for (int points = 0; points <= 4; points += 3)
        lit.push_back(Defines({{"SHADOWS", 1 + (fog + shine) % 2},
                               {"SHADOW_BORDER", 1},
                               {"FOG", fog},
                               {"SHINE", shine},
                               {"POINT_LIGHTS", points},
                               {"TONE", 1},
                               {"GRADE", 1}}));
  // No shadow, and the map's edge tested in the shader.
  for (int shadows = 0; shadows <= 1; ++shadows)
    for (int border = 0; border <= 1; ++border)
      lit.push_back(Defines({{"SHADOWS", shadows},
                             {"SHADOW_BORDER", border},
                             {"FOG", 1},
                             {"SHINE", 2},
                             {"POINT_LIGHTS", 0},
                             {"TONE", 0},
                             {"GRADE", 0}}));
  ExpectAllBuild("lit", gfx::shaders::kLitVertex, gfx::shaders::kLitFragment, lit);

  std::vector<std::string> sky, sprite, composite;
  for (int a = 0; a <= 1; ++a)
    for (int b = 0; b <= 1; ++b) {
      sky.push_back(Defines({{"FOG", a}, {"SUN", b}, {"TONE", a}, {"GRADE", b}}));
      for (int edge = 0; edge <= 1; ++edge)
        composite.push_back(Defines({{"BLOOM", a}, {"VIGNETTE", b}, {"EDGE", edge}}));
      // Depth read in place only where the context offers it.
      for (int c = 0; c <= (gfx::QueryCaps(RenderEnv::window().es()).depthFetch ? 2 : 1); ++c)
        sprite.push_back(Defines({{"STRIP", a}, {"FOG", b}, {"SOFT", c}, {"TONE", c % 2}, {"GRADE", c % 2}}));
    }
  ExpectAllBuild("sky", gfx::shaders::kSkyVertex, gfx::shaders::kSkyFragment, sky);
  ExpectAllBuild("sprite", gfx::shaders::kSpriteVertex, gfx::shaders::kSpriteFragment, sprite);
  ExpectAllBuild("composite", gfx::shaders::kCompositeVertex, gfx::shaders::kCompositeFragment, composite);
}

}  // namespace
}  // namespace tolvan::testing
