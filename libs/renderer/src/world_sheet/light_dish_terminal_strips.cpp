// The first animation row of the sheet: the indicator light, the radar dish
// and the data terminal, four 64x64 frames each. Only the values in each
// strip's frame table change from frame to frame.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kFrameSize = 64;

// Indicator light: a grey globe on a dark foot; its three inner zones pulse.
// s is the squared distance from the globe's centre.
struct GlobeLevels {
  std::uint8_t core;
  std::uint8_t inner;
  std::uint8_t middle;
};
constexpr std::array<GlobeLevels, 4> kGlobeFrames = {{
    {250, 230, 210},
    {200, 180, 160},
    {120, 100, 80},
    {180, 160, 140},
}};
constexpr int kGlobeCentreX = 31;
constexpr int kGlobeCentreY = 26;
constexpr int kGlobeLastRow = 58;
constexpr int kCoreMaxS = 64;
constexpr int kInnerMaxS = 195;
constexpr int kMiddleMaxS = 256;
constexpr int kOuterMaxS = 323;
constexpr int kRimMaxS = 400;
constexpr std::uint8_t kGlobeOuterGrey = 140;
constexpr std::uint8_t kGlobeRimGrey = 70;
constexpr Colour kIndicatorFoot = 0xff3c3c3c;

Colour globe_colour(int s, const GlobeLevels& levels) {
  if (s <= kCoreMaxS) return grey(levels.core);
  if (s <= kInnerMaxS) return grey(levels.inner);
  if (s <= kMiddleMaxS) return grey(levels.middle);
  if (s <= kOuterMaxS) return grey(kGlobeOuterGrey);
  return grey(kGlobeRimGrey);
}

void paint_indicator_light_frame(SheetCanvas frame, const GlobeLevels& levels) {
  for (int j = 0; j <= kGlobeLastRow; ++j) {
    for (int i = 0; i < static_cast<int>(kFrameSize); ++i) {
      const int s = (j - kGlobeCentreY) * (j - kGlobeCentreY) + (i - kGlobeCentreX) * (i - kGlobeCentreX);
      if (s > kRimMaxS) continue;
      frame.put_pixel(i, j, globe_colour(s, levels));
    }
  }
  frame.fill_rect(9, 59, 45, 5, kIndicatorFoot);  // columns 9-53: |i - 31| <= 22
}

// Radar dish: a disc head on a post, turned a quarter turn per frame. L is
// the squared distance from the head's centre, which sits 8 pixels from
// (31, 30) in the frame's direction.
struct Direction {
  int dx;
  int dy;
};
constexpr std::array<Direction, 4> kDishFrames = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
constexpr int kDishPivotX = 31;
constexpr int kDishPivotY = 30;
constexpr int kDishReach = 8;
constexpr int kDishLastRow = 58;
constexpr int kHeadCoreMaxL = 29;  // the same as L / 196 < 0.15 in single precision
constexpr int kHeadFaceMaxL = 120;
constexpr int kHeadRimMaxL = 196;
constexpr int kPostFirstRow = 40;
constexpr int kPostLastRow = 58;
constexpr int kPostHalfWidth = 8;      // columns 23-39
constexpr int kPostEdgeHalfWidth = 6;  // |i - 31| >= 6 is the post's dark edge
constexpr int kBaseBarRow = 58;
constexpr int kBaseBarHalfWidth = 13;  // columns 18-44
constexpr std::uint8_t kHeadCoreGrey = 250;
constexpr std::uint8_t kHeadFaceGrey = 200;
constexpr std::uint8_t kDishDarkGrey = 80;
constexpr std::uint8_t kPostGrey = 170;
constexpr Colour kDishFoot = 0xff373737;

void paint_radar_dish_frame(SheetCanvas frame, Direction dir) {
  const int head_x = kDishPivotX + kDishReach * dir.dx;
  const int head_y = kDishPivotY + kDishReach * dir.dy;
  for (int j = 0; j <= kDishLastRow; ++j) {
    for (int i = 0; i < static_cast<int>(kFrameSize); ++i) {
      const int l = (j - head_y) * (j - head_y) + (i - head_x) * (i - head_x);
      if (l <= kHeadCoreMaxL) {
        frame.put_pixel(i, j, grey(kHeadCoreGrey));
      } else if (l <= kHeadFaceMaxL) {
        frame.put_pixel(i, j, grey(kHeadFaceGrey));
      } else if (l <= kHeadRimMaxL) {
        frame.put_pixel(i, j, grey(kDishDarkGrey));
      } else {
        const int off = std::abs(i - kDishPivotX);
        const bool on_post = j >= kPostFirstRow && j <= kPostLastRow && off <= kPostHalfWidth;
        const bool on_base_bar = j == kBaseBarRow && off <= kBaseBarHalfWidth;
        if (!on_post && !on_base_bar) continue;
        const bool post_edge = off >= kPostEdgeHalfWidth || j <= kPostFirstRow + 2 || j >= kPostLastRow - 2;
        frame.put_pixel(i, j, on_base_bar || post_edge ? grey(kDishDarkGrey) : grey(kPostGrey));
      }
    }
  }
  frame.fill_rect(18, 59, 27, 5, kDishFoot);  // columns 18-44
}

// Data terminal: a monitor on a stand; a bright 3-row band steps down its screen.
constexpr std::array<std::uint32_t, 4> kScanBandRows = {12, 20, 28, 36};
constexpr Colour kBezelBorder = grey(70);
constexpr Colour kBezelFill = grey(130);
constexpr Colour kScreen = grey(40);
constexpr Colour kScanBand = grey(230);
constexpr Colour kNeckFill = grey(160);
constexpr Colour kTerminalBase = 0xff323232;

void paint_data_terminal_frame(SheetCanvas frame, std::uint32_t band_row) {
  frame.fill_bordered_rect(7, 5, 50, 40, 2, kBezelBorder, kBezelFill);
  frame.fill_rect(10, 8, 44, 34, kScreen);
  frame.fill_rect(10, band_row, 44, 3, kScanBand);
  frame.fill_bordered_rect(26, 47, 12, 10, 3, kBezelBorder, kNeckFill);
  frame.fill_rect(22, 59, 20, 5, kTerminalBase);
}

}  // namespace

void paint_indicator_light_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kGlobeFrames.size(); ++k) {
    paint_indicator_light_frame(cell.at(k * kFrameSize, 0), kGlobeFrames[k]);
  }
}

void paint_radar_dish_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kDishFrames.size(); ++k) {
    paint_radar_dish_frame(cell.at(k * kFrameSize, 0), kDishFrames[k]);
  }
}

void paint_data_terminal_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kScanBandRows.size(); ++k) {
    paint_data_terminal_frame(cell.at(k * kFrameSize, 0), kScanBandRows[k]);
  }
}

}  // namespace ferrow::render::world_sheet
