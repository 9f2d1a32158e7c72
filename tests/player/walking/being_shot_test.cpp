// The player's side of enemy fire, on the small test level: a hurt shows where the shot came
// from and shakes the drawn view (never the camera the aim ray is cast from), and low health
// beats a heart, darkens the edges and drains their colour.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "player/walking/CameraShake.hpp"
#include "player/walking/HitDirection.hpp"
#include "player/walking/HitVignette.hpp"
#include "player_world.hpp"

namespace {

using engine::vec3;
using player_test::PlayerWorld;
using player_test::world_options;

// Creates an object with a layout and an image under the given parent. The scene owns it, so the
// returned reference is good only while the scene lives.
engine::game_object& hud_piece(engine::scene& s, const char* name, engine::game_object* parent) {
  auto& o = s.create_object(name, parent);
  o.add_component<engine::rect_layout>();
  o.add_component<engine::image>();
  return o;
}

// The raw pointers refer to objects in the scene of the world that w owns, so they must not be
// used once w is replaced or reset.
struct BeingShotTest : ::testing::Test {
  std::unique_ptr<PlayerWorld> w;
  trackshot::HitVignette* vignette = nullptr;
  trackshot::HitDirection* direction = nullptr;
  trackshot::CameraShake* shake = nullptr;
  engine::camera* view = nullptr;
  engine::game_object* dark = nullptr;
  engine::game_object* first_dot = nullptr;

  void SetUp() override {
    world_options o;
    o.enemies = 0;
    // Runs while PlayerWorld is being constructed, before w is assigned. It can therefore fill the
    // fixture's pointers but cannot use w, which is why the health bar is linked after
    // make_unique.
    o.furnish = [&](engine::scene& s, engine::game_object&) {
      auto& canvas = s.create_object("Canvas");
      canvas.add_component<engine::canvas>();
      auto& edges = s.create_object("HitVignette", &canvas);
      vignette = &edges.add_component<trackshot::HitVignette>();
      hud_piece(s, "Left", &edges);
      auto& ring = s.create_object("HitDirection", &canvas);
      ring.add_component<engine::rect_layout>();
      direction = &ring.add_component<trackshot::HitDirection>();
      first_dot = &hud_piece(s, "Dot", &ring);
      hud_piece(s, "Dot", &ring);
      dark = &s.create_object("DarkEdges", &canvas);
      hud_piece(s, "Left", dark);
      auto& beat = s.create_object("Heartbeat").add_component<engine::audio_source>();
      beat.clip = "heartbeat";
      // Keeps the source silent at start, so that the play counts below contain heartbeats only.
      beat.play_on_awake = false;
      vignette->Direction = direction;
      vignette->DarkEdges = dark;
      vignette->Heartbeat = &beat;
    };
    w = std::make_unique<PlayerWorld>(o);
    vignette->HealthFill = w->fill;
    view = &w->camera->object().add_component<engine::camera>();
    shake = &w->camera->object().add_component<trackshot::CameraShake>();
    // The camera components and the health bar link must be in place before play starts. The step
    // after it lets a frame pass with the bar untouched, before a test lowers it.
    w->start_play();
    w->step();
  }

  [[nodiscard]] float dark_alpha() const {
    return dark->get_transform().child(0)->object().get_component<engine::image>()->get_color().a;
  }
  [[nodiscard]] engine::vec2 dot_at() const {
    return first_dot->get_component<engine::rect_layout>()->anchored_position();
  }
  // Only lowers the bar and steps. No damage call is made, so the effects have to notice the drop
  // in the fill amount themselves.
  void hurt(float by = 0.1f) {
    w->fill->set_fill_amount(w->fill->fill_amount() - by);
    w->step();
  }
};

TEST_F(BeingShotTest, TheIndicatorPointsFromTheCrossHairTowardTheLastShooter) {
  struct Case {
    const char* where;
    vec3 offset;  // from the camera, which faces +z
    float bearing;
  };
  // Bearings run from +z toward +x, so right is 90 and left is -90. The heights 3 and -1 must not
  // matter. The 0.01 in the last row keeps the bearing just under +180 (about 179.94), where an
  // exact 0 would sit on the seam between 180 and -180.
  const std::vector<Case> cases = {
      {"ahead", {0, 0, 10}, 0}, {"right", {10, 3, 0}, 90}, {"left", {-10, -1, 0}, -90}, {"behind", {0.01f, 0, -10}, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The shooter has to be noted before the bar drops, since the hurt is what shows the
    // direction.
    trackshot::HitDirection::NoteShooter(w->camera->position() + c.offset);
    hurt();
    EXPECT_NEAR(direction->Bearing(), c.bearing, 1);
    const float r = direction->Radius;
    const float a = c.bearing * engine::deg2rad;
    // The dot lies on a circle round the cross-hair with x from the sine and y from the cosine:
    // bearing 0 puts it at (0, r), straight up, and 90 at (r, 0).
    EXPECT_NEAR(dot_at().x, r * std::sin(a), 2);
    EXPECT_NEAR(dot_at().y, r * std::cos(a), 2);
    EXPECT_GT(direction->Strength(), 0.9f);
    w->seconds(2);
    EXPECT_EQ(direction->Strength(), 0) << "the indicator does not fade";
  }
}

TEST_F(BeingShotTest, AHurtWithNoShooterNotedShowsNoDirection) {
  // NoteShooter is called on the type and not on an object, so this also needs a shooter noted by
  // an earlier test not to carry over.
  hurt();
  EXPECT_EQ(direction->Strength(), 0);
  EXPECT_GT(vignette->Strength(), 0.9f);
}

TEST_F(BeingShotTest, AHurtShakesTheDrawnViewOnlyAndTheShakeDiesAway) {
  const engine::quat pose = w->camera->rotation();
  hurt();
  EXPECT_TRUE(shake->Shaking());
  bool turned = false;
  for (int i = 0; i < 5; ++i) {
    // A shake can pass through its rest position, so one turned frame among the five is enough,
    // while the camera's own rotation has to match on all of them.
    turned = turned || engine::angle(view->view_offset, engine::identity_rotation()) > 0.1f;
    EXPECT_EQ(w->camera->rotation(), pose) << "the shake moved the camera the aim ray comes from";
    w->step();
  }
  EXPECT_TRUE(turned);
  w->seconds(0.5f);
  EXPECT_FALSE(shake->Shaking());
  EXPECT_EQ(view->view_offset, engine::identity_rotation());
  // A bar easing down over several frames for one hit shakes once, not on every frame of it.
  for (int i = 0; i < 6; ++i) hurt(0.01f);
  // Six steps of 0.02 s put this check about 0.37 s after the first drop but only 0.25 s after the
  // last, so the shake has to be timed from the first.
  w->seconds(0.25f);
  EXPECT_FALSE(shake->Shaking()) << "every frame of one hit started the shake again";
}

TEST_F(BeingShotTest, LowHealthBeatsTheHeartOnceASecondAndDarkensTheEdgesUntilItIsBack) {
  EXPECT_EQ(dark_alpha(), 0);
  w->fill->set_fill_amount(0.2f);
  w->step();
  EXPECT_TRUE(vignette->InDanger());
  EXPECT_EQ(w->audio.play_count("heartbeat"), 1) << "no beat on entering danger";
  EXPECT_GT(dark_alpha(), 0.2f);
  EXPECT_GT(view->edge_desaturation, 0.5f) << "the view's edges keep their colour in danger";
  // One beat came on entering danger, and 2.5 s more adds those at about 1 s and 2 s, which makes
  // three.
  w->seconds(2.5f);
  EXPECT_EQ(w->audio.play_count("heartbeat"), 3);

  w->fill->set_fill_amount(0.8f);
  w->step();
  EXPECT_FALSE(vignette->InDanger());
  EXPECT_EQ(dark_alpha(), 0);
  EXPECT_EQ(view->edge_desaturation, 0);
  // Two beats would fit in this time if the heart went on after the health came back.
  w->seconds(2);
  EXPECT_EQ(w->audio.play_count("heartbeat"), 3);

  // An empty bar is the end, not danger.
  w->fill->set_fill_amount(0);
  // Long enough for a beat to be heard if zero health counted as low.
  w->seconds(1.5f);
  EXPECT_FALSE(vignette->InDanger());
  EXPECT_EQ(w->audio.play_count("heartbeat"), 3);
}

}  // namespace
