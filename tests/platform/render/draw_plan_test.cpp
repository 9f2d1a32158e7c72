/*
 * Checks how a scene is turned into a frame plan: one pass for each usable camera, with a list of
 * opaque and a list of transparent items. Tests fill the scene through the fixture's cam and box,
 * call start and then build, and inspect the plan. The fixture keeps a single plan, so a second
 * build must replace the passes of the first. Items point to their renderer, mesh and texture,
 * which lets tests compare identity and not just content.
 */
#include "platform/render/draw_plan.hpp"

#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;

struct DrawPlanTest : ::testing::Test {
  engine::scene s;
  engine::frame_plan plan;

  engine::camera& cam(float depth, vec3 pos = {0, 0, 0}) {
    auto& o = s.create_object("Cam" + std::to_string(depth));
    o.get_transform().set_position(pos);
    auto& c = o.add_component<engine::camera>();
    c.depth = depth;
    return c;
  }
  engine::mesh_renderer& box(const std::string& name, vec3 pos, bool transparent = false) {
    auto& o = s.create_object(name);
    o.get_transform().set_position(pos);
    auto& r = o.add_component<engine::mesh_renderer>();
    r.set_shape(engine::builtin_mesh::cube);
    r.material().transparent = transparent;
    return r;
  }
  void build() { engine::build_frame_plan(s, {720, 1280}, plan); }
  static std::vector<std::string> names(const std::vector<engine::draw_item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.source->object().name());
    return out;
  }
};

TEST_F(DrawPlanTest, CamerasDrawInDepthOrderAndDisabledOnesNot) {
  // Made in the order 5, -1, 0, so the expected order has to come from sorting by depth.
  auto& late = cam(5);
  auto& early = cam(-1);
  auto& off = cam(0);
  off.set_enabled(false);
  s.start();
  build();
  ASSERT_EQ(plan.passes.size(), 2u);
  EXPECT_EQ(plan.passes[0].cam, &early);
  EXPECT_EQ(plan.passes[1].cam, &late);
  EXPECT_FLOAT_EQ(plan.passes[0].aspect, 720.0f / 1280.0f);

  late.object().set_active(false);
  build();
  ASSERT_EQ(plan.passes.size(), 1u);
  EXPECT_EQ(plan.passes[0].cam, &early);
}

TEST_F(DrawPlanTest, OpaqueNearToFarThenTransparentFarToNear) {
  // The camera sits at the origin and looks along +z, so an object's z is its view depth. Near to
  // far lets close opaque surfaces hide the ones behind them by the depth test; far to near lets
  // each transparent one blend over what lies behind it.
  cam(0);
  box("far", {0, 0, 30});
  box("near", {0, 0, 5});
  box("mid", {1, 0, 10});
  box("glass far", {0, 0, 20}, true);
  box("glass near", {0, 0, 8}, true);
  s.start();
  build();
  const auto& p = plan.passes.at(0);
  EXPECT_EQ(names(p.opaque), (std::vector<std::string>{"near", "mid", "far"}));
  EXPECT_EQ(names(p.transparent), (std::vector<std::string>{"glass far", "glass near"}));
  EXPECT_FLOAT_EQ(p.opaque[0].view_depth, 5);
}

TEST_F(DrawPlanTest, HiddenRenderersAndEmptyMeshesAreLeftOut) {
  cam(0);
  // The boxes share one position, so none of them can be missing because of where it is.
  box("shown", {0, 0, 5});
  box("disabled", {0, 0, 5}).set_enabled(false);
  box("inactive", {0, 0, 5}).object().set_active(false);
  auto& child_of_inactive = box("child", {0, 0, 5});
  auto& parent = s.create_object("Parent");
  // The child's own active flag stays on; only the parent is switched off.
  child_of_inactive.object().get_transform().set_parent(&parent.get_transform());
  parent.set_active(false);
  box("no mesh", {0, 0, 5}).set_shape(engine::builtin_mesh::none);
  auto empty = std::make_shared<engine::mesh>();
  box("empty mesh", {0, 0, 5}).set_mesh(empty);
  s.start();
  build();
  EXPECT_EQ(names(plan.passes.at(0).opaque), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawPlanTest, MeshFilterMeshWinsAndSkinnedBodiesDrawTheirMesh) {
  cam(0);
  // This renderer has a cube of its own, so the plan shows whether the filter's quad takes its
  // place.
  auto& r = box("filtered", {0, 0, 5});
  auto& filter = r.object().add_component<engine::mesh_filter>();
  auto made = std::make_shared<engine::mesh>(engine::mesh::quad());
  filter.set_mesh(made);
  auto& body = s.create_object("body");
  // One unit deeper than the filtered box, which makes this items[1].
  body.get_transform().set_position({0, 0, 6});
  body.add_component<engine::skinned_mesh_renderer>().set_shape(engine::builtin_mesh::capsule);
  s.start();
  build();
  const auto& items = plan.passes.at(0).opaque;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].shape, made.get());
  EXPECT_EQ(items[1].shape, engine::mesh::builtin(engine::builtin_mesh::capsule).get());

  filter.set_mesh(nullptr);  // an empty filter falls back to the renderer's own shape
  build();
  EXPECT_EQ(plan.passes.at(0).opaque[0].shape, engine::mesh::builtin(engine::builtin_mesh::cube).get());
}

TEST_F(DrawPlanTest, MirroredObjectsAreMarkedSoTheirWindingTurns) {
  cam(0);
  box("plain", {0, 0, 5});
  box("mirrored", {0, 0, 6}).object().get_transform().set_local_scale({-1, 1, 1});
  // Two negative factors cancel: -1 * -1 * 1 = 1, which is a half turn and no mirror image. A
  // single one gives -1 and reverses the winding.
  box("twice", {0, 0, 7}).object().get_transform().set_local_scale({-1, -1, 1});
  s.start();
  build();
  const auto& items = plan.passes.at(0).opaque;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0].mirrored);
  EXPECT_TRUE(items[1].mirrored);
  EXPECT_FALSE(items[2].mirrored);
}

TEST_F(DrawPlanTest, AMissingTextureIsReportedOnceAndDrawnWithout) {
  cam(0);
  auto& a = box("Crate", {0, 0, 5});
  a.material().texture_file = "render-test-no-such-crate.png";
  // Depths 5, 6 and 7 fix the places in the opaque list. Two boxes without a texture of their own
  // name the same file, so over two builds it could be reported four times.
  box("Crate2", {0, 0, 6}).material().texture_file = "render-test-no-such-crate.png";
  auto runtime = std::make_shared<engine::texture>(2, 2);
  auto& b = box("Painted", {0, 0, 7});
  b.material().texture_file = "render-test-no-such-crate.png";
  b.material().set_texture(runtime);
  s.start();
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();
  build();
  build();
  // The log was read out just before the builds, so the lines counted here date from them. One
  // report is expected in all, not one for each object or build.
  int reports = 0;
  for (const auto& line : engine::log::take_since_last_read())
    if (line.level == engine::log_level::error && line.text.find("render-test-no-such-crate.png") != std::string::npos) {
      ++reports;
      EXPECT_NE(line.text.find("/Crate"), std::string::npos) << line.text;
    }
  EXPECT_EQ(reports, 1);
  const auto& items = plan.passes.at(0).opaque;
  EXPECT_EQ(items[0].tex, nullptr);
  EXPECT_EQ(items[2].tex, runtime.get());  // a runtime texture wins over the file name
}

}  // namespace
