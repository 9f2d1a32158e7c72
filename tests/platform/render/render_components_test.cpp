/*
 * Loads small scenes from JSON text, or builds one in code, and checks what the camera and
 * renderer components then report. The loading tests share one helper whose component registry is
 * built a single time, so they differ just in their text and in what they expect. After a good
 * load the objects are found by path and their components read, sometimes through the renderer
 * base type. A failed load is judged by its error records instead.
 */
#include <gtest/gtest.h>

#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"

namespace {

// A game component that keeps a material to hand out, as a shop keeps its skins.
struct Skin : engine::behaviour<Skin> {
  // Scene text picks this component with "type": "Skin", so the two spellings must stay equal.
  static constexpr std::string_view component_name = "Skin";
  engine::material Mat;
  // Offering Mat to the visitor is what lets scene text fill the whole material as one nested
  // record under the key "Mat".
  void fields(engine::field_visitor& v) override { engine::field(v, "Mat", Mat); }
};

engine::scene_load_result load(const std::string& text) {
  // Built on the first call and reused after that. It is const once made, so a further component
  // type for these tests has to be added inside the lambda.
  static const engine::component_registry reg = [] {
    engine::component_registry r;
    engine::register_render_components(r);
    r.add<Skin>();
    return r;
  }();
  return engine::scene_loader(reg).load_text(text, "render.scene.json", ".");
}

TEST(RenderComponents, SceneFilesSetCameraAndRendererFields) {
  auto result = load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "field_of_view": 40, "near": 0.1, "far": 200, "depth": 2,
       "clear_color": "#102030ff", "orthographic": true, "orthographic_size": 3}]},
    {"name": "Crate", "components": [
      {"type": "MeshRenderer", "mesh": "Cube", "color": [1, 0.5, 0, 0.5],
       "texture": "crate.png", "transparent": true}]},
    {"name": "Cone", "components": [
      {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "enabled": false}]},
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Capsule"}]}
  ]})");
  // Stops the test here on a failed load, because the next line dereferences the loaded scene.
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;

  auto* cam = engine::camera::main(s);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->field_of_view, 40);
  EXPECT_FLOAT_EQ(cam->near, 0.1f);
  EXPECT_FLOAT_EQ(cam->far, 200);
  EXPECT_FLOAT_EQ(cam->depth, 2);
  // The green byte of #102030ff is 0x20, or 32, and 32 / 255 is about 0.1255.
  EXPECT_NEAR(cam->clear_color.g, 0x20 / 255.0f, 1e-4f);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographic_size, 3);

  auto crate = s.find("/Crate")->get_component<engine::mesh_renderer>();
  EXPECT_EQ(crate->shape(), engine::builtin_mesh::cube);
  EXPECT_EQ(crate->drawn_mesh(), engine::mesh::builtin(engine::builtin_mesh::cube));
  EXPECT_EQ(crate->material().color, (engine::color{1, 0.5f, 0, 0.5f}));
  EXPECT_EQ(crate->material().texture_file, "crate.png");
  EXPECT_TRUE(crate->material().transparent);

  auto cone = s.find("/Cone")->get_component<engine::mesh_renderer>();
  EXPECT_FALSE(cone->enabled());
  // The cone's renderer names no mesh, so the sphere must come from the MeshFilter beside it, and
  // being disabled does not change that answer.
  EXPECT_EQ(cone->drawn_mesh(), engine::mesh::builtin(engine::builtin_mesh::sphere));

  // Asking for the base type finds the skinned renderer, so callers need not know which kind an
  // object carries.
  auto body = s.find("/Body")->get_component<engine::renderer>();
  EXPECT_EQ(body->drawn_mesh(), engine::mesh::builtin(engine::builtin_mesh::capsule));
}

TEST(RenderComponents, MaterialsAreRecordsThatCopyOntoRenderers) {
  auto result = load(R"({"objects": [
    {"name": "Shop", "components": [
      {"type": "Skin", "Mat": {"color": "#ffcc00", "texture": "gold.png", "transparent": false}}]},
    {"name": "Hand", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "color": [0, 0, 1]}]}
  ]})");
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;
  const auto skin = s.find("/Shop")->get_component<Skin>();
  auto hand = s.find("/Hand")->get_component<engine::renderer>();
  hand->set_material(skin->Mat);
  EXPECT_EQ(hand->material().texture_file, "gold.png");
  // Green in #ffcc00 is 0xcc, or 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(hand->material().color.g, 0.8f, 1e-3f);
  hand->material().color = {1, 1, 1, 1};  // the renderer holds its own copy
  EXPECT_NEAR(skin->Mat.color.g, 0.8f, 1e-3f);
}

TEST(RenderComponents, AnUnknownShapeNameStopsTheLoadNamingTheField) {
  auto result = load(R"({"objects": [
    {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})");
  ASSERT_FALSE(result.ok());
  // Exactly one error is required before errors[0] is read below.
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].object_path, "/Crate");
  EXPECT_EQ(result.errors[0].field, "MeshRenderer.mesh");
  EXPECT_NE(result.errors[0].message.find("Teapot"), std::string::npos) << result.errors[0].message;
}

TEST(RenderComponents, WorldBoundsFollowTheObjectsPose) {
  engine::scene s;
  auto& o = s.create_object("Box");
  o.get_transform().set_position({10, 0, 0});
  o.get_transform().set_local_scale({2, 4, 2});
  o.get_transform().set_euler_angles({0, 45, 0});
  auto& r = o.add_component<engine::mesh_renderer>();
  // No shape is set yet, so the bounds have no size. This check has to come before set_shape.
  EXPECT_EQ(r.world_bounds().extents, engine::vec3(0));
  r.set_shape(engine::builtin_mesh::cube);
  const engine::bounds b = r.world_bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-5f);
  // Extents are half sizes. The cube scaled by 2, 4, 2 has halves 1, 2, 1, and the turn about y
  // makes the x half cos 45 + sin 45 = 1.414 while the y half stays 2.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);  // a 2 x 2 square turned 45 degrees
  EXPECT_NEAR(b.extents.y, 2, 1e-5f);
}

}  // namespace
