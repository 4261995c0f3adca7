#pragma once

#include <cstdint>
#include <variant>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"

// The commands the game screen's depth-sorted world list is drawn with. Every
// position and size is already in screen pixels; a command only picks a texture,
// a source rectangle, a colour and the quad options.
namespace ferrow::game {

// A map wall at its placement: drawn whole, or split at kSplitFraction of its
// height with the lower part darkened so a wall face reads below its top.
struct PlacedSprite {
  float x = 0.0f;  // top-left
  float y = 0.0f;
  float size = 0.0f;
  gfx::Color color = gfx::kWhite;
  render::SpriteId sprite = 0;
  bool split = false;
  float lower_shade = 0.0f;  // multiplies the lower part's red, green and blue
};

// A registry sprite centred on (x, y).
struct Sprite {
  bool flip_x = false;
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  gfx::Color color = gfx::kWhite;
  render::SpriteId sprite = 0;
};

// A registry sprite centred on (x, y), never mirrored.
struct TintedSprite {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  render::SpriteId sprite = 0;
  gfx::Color color = gfx::kWhite;
};

// One character centred on (x, y) at the frame's glyph size.
struct Glyph {
  float x = 0.0f;
  float y = 0.0f;
  gfx::Color color = gfx::kWhite;
  char32_t character = 0;
};

// A cut of one sheet centred on (x, y), rotated about that centre.
struct Quad {
  render::SheetSlot slot = render::SheetSlot::Walls;
  bool flip_y = false;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  gfx::Rect source;
  gfx::Color color = gfx::kWhite;
  float rotation = 0.0f;  // radians, clockwise
};

// A character body cut from the kit masks of the Characters sheet, coloured by the
// kit material and darkened by `light`.
struct KitBody {
  bool flip_x = false;
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  gfx::Rect source;
  float y_offset = 0.0f;
  float light = 0.0f;
  gfx::Vec3 fabric;
  gfx::Vec3 plate;
  gfx::Vec3 accent;
  gfx::Vec3 face;
  float wear = 0.0f;
};

// A plain cut of the Characters sheet centred on (x, y).
struct CharacterCell {
  bool flip_x = false;
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  gfx::Color color = gfx::kWhite;
  gfx::Rect source;
  float y_offset = 0.0f;
};

// A cut of the painted world sprite sheet at its top-left corner.
struct PaintedQuad {
  bool flip_x = false;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  gfx::Rect source;
  gfx::Color color = gfx::kWhite;
};

// One world draw; the alternative's index is its kind (0 PlacedSprite .. 7 PaintedQuad).
// Commands hold only plain values, so a list of them sorts by moving.
using DrawCommand =
    std::variant<PlacedSprite, Sprite, TintedSprite, Glyph, Quad, KitBody, CharacterCell, PaintedQuad>;

// One entry of the world draw list: ordered by depth, then layer, then order.
struct DrawItem {
  float depth = 0.0f;  // world y of what is drawn
  DrawCommand command;
  std::uint8_t order = 0;
  std::uint8_t layer = 0;
};

// Where a split sprite is cut, as a fraction of its height from the top.
inline constexpr float kSplitFraction = 0.6875f;
// The colour the kit material's worn mix moves toward, before the light.
inline constexpr gfx::Vec3 kWornShift{0.235f, 0.176f, 0.118f};

// What the world commands draw with: the map renderer's textures and kit material,
// the screen's registry and the frame's font and glyph size.
struct WorldDrawResources {
  const render::SheetTextures& textures;
  const render::SpriteRegistry& sprites;
  const gfx::Font& font;
  std::uint16_t glyph_size = 0;
  const render::KitMaterial& kit;
};

// Draws one command: at most two textured quads or one text. A sprite the registry
// does not hold draws nothing. A kit body switches to the kit material for its quad
// and back to the default material after it.
void draw_world_command(gfx::Canvas& canvas, const DrawCommand& command, const WorldDrawResources& resources);

}  // namespace ferrow::game
