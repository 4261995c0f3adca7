/*
 * Drives the minimap screen through its public calls and checks what comes out. The input tests
 * send wheel, button and key actions to handle_input and move the pointer in the Harness, then
 * read the zoom, the pan or the queued actions; a drag needs a press first and then an update
 * after each pointer move. The draw tests fill a DrawContext with pointers to local objects, which
 * must outlive the draw call, and pick shapes out of the recorded commands by radius, colour or
 * text size. MissionSession supplies the session's share of that data.
 */
#include "ferrow/game/game_screen/minimap_screen.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/ui/game_screen_api.hpp"

namespace ferrow::game {
namespace {

using Rec = gfx::RecordingCanvas;

// ctx points at this object's own input, so a copied Harness would go on reading the pointer and
// screen size of the one it was copied from.
struct Harness {
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  ui::ScreenContext ctx{.actions = actions, .text = &input};

  Harness() {
    // The height sets the scale of the drag tests: the panel's side is 0.85 of it, 612 px.
    input.screen_w = 1280.0f;
    input.screen_h = 720.0f;
  }
  void pointer(float x, float y) {
    input.pointer_x = x;
    input.pointer_y = y;
  }
};

// A session that only has missions and a region banner to give.
class MissionSession final : public session::SessionView {
 public:
  std::vector<session::TrackedMission> missions;
  std::optional<session::RegionBannerView> banner;
  // Left empty, it stands for a session without a prediction, and the marker then falls back to
  // the snapshot's position.
  std::optional<Vec2> predicted;

  std::optional<Vec2> entity_position(std::uint64_t) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t) const override { return std::nullopt; }
  std::optional<Vec2> local_predicted_position() const override { return predicted; }
  std::optional<Vec2> local_render_position() const override { return std::nullopt; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    return {missions, {}};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return banner; }
  // Ageing and clearing do nothing, so a banner set by a test keeps its age through the draw.
  void age_region_banner(float) override {}
  void clear_region_banner() override {}
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return std::nullopt; }
  // The map reaches the screen through DrawContext::map in these tests, not from here.
  std::shared_ptr<const MapData> map_data() const override { return nullptr; }
  std::optional<std::uint64_t> local_player_id() const override { return std::nullopt; }
  std::uint32_t client_tick() const override { return 0; }
  std::uint32_t input_sequence() const override { return 0; }
  std::uint32_t next_input_sequence() override { return 0; }
  std::uint32_t server_tick() const override { return 0; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const session::TileMark>) override {}
  const session::ActionProgress& action_progress() const override { return progress_; }

 private:
  // action_progress returns a reference, so it needs an object that lives as long as the session.
  session::ActionProgress progress_{};
};

// The amount travels in the first component of the value.
ui::InputAction wheel(float amount) {
  return {.kind = ui::InputActionKind::Wheel, .code = 0, .value = {amount, 0.0f}};
}
// Carries no position: for a press, the place of the pointer comes from the Harness's input.
ui::InputAction of_kind(ui::InputActionKind kind) {
  return {.kind = kind, .code = 0, .value = {}};
}

TEST(MinimapScreen, WheelZoomsWithinItsBounds) {
  struct Case {
    // A negative count means that many wheel-downs instead.
    int steps_in;  // wheel-ups before the step
    float amount;
    float expect;
  };
  // From 1.0: 15 steps up reach 8.0 (1.15^15 > 8); 5 down reach 0.5 (0.87^5 < 0.5).
  const Case cases[] = {{15, 1.0f, 8.0f}, {-5, -1.0f, 0.5f}, {0, 0.0f, 0.87f}, {0, 1.0f, 1.15f}};
  // A fresh screen for each case, because the zoom builds up from step to step. Of the two loops,
  // the one whose count is not positive ends at once. The step after them shows that a zoom
  // already at its bound stays there, and that an amount of 0 zooms out just as a negative one
  // does.
  for (const Case& c : cases) {
    MinimapScreen screen;
    Harness h;
    for (int i = 0; i < c.steps_in; ++i) screen.handle_input(h.ctx, wheel(1.0f));
    for (int i = 0; i < -c.steps_in; ++i) screen.handle_input(h.ctx, wheel(-1.0f));
    screen.handle_input(h.ctx, wheel(c.amount));
    EXPECT_FLOAT_EQ(screen.zoom(), c.expect) << c.steps_in << " " << c.amount;
  }
}

TEST(MinimapScreen, DragPansByPanelSidesAndStaysWithinOneImage) {
  struct Case {
    int zoom_steps;
    float dx;
    float expect_x;
  };
  const float side = 0.85f * 720.0f;
  // The pan is the drag over the side with its sign turned: 612 px right gives -1, 306 px left
  // gives 0.5, and 1836 px right would give -3 but stops at -1.
  const Case cases[] = {{0, side, -1.0f}, {0, 0.0f, 0.0f}, {0, 3.0f * side, -1.0f}, {0, -side / 2.0f, 0.5f}};
  for (const Case& c : cases) {
    MinimapScreen screen;
    Harness h;
    h.pointer(100.0f, 100.0f);
    screen.handle_input(h.ctx, of_kind(ui::InputActionKind::LeftPress));
    // An update with the pointer still where it was pressed must not move the image, wherever on
    // the screen the press was.
    screen.update(h.ctx, 0.016f);
    EXPECT_EQ(screen.pan(), (Vec2{0.0f, 0.0f}));
    h.pointer(100.0f + c.dx, 100.0f);
    screen.update(h.ctx, 0.016f);
    EXPECT_FLOAT_EQ(screen.pan().x, c.expect_x) << c.dx;
    EXPECT_FLOAT_EQ(screen.pan().y, 0.0f);
    screen.handle_input(h.ctx, of_kind(ui::InputActionKind::LeftRelease));
    // The release must also forget the last pointer place, or a later drag could count the gap
    // from there as movement.
    EXPECT_FALSE(screen.dragging());
    EXPECT_FALSE(screen.last_pointer().has_value());
  }
}

TEST(MinimapScreen, DragAtZoomTwoPansHalfAsFarAndDraggingBackUndoesItAtOnce) {
  MinimapScreen screen;
  Harness h;
  // 1.15^5 ≈ 2.011; the pan is divided by the zoom reached.
  for (int i = 0; i < 5; ++i) screen.handle_input(h.ctx, wheel(1.0f));
  // The zoom is already in this length: about 612 * 2.011 = 1231 px of drag now move the pan by 1.
  const float side = 0.85f * 720.0f * screen.zoom();
  h.pointer(0.0f, 0.0f);
  screen.handle_input(h.ctx, of_kind(ui::InputActionKind::LeftPress));
  // No update comes between the press and this move, so the press itself has to fix where the drag
  // starts.
  h.pointer(side / 2.0f, 0.0f);
  screen.update(h.ctx, 0.016f);
  EXPECT_NEAR(screen.pan().x, -0.5f, 1e-6);
  h.pointer(4.0f * side, 0.0f);  // far past the clamp
  screen.update(h.ctx, 0.016f);
  EXPECT_FLOAT_EQ(screen.pan().x, -1.0f);
  // The step before asked for -0.5 - 3.5 = -4 and was held at -1. One side back gives -1 + 1 = 0;
  // had the excess been kept, -4 + 1 = -3 would still show as -1.
  h.pointer(3.0f * side, 0.0f);  // one side back: moves at once
  screen.update(h.ctx, 0.016f);
  EXPECT_NEAR(screen.pan().x, 0.0f, 1e-6);
}

TEST(MinimapScreen, MAndEscapeAskToToggleTheMinimapOtherKeysDoNothing) {
  MinimapScreen screen;
  Harness h;
  screen.handle_input(h.ctx, of_kind(ui::InputActionKind::KeyM));
  screen.handle_input(h.ctx, of_kind(ui::InputActionKind::KeyEscape));
  screen.handle_input(h.ctx, of_kind(ui::InputActionKind::KeyI));
  // The screen does not close itself but queues a request for each of the two keys; KeyI adds
  // none.
  ASSERT_EQ(h.actions.size(), 2u);
  for (const ui::UiAction& a : h.actions) EXPECT_NE(a.get_if<ui::ui_action::ToggleMinimap>(), nullptr);
  EXPECT_TRUE(screen.is_overlay());
  EXPECT_TRUE(screen.captures_input());
  EXPECT_FALSE(screen.is_transparent());
}

TEST(MinimapScreen, WithoutInstanceDataDrawsOnlyTheLoadingView) {
  MinimapScreen screen;
  Rec canvas;
  // Neither a snapshot nor a map is put in the context, which is what leads to the loading view.
  const ui::RenderState render;
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.016f);
  screen.draw(ctx);
  const auto texts = canvas.all<Rec::Text>();
  // Exactly one text also means that no key hint is drawn while loading, and the assertion guards
  // the indexing below.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Minimap loading...");
  EXPECT_EQ(texts[0].size, 24);
  EXPECT_EQ(texts[0].baseline.y, 360.0f);
  const auto fills = canvas.all<Rec::FillRect>();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, (gfx::Rect{0.0f, 0.0f, 1280.0f, 720.0f}));
  EXPECT_EQ(fills[0].color, (gfx::Color{0.0f, 0.0f, 0.0f, 0.7f}));
}

TEST(MinimapScreen, DrawsTheMapEventsAndTheKeyHint) {
  MinimapScreen screen;
  Rec canvas;
  ui::RenderState render;
  ui::ExploredCells explored;
  explored.reset(10, 10);
  (void)explored.insert(0, 0);
  (void)explored.insert(1, 0);
  // Here the explored cells come in by way of the render state; the marker test further down sets
  // them on the context instead.
  render.explored_cells = &explored;
  proto::WorldSnapshot snapshot;
  snapshot.local_player.position = {5.0f, 5.0f};
  proto::EventSnapshot event;
  event.x = 2.0f;
  event.y = 3.0f;
  snapshot.tail.events.push_back(event);
  MapData map;
  map.width = 10;
  map.height = 10;
  map.tiles.resize(100);
  const session::WorldEntityStore store;
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.016f);
  ctx.snapshot = &snapshot;
  ctx.map = &map;
  ctx.world_entities = &store;
  screen.draw(ctx);

  const auto texts = canvas.all<Rec::Text>();
  ASSERT_FALSE(texts.empty());
  // The hint has to be the last text drawn, 20 px above the bottom edge of 720.
  EXPECT_EQ(texts.back().text, "[M/ESC] Close  [Scroll] Zoom  [Drag] Pan");
  EXPECT_EQ(texts.back().baseline.y, 700.0f);
  EXPECT_EQ(canvas.all<Rec::TextureQuad>().size(), 1u);
  // The two explored cells were painted into the image.
  std::size_t painted = 0;
  bool inside = false;
  // The commands are walked in order because a fill belongs to the image only between BeginTarget
  // and EndTarget; backgrounds filled straight onto the screen must not be counted.
  for (const auto& c : canvas.commands()) {
    if (std::holds_alternative<Rec::BeginTarget>(c)) inside = true;
    if (std::holds_alternative<Rec::EndTarget>(c)) inside = false;
    if (inside && std::holds_alternative<Rec::FillRect>(c)) ++painted;
  }
  EXPECT_EQ(painted, 2u);
  // The event's dot, radius 8 in amber.
  bool event_drawn = false;
  for (const auto& p : canvas.all<Rec::Polygon>()) {
    event_drawn |= p.radius == 8.0f && p.color == gfx::Color{1.0f, 0.8f, 0.2f, 1.0f};
  }
  EXPECT_TRUE(event_drawn);
}

TEST(MinimapScreen, OpenObjectivesTargetsAndTheBannerComeFromTheSession) {
  MinimapScreen screen;
  Rec canvas;
  ui::RenderState render;
  proto::WorldSnapshot snapshot;
  MapData map;
  map.width = 40;
  map.height = 40;
  map.tiles.resize(1600);
  session::WorldEntityStore store;
  proto::AreaRecord region;
  // The same number as the entity_id of the markers below, which is how they find this region.
  region.id = 7;
  region.name = "Pump House";
  region.x = 10;
  region.y = 10;
  region.width = 8;
  region.height = 8;
  store.entries.edit().push_back(region);

  MissionSession session;
  session.banner = session::RegionBannerView{"Pump House", 0.5f};  // 1.5 s of 3: fully shown
  session::TrackedMission mission;
  proto::ObjectiveSnapshot done;
  done.completed = true;
  done.markers.push_back(proto::marker::Point{.x = 5.0f, .y = 5.0f, .style = wire::BoundedIndex<2>(0)});
  proto::ObjectiveSnapshot open;
  open.markers.push_back(proto::marker::Point{.x = 20.0f, .y = 20.0f, .style = wire::BoundedIndex<2>(1)});
  // The dim marker comes before the clear one for the same region, so keeping whichever came first
  // would give the wrong colour.
  open.markers.push_back(proto::marker::Entity{.entity_id = 7, .style = wire::BoundedIndex<2>(1)});
  open.markers.push_back(proto::marker::Entity{.entity_id = 7, .style = wire::BoundedIndex<2>(0)});
  mission.objectives = {done, open};
  session.missions.push_back(mission);

  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.016f);
  ctx.snapshot = &snapshot;
  ctx.map = &map;
  ctx.world_entities = &store;
  ctx.session_view = &session;
  screen.draw(ctx);

  // One objective point (the completed one is left out), dim.
  std::vector<Rec::Polygon> points;
  for (const auto& p : canvas.all<Rec::Polygon>()) {
    // The radius tells objective points from the other discs: events have 8 and the player's
    // marker 12.
    if (p.radius == 5.0f) points.push_back(p);
  }
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].color, (gfx::Color{0.6f, 0.55f, 0.3f, 1.0f}));
  // The entity target marks region 7 as a mission region; the clear flag wins: amber.
  bool mission_fill = false;
  for (const auto& f : canvas.all<Rec::FillRect>())
    mission_fill |= f.color == gfx::Color{1.0f, 0.85f, 0.2f, 0.22f};
  EXPECT_TRUE(mission_fill);
  // The size is part of the match so that the same name drawn elsewhere at another size does not
  // count as the banner.
  std::size_t banner_texts = 0;
  for (const auto& t : canvas.all<Rec::Text>())
    banner_texts += t.text == "Pump House" && t.size == 24 ? 1 : 0;
  EXPECT_EQ(banner_texts, 1u);
}

// The marker and the explored cells come from one eye: while the session
// predicts the player ahead of the last snapshot (walking east, the
// snapshot lags behind), the marker stands on the cell the sight explored
// around the predicted position, not west of it. The map is not square, so
// the image's window does not start at the panel's corner.
TEST(MinimapScreen, TheMarkerStandsWhereTheSightThatExploresStands) {
  MinimapScreen screen;
  Rec canvas;
  ui::RenderState render;
  proto::WorldSnapshot snapshot;
  // Five cells west of the predicted position, far enough that the two cannot fall in the same
  // cell on the screen.
  snapshot.local_player.position = {20.5f, 21.5f};
  MapData map;
  map.width = 96;
  map.height = 64;
  map.tiles.resize(96 * 64);
  session::WorldEntityStore store;
  ui::ExploredCells explored;
  explored.reset(96, 64);
  explored.insert(25, 21);
  MissionSession session;
  session.predicted = Vec2{25.5f, 21.5f};

  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.016f);
  ctx.snapshot = &snapshot;
  ctx.map = &map;
  ctx.world_entities = &store;
  ctx.explored_cells = &explored;
  ctx.session_view = &session;
  screen.draw(ctx);

  // The image is 384 x 256 (4 px a cell) in a 612-px panel: 1.59375 screen
  // pixels per image pixel, the window 64 image pixels above the image.
  const float side = 0.85f * 720.0f;
  const gfx::Rect panel{(1280.0f - side) / 2.0f, (720.0f - side) / 2.0f, side, side};
  const float k = side / 384.0f;
  // With the panel at (334, 54), the cell starts at x = 334 + 100 * 1.59375 = 493.375 and is 6.375
  // wide. The predicted 25.5 lands at 496.56, inside it, while the snapshot's 20.5 would land at
  // 464.69, well to the left.
  const gfx::Rect cell{panel.x + 25.0f * 4.0f * k, panel.y + (64.0f + 21.0f * 4.0f) * k, 4.0f * k, 4.0f * k};
  // Kept in a local because marker is an iterator into it and is compared with its end.
  const auto discs = canvas.all<Rec::Polygon>();
  const auto marker =
      std::find_if(discs.begin(), discs.end(), [](const Rec::Polygon& p) { return p.radius == 12.0f; });
  ASSERT_NE(marker, discs.end());
  EXPECT_GE(marker->center.x, cell.x);
  EXPECT_LE(marker->center.x, cell.x + cell.w);
  EXPECT_GE(marker->center.y, cell.y);
  EXPECT_LE(marker->center.y, cell.y + cell.h);

  // Without a prediction the snapshot's position is the eye.
  session.predicted.reset();
  // A new canvas and, below, a new screen, so that neither the first draw's recorded discs nor any
  // state of its screen can supply the marker.
  Rec plain;
  ui::DrawContext again = ui::draw_context_from(plain, render, 0.016f);
  again.snapshot = &snapshot;
  again.map = &map;
  again.world_entities = &store;
  again.explored_cells = &explored;
  again.session_view = &session;
  MinimapScreen other;
  other.draw(again);
  const auto plain_discs = plain.all<Rec::Polygon>();
  const auto at_snapshot =
      std::find_if(plain_discs.begin(), plain_discs.end(), [](const Rec::Polygon& p) { return p.radius == 12.0f; });
  ASSERT_NE(at_snapshot, plain_discs.end());
  EXPECT_NEAR(at_snapshot->center.x, panel.x + 20.5f * 4.0f * k, 1e-3);
}

}  // namespace
}  // namespace ferrow::game
