#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ferrow/shared/prop_kind.hpp"

namespace ferrow::render::world_sheet {

// A rectangle of the sheet that holds one picture (or one frame of a strip):
// top-left pixel and size in sheet pixels.
struct SheetCell {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t w = 0;
  std::uint16_t h = 0;

  [[nodiscard]] constexpr bool contains(std::uint32_t px, std::uint32_t py) const {
    return px >= x && px - x < w && py >= y && py - y < h;
  }
  friend constexpr bool operator==(const SheetCell&, const SheetCell&) = default;
};

// The ids of the animated sprites whose frames live on the sheet.
using AnimatedSpriteId = std::uint16_t;
inline constexpr AnimatedSpriteId kIndicatorLightStrip = 512;
inline constexpr AnimatedSpriteId kRadarDishStrip = 513;
inline constexpr AnimatedSpriteId kDataTerminalStrip = 514;
inline constexpr AnimatedSpriteId kOperationsTerminalStrip = 515;
inline constexpr AnimatedSpriteId kDropPodTerminalStrip = 516;
inline constexpr AnimatedSpriteId kCloneBayStrip = 517;
inline constexpr AnimatedSpriteId kLaunchPadStrip = 518;
inline constexpr AnimatedSpriteId kCachePanelStrip = 535;

// What a cell shows: a prop kind's base picture, its variant 1, its variants 2
// and 3 (one picture in one cell, width and height swapped against the base),
// or an animated sprite's strip.
enum class PictureForm : std::uint8_t { Base, Variant1, Variants23, Strip };

struct SheetPicture {
  PictureForm form = PictureForm::Base;
  std::uint16_t id = 0;  // the PropKind index, or the animated sprite id of a strip

  friend constexpr bool operator==(const SheetPicture&, const SheetPicture&) = default;
};

[[nodiscard]] constexpr SheetPicture base(PropKind kind) {
  return {PictureForm::Base, static_cast<std::uint16_t>(kind)};
}
[[nodiscard]] constexpr SheetPicture variant1(PropKind kind) {
  return {PictureForm::Variant1, static_cast<std::uint16_t>(kind)};
}
[[nodiscard]] constexpr SheetPicture variants23(PropKind kind) {
  return {PictureForm::Variants23, static_cast<std::uint16_t>(kind)};
}
[[nodiscard]] constexpr SheetPicture strip(AnimatedSpriteId sprite) {
  return {PictureForm::Strip, sprite};
}

// One row of the catalogue: a cell and the picture it holds (for a strip, the
// frame number too).
struct CatalogueCell {
  SheetCell cell;
  SheetPicture picture;
  std::uint8_t frame = 0;
};

// An animated sprite: equal frames side by side in one sheet row, frame n at
// the origin plus n frame widths. The renderer picks the frame from the clock.
struct AnimatedStrip {
  AnimatedSpriteId sprite = 0;
  std::uint8_t frames = 0;
  std::uint16_t frame_width = 0;
  std::uint16_t frame_height = 0;
  std::uint16_t x = 0;  // origin of frame 0
  std::uint16_t y = 0;
  std::uint16_t period_ms = 0;
  std::span<const PropKind> shown_by;

  [[nodiscard]] constexpr SheetCell frame(std::uint32_t n) const {
    return {static_cast<std::uint16_t>(x + n * frame_width), y, frame_width, frame_height};
  }
};

// Every cell of the sheet (200), sorted by y, then x. Cells never overlap and
// all lie inside the sheet.
[[nodiscard]] std::span<const CatalogueCell> sheet_catalogue();

// The eight animated sprites of the sheet.
[[nodiscard]] std::span<const AnimatedStrip> animated_strips();
[[nodiscard]] const AnimatedStrip* find_animated_strip(AnimatedSpriteId sprite);
// The strip that shows a prop kind, or null for a still prop.
[[nodiscard]] const AnimatedStrip* animated_strip_of(PropKind kind);

// The cell of a picture (frame 0 for a strip), or none when the sheet has no
// such picture.
[[nodiscard]] std::optional<SheetCell> picture_cell(SheetPicture picture);

// The cell the renderer shows for a prop kind: variant 0 is the base picture
// (frame 0 of its strip for an animated kind), 1 the variant-1 picture, 2 and 3
// the shared variant-2/3 picture. A variant without a cell of its own shows
// the base cell.
[[nodiscard]] SheetCell prop_cell(PropKind kind, std::uint8_t variant = 0);

}  // namespace ferrow::render::world_sheet
