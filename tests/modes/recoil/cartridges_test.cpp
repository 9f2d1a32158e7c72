// Spent cartridges: one copy every ShootingSlowness seconds while a pointer button is held, of
// the button's own kind, sharing one cool-down.

#include <gtest/gtest.h>

#include <vector>

#include "app/game_components.hpp"
#include "modes/recoil/FP_Shooting.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;

// A gun with an ejection point 2 units above a floor, and two cartridge templates told apart by
// tag alone. Everything is linked before the scene starts, so a test only has to hold buttons and
// run time.
struct ejector {
  ejector() {
    auto& gun = s.create_object("Gun");
    shooting = &gun.add_component<trackshot::FP_Shooting>();
    auto& port = s.create_object("Port", &gun);
    port.get_transform().set_position({0, 2, 0});
    shooting->SpawnPositionCar = &port;
    shooting->Cardridge = &cartridge("Brass");
    shooting->Cardridge01 = &cartridge("Steel");
    shooting->ShootingSlowness = 0.25f;
    auto& floor = s.create_object("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at exactly y = 0.
    floor.get_transform().set_position({0, -0.5f, 0});
    floor.add_component<engine::box_collider>().set_size({20, 1, 20});
    s.start();
  }
  // Turns the object into a template last, once body and collider are on it, so that copies have
  // both. Templates must not show up in count_with_tag: the row with no button held expects zero
  // of each kind.
  engine::game_object& cartridge(const char* kind) {
    auto& c = s.create_object("Cartridge");
    c.set_tag(kind);
    c.add_component<engine::rigid_body>().set_mass(0.02f);
    c.add_component<engine::box_collider>().set_size({0.05f, 0.05f, 0.12f});
    s.make_template(c);
    return c;
  }
  // The state lasts until it is set again, so a press needs a matching release.
  void hold(int button, bool down) { engine::input_state::of(s).set_mouse_button(button, down); }
  void run_for(double seconds) {
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until) s.run_frame(1.0f / 60.0f);
  }
  engine::scene s;
  trackshot::FP_Shooting* shooting = nullptr;
};

TEST(FP_Shooting, HoldingAButtonEjectsOneCartridgePerCoolDownOfItsOwnKind) {
  struct row {
    const char* name;
    bool primary, secondary;
    int brass, steel;
  };
  for (const row& r : std::vector<row>{{"primary", true, false, 4, 0},
                                       {"secondary", false, true, 0, 4},
                                       {"both: the primary wins", true, true, 4, 0},
                                       {"neither", false, false, 0, 0}}) {
    SCOPED_TRACE(r.name);
    // A fresh scene for each row, so neither the cool-down nor the cartridges carry over.
    ejector e;
    e.hold(0, r.primary);
    e.hold(1, r.secondary);
    // Presses at 0, 0.25, 0.5 and 0.75 s, each a frame late at most.
    e.run_for(0.95);
    // A fifth cartridge would be due at 1 s at the earliest, beyond the 0.95 s run.
    EXPECT_EQ(e.s.count_with_tag("Brass"), r.brass);
    EXPECT_EQ(e.s.count_with_tag("Steel"), r.steel);
  }
}

TEST(FP_Shooting, ACartridgeAppearsBesideTheEjectionPointAndFalls) {
  ejector e;
  e.hold(0, true);
  // Three frames, well inside the 0.25 s cool-down, so exactly one cartridge is out when the
  // button goes up.
  e.run_for(0.05);
  e.hold(0, false);
  engine::Ref<engine::game_object> c = e.s.find_first_with_tag("Brass");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->get_transform().position().x, 1, 0.01) << "one unit along the point's right";
  // Long enough to land: a 2-unit drop takes about 0.64 s under earth gravity.
  e.run_for(1);
  EXPECT_LT(c->get_transform().position().y, 0.2f);
  EXPECT_EQ(e.s.count_with_tag("Brass"), 1) << "nothing more once the button is up";
}

}  // namespace

namespace {

// The game's own cartridge templates: solid bodies that drop to the floor and go after a while.
TEST(FP_Shooting, TheGamesCartridgesFallToTheFloorAndRemoveThemselves) {
  engine::component_registry registry;
  trackshot::register_all_components(registry);
  // The 5 s cool-down outlasts the whole run of about 3.5 s, so only one cartridge is ever out.
  // The port stands at x = -1 because cartridges appear one unit to its right, which is over the
  // middle of the floor.
  const char* text = R"({"objects": [
    {"name": "Gun", "components": [{"type": "FP_Shooting", "ShootingSlowness": 5, "SpawnPositionCar": "#port",
                                    "Cardridge": "#cartridge_brass", "Cardridge01": "#cartridge_steel"}],
     "children": [{"name": "Port", "id": "port", "position": [-1, 1.5, 0]}]},
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}
  ]})";
  engine::scene_load_result loaded =
      engine::scene_loader(registry).load_text(text, "cartridges.scene.json", TRACKSHOT_SOURCE_DIR "/scenes");
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  // The load result owns the scene, so it has to outlive this reference.
  engine::scene& s = *loaded.loaded;
  engine::input_state::of(s).set_mouse_button(0, true);
  s.run_frame(1.0f / 60.0f);
  engine::input_state::of(s).set_mouse_button(0, false);
  // With the firing frame this reaches about 1.5 s: landed, but not yet removed.
  for (int i = 0; i < 90; ++i) s.run_frame(1.0f / 60.0f);
  engine::game_object* c = s.find("/Cartridge");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->get_transform().position().y, 0.012f, 0.03f) << "it lies on the floor";
  // Brings the total to 211 frames, about 3.5 s, half a second past the removal time.
  for (int i = 0; i < 120; ++i) s.run_frame(1.0f / 60.0f);
  EXPECT_EQ(s.find("/Cartridge"), nullptr) << "gone three seconds after it was spent";
}

}  // namespace
