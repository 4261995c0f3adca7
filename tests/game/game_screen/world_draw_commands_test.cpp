/*
 * Sends single draw commands through draw_world_command onto a canvas that records instead of
 * painting, then reads back the quads, text, uniforms and material changes. CommandRig owns what a
 * draw needs, and its textures have distinct ids, so a recorded id tells which sheet was used. The
 * expected numbers pin where a command's position lies: at the top-left for placed sprites and
 * painted quads, at the centre for the other kinds. Kit bodies also depend on order, as the
 * material is bound before the quad and released after it.
 */
#include "ferrow/game/game_screen/world_draw_commands.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"

namespace ferrow::game {
namespace {

using Canvas = gfx::RecordingCanvas;

// Eight distinct one-texel textures, the kit material and the real registry over a
// recording canvas.
struct CommandRig {
  Canvas canvas;
  render::SheetTextures sheets;
  // Optional because the material is created from the canvas, in the constructor's body.
  std::optional<render::KitMaterial> kit;
  render::SpriteRegistry sprites = render::build_sprite_registry();
  gfx::Font font = gfx::Font::ui();

  CommandRig() {
    // Four bytes make one white, opaque RGBA texel. The contents do not matter here, only that
    // each slot gets a texture of its own.
    const std::vector<std::uint8_t> texel(4, 0xFF);
    for (auto& texture : sheets.textures) texture = canvas.create_texture(1, 1, texel).value();
    kit.emplace(render::KitMaterial::create(canvas).value());
    // Drops whatever the setup recorded, so a test sees only the commands of its own draw and can
    // expect an empty list.
    canvas.clear_commands();
  }

  void draw(const DrawCommand& command) {
    // The 64 is the size glyphs are drawn at, as the glyph test below expects.
    draw_world_command(canvas, command, WorldDrawResources{sheets, sprites, font, 64, *kit});
  }

  std::uint64_t slot_id(render::SheetSlot slot) const { return sheets[slot].id(); }
};

gfx::Rect source_of(const render::SpriteEntry& e) {
  return {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.w), static_cast<float>(e.h)};
}

// The four channels differ, so swapped channels or a shaded alpha would show in a comparison.
constexpr gfx::Color kTint{0.8f, 0.6f, 0.4f, 0.9f};
constexpr gfx::Rect kCut{64.0f, 128.0f, 64.0f, 64.0f};
// A Walls sprite (a wall body of the first auto-tile set) and a Props one.
constexpr render::SpriteId kWallSprite = 37;
constexpr render::SpriteId kPropSprite = 584;

TEST(WorldDrawCommand, SplitPlacedSpriteCutsAt44Of64AndShadesTheLowerPart) {
  CommandRig rig;
  const render::SpriteEntry& entry = *rig.sprites.get(kWallSprite);
  rig.draw(PlacedSprite{.x = 10.0f, .y = 20.0f, .size = 64.0f, .color = kTint, .sprite = kWallSprite,
                        .split = true, .lower_shade = 0.5f});

  const auto quads = rig.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 2u);
  const gfx::Rect src = source_of(entry);
  EXPECT_EQ(quads[0].texture_id, rig.slot_id(entry.sheet));
  // The upper part takes 44 of the 64 pixels, and 44 / 64 = 0.6875 of the source height goes with
  // it.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{10.0f, 20.0f, 64.0f, 44.0f}));
  EXPECT_EQ(quads[0].options.source, (gfx::Rect{src.x, src.y, src.w, src.h * 0.6875f}));
  EXPECT_EQ(quads[0].options.tint, kTint);
  // Starts where the upper part ends, 20 + 44 = 64, and takes the remaining 20 pixels, 0.3125 of
  // the source.
  EXPECT_EQ(quads[1].dest, (gfx::Rect{10.0f, 64.0f, 64.0f, 20.0f}));
  EXPECT_EQ(quads[1].options.source, (gfx::Rect{src.x, src.y + src.h * 0.6875f, src.w, src.h * 0.3125f}));
  // The shade of 0.5 halves red, green and blue; alpha stays at 0.9, so the lower part is darker
  // but no more transparent.
  EXPECT_EQ(quads[1].options.tint, (gfx::Color{0.4f, 0.3f, 0.2f, 0.9f}));
}

TEST(WorldDrawCommand, UnsplitPlacedSpriteIsOneQuadAtItsTopLeft) {
  CommandRig rig;
  rig.draw(PlacedSprite{.x = 10.0f, .y = 20.0f, .size = 64.0f, .color = kTint, .sprite = kWallSprite,
                        .split = false, .lower_shade = 0.5f});
  const auto quads = rig.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].dest, (gfx::Rect{10.0f, 20.0f, 64.0f, 64.0f}));
  // lower_shade is set in the command but has no effect without the split.
  EXPECT_EQ(quads[0].options.tint, kTint);
}

// Each kind's texture, destination, flips and colour.
struct KindCase {
  const char* name;
  DrawCommand command;
  std::optional<render::SheetSlot> slot;  // none: the sprite's own sheet
  gfx::Rect dest;
  bool flip_x;
  gfx::Color tint;
};

TEST(WorldDrawCommand, EachKindDrawsOneQuadFromItsTexture) {
  // Centred kinds start half a size before their position: 100 - 16 = 84 and 50 - 16 = 34. The
  // character cell adds its offset as well, 50 - 32 - 6 = 12. The painted quad is drawn at its own
  // x and y.
  const std::vector<KindCase> cases = {
      {"Sprite centred, mirrored",
       Sprite{.flip_x = true, .x = 100.0f, .y = 50.0f, .size = 32.0f, .color = kTint, .sprite = kPropSprite},
       std::nullopt, {84.0f, 34.0f, 32.0f, 32.0f}, true, kTint},
      {"TintedSprite centred, never mirrored",
       TintedSprite{.x = 100.0f, .y = 50.0f, .size = 32.0f, .sprite = kPropSprite, .color = kTint},
       std::nullopt, {84.0f, 34.0f, 32.0f, 32.0f}, false, kTint},
      {"CharacterCell centred and lifted by its offset",
       CharacterCell{.flip_x = true, .x = 100.0f, .y = 50.0f, .size = 64.0f, .color = kTint, .source = kCut,
                     .y_offset = -6.0f},
       render::SheetSlot::Characters, {68.0f, 12.0f, 64.0f, 64.0f}, true, kTint},
      {"PaintedQuad at its top-left on the painted sheet",
       PaintedQuad{.flip_x = true, .x = 5.0f, .y = 7.0f, .width = 96.0f, .height = 48.0f, .source = kCut,
                   .color = kTint},
       render::SheetSlot::Painted, {5.0f, 7.0f, 96.0f, 48.0f}, true, kTint},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so the count of one quad refers to this command alone.
    CommandRig rig;
    rig.draw(c.command);
    const auto quads = rig.canvas.all<Canvas::TextureQuad>();
    ASSERT_EQ(quads.size(), 1u);
    const render::SheetSlot slot = c.slot.value_or(rig.sprites.get(kPropSprite)->sheet);
    EXPECT_EQ(quads[0].texture_id, rig.slot_id(slot));
    EXPECT_EQ(quads[0].dest, c.dest);
    EXPECT_EQ(quads[0].options.flip_x, c.flip_x);
    EXPECT_FALSE(quads[0].options.flip_y);
    EXPECT_EQ(quads[0].options.tint, c.tint);
    // Only the cases without a fixed slot take their source from the registry; the others bring
    // their own cut.
    if (!c.slot) {
      EXPECT_EQ(quads[0].options.source, source_of(*rig.sprites.get(kPropSprite)));
    }
  }
}

TEST(WorldDrawCommand, SpriteTheRegistryLacksDrawsNothing) {
  // An id low in the range without an entry, the limit itself, and the largest 32-bit value.
  const std::vector<DrawCommand> commands = {
      PlacedSprite{.size = 64.0f, .sprite = 20, .split = true},
      Sprite{.size = 64.0f, .sprite = render::kSpriteIdLimit},
      TintedSprite{.size = 64.0f, .sprite = 4294967295u},
  };
  for (const DrawCommand& command : commands) {
    CommandRig rig;
    rig.draw(command);
    // No command of any sort may be recorded, not just no quad.
    EXPECT_TRUE(rig.canvas.commands().empty()) << "kind " << command.index();
  }
}

TEST(WorldDrawCommand, QuadFlippedInYMirrorsAboutItsCentre) {
  CommandRig rig;
  rig.draw(Quad{.slot = render::SheetSlot::Characters, .flip_y = true, .x = 200.0f, .y = 100.0f,
                .width = 40.0f, .height = 20.0f, .source = kCut, .color = kTint, .rotation = 0.0f});
  const auto quads = rig.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture_id, rig.slot_id(render::SheetSlot::Characters));
  // x and y are the centre: 200 - 20 = 180 and 100 - 10 = 90. The flip travels as an option and
  // leaves the destination rectangle as it is.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{180.0f, 90.0f, 40.0f, 20.0f}));
  EXPECT_TRUE(quads[0].options.flip_y);
  EXPECT_FALSE(quads[0].options.flip_x);
  EXPECT_EQ(quads[0].options.rotation, 0.0f);
  EXPECT_EQ(quads[0].options.pivot, (gfx::Point{200.0f, 100.0f}));
  EXPECT_EQ(quads[0].options.source, kCut);
}

TEST(WorldDrawCommand, QuadRotatesAboutItsCentre) {
  CommandRig rig;
  rig.draw(Quad{.slot = render::SheetSlot::Particles, .x = 50.0f, .y = 60.0f, .width = 10.0f,
                .height = 30.0f, .source = kCut, .rotation = 1.25f});
  const auto quads = rig.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture_id, rig.slot_id(render::SheetSlot::Particles));
  EXPECT_EQ(quads[0].options.rotation, 1.25f);
  // The pivot is given in canvas coordinates, not relative to the quad, and equals the command's
  // own position.
  EXPECT_EQ(quads[0].options.pivot, (gfx::Point{50.0f, 60.0f}));
}

// The kit uniforms set for one body, by name.
std::vector<std::pair<std::string, gfx::UniformValue>> kit_uniforms(const Canvas& canvas) {
  std::vector<std::pair<std::string, gfx::UniformValue>> out;
  // Keeps the order in which the uniforms were set, which the tests below rely on when they pick
  // them by index.
  for (const auto& u : canvas.all<Canvas::SetUniform>()) out.emplace_back(u.name, u.value);
  return out;
}

// Everything but the light is fixed, so two bodies differ in brightness alone. The fabric's
// channels differ to show scaling one by one.
KitBody body_with_light(float light) {
  return KitBody{.flip_x = true, .x = 100.0f, .y = 100.0f, .size = 64.0f, .source = kCut, .y_offset = 4.0f,
                 .light = light, .fabric = {1.0f, 0.5f, 0.25f}, .plate = {0.2f, 0.4f, 0.6f},
                 .accent = {0.0f, 0.0f, 1.0f}, .face = {1.0f, 1.0f, 0.0f}, .wear = 0.3f};
}

TEST(WorldDrawCommand, KitBodyInDarknessIsBlackNotInverted) {
  CommandRig rig;
  rig.draw(body_with_light(-1.0f));
  const auto uniforms = kit_uniforms(rig.canvas);
  ASSERT_EQ(uniforms.size(), 6u);
  // The first five uniforms are colours. A light of -1 counts as 0; multiplied in as it is, it
  // would turn the fabric's red of 1 into -1.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(std::get<gfx::Vec3>(uniforms[i].second), (gfx::Vec3{0.0f, 0.0f, 0.0f})) << uniforms[i].first;
  }
  EXPECT_EQ(uniforms[5].first, "wear");
  // Wear is no colour and is not scaled by the light.
  EXPECT_EQ(std::get<float>(uniforms[5].second), 0.3f);
}

TEST(WorldDrawCommand, KitBodyScalesItsColoursByLightBetweenTheKitAndDefaultMaterials) {
  CommandRig rig;
  rig.draw(body_with_light(0.5f));
  const auto uniforms = kit_uniforms(rig.canvas);
  ASSERT_EQ(uniforms.size(), 6u);
  EXPECT_EQ(uniforms[0].first, "fabric_color");
  // The fabric (1, 0.5, 0.25) at a light of 0.5.
  EXPECT_EQ(std::get<gfx::Vec3>(uniforms[0].second), (gfx::Vec3{0.5f, 0.25f, 0.125f}));
  // The body carries four colours, so this fifth one is not taken from the command, yet it is
  // scaled by the light like the rest.
  EXPECT_EQ(std::get<gfx::Vec3>(uniforms[4].second), (gfx::Vec3{0.1175f, 0.088f, 0.059f}));

  const auto& commands = rig.canvas.commands();
  // front() and back() below are undefined on an empty list, so the test must stop here if nothing
  // was recorded.
  ASSERT_FALSE(commands.empty());
  const auto* first = std::get_if<Canvas::UseMaterial>(&commands.front());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->material_id, rig.kit->material().id());
  const auto* last = std::get_if<Canvas::UseMaterial>(&commands.back());
  ASSERT_NE(last, nullptr);
  // Id 0 is the default material. Ending on it keeps the kit material from applying to whatever is
  // drawn next.
  EXPECT_EQ(last->material_id, 0u);
  const auto quads = rig.canvas.all<Canvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture_id, rig.slot_id(render::SheetSlot::Characters));
  // Centred, then moved down by the offset: 100 - 32 = 68 across and 100 - 32 + 4 = 72 down.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{68.0f, 72.0f, 64.0f, 64.0f}));
  EXPECT_TRUE(quads[0].options.flip_x);
  // The light is already in the uniforms, so the quad itself stays untinted.
  EXPECT_EQ(quads[0].options.tint, gfx::kWhite);
}

TEST(WorldDrawCommand, GlyphsAreCentredWhateverTheirEncodedLength) {
  // These take one, three and four bytes in UTF-8, so centring by the byte count rather than the
  // measured width would shift the longer ones.
  for (const char32_t character : {U'A', U'\u25A0', U'\U0001F600'}) {
    CommandRig rig;
    const std::string bytes = gfx::encode_utf8(character);
    rig.draw(Glyph{.x = 300.0f, .y = 200.0f, .color = kTint, .character = character});
    const auto texts = rig.canvas.all<Canvas::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, bytes);
    EXPECT_EQ(texts[0].size, 64);
    EXPECT_EQ(texts[0].color, kTint);
    const gfx::TextMetrics m = rig.canvas.measure_text(bytes, rig.font, 64);
    // Text is placed by its baseline: half the height up from the centre gives the top, and
    // offset_y leads from there down to the baseline.
    EXPECT_EQ(texts[0].baseline, (gfx::Point{300.0f - m.width / 2.0f, 200.0f - m.height / 2.0f + m.offset_y}));
  }
  // The loop uses encode_utf8 for its own expectation, so the encoder is checked here against
  // literal bytes.
  EXPECT_EQ(gfx::encode_utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace ferrow::game
