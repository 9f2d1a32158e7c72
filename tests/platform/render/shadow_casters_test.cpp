/*
 * Checks how shadow casters are split between a baked map that is kept from frame to frame and
 * those drawn over a copy of it because they move. The fixture rebuilds the frame plan from a live
 * scene, works out the sun's view from the camera and passes both to the casters. The split rests
 * on comparing a frame with the one before, so the order and number of frames decide each result.
 * A last test looks at the sun's view alone, which must hold still for small camera steps, or the
 * map could not be kept.
 */
#include "platform/render/shadow_casters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/camera.hpp"
#include "platform/render/gl_shadow_map.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;

// A camera looking down +z over three crates, with the sun's box worked out as the renderer
// does it; each frame rebuilds the plan and hands its opaque items to the casters.
struct ShadowCastersTest : ::testing::Test {
  engine::scene s;
  engine::frame_plan plan;
  // Remembers the earlier frames, so one instance has to last through all the frames of a test.
  engine::shadow_casters casters;
  engine::lighting light;
  engine::game_object* camera = nullptr;

  ShadowCastersTest() {
    camera = &s.create_object("Cam");
    camera->get_transform().set_position({0, 2, 0});
    camera->add_component<engine::camera>();
    // The crates stand at x = -2, 0 and 2, eight units ahead of the camera, so all three are in
    // the plan from the first frame.
    for (const char* name : {"A", "B", "C"}) crate(name, {name[0] == 'A' ? -2.0f : name[0] == 'B' ? 0.0f : 2.0f, 0.5f, 8});
    s.start();
  }
  engine::game_object& crate(const std::string& name, vec3 at) {
    auto& o = s.create_object(name);
    o.get_transform().set_position(at);
    o.add_component<engine::mesh_renderer>().set_shape(engine::builtin_mesh::cube);
    return o;
  }
  void frame() {
    engine::build_frame_plan(s, {720, 1280}, plan);
    // The pass is taken with front() below, which needs at least one; this scene has one camera
    // and so exactly one pass.
    ASSERT_EQ(plan.passes.size(), 1u);
    const engine::camera_pass& p = plan.passes.front();
    // The sun's box depends on where the camera is and which way it looks, so its rotation is
    // turned into a forward direction first.
    casters.update(p.opaque, engine::gl_shadow_map::light_view_projection(light, p.position, engine::rotate(p.rotation, engine::axis::forward)));
  }
  // Joins the names in sorted order, so a test can compare with "ABC" whatever order the items
  // come in; an empty list gives "".
  static std::string names(const std::vector<const engine::draw_item*>& items) {
    std::vector<std::string> n;
    for (const auto* i : items) n.push_back(i->source->object().name());
    std::sort(n.begin(), n.end());
    std::string out;
    for (const auto& x : n) out += x;
    return out;
  }
  // Finds an object at the root of the scene. The result is dereferenced unchecked, so the name
  // has to exist.
  engine::game_object& object(const char* name) { return *s.find(std::string("/") + name); }
};

TEST_F(ShadowCastersTest, WhatStandsStillIsBakedOnceAndWhatMovesIsDrawnOverIt) {
  struct step {
    const char* what;
    void (*change)(ShadowCastersTest&);
    bool rebake;
    const char* baked;   // drawn into the baked map (only when it is baked again)
    const char* moving;  // drawn over a copy of it
  };
  // Each row starts from the state the row above left, so rows cannot be moved or dropped alone.
  // Crate B shows the pattern: its first move forces a new map without it, its second leaves that
  // map in use, and its first frame at rest brings it back into the map.
  const step steps[] = {
      {"first frame: nothing is known to stand still", [](ShadowCastersTest&) {}, true, "", "ABC"},
      {"all came to rest: baked", [](ShadowCastersTest&) {}, true, "ABC", ""},
      {"nothing changed: the baked map serves alone", [](ShadowCastersTest&) {}, false, "", ""},
      {"a baked crate moves: baked again without it",
       [](ShadowCastersTest& t) { t.object("B").get_transform().set_position({0, 0.5f, 9}); }, true, "AC", "B"},
      {"it keeps moving: drawn over the baked map",
       [](ShadowCastersTest& t) { t.object("B").get_transform().set_position({0, 0.5f, 10}); }, false, "", "B"},
      {"it stops: baked in", [](ShadowCastersTest&) {}, true, "ABC", ""},
      {"a crate turns off: baked again without it",
       [](ShadowCastersTest& t) { t.object("C").set_active(false); }, true, "AB", ""},
      {"the sun turns: baked again", [](ShadowCastersTest& t) { t.light.direction = {0.2f, -1, 0.3f}; }, true, "AB", ""},
      {"a crate appears: moving until it has stood a frame",
       [](ShadowCastersTest& t) { t.crate("D", {0, 0.5f, 14}); }, false, "", "D"},
      {"then baked", [](ShadowCastersTest&) {}, true, "ABD", ""},
  };
  for (const step& st : steps) {
    // The change comes before the frame, so the casters see it as a difference from the frame
    // before.
    st.change(*this);
    frame();
    EXPECT_EQ(casters.rebake(), st.rebake) << st.what;
    // The baked list is compared just when the map is drawn again; in the other rows the expected
    // text is left empty and not read.
    if (casters.rebake()) {
      EXPECT_EQ(names(casters.baked()), st.baked) << st.what;
    }
    EXPECT_EQ(names(casters.moving()), st.moving) << st.what;
  }
}

TEST_F(ShadowCastersTest, ACrateOutsideTheSunsBoxCastsNothingThere) {
  crate("Far", {0, 0.5f, 400});
  // Two frames are needed: the first sees everything as new and bakes nothing, and the second
  // would bake the far crate too if the box reached it.
  frame();
  frame();
  EXPECT_EQ(names(casters.baked()), "ABC");
}

TEST(ShadowBox, StaysPutForASmallStepAndCoversTheReachWhereverTheCameraLooks) {
  engine::lighting light;
  const vec3 eye{3.1f, 1.7f, -4.2f};
  const engine::mat4 here = engine::gl_shadow_map::light_view_projection(light, eye, {0, 0, 1});
  // The matrices must be exactly equal, which means the box moves in steps and does not follow the
  // eye smoothly; a tiny drift would count as a change of the sun's view.
  EXPECT_EQ(engine::gl_shadow_map::light_view_projection(light, eye + vec3{0.02f, 0, 0.02f}, {0, 0, 1}), here)
      << "a couple of centimetres keeps the baked map";
  EXPECT_NE(engine::gl_shadow_map::light_view_projection(light, eye + vec3{0, 0, light.shadow_distance / 8}, {0, 0, 1}),
            here)
      << "an eighth of the reach moves the box";
  // Tries 24 directions, 15 degrees apart, because the box is placed by the view direction and
  // might fall short in just some of them.
  for (int deg = 0; deg < 360; deg += 15) {
    const float a = static_cast<float>(deg) * engine::deg2rad;
    const vec3 forward{std::sin(a), 0, std::cos(a)};
    const engine::mat4 m = engine::gl_shadow_map::light_view_projection(light, eye, forward);
    for (float ahead : {0.0f, 0.5f * light.shadow_distance, light.shadow_distance}) {
      // Lowering the eye by its own height of 1.7 gives a point on the ground at y = 0, taken at
      // the camera, halfway and at the full reach.
      const engine::vec4 c = m * engine::vec4{eye + forward * ahead + vec3{0, -1.7f, 0}, 1};
      // Inside the map both x and y lie between -1 and 1. Depth is not looked at here.
      EXPECT_LE(std::max(std::abs(c.x), std::abs(c.y)), 1.0f) << deg << " degrees, " << ahead << " m ahead";
    }
  }
}

}  // namespace
