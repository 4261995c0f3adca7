/*
 * Runs the world list and effect passes on a canvas that records commands, then reads back the
 * lines, rectangles, polygons and texts. EffectRig::run clears the recording, builds the input
 * from the rig's fields and draws one frame. The bar maps and scratch survive between runs, so
 * tests of fading depend on the order of runs and on the time set before each. The rig passes no
 * map renderer, which means the sorted list itself leaves no commands.
 */
#include <gtest/gtest.h>

#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/gfx/recording_canvas.hpp"

#include "world_draw_fixtures.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::game {
namespace {

using Canvas = gfx::RecordingCanvas;

// The effect passes without a map renderer over the fixture world.
struct EffectRig {
  Canvas canvas;
  gfx::Font font = gfx::Font::ui();
  // Built from the canvas and font above. Members are initialised in the order they are declared,
  // so those two must stay ahead of it.
  render::EntityRenderer entities = render::EntityRenderer::create(canvas, font);
  render::SpriteRegistry sprites = render::build_sprite_registry();
  render::WorldCamera camera = game::testing::camera_on(10.0f, 10.0f);
  LightField light;
  proto::WorldSnapshot snapshot;
  session::WorldEntityStore store;
  std::vector<PlayerRef> players;
  std::optional<proto::PartyState> party;
  std::vector<ui::Ping> pings;
  // Together with the map below, this is the progress bars' memory from one frame to the next.
  std::unordered_map<std::uint64_t, std::int32_t> bar_progress;
  std::unordered_map<std::uint64_t, double> bar_changed;
  EffectPassScratch scratch;
  std::vector<DrawItem> list;
  double time = 0.0;
  bool visibility_mode = false;

  EffectRig() { game::testing::light_cells(light, 0, 30, 0, 30, 0.8f); }

  void run() {
    canvas.clear_commands();
    EffectPassInput in;
    in.snapshot = &snapshot;
    in.store = &store;
    in.camera = &camera;
    in.light = &light;
    in.entities = &entities;
    in.sprites = &sprites;
    in.font = &font;
    in.visibility_mode = visibility_mode;
    in.players = players;
    // Points into the optional, or is null when the test set no party.
    in.party = party ? &*party : nullptr;
    in.pings = pings;
    in.time = time;
    in.hide_local_player = true;
    draw_world_list_and_effects(canvas, list, in, {bar_progress, bar_changed}, scratch);
  }
};

TEST(GameScreenDrawEffectsTest, WithoutAMapRendererTheListIsSortedButOnlyLaterPassesDraw) {
  EffectRig rig;
  // Given with the deeper item first, so sorting has to swap them: the first key must refer to
  // index 1, the glyph at depth 1.
  rig.list = {{3.0f, Sprite{.sprite = 600}, 5, 2}, {1.0f, Glyph{.character = U'+'}, 5, 0}};
  proto::ProjectileSnapshot shot;
  shot.position = {10.5f, 10.5f};
  shot.distance_traveled = 3.0f;
  game::testing::set_list(rig.snapshot.projectiles, {shot});
  rig.pings = {{.player_id = 1, .position = {11.0f, 10.0f}, .remaining = 5.0f, .colour_slot = 2}};
  rig.run();

  ASSERT_EQ(rig.scratch.keys.size(), 2u);  // ordered, though not drawn
  EXPECT_EQ(rig.scratch.keys[0].index, 1u);
  EXPECT_TRUE(rig.canvas.all<Canvas::TextureQuad>().empty());
  EXPECT_TRUE(rig.canvas.all<Canvas::Text>().empty());
  EXPECT_FALSE(rig.canvas.all<Canvas::Line>().empty());  // the projectile
  const auto discs = rig.canvas.all<Canvas::Polygon>();
  ASSERT_EQ(discs.size(), 1u);  // the ping
  EXPECT_EQ(discs[0].color, party_name_colour(2, 1.0f));
  // The ping is one tile right of tile (10, 10), so 640 + 64 = 704 with y unchanged at 360.
  EXPECT_EQ(discs[0].center, (gfx::Point{704.0f, 360.0f}));
}

TEST(GameScreenDrawEffectsTest, ProgressBarFadesAfterTwoSecondsAndReturnsWhenTheValueDrops) {
  EffectRig rig;
  proto::PropSnapshot prop;
  prop.entity_id = 9;
  prop.position = {10.5f, 10.5f};
  prop.flag = true;
  prop.health = 3;
  prop.max_health = 4;
  rig.store.props = session::CowList<proto::PropSnapshot>({prop});

  // Draws a frame and returns the second of the bar's two rectangles, the coloured fill. Any other
  // number of rectangles counts as no bar.
  const auto bar = [&rig]() {
    rig.run();
    const auto rects = rig.canvas.all<Canvas::FillRect>();
    return rects.size() == 2 ? std::optional<Canvas::FillRect>(rects[1]) : std::nullopt;
  };
  rig.time = 10.0;
  std::optional<Canvas::FillRect> fill = bar();
  ASSERT_TRUE(fill);
  // The full bar is 0.8 of a tile, 51.2 pixels, and 3 of 4 health fills 38.4 of them. The 12.8
  // pixels left over are split evenly, which gives the 6.4 inset on the next line.
  EXPECT_FLOAT_EQ(fill->rect.w, 0.75f * 0.8f * 64.0f);
  EXPECT_FLOAT_EQ(fill->rect.x, 672.0f + 6.4f);
  EXPECT_NEAR(fill->color.r, 0.5f, 1e-6);  // f = 0.75: r = 1 - 2 (f - 0.5)
  EXPECT_EQ(fill->color.g, 1.0f);
  EXPECT_FLOAT_EQ(fill->color.a, 0.8f);

  // A new list with health still at 3: replacing the data without changing the value must not
  // restart the timer.
  rig.store.props = session::CowList<proto::PropSnapshot>({[&] {
    auto risen = prop;
    risen.health = 3;
    return risen;
  }()});
  // The bar holds for 2 seconds after time 10 and fades over the next one. At 12.5 it is halfway,
  // so its alpha is 0.4, and at 13 it is gone.
  rig.time = 12.5;
  fill = bar();
  ASSERT_TRUE(fill);
  EXPECT_FLOAT_EQ(fill->color.a, 0.8f * 0.5f);
  rig.time = 13.0;
  EXPECT_FALSE(bar());

  prop.health = 2;  // the value drops: shown again at full strength
  rig.store.props = session::CowList<proto::PropSnapshot>({prop});
  rig.time = 14.0;
  fill = bar();
  ASSERT_TRUE(fill);
  EXPECT_FLOAT_EQ(fill->color.a, 0.8f);

  // Once the prop has left the store, its entries must leave both maps too, or they would pile up
  // as props come and go.
  rig.store.props = session::CowList<proto::PropSnapshot>();
  rig.run();
  EXPECT_TRUE(rig.bar_progress.empty());
  EXPECT_TRUE(rig.bar_changed.empty());
}

TEST(GameScreenDrawEffectsTest, PartyNamesInTheirColoursDimWhenUnseen) {
  EffectRig rig;
  rig.visibility_mode = true;
  proto::PartyState party;
  party.leader_id = 100;
  // The colour slot is the place in this list: Ash has 1 and Bo has 2. The leader is a member
  // without a player in the world, so no text is expected for that entry.
  party.members = {{.user_id = 100, .display_name = "Lead"}, {.user_id = 200, .display_name = "Ash"},
                   {.user_id = 300, .display_name = "Bo"}};
  rig.party = party;
  proto::PlayerSnapshot ash;
  ash.player_id = 200;
  ash.display_name = "Ash";
  ash.position = {10.5f, 10.5f};
  proto::PlayerSnapshot bo = ash;
  bo.player_id = 300;
  bo.display_name = "Bo";
  bo.position = {12.5f, 10.5f};
  proto::PlayerSnapshot stranger = ash;
  // Shares the name Ash but has an id outside the party. Two texts in total show that members are
  // matched by id, not by name.
  stranger.player_id = 400;
  // Bo's cell is no longer visible, which lowers the name's alpha from 0.9 to 0.4.
  rig.light.visible_cells.erase(TileCoord{12, 10});
  rig.players = {{&ash, std::nullopt}, {&bo, std::nullopt}, {&stranger, std::nullopt}};
  rig.run();

  const auto texts = rig.canvas.all<Canvas::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Ash");
  EXPECT_EQ(texts[0].size, 14);
  EXPECT_EQ(texts[0].color, party_name_colour(1, 0.9f));
  EXPECT_EQ(texts[0].color.b, 80 / 255.0f);
  EXPECT_EQ(texts[0].baseline.y, 392.0f - 24.0f);
  EXPECT_EQ(texts[1].text, "Bo");
  EXPECT_EQ(texts[1].color, party_name_colour(2, 0.4f));
}

TEST(GameScreenDrawEffectsTest, TracersFadeWithLightAndStopAtOneAndAHalfTiles) {
  EffectRig rig;
  // The path from start to head is 6.5 tiles long, far more than the 1.5 tiles (96 pixels) that
  // may be drawn.
  const std::vector<TracerSegment> tracers = {
      {.tag = 3, .start = {4.0f, 10.5f}, .head = {10.5f, 10.5f}, .direction = {1.0f, 0.0f}, .alpha = 0.5f}};
  // Filled by hand because EffectRig::run does not pass tracers.
  EffectPassInput in;
  in.snapshot = &rig.snapshot;
  in.camera = &rig.camera;
  in.light = &rig.light;
  in.entities = &rig.entities;
  in.font = &rig.font;
  in.tracers = tracers;
  draw_world_list_and_effects(rig.canvas, rig.list, in, {rig.bar_progress, rig.bar_changed}, rig.scratch);
  const auto lines = rig.canvas.all<Canvas::Line>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].b.x - lines[0].a.x, 1.5f * 64.0f);
  // Cell light, the tracer's own alpha and a fixed 0.55 multiply to 0.22.
  EXPECT_FLOAT_EQ(lines[0].color.a, 0.8f * 0.5f * 0.55f);
  EXPECT_EQ(lines[0].color.b, 1.0f);  // sabot ammunition glows blue
}

}  // namespace
}  // namespace ferrow::game
