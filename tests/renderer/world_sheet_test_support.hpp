#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"
#include "ferrow/renderer/world_sheet/painting_order.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

namespace ferrow::render::world_sheet::test {

// The fully painted sheet, painted once for the whole test program.
inline const WorldSpriteSheet& painted_sheet() {
  static const WorldSpriteSheet sheet = paint_world_sprite_sheet();
  return sheet;
}

// Pixel (x, y) of a whole-sheet buffer; 0xdeadbeef marks a probe off the sheet.
inline Colour pixel(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
  return sheet_pixel(pixels, x, y).value_or(0xdeadbeef);
}

// How many pixels differ between two cells of the same size.
inline int count_differences(const std::vector<std::uint8_t>& pixels, SheetCell a, SheetCell b) {
  int differences = 0;
  for (std::uint32_t j = 0; j < a.h; ++j) {
    for (std::uint32_t i = 0; i < a.w; ++i) {
      if (pixel(pixels, a.x + i, a.y + j) != pixel(pixels, b.x + i, b.y + j)) ++differences;
    }
  }
  return differences;
}

inline constexpr Colour kClear = 0;

// Pixel (x, y) of a picture of the painted sheet, relative to its cell.
inline Colour cell_pixel(SheetPicture picture, std::uint32_t x, std::uint32_t y) {
  const SheetCell cell = *picture_cell(picture);
  return pixel(painted_sheet().pixels, cell.x + x, cell.y + y);
}

// The expected colour of pixel (x, y) of a picture, relative to its cell.
struct Probe {
  SheetPicture picture;
  std::uint32_t x, y;
  Colour expected;
};

inline void expect_probes(std::span<const Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(cell_pixel(p.picture, p.x, p.y), p.expected)
        << "picture " << static_cast<int>(p.picture.form) << "/" << p.picture.id << " at (" << p.x << ", "
        << p.y << ")";
  }
}

// How many pixels of a rectangle of a picture (inclusive ranges) fail `ok`.
template <typename Pred>
int count_failing(SheetPicture picture, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                  std::uint32_t y1, Pred ok) {
  int failing = 0;
  for (std::uint32_t y = y0; y <= y1; ++y) {
    for (std::uint32_t x = x0; x <= x1; ++x) failing += !ok(cell_pixel(picture, x, y), x, y);
  }
  return failing;
}

inline int count_not(SheetPicture picture, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                     std::uint32_t y1, Colour colour) {
  return count_failing(picture, x0, y0, x1, y1, [colour](Colour c, auto, auto) { return c == colour; });
}

inline std::uint8_t alpha(Colour c) {
  return static_cast<std::uint8_t>(c >> 24);
}

inline const PictureJob* find_job(SheetPicture picture) {
  for (const PaintingStep& step : painting_order()) {
    for (const PictureJob& job : step.pictures) {
      if (job.picture == picture) return &job;
    }
  }
  return nullptr;
}

// The area a picture owns: its cell, or all frames of a strip.
inline SheetCell owned_area(SheetPicture picture) {
  const SheetCell cell = *picture_cell(picture);
  if (picture.form != PictureForm::Strip) return cell;
  const AnimatedStrip& strip = *find_animated_strip(picture.id);
  return {cell.x, cell.y, static_cast<std::uint16_t>(strip.frames * strip.frame_width), cell.h};
}

// Paints each picture alone on a sentinel-filled sheet and expects it to
// change pixels, and only inside the area it owns.
inline void expect_each_paints_only_inside_its_cell(std::span<const SheetPicture> pictures) {
  constexpr std::uint8_t kSentinel = 0xa5;
  std::vector<std::uint8_t> bytes(kSheetBytes);
  const SheetCanvas sheet = *SheetCanvas::over(bytes);
  for (const SheetPicture picture : pictures) {
    const PictureJob* job = find_job(picture);
    ASSERT_NE(job, nullptr) << picture.id;
    const SheetCell cell = *picture_cell(picture);
    const SheetCell area = owned_area(picture);
    std::memset(bytes.data(), kSentinel, bytes.size());
    job->paint(sheet.at(cell.x, cell.y));
    int inside = 0;
    int outside = 0;
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      if (bytes[offset] == kSentinel) continue;
      const auto x = static_cast<std::uint32_t>(offset % kSheetRowBytes / kBytesPerPixel);
      const auto y = static_cast<std::uint32_t>(offset / kSheetRowBytes);
      ++(area.contains(x, y) ? inside : outside);
    }
    EXPECT_EQ(outside, 0) << "form " << static_cast<int>(picture.form) << " id " << picture.id;
    EXPECT_GT(inside, 0) << "form " << static_cast<int>(picture.form) << " id " << picture.id;
  }
}

}  // namespace ferrow::render::world_sheet::test
