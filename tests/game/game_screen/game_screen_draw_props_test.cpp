/*
 * Checks the draw items that push_world_objects makes from props, doors, map points, corpses and
 * arriving or launching vehicles: colour, place, source cell, depth, layer and order. A test fills
 * the light, snapshot and store of a PropRig, calls run, and picks the items apart by command type
 * with items_of. The camera sits on map position (10, 10), which lands on pixel (640, 360) at 64
 * pixels to a tile, and the expected pixels follow from that. The timing and height of arrivals
 * are also tested on their own, without a rig.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/prop_sprites.hpp"

#include "world_draw_fixtures.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {
namespace {

using game::testing::items_of;

// The props pass over the fixture world: cells 0..30 lit at 1.0 unless a test
// changes them.
struct PropRig {
  // Must stay declared above entities: members are initialised in declaration order, and the
  // entity renderer is created from this canvas.
  gfx::RecordingCanvas canvas;
  render::EntityRenderer entities = render::EntityRenderer::create(canvas, gfx::Font::ui());
  render::SpriteRegistry sprites = render::build_sprite_registry();
  render::WorldCamera camera = game::testing::camera_on(10.0f, 10.0f);
  LightField light;
  proto::WorldSnapshot snapshot;
  session::WorldEntityStore store;
  // Vehicle id and map position. A launch finds its vehicle here by the key of its mark, not by
  // the id of the pad.
  std::vector<std::pair<std::uint64_t, Vec2>> vehicles;
  PropPassScratch scratch;
  std::vector<DrawItem> list;
  double time = 0.0;
  // When false the pass gets a null store and has to manage with the snapshot and the other
  // inputs.
  bool with_store = true;

  PropRig() { game::testing::light_cells(light, 0, 30, 0, 30, 1.0f); }

  // Clears the recorded commands and the list and builds the input afresh, so a test may change
  // fields between runs and sees just the latest pass. The reference returned is to the rig's own
  // list, which the next run empties, so results have to be read before running again.
  const std::vector<DrawItem>& run() {
    canvas.clear_commands();
    list.clear();
    PropPassInput in;
    in.snapshot = &snapshot;
    in.store = with_store ? &store : nullptr;
    in.camera = &camera;
    in.light = &light;
    in.sprites = &sprites;
    in.entities = &entities;
    in.vehicles = vehicles;
    in.time = time;
    push_world_objects(canvas, list, in, scratch);
    return list;
  }
};

// The frame argument lands in variant, the byte that a prop without an animation ignores. Left
// out, orientation and frame are both 0.
proto::PropSnapshot prop(std::uint64_t id, std::uint8_t kind, Vec2 at, std::uint32_t orientation = 0,
                         std::uint8_t frame = 0) {
  proto::PropSnapshot p;
  p.entity_id = id;
  p.prop_type = PropKind{kind};
  p.position = at;
  p.orientation = wire::BoundedIndex<4>(orientation);
  p.variant = frame;
  return p;
}

TEST(GameScreenDrawPropsTest, RotatedTwoByOnePropLightsTwoStackedTilesAndStandsTwoTilesTall) {
  PropRig rig;
  // Row 11 and below at half light: the tile under the anchor's lower corner differs.
  game::testing::light_cells(rig.light, 0, 30, 11, 30, 0.5f);
  // Both props are the same kind in the same row and differ in orientation, 2 against 0. The
  // fractions of (10.3, 10.6) drop out: the prop stands on cell (10, 10), so its depth is 10.0 and
  // it is centred over that whole tile.
  rig.store.props =
      session::CowList<proto::PropSnapshot>({prop(1, 4, {10.3f, 10.6f}, 2), prop(2, 4, {14.3f, 10.6f}, 0)});
  const auto quads = items_of<PaintedQuad>(rig.run());
  ASSERT_EQ(quads.size(), 2u);

  const auto& [turned_item, turned] = quads[0];
  const render::PropSprite sprite = render::prop_sprite_variant(PropKind{4}, 2);
  // Corners (10, 10) at 1.0 and (10, 11) at 0.75 (two cells of each row around it).
  EXPECT_FLOAT_EQ(turned->color.r, 0.875f);
  EXPECT_FLOAT_EQ(turned->x + turned->width / 2.0f, 640.0f + 32.0f);  // centred over one tile
  EXPECT_FLOAT_EQ(turned->y + turned->height, 360.0f + 128.0f);       // bottom two tiles down
  EXPECT_EQ(turned->source, (gfx::Rect{float(sprite.x), float(sprite.y), float(sprite.w), float(sprite.h)}));
  EXPECT_FALSE(turned->flip_x);
  EXPECT_EQ(turned_item->depth, 10.0f);
  EXPECT_EQ(turned_item->layer, 2);
  EXPECT_EQ(turned_item->order, 6);
  // Lying along x, the same prop averages corners (14, 10) and (15, 10): both 1.0.
  EXPECT_FLOAT_EQ(quads[1].second->color.r, 1.0f);
}

// Raised kinds go to layer 4 and sort by the row where their footprint ends. At y 10.5 the cell
// row is 10, so a footprint one tile deep gives 11 and the two-tile kind 12 gives 12.
TEST(GameScreenDrawPropsTest, RaisedKindsSortByTheirLowerEdgeOnLayerFour) {
  struct Case {
    std::uint8_t kind;
    float depth;
    std::uint8_t layer;
  };
  // Kinds 3 and 4 are the contrast: they stay on layer 2 at the row of their anchor, 10. Kind 4
  // does so although it stands two tiles tall at this orientation, so height alone does not make a
  // kind raised.
  const Case cases[] = {{0, 11.0f, 4}, {12, 12.0f, 4}, {75, 11.0f, 4}, {85, 11.0f, 4},
                        {86, 11.0f, 4}, {3, 10.0f, 2},  {4, 10.0f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    PropRig rig;
    rig.store.props = session::CowList<proto::PropSnapshot>({prop(1, c.kind, {10.5f, 10.5f}, 2)});
    const auto quads = items_of<PaintedQuad>(rig.run());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].first->depth, c.depth);
    EXPECT_EQ(quads[0].first->layer, c.layer);
  }
}

TEST(GameScreenDrawPropsTest, ActiveExtractionPropPulsesGreenAndCarriesATriangle) {
  PropRig rig;
  game::testing::light_cells(rig.light, 0, 30, 0, 30, 0.8f);
  // Both props are the same kind, so just the extraction record with the matching id can tell them
  // apart.
  rig.store.props =
      session::CowList<proto::PropSnapshot>({prop(7, 3, {10.5f, 10.5f}), prop(8, 3, {12.5f, 10.5f})});
  proto::ExtractionPointRecord active;
  active.entity_id = 7;
  active.active = true;
  proto::ExtractionPointRecord idle;
  idle.entity_id = 8;
  rig.store.extraction_points = session::CowList<proto::ExtractionPointRecord>({active, idle});

  struct Case {
    double time;
    float v;
  };
  // At t = pi/5 the angle 2.5 t is pi/2, the top of the wave; at three times that it is 3 pi/2,
  // the bottom. The green values 213 and 195 are therefore the two ends of a swing of 9 around
  // 204.
  const double peak = std::numbers::pi / 5.0;  // sin(2.5 t) = 1
  for (const Case c : {Case{peak, 213.0f}, Case{3.0 * peak, 195.0f}}) {
    rig.time = c.time;
    const auto& list = rig.run();
    const auto quads = items_of<PaintedQuad>(list);
    const auto glyphs = items_of<Glyph>(list);
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_EQ(glyphs.size(), 1u);
    const PaintedQuad& quad = *quads[0].second;
    // The pulse is scaled by light like any other tint: at the peak 213 / 255 * 0.8 is about
    // 0.668.
    EXPECT_NEAR(quad.color.g, c.v / 255.0f * 0.8f, 1e-6);
    EXPECT_NEAR(quad.color.b, 0.282353f * 0.8f, 1e-6);
    EXPECT_EQ(quads[1].second->color, (gfx::Color{0.8f, 0.8f, 0.8f, 1.0f}));  // not active

    const auto& [mark_item, mark] = glyphs[0];
    EXPECT_EQ(mark->character, U'\u25B2');
    EXPECT_FLOAT_EQ(mark->y, quad.y - 4.0f);
    EXPECT_FLOAT_EQ(mark->x, quad.x + quad.width / 2.0f);
    // The small step in depth keeps the triangle just after its own prop in the sort, while layer
    // 5 puts it above the prop's layer.
    EXPECT_FLOAT_EQ(mark_item->depth, quads[0].first->depth + 0.01f);
    EXPECT_EQ(mark_item->layer, 5);
  }
}

// Frame byte 3 must not move the source rectangle, since this kind has no animation. The assertion
// on the sprite guards that premise: if the kind gained an animation, the test would stop there.
TEST(GameScreenDrawPropsTest, StillPropShowsItsOwnCellWhateverItsFrameByte) {
  PropRig rig;
  rig.store.props = session::CowList<proto::PropSnapshot>({prop(1, 3, {10.5f, 10.5f}, 0, 3)});
  const auto quads = items_of<PaintedQuad>(rig.run());
  ASSERT_EQ(quads.size(), 1u);
  const render::PropSprite sprite = render::prop_sprite(PropKind{3});
  ASSERT_FALSE(sprite.animation.has_value());
  EXPECT_EQ(quads[0].second->source, (gfx::Rect{float(sprite.x), float(sprite.y), float(sprite.w), float(sprite.h)}));
}

TEST(GameScreenDrawPropsTest, PropsOffScreenOrInTheDarkAndTintedCrates) {
  PropRig rig;
  // Cell (12, 10) leaves the map of lit cells altogether, which means not seen rather than seen at
  // level 0.
  rig.light.visible_cells.erase(TileCoord{12, 10});
  // Four ways in, one quad out. At x = -0.5, rounding toward zero would give the lit cell 0, so a
  // negative position has to be refused before it becomes a cell. The last prop stands in full
  // light, so its colour is the plain tint of kind 68.
  rig.store.props = session::CowList<proto::PropSnapshot>({
      prop(1, 3, {40.0f, 10.5f}),  // off screen
      prop(2, 3, {12.5f, 10.5f}),  // unseen cell
      prop(3, 3, {-0.5f, 10.5f}),  // left of the map
      prop(4, 68, {10.5f, 10.5f}),
  });
  const auto quads = items_of<PaintedQuad>(rig.run());
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].second->color, (gfx::Color{80 / 255.0f, 160 / 255.0f, 1.0f, 1.0f}));
}

TEST(GameScreenDrawPropsTest, ALootedContainersPropStandsDimmedAsAnEmptiedCorpse) {
  PropRig rig;
  game::testing::light_cells(rig.light, 0, 30, 0, 30, 0.8f);
  // Containers are drawn as props of their kind under their own ids.
  rig.store.props = session::CowList<proto::PropSnapshot>(
      {prop(3, 16, {10.5f, 10.5f}), prop(4, 16, {12.5f, 10.5f}), prop(5, 16, {14.5f, 10.5f})});
  // The third value is the looted flag. Light 0.8 times the dimming factor 0.4 makes 0.32 for the
  // looted crate, while the full one keeps 0.8.
  proto::ContainerRecord looted{3, {10.5f, 10.5f}, true, 0, proto::ContainerType::SupplyCrate};
  proto::ContainerRecord full{4, {12.5f, 10.5f}, false, 0, proto::ContainerType::SupplyCrate};
  // The records are in the opposite order to the props, so a match by place in the list instead of
  // by id would dim the wrong crate.
  rig.store.containers = session::CowList<proto::ContainerRecord>({full, looted});
  const auto quads = items_of<PaintedQuad>(rig.run());
  ASSERT_EQ(quads.size(), 3u);
  const gfx::Color& dimmed = quads[0].second->color;
  for (const float channel : {dimmed.r, dimmed.g, dimmed.b}) EXPECT_FLOAT_EQ(channel, 0.8f * 0.4f);
  EXPECT_EQ(quads[1].second->color, (gfx::Color{0.8f, 0.8f, 0.8f, 1.0f}));  // still holds its loot
  EXPECT_EQ(quads[2].second->color, (gfx::Color{0.8f, 0.8f, 0.8f, 1.0f}));  // no container
}

// Times past the cycle have 9 seconds taken off once, not as often as they fit. The 20 second case
// shows the difference: one fold leaves 11 s and height 60, while a full remainder would leave 2
// s, close to the 2.1 s case whose height is 90.
TEST(GameScreenDrawVehiclesTest, ArrivalsFoldTheirCycleOnce) {
  struct Case {
    std::uint8_t state;
    float seconds;
    std::optional<float> height;
  };
  const Case cases[] = {
      {1, 10.0f, 60.0f * 0.6f * 0.6f * 0.6f * 0.6f * 0.6f},  // folded to 1 s: 4.6656
      {0, 20.0f, 60.0f},                                     // folded to 11 s
      {0, 1.0f, std::nullopt},                               // first 1.2 s hidden
      {0, 2.1f, 90.0f},
      {1, 0.0f, 60.0f},
      {2, 4.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.state} << " at " << c.seconds);
    // The functions count in ticks, 60 to a second. Rounding matters because 2.1f * 60 need not be
    // exactly 126, and a plain cast could drop a tick.
    const auto ticks = static_cast<std::uint32_t>(std::lround(c.seconds * 60.0f));
    const std::optional<float> height = arrival_height(c.state, arrival_cycle_time(1000 + ticks, 1000));
    // A hidden vehicle has no height at all, which differs from height 0 on the ground. The
    // assertion makes both sides agree before either is read.
    ASSERT_EQ(height.has_value(), c.height.has_value());
    if (height) {
      EXPECT_NEAR(*height, *c.height, 1e-4);
    }
  }
  // Ticks are unsigned, so a plain 5 - 100 would wrap to a huge number instead of going below
  // zero.
  EXPECT_EQ(arrival_cycle_time(5, 100), 0.0f);  // a start in the future counts as 0
}

TEST(GameScreenDrawVehiclesTest, VehiclesInTheAirDrawAboveEverythingAndOnTheGroundByTheirRow) {
  PropRig rig;
  rig.snapshot.tick = 600;
  proto::DropPodSnapshot landing;
  landing.state = 1;
  // The snapshot is at tick 600, so (600 - 540) / 60 gives 1 second and a height of 60 * 0.6^5 =
  // 4.6656 tiles.
  landing.start_tick = 540;  // 1 s into the landing
  landing.position = {10.0f, 10.0f};
  proto::DropPodSnapshot landed;
  landed.state = 2;
  landed.position = {12.0f, 10.0f};
  rig.snapshot.tail.drop_pods = {landing, landed};
  proto::EntityMarkSnapshot launching;
  launching.entity_id = 50;  // the pad
  launching.key = 51;        // the vehicle
  launching.state = 1;
  launching.flag = true;
  // Row -200 is 210 tiles above the camera, far outside the view, yet a quad is still expected:
  // launches are not dropped for being off screen.
  rig.vehicles = {{51, Vec2{5.0f, -200.0f}}};  // risen far above the view

  // The comma operator stores the launch mark first and then runs the pass, so the mark is in the
  // snapshot that the pass reads.
  const auto quads = items_of<PaintedQuad>((rig.snapshot.tail.entity_marks = {launching}, rig.run()));
  ASSERT_EQ(quads.size(), 3u);
  const render::PropSprite vehicle = render::prop_sprite(PropKind{57});
  const float top = 60.0f * 0.6f * 0.6f * 0.6f * 0.6f * 0.6f;
  // The launch first, then the arrivals.
  EXPECT_EQ(quads[0].first->depth, std::numeric_limits<float>::max());
  EXPECT_EQ(quads[0].first->layer, 5);
  EXPECT_EQ(quads[0].second->color, (gfx::Color{1.0f, 0.803922f, 0.470588f, 1.0f}));
  EXPECT_EQ(quads[1].first->depth, std::numeric_limits<float>::max());
  // On the ground the sprite's bottom would be at 488, two tiles below the anchor. The height
  // lifts it by 4.6656 * 64, about 298.6 pixels, to about 189.4.
  EXPECT_NEAR(quads[1].second->y + quads[1].second->height, 360.0f + 128.0f - top * 64.0f, 1e-2);
  EXPECT_EQ(quads[1].second->source,
            (gfx::Rect{float(vehicle.x), float(vehicle.y), float(vehicle.w), float(vehicle.h)}));
  EXPECT_EQ(quads[2].first->depth, 10.0f);
  EXPECT_EQ(quads[2].first->layer, 2);
}

TEST(GameScreenDrawDoorsTest, DoorOfTypeTwoOpenAtOrientationThreeIsSprite600Mirrored) {
  PropRig rig;
  game::testing::light_cells(rig.light, 0, 30, 0, 30, 0.7f);
  proto::DoorRecord door;
  door.position = {10.5f, 10.5f};
  door.open = true;
  door.style = wire::BoundedIndex<4>(2);
  door.orientation = wire::BoundedIndex<4>(3);
  door.kind = wire::BoundedIndex<17>(1);
  proto::DoorRecord dark = door;
  // The copy differs in position alone and stands beyond the lit cells 0 to 30, so it must give
  // neither a sprite nor a swatch.
  dark.position = {40.5f, 10.5f};
  rig.store.doors = session::CowList<proto::DoorRecord>({door, dark});

  const auto sprites = items_of<Sprite>(rig.run());
  ASSERT_EQ(sprites.size(), 1u);
  const auto& [item, sprite] = sprites[0];
  EXPECT_EQ(sprite->sprite, 600u);
  EXPECT_TRUE(sprite->flip_x);
  EXPECT_EQ(sprite->size, 64.0f);
  // A door is placed by its centre: (10.5, 10.5) is half a tile past the camera, so 32 pixels are
  // added to 640 and to 360. Its depth likewise keeps the fraction, 10.5, where a prop uses its
  // whole row.
  EXPECT_EQ((gfx::Point{sprite->x, sprite->y}), (gfx::Point{672.0f, 392.0f}));
  EXPECT_NEAR(sprite->color.r, 0.7f, 1e-6);
  EXPECT_EQ(item->depth, 10.5f);
  EXPECT_EQ(item->order, 5);
  // The swatch is drawn at once, only for the shown door.
  EXPECT_EQ(rig.canvas.all<gfx::RecordingCanvas::FillRect>().size(), 1u);
}

TEST(GameScreenDrawDoorsTest, MapPointsAndTheirMarkers) {
  PropRig rig;
  const auto point = [](std::uint32_t kind, Vec2 at) {
    proto::PointEntityRecord p;
    p.kind = wire::BoundedIndex<17>(kind);
    p.position = at;
    return p;
  };
  rig.store.point_entities = session::CowList<proto::PointEntityRecord>(
      {point(12, {10.5f, 10.5f}), point(2, {11.0f, 11.0f}), point(3, {9.0f, 9.0f})});
  EXPECT_EQ(items_of<Sprite>(rig.run()).size(), 0u);  // markers hidden

  // The same points are run again with just the highlight style changed, so the sprite that
  // appears is due to the style.
  rig.snapshot.tail.highlight_style = proto::HighlightStyle::MarkerB;
  const auto& list = rig.run();
  const auto glyphs = items_of<Glyph>(list);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].second->character, U'$');
  EXPECT_EQ(glyphs[0].first->layer, 0);
  const auto markers = items_of<Sprite>(list);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].second->sprite, 706u);
  // Pixel (736, 392) is map position (11.5, 10.5). The depth of 11.5 is one row further down than
  // the place where the marker is drawn.
  EXPECT_EQ((gfx::Point{markers[0].second->x, markers[0].second->y}), (gfx::Point{736.0f, 392.0f}));
  EXPECT_EQ(markers[0].first->depth, 11.5f);
  EXPECT_EQ(markers[0].first->order, 7);
}

TEST(GameScreenDrawCorpsesTest, CorpsesByVisualAndStateEvenWithoutAStore) {
  PropRig rig;
  // Corpses come from the snapshot, so a null store must not stop them.
  rig.with_store = false;
  game::testing::light_cells(rig.light, 0, 30, 0, 30, 0.5f);
  proto::CorpseSnapshot emptied;
  emptied.position = {10.5f, 10.5f};
  emptied.visual_state = proto::CorpseVisualState::Empty;
  emptied.corpse_visual = proto::CorpseVisual::Vanguard;
  proto::CorpseSnapshot drone;
  drone.position = {11.5f, 10.5f};
  drone.is_enemy = true;
  drone.corpse_visual = proto::CorpseVisual::Drone;
  game::testing::set_list(rig.snapshot.corpses, {emptied, drone});

  const auto& list = rig.run();
  const auto bodies = items_of<KitBody>(list);
  ASSERT_EQ(bodies.size(), 1u);
  // The emptied state dims a body by the same 0.4 as a looted crate: 0.5 * 0.4 = 0.2. A kit body
  // carries its light as a separate value, whereas the plain sprite below has it multiplied into
  // its colour.
  EXPECT_FLOAT_EQ(bodies[0].second->light, 0.5f * 0.4f);
  EXPECT_EQ(bodies[0].second->fabric, game::kits::kSteel.fabric);
  const render::SpriteEntry& cell = *rig.sprites.get(275);
  EXPECT_EQ(bodies[0].second->source, (gfx::Rect{float(cell.x), float(cell.y), float(cell.w), float(cell.h)}));
  EXPECT_EQ(bodies[0].first->layer, 0);

  const auto plain = items_of<Sprite>(list);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].second->sprite, 352u);
  // The drone is drawn as a plain sprite, not a kit body, tinted with palette entry 1 and scaled
  // by the light of 0.5.
  const gfx::Color enemy = rig.entities.palette()[1];
  EXPECT_FLOAT_EQ(plain[0].second->color.r, 0.5f * enemy.r);
  EXPECT_FLOAT_EQ(plain[0].second->color.g, 0.5f * enemy.g);
}

}  // namespace
}  // namespace ferrow::game
