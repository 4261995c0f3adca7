// The extraction launch pod, the four frames of the cache wall panel, the bed
// and the nightstand.

#include <algorithm>
#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// --- Launch pod: a tall cabinet with a gauge, a framed window and knobs.

constexpr std::array kPodBody = {
    rect(44, 4, 40, 4, grey(60)),
    rect(44, 8, 40, 12, grey(200)),
    box(24, 20, 80, 108, 3, grey(60), grey(190)),
    rect(40, 52, 48, 36, grey(170)),
    rect(27, 45, 74, 2, grey(130)),
    rect(27, 65, 74, 2, grey(130)),
    rect(27, 85, 74, 2, grey(130)),
    // The window frame: the outer two pixels of (38, 50, 52, 40), over the lines.
    rect(38, 50, 52, 2, grey(80)),
    rect(38, 88, 52, 2, grey(80)),
    rect(38, 52, 2, 36, grey(80)),
    rect(88, 52, 2, 36, grey(80)),
};

struct GaugeDisc {
  std::uint32_t cx, cy, r;
  Colour colour;
};

constexpr std::array<GaugeDisc, 2> kGauge = {{{64, 32, 8, grey(70)}, {64, 32, 5, 0xffe6dcc8}}};
constexpr std::array<std::uint32_t, 3> kPanelKnobColumns = {40, 60, 82};
constexpr std::uint32_t kKnobRow = 118;
constexpr Shape kPodPlate = rect(30, 55, 6, 10, grey(100));

// --- Cache panel: light wall panel whose screen band steps down each frame.

constexpr std::uint32_t kPanelFrameWidth = 128;

struct PanelFrame {
  int level;  // the screen's level byte
  std::uint32_t band_offset;
  std::uint8_t lamp;  // grey of the two lamps
};

constexpr std::array<PanelFrame, 4> kPanelFrames = {
    {{140, 0, 220}, {190, 7, 160}, {240, 14, 220}, {190, 21, 160}}};
constexpr int kScreenFillDrop = 60;
constexpr int kBandRise = 15;

constexpr Colour kPodBracket = grey(80);
constexpr Colour kStud = grey(230);
constexpr std::array kPanelStill = {
    box(0, 0, 128, 122, 3, grey(60), grey(200)),
    rect(3, 122, 122, 6, 0xff2d2d2d),
    // Corner brackets: an L of a 16x4 bar and a 4x12 leg in each corner.
    rect(3, 3, 16, 4, kPodBracket),
    rect(3, 7, 4, 12, kPodBracket),
    rect(109, 3, 16, 4, kPodBracket),
    rect(121, 7, 4, 12, kPodBracket),
    rect(3, 103, 4, 16, kPodBracket),
    rect(7, 115, 12, 4, kPodBracket),
    rect(121, 103, 4, 16, kPodBracket),
    rect(109, 115, 12, 4, kPodBracket),
    rect(7, 7, 3, 3, kStud),
    rect(118, 7, 3, 3, kStud),
    rect(7, 112, 3, 3, kStud),
    rect(118, 112, 3, 3, kStud),
    rect(5, 26, 118, 2, grey(150)),
    rect(5, 72, 118, 2, grey(150)),
    rect(4, 52, 4, 12, grey(100)),
    rect(120, 52, 4, 12, grey(100)),
};

std::uint8_t clamp_grey(int v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

void paint_panel_frame(SheetCanvas frame, const PanelFrame& f) {
  paint_shapes(frame, kPanelStill);
  frame.fill_bordered_rect(32, 36, 64, 28, 2, grey(70), grey(clamp_grey(f.level - kScreenFillDrop)));
  frame.fill_rect(34, 38 + f.band_offset, 60, 3, grey(clamp_grey(f.level + kBandRise)));
  frame.fill_rect(11, 80, 6, 6, grey(f.lamp));
  frame.fill_rect(111, 80, 6, 6, grey(f.lamp));
}

// --- Bed and nightstand.

constexpr std::array kBed = {
    box(0, 6, 128, 48, 3, 0xff1e3c5a, 0xff285078),
    rect(6, 9, 116, 42, 0xffc8dce6),
    rect(6, 30, 116, 2, 0xffb4c8d2),
    box(8, 11, 24, 16, 2, 0xffb4c3c8, 0xffdcebf0),
    rect(2, 54, 8, 10, 0xff234664),
    rect(118, 54, 8, 10, 0xff234664),
    rect(0, 59, 128, 5, 0xff102132),
};

constexpr std::array kNightstand = {
    box(8, 8, 48, 40, 3, 0xff1e3246, 0xff284664),
    rect(14, 14, 36, 14, 0xff233c55),
    rect(14, 28, 36, 2, 0xff14283c),
    rect(28, 18, 8, 6, 0xff6e828c),
    rect(12, 48, 8, 16, 0xff1e3750),
    rect(44, 48, 8, 16, 0xff1e3750),
    rect(8, 59, 48, 5, 0xff0e1c28),
};

}  // namespace

void paint_extraction_launch_pod(SheetCanvas cell) {
  paint_shapes(cell, kPodBody);
  for (const GaugeDisc& d : kGauge) cell.fill_disc(d.cx, d.cy, d.r, d.colour);
  for (const std::uint32_t x : kPanelKnobColumns) {
    cell.fill_disc(x, kKnobRow, 5, grey(50));
    cell.fill_disc(x, kKnobRow, 3, grey(30));
  }
  paint_shapes(cell, std::array{kPodPlate});
}

void paint_cache_panel_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kPanelFrames.size(); ++k) {
    paint_panel_frame(cell.at(k * kPanelFrameWidth, 0), kPanelFrames[k]);
  }
}

void paint_bed(SheetCanvas cell) {
  paint_shapes(cell, kBed);
}

void paint_nightstand(SheetCanvas cell) {
  paint_shapes(cell, kNightstand);
}

}  // namespace ferrow::render::world_sheet
