// Look-ups of live components by type, and of objects by tag, are remembered between calls;
// every change that can alter their answer must be seen by the next call, even within one frame.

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
  // Gives null when no live marker exists, so a step can state "none" as a plain pointer value.
  marker* found() { return s.find_component<marker>().get(); }
};

TEST_F(TypeLookup, SeesEveryChangeMadeBetweenTwoCalls) {
  auto& a = s.create_object("A");
  auto& b = s.create_object("B");
  marker& on_b = b.add_component<marker>();
  auto& original = s.create_object("Original");
  original.add_component<marker>();
  // The template keeps its marker throughout, yet look-ups must pass over it; the steps that want
  // null depend on that.
  s.make_template(original);
  s.start();

  marker* on_a = nullptr;
  marker* copy = nullptr;
  game_object* copy_object = nullptr;
  struct step {
    const char* what;
    std::function<void()> change;
    // A function and not a plain pointer, because on_a and copy are filled in by the change and
    // must be read after it.
    std::function<marker*()> want;
  };
  // Each step works on the scene the earlier ones left behind, so the rows can't be reordered.
  // Marking B's component must hide it at once, with no frame run in between. In the last row A
  // gets an index behind the copy, so the copy becomes the first match although A is active.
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
         // The copy is parked for reuse when the frame ends, not when destroy is called, hence the
         // frame before the pool is counted.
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
    // Asking before the change makes the scene remember an answer, so the next look-up has
    // something outdated to get wrong. The two calls also check that a repeated look-up agrees
    // with itself.
    EXPECT_EQ(found(), found()) << st.what;
    st.change();
    EXPECT_EQ(found(), st.want()) << st.what;
    // The yes-or-no query has to follow the same changes as the look-up that returns the
    // component.
    EXPECT_EQ(s.has_component<marker>(), st.want() != nullptr) << st.what;
  }
}

// The remembered lists must always equal a fresh walk of the scene (find_components and
// find_with_tag), whatever changed since the last call.
TEST_F(TypeLookup, RememberedListsMatchAFreshWalkAfterEveryChange) {
  auto& a = s.create_object("A");
  a.add_component<marker>();
  a.set_tag("Enemy");
  auto& b = s.create_object("B");
  marker& on_b = b.add_component<marker>();
  b.set_tag("Enemy");
  auto& shelf = s.create_object("Shelf");
  auto& original = s.create_object("Original");
  original.add_component<marker>();
  original.set_tag("Enemy");
  // A marker on the child as well means that each copy brings two markers, one of them below the
  // root.
  s.create_object("Child", &original).add_component<marker>();
  s.make_template(original);
  s.start();

  game_object* copy = nullptr;
  // Runs one frame so that pending destructions are carried out. Having it as a separate row lets
  // the lists be checked both after the marking and after the removal.
  const auto settle = [&] { s.run_frame(0.02f); };
  struct change {
    const char* what;
    std::function<void()> run;
  };
  // The rows build on one another: on_b is not touched after its destruction, and copy is set
  // again before it is used after parking.
  const std::vector<change> changes = {
      {"nothing", [] {}},
      {"a component added", [&] { b.add_component<marker>(); }},
      {"one disabled", [&] { on_b.set_enabled(false); }},
      {"one marked for destruction", [&] { s.destroy(on_b); }},
      {"its destruction done", settle},
      {"an object marked for destruction", [&] { s.destroy(a); }},
      {"its destruction done", settle},
      {"a copy made", [&] { copy = &s.instantiate(original); }},
      {"the copy retagged", [&] { copy->set_tag("Friend"); }},
      {"the copy moved under an inactive parent", [&] {
         // The parent is switched off first, so the move alone is what makes the copy inactive.
         shelf.set_active(false);
         copy->get_transform().set_parent(&shelf.get_transform());
       }},
      {"the parent active again", [&] { shelf.set_active(true); }},
      {"the copy's child deactivated", [&] { copy->get_transform().children()[0]->object().set_active(false); }},
      {"the copy destroyed", [&] { s.destroy(*copy); }},
      {"the copy parked", [&] {
         settle();
         EXPECT_EQ(s.pooled_count(), 1u);
       }},
      {"the parked copy reused", [&] { copy = &s.instantiate(original); }},
      {"a second copy made", [&] { s.instantiate(original); }},
      {"B moved first", [&] { b.get_transform().set_sibling_index(0); }},
  };
  // Reduces either kind of list to plain addresses, so a comparison covers both the contents and
  // their order.
  const auto pointers = [](const auto& refs) {
    std::vector<const void*> out;
    for (const auto& r : refs) out.push_back(r.get());
    return out;
  };
  // Both lists are fetched before each change so that a remembered version exists; otherwise the
  // call after it might simply build a new one and prove nothing. The "Friend" list is remembered
  // from the check at the end of the previous round.
  for (const change& c : changes) {
    (void)s.components_of<marker>();
    (void)s.objects_with_tag("Enemy");
    c.run();
    EXPECT_EQ(pointers(s.components_of<marker>()), pointers(s.find_components<marker>())) << c.what;
    EXPECT_EQ(pointers(s.objects_with_tag("Enemy")), pointers(s.find_with_tag("Enemy"))) << c.what;
    EXPECT_EQ(pointers(s.objects_with_tag("Friend")), pointers(s.find_with_tag("Friend"))) << c.what;
  }
  // A and B's first marker are destroyed and the template's two do not count, which leaves 1 + 2 +
  // 2. The copy's child that was switched off before parking is active again in the reused copy,
  // or the sum would be 4.
  EXPECT_EQ(s.components_of<marker>().size(), 5u);  // B's second, two copies with a child each
}

}  // namespace
