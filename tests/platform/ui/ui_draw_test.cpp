/*
 * Checks the list of draw commands that a UI scene is turned into, without drawing anything. The
 * shared fixture builds a small canvas; a test may add elements, starts the scene, lets the
 * builder fill the list and then inspects commands and glyphs. Command order matters, since later
 * commands lie on top. The final test uses its own scene to check what happens when a picture
 * can't be found.
 */
#include "platform/ui/ui_draw.hpp"

#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/font_atlas.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace {

using engine::rect;
using engine::ui_draw_cmd;

// Background, a filled health bar with a picture, a hidden panel, an invisible pad and a label.
class UiDraw : public ::testing::Test {
 protected:
  UiDraw() {
    bar_texture = std::make_shared<engine::texture>(4, 2, engine::color32{255, 0, 0, 255});
    // Registered under a name before any image asks for it, so the bar finds this texture without
    // a file on disk.
    engine::texture_library::shared().put("ui_draw_test_bar.png", bar_texture);

    engine::game_object& back = ui.element("Back", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    back.get_component<engine::image>()->set_color({0, 0, 0, 0.5f});

    engine::game_object& bar = ui.element("Health", nullptr, {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 30}});
    auto img = bar.get_component<engine::image>();
    img->set_sprite_file("ui_draw_test_bar.png");
    img->set_fill_method(engine::fill_method::horizontal);
    img->set_fill_amount(0.3f);

    ui.element("Hidden", nullptr).set_active(false);
    // Fully transparent but active, unlike the hidden element above, so the two cover separate
    // reasons for being left out.
    ui.element("Pad", nullptr).get_component<engine::image>()->set_color({1, 1, 1, 0});

    // Created without an image, so the label contributes only a text command.
    engine::game_object& label = ui.element("Cash", nullptr, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 50}}, false);
    cash = &label.add_component<engine::text_label>();
    cash->set_text("Hi");
    cash->set_font_size(20);
    cash->set_color({1, 1, 0, 1});
  }

  ui_test::ui_fixture ui;
  std::shared_ptr<engine::texture> bar_texture;
  engine::text_label* cash;
  engine::ui_draw_list list;
};

void expect_rect(const rect& got, const rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

TEST_F(UiDraw, SmallCanvasGivesItsQuadsAndGlyphsInHierarchyOrder) {
  ui.start();
  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  // An assertion rather than an expectation, because the lines below index the commands.
  ASSERT_EQ(list.cmds.size(), 3u) << "background, bar, label; hidden and invisible parts are left out";

  const ui_draw_cmd& back = list.cmds[0];
  EXPECT_EQ(back.type, ui_draw_cmd::quad);
  expect_rect(back.screen, {0, 0, 720, 1280}, "background");
  EXPECT_EQ(back.tex, nullptr);
  EXPECT_EQ(back.color, (engine::color{0, 0, 0, 0.5f}));
  EXPECT_EQ(back.fill, engine::fill_method::none);

  const ui_draw_cmd& bar = list.cmds[1];
  // The bar hangs 20 below the top edge and is 30 high, so its lower edge is at 1280 - 20 - 30 =
  // 1230.
  expect_rect(bar.screen, {20, 1280 - 20 - 30, 300, 30}, "bar");
  EXPECT_EQ(bar.tex, bar_texture.get());
  // A fill of 0.3 cuts neither the rectangle nor the texture coordinates; both stay whole and the
  // fill travels in its own fields.
  EXPECT_EQ(bar.uv, (rect{0, 0, 1, 1}));
  EXPECT_EQ(bar.fill, engine::fill_method::horizontal);
  EXPECT_FLOAT_EQ(bar.fill_amount, 0.3f);

  const ui_draw_cmd& text = list.cmds[2];
  EXPECT_EQ(text.type, ui_draw_cmd::text);
  EXPECT_EQ(text.color, (engine::color{1, 1, 0, 1}));
  ASSERT_EQ(text.glyph_count, 2u);
  ASSERT_EQ(list.glyphs.size(), 2u);
  // At scale 1 a font size of 20 uses the atlas page for 20 pixels.
  EXPECT_EQ(text.tex, engine::font_atlas::shared()->page(20).atlas.get());
  for (const auto& g : list.glyphs) {
    EXPECT_GE(g.screen.x, 10);
    EXPECT_LE(g.screen.x + g.screen.w, 210);
    EXPECT_LE(g.screen.y + g.screen.h, 60) << "upper-left text hangs from the top edge";
    // The label's box spans 10..60 in height, so a line of size 20 hanging from the top stays
    // above 30.
    EXPECT_GT(g.screen.y, 30);
  }
  EXPECT_LT(list.glyphs[0].screen.x, list.glyphs[1].screen.x);
}

TEST_F(UiDraw, ABiggerScreenScalesQuadsAndRasterisesLargerGlyphs) {
  ui.start();
  // The scene was started at 720x1280; the size passed here is what the commands are laid out for.
  engine::build_ui_draw_list(ui.s, {1440, 2560}, list);
  ASSERT_EQ(list.cmds.size(), 3u);
  expect_rect(list.cmds[1].screen, {40, 2560 - 40 - 60, 600, 60}, "bar at twice the size");
  // Glyphs come from the page for 20 * 2 = 40 pixels instead of being stretched from the smaller
  // one.
  EXPECT_EQ(list.cmds[2].tex, engine::font_atlas::shared()->page(40).atlas.get());
  EXPECT_GE(list.glyphs[0].screen.x, 20);
}

TEST_F(UiDraw, FocusedEntryDrawsACaretAfterItsText) {
  engine::game_object& entry = ui.element("Entry", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 400}, {300, 60}});
  auto& field = entry.add_component<engine::input_field>();
  engine::game_object& label = ui.element("Text", &entry, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false);
  field.text_component = label.add_component<engine::text_label>();
  field.text_component->set_font_size(30);
  ui.start();

  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  // Counted while the entry is empty and unfocused: its background is included, but the empty text
  // gives no command.
  const std::size_t unfocused = list.cmds.size();
  std::string error;
  // Typing also gives the entry the focus, which is what makes the caret appear in the next list.
  ASSERT_TRUE(engine::ui_events::type_text(entry, "12", false, &error)) << error;
  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  // Building again replaces the old list instead of adding to it, so the two counts can be
  // compared directly.
  ASSERT_EQ(list.cmds.size(), unfocused + 2) << "the entry's text and its caret";
  // The entry was added to the canvas last, so its text and then its caret close the list.
  const ui_draw_cmd& text = list.cmds[list.cmds.size() - 2];
  const ui_draw_cmd& caret = list.cmds.back();
  EXPECT_EQ(text.type, ui_draw_cmd::text);
  EXPECT_EQ(caret.type, ui_draw_cmd::quad);
  const auto& last_glyph = list.glyphs.back();
  // One pixel of slack is allowed between the last glyph's right edge and the caret.
  EXPECT_GE(caret.screen.x, last_glyph.screen.x + last_glyph.screen.w - 1) << "after the last character";
  EXPECT_GT(caret.screen.h, 25);
  EXPECT_GE(caret.screen.y, 400);
  EXPECT_LE(caret.screen.y + caret.screen.h, 460);
}

TEST_F(UiDraw, PressedButtonDrawsTinted) {
  engine::game_object& play = ui.element("Play", nullptr, {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100}});
  auto& b = play.add_component<engine::button>();
  b.pressed_color = {0.5f, 0.5f, 0.5f, 1};
  ui.start();
  ui.press(0, {450, 450});
  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  // The image is white, so the pressed tint shows up unchanged as the command's colour. The button
  // was created last, which makes its quad the last command.
  EXPECT_EQ(list.cmds.back().color, (engine::color{0.5f, 0.5f, 0.5f, 1}));
  ui.release(0, {450, 450});
  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  // The tint is gone in the frame that handles the release, with no fade over later frames.
  EXPECT_EQ(list.cmds.back().color, (engine::color{1, 1, 1, 1}));
}

}  // namespace

namespace {

TEST(UiDrawSprite, AMissingPictureIsLoggedWithItsObjectAndDrawsThePlainColour) {
  ui_test::ui_fixture ui;
  engine::game_object& icon = ui.element("Icon", nullptr);
  auto img = icon.get_component<engine::image>();
  img->set_color({0, 1, 0, 1});
  ui.start();
  engine::log::quiet_scope quiet;
  // Drops everything logged so far, so the checks at the end see only what drawing this picture
  // reports.
  engine::log::clear();
  // A scene names the picture by file; it is looked up when first drawn.
  struct sprite_writer final : ui_test::field_writer_base {
    using field_writer_base::visit;
    // Overriding one overload would hide the other visit functions of the base; the using line
    // above keeps them visible.
    void visit(std::string_view n, std::string& v) override {
      if (n == "sprite") v = "no_such_picture.png";
    }
  } writer;
  // Sets the sprite name through the component's field visitor, the way a loaded scene would, and
  // not through the setter.
  img->fields(writer);
  engine::ui_draw_list list;
  engine::build_ui_draw_list(ui.s, {720, 1280}, list);
  ASSERT_EQ(list.cmds.size(), 1u);
  // The quad is kept with no texture, so a missing picture shows as a coloured box instead of
  // vanishing.
  EXPECT_EQ(list.cmds[0].tex, nullptr);
  EXPECT_EQ(list.cmds[0].color, (engine::color{0, 1, 0, 1}));
  EXPECT_TRUE(engine::log::contains("no_such_picture.png"));
  // The full path of the object is logged, which tells which element holds the bad name.
  EXPECT_TRUE(engine::log::contains("/Canvas/Icon"));
}

}  // namespace
