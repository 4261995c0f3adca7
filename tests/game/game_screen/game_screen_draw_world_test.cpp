/*
 * Checks how the game screen turns a snapshot, a map and the frame's render state into a world
 * frame, and what a whole draw leaves behind. Most tests call the rig's setup, which works out
 * light, positions and effect items and draws floors and shadows; those about the loading picture,
 * the recap or the HUD call draw. Several call setup or draw repeatedly on one rig, because the
 * screen keeps tracers, timed lights, launch timers, emitter visuals and the visible-cell map
 * between frames. Whether the snapshot is in a match matters throughout, since that turns on fog
 * of war and with it the culling of emitters.
 */
#include <algorithm>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/guest_badge.hpp"
#include "ferrow/shared/vfx_preset.hpp"

#include "draw_world_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/explored_cells.hpp"

namespace ferrow::game::testing {
namespace {

using Canvas = gfx::RecordingCanvas;

// Compared with the recorded fill by equality, so it has to match the drawn colour exactly, not to
// within a tolerance.
constexpr gfx::Color kLoadingBackground{0.039f, 0.039f, 0.059f, 1.0f};

proto::VfxEvent vfx(VfxKind kind, Vec2 at) {
  proto::VfxEvent event;
  event.kind = kind;
  event.position = at;
  return event;
}
// The travel time comes from the distance between start and end divided by speed. Speed may be 0,
// which one test uses to reach the upper limit.
proto::TracerEvent tracer_event(Vec2 start, Vec2 end, float speed) {
  proto::TracerEvent event;
  event.start = start;
  event.end = end;
  event.speed = speed;
  return event;
}
// Leaves the kind at its default: the tests here need a prop for its id and position, as the pad
// of a launch vehicle.
proto::PropSnapshot prop_at(std::uint64_t id, Vec2 at) {
  proto::PropSnapshot prop;
  prop.entity_id = id;
  prop.position = at;
  return prop;
}

// ---- frame flags ----

struct FlagCase {
  const char* name;
  bool transition_active, showing_recap, scripted_view, hideout_idle, input_captured;
  // Flags not named in an entry's initialiser take their defaults, and the comparison covers the
  // whole record, so a flag set by mistake fails the case too.
  WorldDrawFlags expect;
};

// Each input maps to its own flag, and flags add up: the recap case has both the overview and the
// recap flag, and an open menu adds the cursor to the hideout's backdrop.
TEST(GameScreenDrawSetup, FlagsComeFromTheFrameRecords) {
  const std::vector<FlagCase> cases = {
      {"none", false, false, false, false, false, {}},
      {"moving between instances", true, false, false, false, false, {.map_overview = true}},
      {"recap (also a transition)",
       true,
       true,
       false,
       false,
       false,
       {.map_overview = true, .recap_view = true}},
      {"scripted view", false, false, true, false, false, {.hide_local_player = true}},
      {"hideout", false, false, false, true, false, {.show_backdrop = true}},
      {"input captured", false, false, false, false, true, {.show_cursor = true}},
      {"hideout with a menu open",
       false,
       false,
       false,
       true,
       true,
       {.show_backdrop = true, .show_cursor = true}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    ui::RenderState render;
    render.transition_active = c.transition_active;
    render.showing_recap = c.showing_recap;
    render.scripted_view = c.scripted_view;
    render.hideout_idle = c.hideout_idle;
    render.input_captured = c.input_captured;
    EXPECT_EQ(world_draw_flags(ui::draw_context_from(canvas, render, 0.0f)), c.expect);
  }
}

// ---- kinds of frame ----

TEST(GameScreenDrawSetup, WithoutAMapOrASnapshotOnlyLoadingShows) {
  struct Case {
    const char* name;
    bool map;
    bool snapshot;
  };
  // Either one missing is enough for the loading picture, so each case supplies just the other.
  for (const Case c : {Case{"no map", false, true}, Case{"map but no snapshot", true, false}}) {
    SCOPED_TRACE(c.name);
    DrawRig rig;
    if (c.map) rig.map = open_map(16, 16);
    if (c.snapshot) rig.snapshot = snapshot_at(8.0f, 8.0f);
    // Starts hidden so that the check after drawing proves the loading frame turned the cursor on.
    rig.screen->cursor_visible = false;
    rig.draw();
    EXPECT_TRUE(rig.screen->cursor_visible);
    const auto& commands = rig.canvas.commands();
    // Exactly two commands, in this order: the fill covers the full screen and would hide the text
    // if it came second.
    ASSERT_EQ(commands.size(), 2u);
    const auto* fill = std::get_if<Canvas::FillRect>(&commands[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, (gfx::Rect{0.0f, 0.0f, 1280.0f, 720.0f}));
    EXPECT_EQ(fill->color, kLoadingBackground);
    const auto* text = std::get_if<Canvas::Text>(&commands[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Loading...");
    EXPECT_EQ(text->size, 22);
    // The text is centred by hand: its left edge is half the measured width before the middle of
    // the 1280 pixel screen.
    const float width = rig.canvas.measure_text("Loading...", rig.ui.font, 22).width;
    EXPECT_EQ(text->baseline, (gfx::Point{640.0f - width / 2.0f, 360.0f}));
  }
}

TEST(GameScreenDrawSetup, RecapShowsTheWholeMapAtStaticLightAndNothingElse) {
  DrawRig rig;
  // The light map covers the first six rows; the rest count as fully lit.
  auto map = std::make_shared<MapData>(*open_map(16, 16));
  // 96 values for a map of 256 cells: rows 0 to 5 have a static level and rows 6 to 15 have none,
  // so looking a cell up must check the length of the light map.
  map->light.assign(16 * 6, 0.25f);
  rig.map = map;
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.render.showing_recap = true;
  // Set together with the recap because a recap is also a transition; this is the pair of inputs
  // that the flag table tests.
  rig.render.transition_active = true;
  rig.draw();

  EXPECT_GT(rig.quads_from(render::SheetSlot::Floors), 0u);
  EXPECT_TRUE(rig.canvas.all<Canvas::Text>().empty());
  EXPECT_EQ(rig.quads_from(render::SheetSlot::Characters), 0u);
  EXPECT_TRUE(rig.screen->draw_list.borrow()->empty());
  EXPECT_EQ(rig.screen->explored_tiles.count(), 0u) << "the screen's own explored set is not marked";
  // The cells the map pass used stay in the scratch after drawing, so their levels can be read
  // here directly.
  const auto& cells = rig.screen->world_scratch.cells;
  ASSERT_FALSE(cells.empty());
  for (const render::VisibleCell& cell : cells) {
    EXPECT_EQ(cell.light, cell.y < 6 ? 0.25f : 1.0f) << cell.x << "," << cell.y;
  }
}

TEST(GameScreenDrawSetup, OverviewDrawsTheWholeMapThenTheLiveMapWithoutFog) {
  // Each call builds a new rig, so nothing kept from the live frame can add to the overview's
  // count.
  const auto floors_drawn = [](bool overview) {
    DrawRig rig;
    rig.map = open_map(16, 16);
    rig.snapshot = snapshot_at(8.0f, 8.0f);  // in a match: fog of war outside the overview
    rig.render.transition_active = overview;
    const std::optional<WorldFrame> frame = rig.setup();
    EXPECT_TRUE(frame.has_value());
    if (frame) {
      // The overview switches fog off even though the snapshot is in a match, and has every cell
      // count as explored, without which unexplored ground would stay hidden.
      EXPECT_EQ(frame->visibility_mode, !overview);
      EXPECT_EQ(frame->light->fog_of_war, !overview);
      if (overview) {
        EXPECT_TRUE(frame->light->explored_cells->all_marked());
      }
    }
    return rig.quads_from(render::SheetSlot::Floors);
  };
  const std::size_t live = floors_drawn(false);
  const std::size_t overview = floors_drawn(true);
  EXPECT_GT(overview, live);
}

// ---- light of the frame ----

TEST(GameScreenDrawSetup, VisibilityModeSamplesExploredCellsDimAndCullsEmitters) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.5f, 8.5f);
  GameScreen& screen = *rig.screen;
  // Cells seen now, with their levels. Cell (3, 3) is added to the explored set alone, which makes
  // it the remembered one.
  screen.visible_tiles = {{8, 8, 0.9f}, {9, 8, 0.8f}};
  // Sizes the set to the map before the cells are inserted.
  screen.explored_tiles.reset(16, 16);
  for (auto [x, y] : {std::pair{8, 8}, {9, 8}, {3, 3}}) (void)screen.explored_tiles.insert(x, y);

  ParticleSpawnConfig config;
  // At least one kind is needed here: an emitter that has never come with visuals is not drawn,
  // and the test would then pass or fail for the wrong reason.
  config.visuals.kinds = {ParticleKind{}};
  const proto::Shared<ParticleSpawnConfig> shared(config);
  const auto emitter = [&](std::uint64_t id, float x, float y, std::uint8_t layer) {
    proto::ParticleEmitterSnapshot e;
    e.entity_id = id;
    e.position = {x, y};
    e.layer = ParticleLayer{layer};
    e.config = shared;
    return e;
  };
  // Emitters 1 and 3 share a position and differ in layer, which sets the two rules side by side:
  // the base layer needs a cell explored at some time, the upper layers need one visible now.
  rig.snapshot->particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>({
      emitter(1, 3.5f, 3.5f, 0),    // base over an explored cell: kept
      emitter(2, 12.5f, 12.5f, 0),  // base over an unexplored cell
      emitter(3, 3.5f, 3.5f, 1),    // upper over a cell not seen now
      emitter(4, 8.5f, 8.5f, 2),    // upper over a visible cell: kept
      emitter(5, -0.5f, 3.5f, 0),   // left of the map
  });

  const std::optional<WorldFrame> frame = rig.setup();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->visibility_mode);
  // Three sources of light in order: a visible cell has its own level, a remembered one the fixed
  // explored level, and an unknown one 0.
  EXPECT_EQ(light_cell_value(*frame->light, 8, 8), 0.9f);
  EXPECT_EQ(light_cell_value(*frame->light, 3, 3), kExploredLight);
  EXPECT_EQ(light_cell_value(*frame->light, 12, 12), 0.0f);

  const auto ids = [](const BorrowCell<std::vector<EffectItem>>& items) {
    std::vector<std::uint64_t> out;
    for (const EffectItem& item : *items.borrow()) out.push_back(item.emitter_id);
    return out;
  };
  // Layer 0 fills the base list, and layer 2 goes to the upper list.
  EXPECT_EQ(ids(screen.effect_items_base), (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(ids(screen.effect_items_upper), (std::vector<std::uint64_t>{4}));
}

// The frame's visible-cell map is kept between frames and updated in place when
// the cells stay the same; frames with other cells of the same count, or the same
// cells at other levels, must still see exactly their own cells and levels.
TEST(GameScreenDrawSetup, TheVisibleCellMapFollowsEachFrameCellsAndLevels) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.5f, 8.5f);
  GameScreen& screen = *rig.screen;
  screen.explored_tiles.reset(16, 16);
  using Tiles = std::vector<VisibleTile>;
  // Every step strains the reuse differently. The third frame has the same count as the second, so
  // comparing sizes would keep the old cells; the fourth shrinks to one cell, and the fifth grows
  // again and must not bring back old levels.
  const Tiles frames[] = {
      {{7, 8, 0.9f}, {8, 8, 0.8f}, {9, 8, 0.7f}},
      {{7, 8, 0.5f}, {8, 8, 0.4f}, {9, 8, 0.3f}},  // the same cells, other levels
      {{7, 8, 0.5f}, {8, 9, 0.4f}, {9, 9, 0.3f}},  // as many cells, two of them others
      {{8, 9, 0.6f}},
      {{7, 8, 0.2f}, {8, 9, 0.1f}, {9, 9, 0.3f}},
  };
  // One rig serves all the frames; a new one for each would never reach the update in place.
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    screen.visible_tiles = frames[f];
    rig.draw();
    std::unordered_map<TileCoord, float, TileCoordHash> expected;
    for (const VisibleTile& t : frames[f]) expected[TileCoord{t.x, t.y}] = t.level;
    EXPECT_EQ(*screen.frame_visible_set.borrow(), expected) << "frame " << f;
  }
}

TEST(GameScreenDrawSetup, WithoutFogCellsAddDynamicLightUpToOneOverTheCameraRangeOnly) {
  DrawRig rig;
  // 64 x 64 map whose light map covers only the first 36 rows, at 0.3.
  auto map = std::make_shared<MapData>(*open_map(64, 64));
  // Rows 0 to 35 have a level of 0.3. Row 37 is past the end but still in the camera's range, so
  // both kinds of cell turn up in one frame.
  map->light.assign(64 * 36, 0.3f);
  rig.map = map;
  rig.snapshot = snapshot_at(32.0f, 32.0f);
  // Outside a match there is no fog, and the levels come from the map and the dynamic lights
  // instead of the visible tiles.
  rig.snapshot->in_match = false;
  rig.render.camera = camera_at(32.0f, 32.0f);
  // 0.3 + 0.5 stays under the limit at 0.8, 0.3 + 0.9 = 1.2 is cut to 1.0, and the third entry
  // adds to a cell that is already full.
  rig.screen->dynamic_light_levels = {
      {TileCoord{30, 30}, 0.5f}, {TileCoord{31, 30}, 0.9f}, {TileCoord{30, 37}, 0.5f}};

  const std::optional<WorldFrame> frame = rig.setup();
  ASSERT_TRUE(frame);
  const auto& cells = frame->light->visible_cells;
  const auto level = [&](std::uint64_t x, std::uint64_t y) { return cells.at(TileCoord{x, y}); };
  EXPECT_FLOAT_EQ(level(30, 30), 0.8f);
  EXPECT_EQ(level(31, 30), 1.0f);
  EXPECT_EQ(level(32, 30), 0.3f);
  EXPECT_EQ(level(30, 37), 1.0f) << "beyond the light map: 1.0, plus dynamic light, at most 1";
  EXPECT_EQ(level(31, 37), 1.0f);

  const render::CellRange range = render::map_cell_range(rig.render.camera, 64, 64);
  // The range is widened by one cell on each side, hence 2 more in both directions. The camera is
  // in the middle of a large map, so no edge cuts the border short and the subtractions from x0
  // stay above zero.
  EXPECT_EQ(rig.screen->world_scratch.cells.size(), (range.width() + 2) * (range.height() + 2));
  EXPECT_TRUE(cells.contains(TileCoord{range.x0 - 1, range.y0 - 1}));
  EXPECT_FALSE(cells.contains(TileCoord{range.x0 - 2, range.y0}));
}

// ---- effects kept once per server tick ----

TEST(GameScreenDrawSetup, TimedLightsAndTracersSpawnOncePerSnapshot) {
  // The two setups at tick 40 stand for two frames drawn from one snapshot, where each event must
  // take effect once.
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.snapshot->tick = 40;
  rig.snapshot->tail.vfx_events = {vfx(VfxKind{2}, {8.0f, 8.0f})};
  rig.snapshot->tail.tracers = {tracer_event({1.0f, 1.0f}, {4.0f, 5.0f}, 10.0f)};
  (void)rig.setup();
  (void)rig.setup();
  EXPECT_EQ(rig.screen->timed_lights.borrow()->lights.lights().size(), 1u);
  ASSERT_EQ(rig.screen->tracers.borrow()->tracers.size(), 1u);
  // Copied out, so the checks do not depend on the list, which the next setup changes.
  const Tracer tracer = rig.screen->tracers.borrow()->tracers[0];
  // From (1, 1) to (4, 5) is a distance of 5, and at speed 10 that takes 0.5 seconds.
  EXPECT_FLOAT_EQ(tracer.travel, 0.5f);
  EXPECT_EQ(tracer.linger, 0.1f);
  EXPECT_EQ(tracer.tag, kNoTracerAmmo);

  // The events are left as they were and just the tick moves on. They spawn again, so it is the
  // tick that decides whether a snapshot is new, not its contents.
  rig.snapshot->tick = 41;
  (void)rig.setup();
  EXPECT_EQ(rig.screen->timed_lights.borrow()->lights.lights().size(), 2u);
  EXPECT_EQ(rig.screen->tracers.borrow()->tracers.size(), 2u);
}

TEST(GameScreenDrawSetup, TracersArriveWithinTwoSecondsAndTheOldestGoFirst) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  // The start x numbers the tracers, which shows afterwards which ones were kept.
  for (int i = 0; i < 1'030; ++i) {
    rig.snapshot->tail.tracers.push_back(tracer_event({static_cast<float>(i), 0.0f}, {100.0f, 0.0f}, 0.0f));
  }
  (void)rig.setup();
  const auto& tracers = rig.screen->tracers.borrow()->tracers;
  ASSERT_EQ(tracers.size(), kMaxTracers);
  // Six of the 1,030 are dropped from the front, leaving 6 to 1,029, which makes 1,024.
  EXPECT_EQ(tracers.front().start.x, 6.0f);
  EXPECT_EQ(tracers.back().start.x, 1'029.0f);
  // At speed 0 the distance of 94 would never be covered, so the travel time stops at the limit of
  // 2 seconds.
  EXPECT_EQ(tracers.front().travel, 2.0f);
}

// ---- launch vehicles ----

proto::EntityMarkSnapshot launch(std::uint64_t pad, std::uint64_t vehicle, std::uint8_t state,
                                 std::uint32_t start_tick) {
  // The start tick travels in the general value field, and key holds the vehicle. Timers and
  // positions are looked up by the vehicle's id, not the pad's.
  return proto::EntityMarkSnapshot{
      .entity_id = pad, .key = vehicle, .state = state, .value = start_tick, .flag = false};
}

TEST(GameScreenDrawSetup, LaunchTimersStartFromTheServersTickThenFollowFrameTime) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.snapshot->tick = 180;
  // At tick 180 the first launch began 120 ticks ago, which is 2 seconds. The second starts at
  // tick 500, later than the snapshot, and the third is in state 0, so it gets no timer.
  rig.snapshot->tail.entity_marks = {launch(50, 900, 1, 60), launch(51, 901, 1, 500), launch(52, 902, 0, 0)};
  rig.dt = 0.25f;
  (void)rig.setup();
  {
    // The block ends this borrow before the next setup writes to the timers.
    const auto timers = rig.screen->effect_elapsed.borrow();
    EXPECT_EQ(timers->size(), 2u);
    // Exactly 2.0: the frame time of 0.25 is not added on the frame that creates the timer.
    EXPECT_EQ(timers->at(900), 2.0f);
    EXPECT_EQ(timers->at(901), 0.0f) << "a start after the snapshot's tick counts from 0";
  }
  (void)rig.setup();
  // The snapshot's tick has not moved, so the extra 0.25 comes from the frame time alone. This
  // keeps the climb smooth between snapshots.
  EXPECT_EQ(rig.screen->effect_elapsed.borrow()->at(900), 2.25f);

  // Vehicle 900 has left state 1 and 901 is no longer listed; either is enough to drop a timer.
  rig.snapshot->tail.entity_marks = {launch(50, 900, 2, 60)};
  (void)rig.setup();
  EXPECT_TRUE(rig.screen->effect_elapsed.borrow()->empty());
}

TEST(GameScreenDrawSetup, VehicleFiveSecondsIntoItsLaunchStands244TilesAboveItsPad) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.snapshot->tick = 300;
  // Three launches: 900 is 300 ticks or 5 seconds under way, 901 still waits, and the pad of 902
  // is given no prop below.
  rig.snapshot->tail.entity_marks = {launch(50, 900, 1, 0), launch(51, 901, 0, 0), launch(77, 902, 1, 0)};
  // The store is optional in the rig and has to exist before its props can be edited; the pads are
  // found among those props.
  rig.store.emplace();
  auto& props = rig.store->props.edit();
  props.push_back(prop_at(50, {10.0f, 10.0f}));
  props.push_back(prop_at(51, {2.0f, 3.0f}));

  // An emitter hangs on the launching vehicle, offset one tile right.
  ParticleSpawnConfig config;
  config.visuals.kinds = {ParticleKind{}};
  proto::ParticleEmitterSnapshot exhaust;
  exhaust.entity_id = 5;
  exhaust.config = proto::Shared<ParticleSpawnConfig>(config);
  // Attached to the vehicle's id, so the emitter's own position of (0.5, 0.5) must be ignored in
  // favour of the vehicle's place plus the offset.
  exhaust.attached_to = 900;
  exhaust.local_offset = {1.0f, 0.0f};
  exhaust.position = {0.5f, 0.5f};
  rig.snapshot->particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>({exhaust});
  // Without fog, emitters are not culled by visible cells; this one ends up at row -232.5, far off
  // the map.
  rig.snapshot->in_match = false;

  const std::optional<WorldFrame> frame = rig.setup();
  ASSERT_TRUE(frame);
  const std::optional<Vec2> vehicle = frame->positions->find(900);
  ASSERT_TRUE(vehicle);
  // A vehicle stands 1.5 tiles right of and below its pad's position, so (10, 10) becomes (11.5,
  // 11.5), and the climb is then taken off y. The waiting vehicle gets the same offset from (2, 3)
  // without a climb.
  EXPECT_EQ(vehicle->x, 11.5f);
  EXPECT_FLOAT_EQ(vehicle->y, 11.5f - 244.0f);
  EXPECT_EQ(frame->positions->find(901), (std::optional<Vec2>{Vec2{3.5f, 4.5f}})) << "waiting: on its pad";
  EXPECT_FALSE(frame->positions->find(902)) << "no pad among the props";
  EXPECT_EQ(frame->positions->find(51), (std::optional<Vec2>{Vec2{2.0f, 3.0f}}));

  const auto base = rig.screen->effect_items_base.borrow();
  ASSERT_EQ(base->size(), 1u);
  // The vehicle's x of 11.5 plus the offset of 1. The emitter follows the climb as well, which
  // needs vehicle positions worked out before the effect items.
  EXPECT_EQ(base->front().view.x, 12.5f);
  EXPECT_FLOAT_EQ(base->front().view.y, 11.5f - 244.0f);
}

// ---- effect items ----

TEST(GameScreenDrawSetup, EmittersWithoutVisualsReuseTheLastOnesSent) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.snapshot->in_match = false;
  ParticleSpawnConfig config;
  config.visuals.kinds = {ParticleKind{}};
  // An arbitrary number that shows later whether the remembered config is the one in use.
  config.count = 7;
  proto::ParticleEmitterSnapshot sent;
  sent.entity_id = 1;
  sent.position = {4.0f, 4.0f};
  sent.config = proto::Shared<ParticleSpawnConfig>(config);
  rig.snapshot->particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>({sent});
  (void)rig.setup();

  proto::ParticleEmitterSnapshot again = sent;
  // An emitter with no config stands for a later snapshot that does not repeat the visuals. They
  // are then looked up by emitter id, which works for 1 and finds nothing for 2.
  again.config.reset();
  proto::ParticleEmitterSnapshot unknown = again;
  unknown.entity_id = 2;
  rig.snapshot->particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>({again, unknown});
  (void)rig.setup();
  {
    const auto base = rig.screen->effect_items_base.borrow();
    ASSERT_EQ(base->size(), 1u) << "an emitter never sent with visuals is not drawn";
    EXPECT_EQ(base->front().emitter_id, 1u);
    EXPECT_EQ(base->front().view.config->count, 7u);
  }

  // Emitter 1 is missing from this snapshot, so its remembered visuals go, and emitter 2 never had
  // any to keep. Without this release the map would grow with every emitter ever seen.
  rig.snapshot->particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>({unknown});
  (void)rig.setup();
  EXPECT_TRUE(rig.screen->emitter_visuals.borrow()->empty()) << "visuals of emitters gone are released";
}

TEST(GameScreenDrawSetup, TimedLightsBurstOnlyWhenTheirPresetHasNoRate) {
  std::optional<VfxKind> burst;
  std::optional<VfxKind> steady;
  // Searches the presets for one of each sort instead of naming kinds, so a change to the table
  // does not break the test as long as both sorts remain.
  for (std::uint8_t k = 0; k < kVfxKindCount; ++k) {
    const VfxPreset preset = vfx_preset(VfxKind{k});
    if (preset.config.rate == 0.0f && !burst) burst = VfxKind{k};
    if (preset.config.rate > 0.0f && !steady) steady = VfxKind{k};
  }
  ASSERT_TRUE(burst && steady);
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.snapshot->in_match = false;
  rig.snapshot->tail.vfx_events = {vfx(*burst, {4.0f, 4.0f}), vfx(*steady, {5.0f, 5.0f})};
  (void)rig.setup();
  // The layer of each preset decides which list its item lands in, and that is not known here, so
  // both lists are joined before counting.
  std::vector<EffectItem> items = *rig.screen->effect_items_base.borrow();
  const auto upper = rig.screen->effect_items_upper.borrow();
  items.insert(items.end(), upper->begin(), upper->end());
  ASSERT_EQ(items.size(), 2u);
  for (const EffectItem& item : items) {
    EXPECT_TRUE(item.timed_light);
    // The x position tells the items apart, as their order after joining depends on the layers.
    const bool is_burst = item.view.x == 4.0f;
    // A preset with rate 0 emits nothing over time, so it has to be run in burst mode; one with a
    // rate uses mode 0.
    EXPECT_EQ(item.view.mode, is_burst ? render::kBurstEmitterMode : 0);
    EXPECT_TRUE(item.view.active);
    EXPECT_EQ(item.view.layer, vfx_preset(is_burst ? *burst : *steady).layer);
  }
}

// ---- shadows ----

TEST(GameScreenDrawSetup, HiddenLocalPlayerCastsNoShadow) {
  // Setup stops before the characters themselves are drawn, so quads from their sheet at this
  // point are shadows.
  const auto shadows = [](bool scripted) {
    DrawRig rig;
    rig.map = open_map(16, 16);
    rig.snapshot = snapshot_at(8.0f, 8.0f);
    rig.snapshot->in_match = false;
    rig.render.scripted_view = scripted;
    (void)rig.setup();
    return rig.quads_from(render::SheetSlot::Characters);
  };
  EXPECT_EQ(shadows(false), 1u);
  EXPECT_EQ(shadows(true), 0u);
}

// ---- the map's walls in the world list ----

TEST(GameScreenDrawLayers, WallsBecomePlacedSpritesByTheirCoverHeightAndNeighbour) {
  DrawRig rig;
  // Two grids of the same size, split by the blank line: the ground first, then the roof. The 1 in
  // the second grid lies over the wall at (4, 2), which is the one expected to be drawn whole.
  rig.map = ascii_map(
      "........\n"
      "........\n"
      "..#.#...\n"
      "..#.....\n"
      "......r.\n"
      "........\n"
      "\n"
      "........\n"
      "........\n"
      "....1...\n"
      "........\n"
      "........\n"
      "........\n");
  rig.snapshot = snapshot_at(4.0f, 3.0f);
  rig.snapshot->in_match = false;
  rig.render.camera = camera_at(4.0f, 3.0f);
  (void)rig.setup();

  struct Expect {
    std::uint64_t x, y;
    float depth;
    bool split;
    float lower_shade;
  };
  // A wall sorts by its lower edge, one row below its own: row 2 gives 3 and row 3 gives 4. The
  // lower shade is 0.5 where another wall follows below and 0.6 otherwise. The size check on the
  // list also rules out items for open ground.
  const std::vector<Expect> expected = {
      {2, 2, 3.0f, true, 0.5f},   // a wall below it
      {4, 2, 3.0f, false, 0.6f},  // roofed: drawn whole
      {2, 3, 4.0f, true, 0.6f},   // open ground below it
      {6, 4, 4.0f, true, 0.6f},   // tall rough cover sorts on its own row
  };
  const auto list = rig.screen->draw_list.borrow();
  ASSERT_EQ(list->size(), expected.size());
  for (const Expect& e : expected) {
    SCOPED_TRACE(::testing::Message() << e.x << "," << e.y);
    const gfx::Point corner = rig.render.camera.project({static_cast<float>(e.x), static_cast<float>(e.y)});
    // Items are found by the projected corner of their cell, so the test does not depend on the
    // order of the list. std::get throws for another kind of command, so every item passed over
    // must be a placed sprite as well.
    const auto it = std::ranges::find_if(*list, [&](const DrawItem& item) {
      const auto& c = std::get<PlacedSprite>(item.command);
      return c.x == corner.x && c.y == corner.y;
    });
    ASSERT_NE(it, list->end());
    const auto& sprite = std::get<PlacedSprite>(it->command);
    EXPECT_EQ(it->depth, e.depth);
    EXPECT_EQ(it->layer, 1);
    EXPECT_EQ(it->order, 0);
    EXPECT_EQ(sprite.split, e.split);
    EXPECT_EQ(sprite.lower_shade, e.lower_shade);
    EXPECT_EQ(sprite.size, 64.0f);
  }
}

TEST(GameScreenDrawLayers, WithoutAMapRendererNothingOfTheMapIsDrawnAndTheListStartsEmpty) {
  DrawRig rig;
  rig.map = open_map(16, 16);
  rig.snapshot = snapshot_at(8.0f, 8.0f);
  rig.with_map_renderer = false;
  // A leftover item from an earlier frame: setup has to clear the list even when no map renderer
  // is there to fill it.
  rig.screen->draw_list.borrow_mut()->push_back(DrawItem{});
  const std::optional<WorldFrame> frame = rig.setup();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(rig.screen->draw_list.borrow()->empty());
  EXPECT_TRUE(rig.canvas.all<Canvas::TextureQuad>().empty());
  EXPECT_TRUE(frame->cover.empty());
}

}  // namespace
}  // namespace ferrow::game::testing

namespace ferrow::game::testing {
namespace {

// The HUD stage runs after the world layers; the guest badge's button is hit-tested
// only on frames that drew it.
TEST(GameScreenDrawLayers, GuestBadgeButtonIsKeptOnlyWhereTheHudDrawsIt) {
  struct Case {
    const char* name;
    bool in_match;
    bool overview;
    bool drawn;
  };
  // The badge needs both conditions, outside a match and not in an overview; each of the last two
  // cases breaks one of them.
  for (const Case c : {Case{"hideout", false, false, true}, Case{"in a match", true, false, false},
                       Case{"moving between instances", false, true, false}}) {
    SCOPED_TRACE(c.name);
    DrawRig rig;
    rig.map = open_map(16, 16);
    rig.snapshot = snapshot_at(8.0f, 8.0f);
    rig.snapshot->in_match = c.in_match;
    rig.render.is_guest = true;
    rig.render.transition_active = c.overview;
    // A whole draw is needed, since the rectangle is recorded by the HUD stage and setup alone
    // does not reach it.
    rig.draw();
    if (c.drawn) {
      EXPECT_EQ(rig.screen->guest_badge_drawn, guest_badge_rect(rig.ui.font, rig.ui.screen_width));
    } else {
      // No rectangle is kept, so a click cannot hit a button that is not on the screen.
      EXPECT_FALSE(rig.screen->guest_badge_drawn);
    }
  }
}

}  // namespace
}  // namespace ferrow::game::testing

namespace ferrow::game::testing {
namespace {

// The wheel scrolls the open chat where the HUD drew it, and nowhere else.
TEST(GameScreenDrawLayers, TheWheelScrollsTheOpenChatOnlyOverIt) {
  struct Case {
    const char* name;
    gfx::Point pointer;
    std::size_t scrolled;
  };
  // One notch of the wheel moves the log by 3 lines. The input box counts as part of the chat;
  // points level with the log but to its side, or above it, do not.
  const Case cases[] = {{"over the log", {640.0f, 600.0f}, 3},
                        {"over the input box", {640.0f, 700.0f}, 3},
                        {"beside the chat", {200.0f, 600.0f}, 0},
                        {"above the chat", {640.0f, 300.0f}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawRig rig;
    rig.map = open_map(16, 16);
    rig.snapshot = snapshot_at(8.0f, 8.0f);
    // Gives the log enough lines to scroll by the full step of 3.
    for (int i = 0; i < 13; ++i) rig.screen->chat.push_system_line(0, "line " + std::to_string(i));
    rig.screen->chat.open = true;
    // Has to come before the update: the wheel is tested against the area recorded when the chat
    // was drawn, and a chat that is open but not yet drawn has none.
    rig.draw();
    ASSERT_TRUE(rig.screen->chat_drawn);
    Frame frame;
    frame.input.pointer_x = c.pointer.x;
    frame.input.pointer_y = c.pointer.y;
    frame.input.wheel = 1.0f;
    frame.update(*rig.screen, 1.0f / 60.0f);
    EXPECT_EQ(rig.screen->chat.scroll(), c.scrolled);
  }
}

}  // namespace
}  // namespace ferrow::game::testing
