// Layer names belong to the game (its scene file names them), not to the process: scenes with
// names of their own do not see each other's, and a game's services share theirs.

#include <gtest/gtest.h>

#include "platform/data/component_registry.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"

namespace {

engine::scene_load_result load(std::string_view text, engine::scene_services services = {}) {
  static const engine::component_registry registry;
  engine::scene_load_options options;
  options.services = services;
  return engine::scene_loader(registry).load_text(text, "layers.scene.json", ".", options);
}

TEST(LayerNames, EachSceneReadsTheNamesItsOwnFileGives) {
  auto crates = load(R"({"layers": {"8": "Crates"}, "objects": [{"name": "A", "layer": "Crates"}]})");
  auto doors = load(R"({"layers": {"8": "Doors"}, "objects": [{"name": "B", "layer": "Doors"}]})");
  ASSERT_TRUE(crates.ok()) << crates.message();
  ASSERT_TRUE(doors.ok()) << doors.message();
  EXPECT_EQ(crates.loaded->layers().name_of(8), "Crates");
  EXPECT_EQ(doors.loaded->layers().name_of(8), "Doors");
  EXPECT_EQ(crates.loaded->find("/A")->layer(), 8);
  EXPECT_EQ(engine::layer_names::engine().name_of(8), "") << "the engine names none of the game's";
  const auto unnamed = load(R"({"objects": [{"name": "C", "layer": "Crates"}]})");
  ASSERT_FALSE(unnamed.ok());
  EXPECT_NE(unnamed.message().find("no layer is named \"Crates\""), std::string::npos) << unnamed.message();
}

TEST(LayerNames, AGamesServicesKeepTheNamesForEveryLoad) {
  engine::layer_names game;
  engine::scene_services services;
  services.layers = &game;
  ASSERT_TRUE(load(R"({"layers": {"9": "Enemy"}})", services).ok());
  EXPECT_EQ(game.from_name("Enemy"), 9);
  // A later scene of the same game (a reload, a level file) reads the names already given.
  const auto later = load(R"({"objects": [{"name": "E", "layer": "Enemy"}]})", services);
  ASSERT_TRUE(later.ok()) << later.message();
  EXPECT_EQ(later.loaded->find("/E")->layer(), 9);
  EXPECT_EQ(&later.loaded->layers(), &game);
}

}  // namespace
