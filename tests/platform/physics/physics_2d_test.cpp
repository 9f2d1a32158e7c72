/*
 * Checks 2D colliders on small scenes built in code: which rectangle a point query returns, which
 * overlaps raise enter, stay and exit events, and which body a collider answers to. Objects are
 * placed through their transforms, and a call to run_frame then lets the scene notice the new
 * overlaps. A logging behaviour turns each callback into a line of text, so a test compares both
 * the events and their order. The body look-up tests run no frames: they change the hierarchy or a
 * component between two direct queries.
 */
#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/physics_2d_world.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/scene.hpp"

using engine::game_object;
using engine::vec2;
using engine::vec3;
using strings = std::vector<std::string>;

namespace {

// Length of each frame run here. The brush test counts on a frame of this length giving exactly
// one round of events.
constexpr float step_dt = 0.02f;

// Records the 2D trigger callbacks as "<event> <other object>" lines in the order they arrive. It
// can sit on either side of a pair, so the same overlap can be checked from both.
class log_2d : public engine::behaviour<log_2d> {
 public:
  static constexpr std::string_view component_name = "Log2D";
  strings lines;
  bool keep_stays = true;
  bool hide_images = false;  // as the scratch brush does

  void on_trigger_enter_2d(engine::collider_2d& o) override {
    lines.push_back("enter " + o.object().name());
    // The line is written before the other object is switched off, so the enter is on record ahead
    // of the exit this causes. Switching off inside the callback changes the set of overlaps while
    // events are being delivered.
    if (hide_images && o.object().compare_tag("Images")) o.object().set_active(false);
  }
  void on_trigger_stay_2d(engine::collider_2d& o) override {
    if (keep_stays) lines.push_back("stay " + o.object().name());
  }
  void on_trigger_exit_2d(engine::collider_2d& o) override { lines.push_back("exit " + o.object().name()); }
  // Empties the log as it reads it, so each call returns only what happened since the one before.
  strings take() { return std::exchange(lines, {}); }
};

struct Physics2D : ::testing::Test {
  engine::scene s;
  // Positions are the rectangles' centres, in canvas pixels.
  game_object& rect(const std::string& name, vec2 centre, vec2 size, game_object* parent = nullptr,
                    bool trigger = false) {
    game_object& o = s.create_object(name, parent);
    // Sets the world position, so the centre means the same whether or not the rectangle has a
    // parent.
    o.get_transform().set_position({centre.x, centre.y, 0});
    auto& c = o.add_component<engine::box_collider_2d>();
    c.set_size(size);
    c.set_is_trigger(trigger);
    return o;
  }
  // Gives the hit as an object name, with "none" for no hit, so a failed check prints readable
  // names.
  std::string top(vec2 p, engine::layer_mask mask = {}) {
    engine::collider_2d* c = engine::overlap_point_2d(s, p, mask);
    return c ? c->object().name() : "none";
  }
};

TEST_F(Physics2D, PointQueryGivesTheTopmostColliderInDrawOrder) {
  game_object& canvas = s.create_object("Canvas");
  game_object& back = rect("Back", {100, 100}, {200, 200}, &canvas);
  game_object& front = rect("Front", {120, 120}, {50, 50}, &canvas);
  rect("Badge", {130, 130}, {10, 10}, &front);
  rect("Overlay", {300, 300}, {20, 20}, &canvas);
  s.start();
  EXPECT_EQ(top({130, 130}), "Badge");  // a child is drawn over its parent
  EXPECT_EQ(top({100, 100}), "Front");
  EXPECT_EQ(top({10, 10}), "Back");
  EXPECT_EQ(top({200, 200}), "Back");  // edges count
  EXPECT_EQ(top({201, 100}), "none");
  // Front covers 95 to 145 on both axes and so holds (100, 100). With its layer masked out, the
  // query must fall through to Back instead of stopping at the topmost rectangle.
  front.set_layer(9);
  EXPECT_EQ(top({100, 100}, engine::layer_mask{~(1u << 9)}), "Back");
  // Canvas has three children, so 3 lies past the last index and Back must still end up last. It
  // then covers Front and also Front's child Badge.
  back.get_transform().set_sibling_index(3);  // now drawn last
  EXPECT_EQ(top({130, 130}), "Back");
  back.get_component<engine::box_collider_2d>()->set_enabled(false);
  EXPECT_EQ(top({130, 130}), "Badge");
}

// The parent's scale applies to position, offset and size alike. In x the centre is 50 * 2 + 5 * 2
// = 110 and the half width 5 * 2 = 10; in y the centre is 1 * 3 = 3 and the half height 5 * 3 =
// 15. The depth stays 0.
TEST_F(Physics2D, RectangleTakesOffsetAndScale) {
  game_object& panel = s.create_object("Panel");
  panel.get_transform().set_local_scale({2, 3, 1});
  game_object& o = rect("Button", {0, 0}, {10, 10}, &panel);
  o.get_transform().set_local_position({50, 0, 0});  // x 100 in the world
  o.get_component<engine::box_collider_2d>()->set_offset({5, 1});
  s.start();
  const engine::bounds b = o.get_component<engine::box_collider_2d>()->bounds();
  EXPECT_EQ(b.center, (vec3{110, 3, 0}));
  EXPECT_EQ(b.extents, (vec3{10, 15, 0}));
}

TEST_F(Physics2D, BrushEntersStaysAndExitsThenHidesTheImagesItTouches) {
  game_object& brush = rect("Brush", {0, 0}, {20, 20}, nullptr, true);
  brush.add_component<engine::rigid_body_2d>();
  auto& brush_log = brush.add_component<log_2d>();
  game_object& image = rect("Image", {100, 0}, {40, 40});
  auto& image_log = image.add_component<log_2d>();
  s.start();
  strings seen;
  for (int k = 0; k <= 12; ++k) {
    brush.get_transform().set_position({20.0f * float(k) - 5, 0, 0});
    s.run_frame(step_dt);
    // Drained after every frame, so the number in front of a line is the frame that raised it.
    for (auto& l : brush_log.take()) seen.push_back(std::to_string(k) + " " + l);
  }
  // Touching while |x - 100| <= 30: from k = 4 (x = 75) to k = 6 (x = 115).
  EXPECT_EQ(seen, (strings{"4 enter Image", "5 stay Image", "6 stay Image", "7 exit Image"}));
  // The image has neither a trigger nor a body of its own, yet it is told of the same four events
  // as the brush.
  EXPECT_EQ(image_log.take(), (strings{"enter Brush", "stay Brush", "stay Brush", "exit Brush"}));

  // The scratch brush hides what it touches: the image leaves at once.
  brush_log.hide_images = true;
  // The hiding branch acts only on objects with this tag. The brush ended the sweep at x = 235,
  // clear of the image, so moving it back gives a new enter. The exit follows in the same frame
  // with no stay between them, and the next frame adds nothing.
  image.set_tag("Images");
  brush.get_transform().set_position({100, 0, 0});
  s.run_frame(step_dt);
  EXPECT_EQ(brush_log.take(), (strings{"enter Image", "exit Image"}));
  EXPECT_FALSE(image.active_self());
  s.run_frame(step_dt);
  EXPECT_TRUE(brush_log.take().empty());
}

// One pairing of A and B, with whether B should hear of A.
struct pair_2d_case {
  const char* name;
  bool a_trigger, a_body, b_trigger, b_body;
  bool reported;
};

TEST_F(Physics2D, OverlapsAreReportedWhenOneSideIsATriggerOrHasABody) {
  const std::vector<pair_2d_case> cases{
      {"two plain rectangles", false, false, false, false, false},
      {"trigger and plain", true, false, false, false, true},
      {"two triggers", true, false, true, false, true},
      {"body and plain", false, true, false, false, true},
  };
  for (const pair_2d_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scene per case keeps the pairs apart. Both objects stay where they are created with
    // colliders of the default size, so they overlap from the first frame.
    engine::scene scene;
    auto make = [&](const char* name, bool trigger, bool body) -> game_object& {
      auto& o = scene.create_object(name);
      o.add_component<engine::box_collider_2d>().set_is_trigger(trigger);
      if (body) o.add_component<engine::rigid_body_2d>();
      return o;
    };
    make("A", c.a_trigger, c.a_body);
    auto& b_log = make("B", c.b_trigger, c.b_body).add_component<log_2d>();
    scene.run_frame(step_dt);
    EXPECT_EQ(b_log.take(), c.reported ? strings{"enter A"} : strings{});
  }
}

// Observed through the log, where the message names the object by its path in the hierarchy,
// "/Ball" for one without a parent.
TEST_F(Physics2D, DynamicTwoDimensionalBodyIsTreatedAsKinematicWithAWarning) {
  engine::log::quiet_scope quiet;
  game_object& o = rect("Ball", {0, 0}, {1, 1});
  o.add_component<engine::rigid_body_2d>().set_is_kinematic(false);
  s.start();
  EXPECT_TRUE(engine::log::contains("Rigidbody2D on '/Ball': 2D bodies are not simulated"));
}

}  // namespace

namespace {

// The body a 2D collider answers to is remembered between calls; each change between two calls
// must show in the second.
TEST(Collider2DBody, TheAttachedBodyFollowsEveryChangeBetweenTwoLookUps) {
  struct change {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get all they touch as
    // arguments.
    void (*apply)(engine::scene&, game_object& parent, game_object& own, game_object& other);
    const char* expected;  // the body's object, or "" for none
  };
  const change changes[] = {
      {"nothing", [](engine::scene&, game_object&, game_object&, game_object&) {}, "Own"},
      {"own body disabled",
       [](engine::scene&, game_object&, game_object& own, game_object&) {
         own.get_component<engine::rigid_body_2d>()->set_enabled(false);
       },
       "Parent"},
      {"own body marked for destruction",
       [](engine::scene& s, game_object&, game_object& own, game_object&) {
         // No frame runs before the second look-up, so a body that is only marked must already be
         // passed over.
         s.destroy(*own.get_component<engine::rigid_body_2d>());
       },
       "Parent"},
      {"moved under another parent",
       [](engine::scene&, game_object&, game_object& own, game_object& other) {
         // With its own body still enabled the collider would answer "Own" under any parent, and
         // the move would not show.
         own.get_component<engine::rigid_body_2d>()->set_enabled(false);
         own.get_transform().set_parent(&other.get_transform());
       },
       "Other"},
      {"both bodies disabled",
       [](engine::scene&, game_object& parent, game_object& own, game_object&) {
         own.get_component<engine::rigid_body_2d>()->set_enabled(false);
         parent.get_component<engine::rigid_body_2d>()->set_enabled(false);
       },
       ""},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    engine::scene s;
    game_object& parent = s.create_object("Parent");
    parent.add_component<engine::rigid_body_2d>();
    game_object& other = s.create_object("Other");
    other.add_component<engine::rigid_body_2d>();
    game_object& own = s.create_object("Own", &parent);
    own.add_component<engine::rigid_body_2d>();
    auto& collider = own.add_component<engine::box_collider_2d>();
    s.start();
    // This first look-up gives the collider an answer to remember; without it the second could not
    // reveal a stale one.
    ASSERT_EQ(&collider.attached_rigidbody()->object(), &own);
    c.apply(s, parent, own, other);
    engine::rigid_body_2d* body = collider.attached_rigidbody();
    EXPECT_EQ(body ? body->object().name() : std::string(), c.expected);
  }
}

// A disabled body that is enabled again is found again, though nothing else changed.
TEST(Collider2DBody, ABodyEnabledAgainIsFoundAgain) {
  engine::scene s;
  game_object& own = s.create_object("Own");
  auto& body = own.add_component<engine::rigid_body_2d>();
  auto& collider = own.add_component<engine::box_collider_2d>();
  s.start();
  body.set_enabled(false);
  // Finding no body is an answer that can be remembered too, so this look-up has to come before
  // the body is enabled again.
  EXPECT_EQ(collider.attached_rigidbody(), nullptr);
  body.set_enabled(true);
  EXPECT_EQ(collider.attached_rigidbody(), &body);
}

}  // namespace
