#include "ferrow/renderer/world_sheet/canvas.hpp"

#include <algorithm>
#include <cstring>

namespace ferrow::render::world_sheet {
namespace {

// A half-open run [begin, end) of sheet columns or rows.
struct Run {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  [[nodiscard]] bool empty() const { return begin >= end; }
};

// The part of [start, start + length) that lies inside [0, limit). All values
// stay far below 2^64: origins and positions are sums of a few 32-bit values.
Run clip(std::uint64_t start, std::uint64_t length, std::uint64_t limit) {
  return Run{std::min(start, limit), std::min(start + length, limit)};
}

// How many columns or rows lie between start and limit.
std::uint64_t room(std::uint64_t start, std::uint64_t limit) {
  return start < limit ? limit - start : 0;
}

std::uint8_t* pixel_address(std::uint8_t* pixels, std::uint64_t x, std::uint64_t y) {
  return pixels + y * kSheetRowBytes + x * kBytesPerPixel;
}

void store(std::uint8_t* pixel, Colour colour) {
  pixel[0] = static_cast<std::uint8_t>(colour);
  pixel[1] = static_cast<std::uint8_t>(colour >> 8);
  pixel[2] = static_cast<std::uint8_t>(colour >> 16);
  pixel[3] = static_cast<std::uint8_t>(colour >> 24);
}

}  // namespace

void SheetCanvas::put_pixel(std::uint32_t x, std::uint32_t y, Colour colour) const {
  const std::uint64_t sheet_x = origin_x_ + x;
  const std::uint64_t sheet_y = origin_y_ + y;
  // Testing x on its own keeps a write past the right edge off the next row;
  // the row test is the same as keeping the pixel's last byte inside the canvas.
  if (sheet_x >= kSheetWidth || sheet_y >= kSheetHeight) return;
  store(pixel_address(pixels_, sheet_x, sheet_y), colour);
}

void SheetCanvas::fill_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                            Colour colour) const {
  const Run cols = clip(origin_x_ + x, w, kSheetWidth);
  const Run rows = clip(origin_y_ + y, h, kSheetHeight);
  if (cols.empty() || rows.empty()) return;
  for (std::uint64_t sy = rows.begin; sy < rows.end; ++sy) {
    for (std::uint64_t sx = cols.begin; sx < cols.end; ++sx) store(pixel_address(pixels_, sx, sy), colour);
  }
}

void SheetCanvas::fill_bordered_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                                     std::uint32_t t, Colour border, Colour fill) const {
  const std::uint64_t left = origin_x_ + x;
  const std::uint64_t top = origin_y_ + y;
  const Run cols = clip(left, w, kSheetWidth);
  const Run rows = clip(top, h, kSheetHeight);
  if (cols.empty() || rows.empty()) return;
  // i >= w - t is written i + t >= w so that no difference can wrap.
  const auto near_edge = [t](std::uint64_t i, std::uint64_t size) { return i < t || i + t >= size; };
  for (std::uint64_t sy = rows.begin; sy < rows.end; ++sy) {
    const bool border_row = near_edge(sy - top, h);
    for (std::uint64_t sx = cols.begin; sx < cols.end; ++sx) {
      const bool is_border = border_row || near_edge(sx - left, w);
      store(pixel_address(pixels_, sx, sy), is_border ? border : fill);
    }
  }
}

void SheetCanvas::fill_box_list(std::span<const BoxEntry> entries) const {
  for (const BoxEntry& box : entries) {
    fill_bordered_rect(box.x, box.y, box.w, box.h, kBoxListBorderWidth, kBoxListBorder,
                       rgb(box.r, box.g, box.b));
  }
}

void SheetCanvas::fill_disc(std::uint32_t cx, std::uint32_t cy, std::uint32_t r, Colour colour) const {
  // The bounding square, in coordinates relative to the origin; positions
  // below zero do not exist (they are wrapped, hence outside the sheet).
  const std::uint64_t first_x = cx >= r ? cx - r : 0;
  const std::uint64_t first_y = cy >= r ? cy - r : 0;
  const std::uint64_t last_x = std::uint64_t{cx} + r;
  const std::uint64_t last_y = std::uint64_t{cy} + r;
  const Run cols = clip(origin_x_ + first_x, last_x - first_x + 1, kSheetWidth);
  const Run rows = clip(origin_y_ + first_y, last_y - first_y + 1, kSheetHeight);
  if (cols.empty() || rows.empty()) return;
  const std::uint64_t centre_x = origin_x_ + cx;
  const std::uint64_t centre_y = origin_y_ + cy;
  const std::uint64_t bound = std::uint64_t{r} * r;
  const auto square = [](std::uint64_t a, std::uint64_t b) {
    const std::uint64_t d = a > b ? a - b : b - a;
    return d * d;
  };
  for (std::uint64_t sy = rows.begin; sy < rows.end; ++sy) {
    const std::uint64_t dy2 = square(sy, centre_y);
    for (std::uint64_t sx = cols.begin; sx < cols.end; ++sx) {
      if (dy2 + square(sx, centre_x) <= bound) store(pixel_address(pixels_, sx, sy), colour);
    }
  }
}

void SheetCanvas::clear_alpha_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
  const Run cols = clip(origin_x_ + x, w, kSheetWidth);
  const Run rows = clip(origin_y_ + y, h, kSheetHeight);
  if (cols.empty() || rows.empty()) return;
  constexpr std::size_t kAlphaByte = 3;
  for (std::uint64_t sy = rows.begin; sy < rows.end; ++sy) {
    for (std::uint64_t sx = cols.begin; sx < cols.end; ++sx) pixel_address(pixels_, sx, sy)[kAlphaByte] = 0;
  }
}

void SheetCanvas::copy_rect(std::uint32_t from_x, std::uint32_t from_y, std::uint32_t x, std::uint32_t y,
                            std::uint32_t w, std::uint32_t h) const {
  const std::uint64_t src_x = origin_x_ + from_x;
  const std::uint64_t src_y = origin_y_ + from_y;
  const std::uint64_t dst_x = origin_x_ + x;
  const std::uint64_t dst_y = origin_y_ + y;
  // The offsets kept are those below the rectangle's size and the room both corners leave.
  const std::uint64_t cols = std::min({std::uint64_t{w}, room(src_x, kSheetWidth), room(dst_x, kSheetWidth)});
  const std::uint64_t rows = std::min({std::uint64_t{h}, room(src_y, kSheetHeight), room(dst_y, kSheetHeight)});
  if (cols == 0 || rows == 0) return;
  const std::size_t row_bytes = cols * kBytesPerPixel;
  // Moving down, the bottom row goes first so that no source row is overwritten before it is read.
  const bool bottom_up = dst_y > src_y;
  for (std::uint64_t j = 0; j < rows; ++j) {
    const std::uint64_t row = bottom_up ? rows - 1 - j : j;
    std::memmove(pixel_address(pixels_, dst_x, dst_y + row), pixel_address(pixels_, src_x, src_y + row), row_bytes);
  }
}

std::optional<Colour> sheet_pixel(std::span<const std::uint8_t> pixels, std::uint32_t x, std::uint32_t y) {
  if (x >= kSheetWidth || y >= kSheetHeight) return std::nullopt;
  const std::size_t offset = std::size_t{y} * kSheetRowBytes + std::size_t{x} * kBytesPerPixel;
  if (offset + kBytesPerPixel > pixels.size()) return std::nullopt;
  const std::uint8_t* p = pixels.data() + offset;
  return Colour{p[0]} | (Colour{p[1]} << 8) | (Colour{p[2]} << 16) | (Colour{p[3]} << 24);
}

}  // namespace ferrow::render::world_sheet
