// The second animation row of the sheet: the operations terminal and the drop
// pod terminal (four 64x128 frames each) and the clone bay (six 128x128
// frames). Every frame has the same layers; only the values in each strip's
// frame table change.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kTerminalFrameWidth = 64;
constexpr std::uint32_t kCloneBayFrameWidth = 128;

// Operations terminal: a tall screen with a band and a shorter line 8 rows
// below it scrolling down, three lamps at its right blinking.
struct OperationsFrame {
  std::uint32_t band_row;
  std::uint8_t lamp_level;
};
constexpr std::array<OperationsFrame, 4> kOperationsFrames = {{{14, 200}, {30, 160}, {48, 200}, {66, 160}}};
constexpr std::uint32_t kBandToLine = 8;
constexpr std::array<std::uint32_t, 3> kLampRows = {18, 28, 38};
constexpr Colour kPanelDark = grey(65);
constexpr Colour kPanelFrame = grey(120);
constexpr Colour kPanelScreen = grey(30);
constexpr Colour kPanelBand = grey(220);
constexpr Colour kStationPanelLine = grey(140);
constexpr Colour kStandLight = grey(150);
constexpr Colour kTerminalFoot = 0xff323232;

void paint_operations_terminal_frame(SheetCanvas frame, const OperationsFrame& f) {
  frame.fill_bordered_rect(9, 5, 46, 76, 2, kPanelDark, kPanelFrame);
  frame.fill_rect(12, 8, 40, 70, kPanelScreen);
  frame.fill_rect(12, f.band_row, 40, 3, kPanelBand);
  frame.fill_rect(16, f.band_row + kBandToLine, 28, 2, kStationPanelLine);
  for (const std::uint32_t row : kLampRows) frame.fill_rect(56, row, 4, 2, grey(f.lamp_level));
  // The stand, with a wider bottom, and the foot. Rows 81-84 stay transparent.
  frame.fill_rect(24, 85, 16, 37, kPanelDark);
  frame.fill_rect(27, 88, 10, 34, kStandLight);
  frame.fill_rect(17, 116, 7, 6, kPanelDark);
  frame.fill_rect(40, 116, 7, 6, kPanelDark);
  frame.fill_rect(15, 122, 34, 6, kTerminalFoot);
}

// Drop pod terminal: a cabinet under a lamp box whose centre glows at level L
// inside a surround 40 darker; an indicator lit in the first two frames.
constexpr std::array<std::uint8_t, 4> kPodLampLevels = {240, 220, 180, 200};
constexpr std::array<bool, 4> kPodIndicatorOn = {true, true, false, false};
constexpr std::uint8_t kLampSurroundDrop = 40;
constexpr Colour kLampBoxBorder = grey(80);
constexpr Colour kStationCabinetBorder = grey(65);
constexpr Colour kCabinetFill = grey(140);
constexpr Colour kIndicatorLit = grey(230);
constexpr Colour kIndicatorDark = grey(80);
constexpr Colour kSlot = grey(180);
constexpr std::array<std::uint32_t, 3> kSlotColumns = {18, 28, 38};

void paint_drop_pod_terminal_frame(SheetCanvas frame, std::uint8_t lamp, bool indicator_on) {
  const std::uint8_t surround =
      lamp >= kLampSurroundDrop ? static_cast<std::uint8_t>(lamp - kLampSurroundDrop) : 0;
  frame.fill_bordered_rect(14, 4, 36, 24, 2, kLampBoxBorder, grey(surround));
  frame.fill_rect(24, 10, 16, 12, grey(lamp));
  // Rows 28-29 between lamp box and cabinet stay transparent.
  frame.fill_bordered_rect(10, 30, 44, 92, 3, kStationCabinetBorder, kCabinetFill);
  frame.fill_rect(44, 38, 4, 4, indicator_on ? kIndicatorLit : kIndicatorDark);
  for (const std::uint32_t column : kSlotColumns) frame.fill_rect(column, 80, 6, 4, kSlot);
  frame.fill_rect(8, 122, 48, 6, kTerminalFoot);
}

// Clone bay: a machine whose window glass brightens and dims, with a small
// screen where one raised bar steps from left to right.
constexpr std::array<std::uint8_t, 6> kGlassLevels = {80, 95, 110, 110, 95, 80};
constexpr Colour kHousing = grey(60);
constexpr Colour kStationWindowFrame = grey(130);
constexpr Colour kLowerPanel = grey(145);
constexpr Colour kSmallScreenBorder = grey(70);
constexpr Colour kSmallScreen = grey(25);
constexpr Colour kScreenBar = grey(220);
constexpr Colour kGrille = grey(110);
constexpr Colour kGrilleSlot = grey(170);
constexpr Colour kCloneBayBase = 0xff2d2d2d;
constexpr std::uint32_t kBarCount = 6;
constexpr std::uint32_t kCloneBayBarPitch = 5;
constexpr std::uint32_t kRaisedBarRow = 77;
constexpr std::uint32_t kLoweredBarRow = 81;
constexpr std::uint32_t kGrilleSlotCount = 9;
constexpr std::uint32_t kGrilleSlotPitch = 12;

void paint_clone_bay_frame(SheetCanvas frame, std::uint32_t k) {
  frame.fill_rect(8, 4, 112, 118, kHousing);
  frame.fill_rect(11, 7, 106, 56, kStationWindowFrame);
  frame.fill_rect(15, 9, 98, 53, grey(kGlassLevels[k]));
  frame.fill_rect(11, 66, 106, 53, kLowerPanel);
  frame.fill_bordered_rect(16, 72, 34, 20, 2, kSmallScreenBorder, kSmallScreen);
  for (std::uint32_t g = 0; g < kBarCount; ++g) {
    frame.fill_rect(18 + kCloneBayBarPitch * g, g == k ? kRaisedBarRow : kLoweredBarRow, 5, 3, kScreenBar);
  }
  frame.fill_rect(13, 94, 102, 20, kGrille);
  for (std::uint32_t m = 0; m < kGrilleSlotCount; ++m)
    frame.fill_rect(13 + kGrilleSlotPitch * m, 100, 5, 4, kGrilleSlot);
  frame.fill_rect(6, 122, 116, 6, kCloneBayBase);
}

}  // namespace

void paint_operations_terminal_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kOperationsFrames.size(); ++k) {
    paint_operations_terminal_frame(cell.at(k * kTerminalFrameWidth, 0), kOperationsFrames[k]);
  }
}

void paint_drop_pod_terminal_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kPodLampLevels.size(); ++k) {
    paint_drop_pod_terminal_frame(cell.at(k * kTerminalFrameWidth, 0), kPodLampLevels[k], kPodIndicatorOn[k]);
  }
}

void paint_clone_bay_strip(SheetCanvas cell) {
  for (std::uint32_t k = 0; k < kGlassLevels.size(); ++k) {
    paint_clone_bay_frame(cell.at(k * kCloneBayFrameWidth, 0), k);
  }
}

}  // namespace ferrow::render::world_sheet
