// The extraction launch pad seen from above: four 320x320 frames that differ
// only in which amber edge lamps are lit. Every pixel of frame 0 is decided by
// the first matching rule of pad_colour and written once; the other frames copy
// frame 0's pad and repaint the edge lamps whose state differs from it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr int kPadSize = 320;
constexpr int kPadCentre = 160;
constexpr int kFrameCount = 4;
// Every pixel within this square distance of the centre is painted; the rest stay transparent.
constexpr int kPadReach = 155;

constexpr Colour kCornerLamp = 0xff32c832;
constexpr Colour kEdgeLampLit = 0xff3264c8;
constexpr Colour kEdgeLampDark = 0xff1e3250;
constexpr Colour kRim = 0xff3c3c3c;
constexpr Colour kPadFloor = 0xff5a5555;
constexpr Colour kStripeAmber = 0xff32b4c8;
constexpr Colour kStripeGrey = 0xff464646;
constexpr Colour kPadPanelBorder = 0xff696464;  // also the notch bars
constexpr Colour kChevron = 0xff96918c;
constexpr Colour kPanelBar = 0xff736e6e;
constexpr Colour kPadPanel = 0xff878282;
constexpr Colour kCentreBorder = 0xff464141;
constexpr Colour kCentreDot = 0xffc8c8c8;
constexpr Colour kCrosshair = 0xffa0a0a0;
constexpr Colour kCentre = 0xff3c3737;

struct LampPoint {
  int x;
  int y;
  friend constexpr bool operator==(const LampPoint&, const LampPoint&) = default;
};

constexpr int kLampHalf = 5;  // each lamp is an 11x11 square around its centre
constexpr std::array<LampPoint, 4> kCornerLamps = {{{13, 13}, {307, 13}, {13, 307}, {307, 307}}};
// Two per side, one in the middle and one off-centre; a quarter turn maps the set onto itself.
constexpr std::array<LampPoint, 8> kEdgeLamps = {
    {{63, 13}, {160, 13}, {307, 63}, {13, 160}, {307, 160}, {13, 257}, {160, 307}, {257, 307}}};
constexpr std::array<std::array<LampPoint, 3>, kFrameCount> kLitEdgeLamps = {{
    {{{160, 13}, {307, 160}, {160, 307}}},
    {{{63, 13}, {13, 160}, {160, 307}}},
    {{{63, 13}, {307, 63}, {257, 307}}},
    {{{160, 13}, {13, 257}, {257, 307}}},
}};

bool in_lamp(int x, int y, LampPoint lamp) {
  return std::abs(x - lamp.x) <= kLampHalf && std::abs(y - lamp.y) <= kLampHalf;
}

bool is_lit(LampPoint lamp, int frame) {
  const auto& lit = kLitEdgeLamps[static_cast<std::size_t>(frame)];
  return std::find(lit.begin(), lit.end(), lamp) != lit.end();
}

Colour edge_lamp_colour(LampPoint lamp, int frame) {
  return is_lit(lamp, frame) ? kEdgeLampLit : kEdgeLampDark;
}

std::optional<Colour> lamp_colour(int x, int y, int frame) {
  for (const LampPoint& lamp : kCornerLamps) {
    if (in_lamp(x, y, lamp)) return kCornerLamp;
  }
  for (const LampPoint& lamp : kEdgeLamps) {
    if (in_lamp(x, y, lamp)) return edge_lamp_colour(lamp, frame);
  }
  return std::nullopt;
}

bool between(int value, int low, int high) {
  return value >= low && value <= high;
}

// A V of two 3-pixel lines along one axis: its 5-pixel tip at distance 71
// from the centre, its arms reaching out to distance 109.
bool chevron_arm(int along, int across) {
  return between(along, 71, 109) && between(across, along - 71, along - 69);
}

// Four bars of the same shape across the given ranges, one on each side.
bool cross_bars(int au, int av, int half_width_max, int low, int high) {
  return (au <= half_width_max && between(av, low, high)) || (av <= half_width_max && between(au, low, high));
}

// The colour of pixel (x, y) of a frame, or none where it stays transparent.
std::optional<Colour> pad_colour(int x, int y, int frame) {
  const int u = x - kPadCentre;
  const int v = y - kPadCentre;
  const int au = std::abs(u);
  const int av = std::abs(v);
  const int d = std::max(au, av);  // the square distance from the centre

  if (d > kPadReach) return std::nullopt;
  if (const auto lamp = lamp_colour(x, y, frame)) return lamp;
  if (between(d, 153, 155)) return kRim;
  if (between(d, 150, 152)) return kPadFloor;
  if (between(d, 138, 149)) return (x + y) % 10 < 5 ? kStripeAmber : kStripeGrey;
  if (between(d, 94, 96)) return kPadPanelBorder;
  if (d >= 65 && (chevron_arm(av, au) || chevron_arm(au, av))) return kChevron;
  if (between(d, 97, 137)) return kPadFloor;
  if (between(d, 65, 93)) {
    const bool on_bar =
        (between(au, 30, 31) && between(av, 65, 91)) || (between(av, 30, 31) && between(au, 65, 91));
    return on_bar ? kPanelBar : kPadPanel;
  }
  if (cross_bars(au, av, 3, 45, 64)) return kPadPanelBorder;  // the notches
  if (between(d, 61, 64)) return kCentreBorder;
  if (u * u + v * v <= 25) return kCentreDot;
  if (cross_bars(au, av, 1, 6, 30)) return kCrosshair;
  return kCentre;
}

void paint_launch_pad_frame(SheetCanvas frame, int k) {
  for (int y = 0; y < kPadSize; ++y) {
    for (int x = 0; x < kPadSize; ++x) {
      if (const auto colour = pad_colour(x, y, k)) frame.put_pixel(x, y, *colour);
    }
  }
}

// Frame k as a copy of frame 0's pad (every pixel of which is painted) with the edge lamps
// that frame k lights differently repainted. The lamps lie inside the pad and no rule comes
// before theirs, so each lamp square is all one colour.
void copy_launch_pad_frame(SheetCanvas cell, int k) {
  constexpr int kPadOffset = kPadCentre - kPadReach;
  constexpr int kPadSpan = 2 * kPadReach + 1;
  constexpr int kLampSpan = 2 * kLampHalf + 1;
  const int frame_x = k * kPadSize;
  cell.copy_rect(kPadOffset, kPadOffset, frame_x + kPadOffset, kPadOffset, kPadSpan, kPadSpan);
  const SheetCanvas frame = cell.at(frame_x, 0);
  for (const LampPoint& lamp : kEdgeLamps) {
    if (is_lit(lamp, k) == is_lit(lamp, 0)) continue;
    frame.fill_rect(lamp.x - kLampHalf, lamp.y - kLampHalf, kLampSpan, kLampSpan, edge_lamp_colour(lamp, k));
  }
}

}  // namespace

void paint_launch_pad_strip(SheetCanvas cell) {
  paint_launch_pad_frame(cell, 0);
  for (int k = 1; k < kFrameCount; ++k) copy_launch_pad_frame(cell, k);
}

}  // namespace ferrow::render::world_sheet
