// A look-up of a live component by type is remembered between calls; every change that can
// alter its answer must be seen by the next call, even within one frame.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scene/scene.hpp"

using engine::game_object;
using engine::scene;

namespace {

struct marker : engine::behaviour<marker> {
  static constexpr std::string_view component_name = "Marker";
};

struct TypeLookup : ::testing::Test {
  scene s;
  marker* found() { return s.find_component<marker>().get(); }
};

TEST_F(TypeLookup, SeesEveryChangeMadeBetweenTwoCalls) {
  auto& a = s.create_object("A");
  auto& b = s.create_object("B");
  marker& on_b = b.add_component<marker>();
  auto& original = s.create_object("Original");
  original.add_component<marker>();
  s.make_template(original);
  s.start();

  marker* on_a = nullptr;
  marker* copy = nullptr;
  game_object* copy_object = nullptr;
  struct step {
    const char* what;
    std::function<void()> change;
    std::function<marker*()> want;
  };
  const std::vector<step> steps = {
      {"one on B", [] {}, [&] { return &on_b; }},
      {"one added earlier in order", [&] { on_a = &a.add_component<marker>(); }, [&] { return on_a; }},
      // Disabled components still count for a look-up by type.
      {"A's disabled", [&] { on_a->set_enabled(false); }, [&] { return on_a; }},
      {"A deactivated", [&] { a.set_active(false); }, [&] { return &on_b; }},
      {"B's marked for destruction", [&] { s.destroy(on_b); }, [&] { return nullptr; }},
      {"a copy made", [&] { copy_object = &s.instantiate(original); copy = copy_object->get_component<marker>().get(); },
       [&] { return copy; }},
      {"the copy destroyed and parked", [&] {
         s.destroy(*copy_object);
         s.run_frame(0.02f);
         EXPECT_EQ(s.pooled_count(), 1u);
       },
       [&] { return nullptr; }},
      {"the copy reused", [&] { copy_object = &s.instantiate(original); copy = copy_object->get_component<marker>().get(); },
       [&] { return copy; }},
      {"A active again", [&] { a.set_active(true); }, [&] { return on_a; }},
      {"A moved after the copy", [&] { a.get_transform().set_sibling_index(5); }, [&] { return copy; }},
  };
  for (const step& st : steps) {
    EXPECT_EQ(found(), found()) << st.what;
    st.change();
    EXPECT_EQ(found(), st.want()) << st.what;
    EXPECT_EQ(s.has_component<marker>(), st.want() != nullptr) << st.what;
  }
}

}  // namespace
