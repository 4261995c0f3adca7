#pragma once

#include <cstdint>

namespace ferrow {

// One grid cell is this many pixels wide and high in icon and grid drawing.
inline constexpr int kGridCellPixels = 64;

// An item's footprint on an inventory grid: a cell mask over a width by height
// box. Cell (x, y) of the box belongs to the footprint when mask bit
// (y * width + x) % 16 is set. Packed into one u32: mask in bits 0-15, width in
// bits 16-23, height in bits 24-31.
class ItemShape {
 public:
  static constexpr unsigned kMaskBits = 16;

  // The default shape: one cell.
  constexpr ItemShape() = default;
  constexpr ItemShape(std::uint16_t mask, std::uint8_t width, std::uint8_t height)
      : bits_(static_cast<std::uint32_t>(mask) | (static_cast<std::uint32_t>(width) << 16) |
              (static_cast<std::uint32_t>(height) << 24)) {}

  // A full rectangle: every cell of the width by height box is set.
  [[nodiscard]] static constexpr ItemShape rectangle(std::uint8_t width, std::uint8_t height) {
    std::uint16_t mask = 0;
    for (unsigned y = 0; y < height; ++y) {
      for (unsigned x = 0; x < width; ++x) mask |= bit(y * width + x);
    }
    return ItemShape(mask, width, height);
  }
  [[nodiscard]] static constexpr ItemShape from_bits(std::uint32_t bits) {
    ItemShape shape;
    shape.bits_ = bits;
    return shape;
  }

  [[nodiscard]] constexpr std::uint32_t bits() const { return bits_; }
  [[nodiscard]] constexpr std::uint16_t mask() const { return static_cast<std::uint16_t>(bits_ & 0xFFFFu); }
  [[nodiscard]] constexpr std::uint8_t width() const { return static_cast<std::uint8_t>(bits_ >> 16); }
  [[nodiscard]] constexpr std::uint8_t height() const { return static_cast<std::uint8_t>(bits_ >> 24); }

  // Whether cell (x, y) of the box is part of the footprint (the bit index wraps at 16).
  [[nodiscard]] constexpr bool covers(unsigned x, unsigned y) const {
    return (mask() & bit(y * width() + x)) != 0;
  }

  // The shape turned clockwise (rows growing downwards) by `quarter_turns`;
  // any value other than 1, 2 or 3 leaves it unchanged.
  [[nodiscard]] constexpr ItemShape rotated(std::uint8_t quarter_turns) const {
    if (quarter_turns < 1 || quarter_turns > 3) return *this;
    const unsigned w = width();
    const unsigned h = height();
    const bool odd = quarter_turns != 2;
    const unsigned new_w = odd ? h : w;
    std::uint16_t turned = 0;
    for (unsigned y = 0; y < h; ++y) {
      for (unsigned x = 0; x < w; ++x) {
        if (!covers(x, y)) continue;
        unsigned nx = 0;
        unsigned ny = 0;
        switch (quarter_turns) {
          case 1: nx = h - 1 - y, ny = x; break;
          case 2: nx = w - 1 - x, ny = h - 1 - y; break;
          default: nx = y, ny = w - 1 - x; break;
        }
        turned |= bit(ny * new_w + nx);
      }
    }
    return ItemShape(turned, static_cast<std::uint8_t>(new_w), static_cast<std::uint8_t>(odd ? w : h));
  }

  friend constexpr bool operator==(ItemShape, ItemShape) = default;

 private:
  [[nodiscard]] static constexpr std::uint16_t bit(unsigned index) {
    return static_cast<std::uint16_t>(1u << (index % kMaskBits));
  }

  std::uint32_t bits_ = 1u | (1u << 16) | (1u << 24);
};

}  // namespace ferrow
