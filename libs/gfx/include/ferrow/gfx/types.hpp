#pragma once

#include <cstdint>

namespace ferrow::gfx {

// An RGBA colour with components from 0 to 1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  // A colour from 8-bit components c, stored as c / 255.
  [[nodiscard]] static constexpr Color from_rgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8,
                                                  std::uint8_t a8 = 255) {
    return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f, static_cast<float>(b8) / 255.0f,
            static_cast<float>(a8) / 255.0f};
  }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

// A point or a direction in logical pixels (origin top left, y down).
struct Point {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned rectangle: top-left corner and size, in logical pixels.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Three floats: an RGB colour for material uniforms.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// A size in whole pixels.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace ferrow::gfx
