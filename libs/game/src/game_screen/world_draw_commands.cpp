/*
 * Draws one world draw command onto the canvas. draw_world_command visits the command with a
 * CommandDrawer, whose overload for the held type takes a texture or the font from the resources
 * and turns the command's position and size into a destination rectangle. Some commands give a
 * top-left corner and others a centre, so whether an overload goes through centred decides where
 * its picture lands. Nothing is remembered between commands; the kit overload, which switches the
 * canvas material, switches it back before it returns.
 */
#include "ferrow/game/game_screen/world_draw_commands.hpp"

#include <algorithm>
#include <string>

namespace ferrow::game {
namespace {

constexpr float kHalf = 0.5f;

gfx::Rect entry_source(const render::SpriteEntry& entry) {
  return {static_cast<float>(entry.x), static_cast<float>(entry.y), static_cast<float>(entry.w),
          static_cast<float>(entry.h)};
}

gfx::Vec3 scaled_rgb(gfx::Vec3 v, float k) {
  return {v.x * k, v.y * k, v.z * k};
}

// Turns a centre into the corner-based rectangle the canvas takes: centre 100, 50 and size 20 by
// 10 give 90, 45, 20, 10.
gfx::Rect centred(float x, float y, float w, float h) { return {x - w * kHalf, y - h * kHalf, w, h}; }

// Holds references only, so the canvas and resources must outlive the visit. std::visit needs an
// overload for each alternative of DrawCommand, so a new command type needs its own operator()
// here.
struct CommandDrawer {
  gfx::Canvas& canvas;
  const WorldDrawResources& res;

  // x and y are the top-left corner here, not the centre. An id without a sprite entry draws
  // nothing.
  void operator()(const PlacedSprite& c) const {
    const render::SpriteEntry* entry = res.sprites.get(c.sprite);
    if (entry == nullptr) return;
    const gfx::Texture& texture = res.textures[entry->sheet];
    const gfx::Rect source = entry_source(*entry);
    if (!c.split) {
      canvas.draw_texture(texture, {c.x, c.y, c.size, c.size}, {.source = source, .tint = c.color});
      return;
    }
    // Cutting the source and the destination at the same fraction keeps both parts at one scale.
    // The lower part takes the remainder, so the two meet at the cut.
    const float upper_h = kSplitFraction * c.size;
    const float upper_src_h = kSplitFraction * source.h;
    canvas.draw_texture(texture, {c.x, c.y, c.size, upper_h},
                        {.source = gfx::Rect{source.x, source.y, source.w, upper_src_h}, .tint = c.color});
    // Alpha is left unshaded so that both parts stay equally opaque.
    const gfx::Color lower{c.color.r * c.lower_shade, c.color.g * c.lower_shade, c.color.b * c.lower_shade,
                           c.color.a};
    canvas.draw_texture(
        texture, {c.x, c.y + upper_h, c.size, c.size - upper_h},
        {.source = gfx::Rect{source.x, source.y + upper_src_h, source.w, source.h - upper_src_h}, .tint = lower});
  }

  void sprite(render::SpriteId id, float x, float y, float size, gfx::Color color, bool flip_x) const {
    const render::SpriteEntry* entry = res.sprites.get(id);
    if (entry == nullptr) return;
    canvas.draw_texture(res.textures[entry->sheet], centred(x, y, size, size),
                        {.source = entry_source(*entry), .tint = color, .flip_x = flip_x});
  }

  void operator()(const Sprite& c) const { sprite(c.sprite, c.x, c.y, c.size, c.color, c.flip_x); }
  void operator()(const TintedSprite& c) const { sprite(c.sprite, c.x, c.y, c.size, c.color, false); }

  void operator()(const Glyph& c) const {
    const std::string text = gfx::encode_utf8(c.character);
    const gfx::TextMetrics m = canvas.measure_text(text, res.font, res.glyph_size);
    // Centres the measured box, then moves down by offset_y to the baseline: y 100, height 12 and
    // offset_y 10 give 100 - 6 + 10 = 104.
    canvas.draw_text(text, {c.x - m.width * kHalf, c.y - m.height * kHalf + m.offset_y}, res.font,
                     res.glyph_size, c.color);
  }

  // The pivot is the quad's own centre, so rotation turns it in place.
  void operator()(const Quad& c) const {
    canvas.draw_texture(res.textures[c.slot], centred(c.x, c.y, c.width, c.height),
                        {.source = c.source,
                         .tint = c.color,
                         .flip_y = c.flip_y,
                         .rotation = c.rotation,
                         .pivot = gfx::Point{c.x, c.y}});
  }

  void operator()(const KitBody& c) const {
    // A negative light would invert the colours; it means darkness.
    const float light = std::max(c.light, 0.0f);
    // The material carries the colours, so it is set up before the draw, which tints with plain
    // white. Without the reset at the end, later commands would be drawn with the kit material
    // too.
    canvas.use_material(res.kit.material());
    res.kit.set_colors(canvas, scaled_rgb(c.fabric, light), scaled_rgb(c.plate, light),
                       scaled_rgb(c.accent, light), scaled_rgb(c.face, light), scaled_rgb(kWornShift, light),
                       c.wear);
    gfx::Rect dest = centred(c.x, c.y, c.size, c.size);
    // Applied after centring, so a positive offset moves the body down without changing its size.
    dest.y += c.y_offset;
    canvas.draw_texture(res.textures[render::SheetSlot::Characters], dest,
                        {.source = c.source, .tint = gfx::kWhite, .flip_x = c.flip_x});
    canvas.use_default_material();
  }

  void operator()(const CharacterCell& c) const {
    gfx::Rect dest = centred(c.x, c.y, c.size, c.size);
    dest.y += c.y_offset;
    canvas.draw_texture(res.textures[render::SheetSlot::Characters], dest,
                        {.source = c.source, .tint = c.color, .flip_x = c.flip_x});
  }

  void operator()(const PaintedQuad& c) const {
    canvas.draw_texture(res.textures[render::SheetSlot::Painted], {c.x, c.y, c.width, c.height},
                        {.source = c.source, .tint = c.color, .flip_x = c.flip_x});
  }
};

}  // namespace

void draw_world_command(gfx::Canvas& canvas, const DrawCommand& command, const WorldDrawResources& resources) {
  std::visit(CommandDrawer{canvas, resources}, command);
}

}  // namespace ferrow::game
