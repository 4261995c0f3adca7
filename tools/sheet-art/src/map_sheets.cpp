// Stand-in art of the map sheets: walls, floors, overlays and props. Map art is white
// and grey; the registry's tints colour it.

#include <array>
#include <cmath>
#include <cstdint>

#include "raster.hpp"

namespace ferrow::sheet_art {
namespace {

constexpr auto kCellI = static_cast<std::int32_t>(kCell);
constexpr std::uint32_t kMasks = 16;

// Neighbour mask bits of the auto-tile sets.
constexpr std::uint32_t kNorth = 1;
constexpr std::uint32_t kEast = 2;
constexpr std::uint32_t kSouth = 4;
constexpr std::uint32_t kWest = 8;

// Distance in pixels from (i, j) to the cell side named by `bit`.
std::int32_t side_distance(std::uint32_t bit, std::int32_t i, std::int32_t j) {
  switch (bit) {
    case kNorth: return j;
    case kEast: return kCellI - 1 - i;
    case kSouth: return kCellI - 1 - j;
    default: return i;
  }
}

// A wall body whose sides toward the neighbours of `mask` run open to the cell edge;
// closed sides get a dark rim, so joins read on screen.
void wall_cell(Raster& r, std::int32_t x, std::int32_t y, std::uint32_t mask) {
  constexpr std::int32_t kRim = 8;
  constexpr std::int32_t kBrick = 16;
  r.noise(x, y, kCellI, kCellI, 175, 225);
  for (std::int32_t j = 0; j < kCellI; ++j) {
    for (std::int32_t i = 0; i < kCellI; ++i) {
      const std::int32_t offset = (j / kBrick) % 2 == 0 ? 0 : kBrick / 2;
      if (j % kBrick == 0 || (i + offset) % (2 * kBrick) == 0) r.put(x + i, y + j, grey8(135));
      for (const std::uint32_t bit : {kNorth, kEast, kSouth, kWest}) {
        if ((mask & bit) == 0 && side_distance(bit, i, j) < kRim) r.put(x + i, y + j, grey8(85));
      }
    }
  }
}

void auto_tile_row(Raster& r, std::int32_t y, void (*cell)(Raster&, std::int32_t, std::int32_t, std::uint32_t)) {
  for (std::uint32_t m = 0; m < kMasks; ++m) cell(r, static_cast<std::int32_t>(m * kCell), y, m);
}

// A floor cell: grey noise with one of four patterns picked by the cell's hash.
void floor_cell(Raster& r, std::int32_t x, std::int32_t y) {
  const std::uint32_t h = r.hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  r.noise(x, y, kCellI, kCellI, 170, 215);
  const std::uint32_t pattern = h % 4;
  const std::int32_t step = 8 + static_cast<std::int32_t>((h >> 4) % 9);
  for (std::int32_t j = 0; j < kCellI; ++j) {
    for (std::int32_t i = 0; i < kCellI; ++i) {
      const bool mark = (pattern == 0 && (r.hash(static_cast<std::uint32_t>(x + i), static_cast<std::uint32_t>(y + j)) >> 8) % 23 == 0) ||
                        (pattern == 1 && j % step == 0) || (pattern == 2 && (i % step == 0 || j % step == 0)) ||
                        (pattern == 3 && (i + j) % step == 0);
      if (mark) r.put(x + i, y + j, grey8(140));
    }
  }
}

// A transition cell: lighter floor, darker toward the sides whose mask bit is clear.
void transition_cell(Raster& r, std::int32_t x, std::int32_t y, std::uint32_t mask) {
  constexpr std::int32_t kBand = 14;
  r.noise(x, y, kCellI, kCellI, 190, 225);
  for (std::int32_t j = 0; j < kCellI; ++j) {
    for (std::int32_t i = 0; i < kCellI; ++i) {
      for (const std::uint32_t bit : {kNorth, kEast, kSouth, kWest}) {
        const std::int32_t d = side_distance(bit, i, j);
        if ((mask & bit) == 0 && d < kBand) {
          r.darken(x + i, y + j, 0.55f + 0.35f * static_cast<float>(d) / static_cast<float>(kBand));
        }
      }
    }
  }
}

// A prop auto-tile cell: a hedge-like block joined toward the neighbours of `mask`.
void hedge_cell(Raster& r, std::int32_t x, std::int32_t y, std::uint32_t mask) {
  constexpr std::int32_t kInset = 12;
  const std::int32_t left = (mask & kWest) != 0 ? 0 : kInset;
  const std::int32_t right = (mask & kEast) != 0 ? kCellI : kCellI - kInset;
  const std::int32_t top = (mask & kNorth) != 0 ? 0 : kInset;
  const std::int32_t bottom = (mask & kSouth) != 0 ? kCellI : kCellI - kInset;
  r.noise(x + left, y + top, right - left, bottom - top, 150, 235);
  r.fill(x + 28, y + 28, 8, 8, grey8(255));
}

void paint_edge_bands(Raster& r) {
  constexpr std::int32_t kBand = 18;
  constexpr std::uint32_t kGroups = 4;
  constexpr std::array<std::uint32_t, 4> kEdges = {kNorth, kEast, kSouth, kWest};
  for (std::uint32_t g = 0; g < kGroups; ++g) {
    for (std::uint32_t e = 0; e < kEdges.size(); ++e) {
      const auto x = static_cast<std::int32_t>((g * 4 + e) * kCell);
      for (std::int32_t j = 0; j < kCellI; ++j) {
        for (std::int32_t i = 0; i < kCellI; ++i) {
          const std::int32_t d = side_distance(kEdges[e], i, j);
          if (d < kBand) r.put(x + i, j, grey8(255, static_cast<std::uint8_t>(255 - d * 255 / kBand)));
        }
      }
    }
  }
}

// Corner masks in the order north-east, south-east, south-west, north-west, each a
// quarter disc fading from its corner, kept inside its cell.
void paint_corner_masks(Raster& r) {
  constexpr float kRadius = 22.0f;
  constexpr std::array<std::array<float, 2>, 4> kCorners = {{{64.0f, 0.0f}, {64.0f, 64.0f}, {0.0f, 64.0f}, {0.0f, 0.0f}}};
  constexpr std::int32_t kMasksPerRow = 8;
  for (std::int32_t k = 0; k < kMasksPerRow; ++k) {
    const auto& corner = kCorners[static_cast<std::size_t>(k % 4)];
    for (std::int32_t j = 0; j < kCellI; ++j) {
      for (std::int32_t i = 0; i < kCellI; ++i) {
        const float d = std::hypot(static_cast<float>(i) + 0.5f - corner[0], static_cast<float>(j) + 0.5f - corner[1]);
        if (d < kRadius) r.put(kCellI * k + i, kCellI + j, grey8(255, static_cast<std::uint8_t>(255.0f * (1.0f - d / kRadius))));
      }
    }
  }
}

void paint_cracks(Raster& r) {
  for (std::int32_t level = 0; level < 3; ++level) {
    const float cx = static_cast<float>(512 + 64 * level) + 32.0f;
    const float cy = 96.0f;
    const float reach = 8.0f + 9.0f * static_cast<float>(level);
    const int arms = 3 + level;
    for (int a = 0; a < arms; ++a) {
      const float angle = 0.4f + 6.2831853f * static_cast<float>(a) / static_cast<float>(arms);
      const float ex = cx + std::cos(angle) * reach;
      const float ey = cy + std::sin(angle) * reach;
      r.line(cx, cy, ex, ey, 2.0f, kOpaqueWhite);
      r.line(ex, ey, ex + std::cos(angle + 0.7f) * reach * 0.4f, ey + std::sin(angle + 0.7f) * reach * 0.4f, 1.0f,
             kOpaqueWhite);
    }
  }
}

// Three opaque paving patterns: bricks, square slabs and a diagonal weave.
void paint_paving(Raster& r) {
  constexpr std::array<std::int32_t, 3> kXs = {704, 768, 832};
  for (std::size_t k = 0; k < kXs.size(); ++k) {
    const std::int32_t x = kXs[k];
    r.noise(x, 64, kCellI, kCellI, 200, 235);
    for (std::int32_t j = 0; j < kCellI; ++j) {
      for (std::int32_t i = 0; i < kCellI; ++i) {
        bool joint = false;
        if (k == 0) joint = j % 8 == 0 || (i + ((j / 8) % 2) * 8) % 16 == 0;
        if (k == 1) joint = i % 21 == 0 || j % 21 == 0;
        if (k == 2) joint = (i + j) % 12 == 0 || (i - j + 64) % 12 == 0;
        if (joint) r.put(x + i, 64 + j, grey8(120));
      }
    }
  }
}

void paint_debris(Raster& r) {
  constexpr std::array<std::uint32_t, 3> kSpecks = {10, 22, 40};
  for (std::uint32_t k = 0; k < kSpecks.size(); ++k) {
    const auto x = static_cast<std::int32_t>(k * kCell);
    for (std::uint32_t s = 0; s < kSpecks[k]; ++s) {
      const std::uint32_t h = r.hash(k, s);
      const std::int32_t size = 2 + static_cast<std::int32_t>((h >> 24) % 3);
      r.fill(x + 4 + static_cast<std::int32_t>(h % 54), 132 + static_cast<std::int32_t>((h >> 8) % 54), size, size,
             grey8(static_cast<std::uint8_t>(200 + (h >> 16) % 56)));
    }
  }
}

}  // namespace

void paint_walls(Raster& r) {
  for (const std::int32_t y : {0, 64, 128, 192, 256, 320, 384, 448, 576, 640, 704}) auto_tile_row(r, y, wall_cell);
  // 226: a solid block; 225: a dark pillar-like cell.
  wall_cell(r, 0, 512, 0);
  r.noise(64, 512, kCellI, kCellI, 120, 200);
  r.disc(96.0f, 544.0f, 20.0f, grey8(240));
}

void paint_floors(Raster& r) {
  // Rows 0 to 3 hold the variants and single cells; every cell the registry names there
  // is painted, as are the two variants moved to the free row at y 768.
  const render::SpriteRegistry registry = render::build_sprite_registry();
  for (render::SpriteId id = 0; id < render::kSpriteIdLimit; ++id) {
    const render::SpriteEntry* e = registry.get(id);
    if (e == nullptr || e->sheet != render::SheetSlot::Floors) continue;
    if (e->y < 256 || e->y == 768) floor_cell(r, static_cast<std::int32_t>(e->x), static_cast<std::int32_t>(e->y));
  }
  for (const std::int32_t y : {256, 320, 384, 448, 512, 576, 640, 704, 832}) auto_tile_row(r, y, transition_cell);
}

void paint_overlays(Raster& r) {
  paint_edge_bands(r);
  paint_corner_masks(r);
  paint_cracks(r);
  paint_paving(r);
  paint_debris(r);
}

void paint_props(Raster& r) {
  // Row 0: 18, 19, 224/711, 77, 176-178. Row 64: 227-230, 277, 79-81. Grey and white
  // pictures; each cell differs.
  constexpr std::array<std::array<std::int32_t, 2>, 15> kCells = {{{0, 0},
                                                                   {64, 0},
                                                                   {128, 0},
                                                                   {192, 0},
                                                                   {448, 0},
                                                                   {512, 0},
                                                                   {576, 0},
                                                                   {0, 64},
                                                                   {64, 64},
                                                                   {128, 64},
                                                                   {192, 64},
                                                                   {256, 64},
                                                                   {320, 64},
                                                                   {384, 64},
                                                                   {448, 64}}};
  for (std::size_t k = 0; k < kCells.size(); ++k) {
    const auto [x, y] = kCells[k];
    const auto inset = static_cast<std::int32_t>(6 + (k % 4) * 4);
    if (k % 3 == 0) {
      r.fill(x + inset, y + inset, kCellI - 2 * inset, kCellI - 2 * inset, grey8(200));
      r.line(static_cast<float>(x + inset), static_cast<float>(y + inset), static_cast<float>(x + kCellI - inset),
             static_cast<float>(y + kCellI - inset), 3.0f, grey8(150));
    } else if (k % 3 == 1) {
      r.disc(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 32.0f, static_cast<float>(32 - inset), grey8(215));
      r.ring(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 32.0f, 6.0f, 9.0f, grey8(150));
    } else {
      r.noise(x + inset, y + inset, kCellI - 2 * inset, kCellI - 2 * inset, 160, 250);
    }
    r.fill(x + 30, y + 2 + static_cast<std::int32_t>(k) * 3, 4, 4, grey8(255));
  }
  auto_tile_row(r, 128, hedge_cell);
  // Doors: row = door type, columns (open, closed) at orientation offsets 0, 2, 4.
  constexpr std::array<Rgba8, 4> kDoorColours = {{{150, 100, 55, 255}, {150, 160, 170, 255}, {210, 180, 40, 255},
                                                  {120, 200, 230, 200}}};
  for (std::int32_t type = 0; type < 4; ++type) {
    const std::int32_t y = 192 + kCellI * type;
    const Rgba8 colour = kDoorColours[static_cast<std::size_t>(type)];
    for (std::int32_t column = 0; column < 6; ++column) {
      const std::int32_t x = kCellI * column;
      const bool open = column % 2 == 0;
      const std::int32_t orientation = column / 2;
      r.fill(x, y, 6, kCellI, grey8(70));
      r.fill(x + kCellI - 6, y, 6, kCellI, grey8(70));
      if (orientation == 0) {
        if (open) r.fill(x + 6, y + 26, 10, 12, colour);
        else r.fill(x + 6, y + 26, kCellI - 12, 12, colour);
      } else if (orientation == 1) {
        if (open) r.fill(x + 26, y, 12, 10, colour);
        else r.fill(x + 26, y, 12, kCellI, colour);
      } else {
        const float reach = open ? 14.0f : 52.0f;
        r.line(static_cast<float>(x + 6), static_cast<float>(y + 6), static_cast<float>(x + 6) + reach,
               static_cast<float>(y + 6) + reach, 8.0f, colour);
      }
    }
  }
}

}  // namespace ferrow::sheet_art
