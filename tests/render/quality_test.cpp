// What each quality level asks of the renderer: the default level smooths its edges with the
// filter (it has no multisampling), only the smallest shadow reach (texels of a couple of
// centimetres) filters its shadows with a single compare, and multisampled or scaled levels
// leave the filter off.
#include "app/render/quality.h"

#include "engine/services/rendering_settings.h"

#include <gtest/gtest.h>

namespace recess::render {
namespace {

TEST(RenderPlan, EveryLevelHasSmoothEdgesAndFilteredShadows) {
  const auto& presets = rendering::presets();
  for (const QualityPreset& p : presets) {
    const RenderPlan plan = render_plan(p);
    EXPECT_EQ(plan.edge_filter, p.msaa_samples == 0 && p.render_scale >= 1) << p.name;
    if (plan.shadow_size > 0) { EXPECT_GE(plan.shadow_taps, plan.shadow_reach > 10 ? 4 : 1) << p.name; }
  }
  const RenderPlan standard = render_plan(presets[rendering::kDefaultQualityLevel]);
  EXPECT_TRUE(standard.edge_filter || standard.msaa_samples > 0);
}

}  // namespace
}  // namespace recess::render

namespace recess::render {
namespace {

TEST(SoftwareRasterizer, IsToldByTheRendererString) {
  for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
                          "Google SwiftShader", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device))"})
    EXPECT_TRUE(is_software_rasterizer(cpu)) << cpu;
  for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (radeonsi)",
                          "Adreno (TM) 650", ""})
    EXPECT_FALSE(is_software_rasterizer(gpu)) << gpu;
}

}  // namespace
}  // namespace recess::render

namespace recess::render {
namespace {

// Large windows at the levels without multisampling draw a bounded number of 3D pixels; small
// windows and multisampled levels keep their level's scale.
TEST(SceneScale, FollowsTheWindowsPixelCountAtLargeWindows) {
  const auto& presets = rendering::presets();
  const RenderPlan medium = render_plan(presets[rendering::kDefaultQualityLevel]);
  const RenderPlan low = render_plan(presets[static_cast<std::size_t>(rendering::quality_level_by_name("Low"))]);
  const RenderPlan very_high = render_plan(presets[static_cast<std::size_t>(rendering::quality_level_by_name("Very High"))]);
  struct Case { const RenderPlan* plan; int w, h; float scale; };
  for (const Case& c : {Case{&medium, 540, 960, 1.0f}, Case{&medium, 960, 540, 1.0f},
                        Case{&medium, 1080, 1920, 0.7071f}, Case{&medium, 1920, 1080, 0.7071f},
                        Case{&medium, 2160, 3840, 0.3536f}, Case{&medium, 8000, 8000, 0.25f},
                        Case{&low, 540, 960, 0.75f}, Case{&low, 1080, 1920, 0.7071f},
                        Case{&very_high, 1080, 1920, 1.0f}, Case{&medium, 0, 0, 1.0f}}) {
    const float s = scene_scale(*c.plan, c.w, c.h);
    EXPECT_NEAR(s, c.scale, 1e-3f) << c.w << " x " << c.h;
    const double pixels = static_cast<double>(c.w) * c.h * s * s;
    if (c.plan->max_scene_pixels > 0 && s > 0.25f) {
      EXPECT_LE(pixels, c.plan->max_scene_pixels * 1.0001);
    }
  }
}

}  // namespace
}  // namespace recess::render
