#include "raster.hpp"

#include <algorithm>
#include <cmath>

namespace ferrow::sheet_art {

std::uint32_t cell_hash(render::SheetSlot slot, std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = static_cast<std::uint32_t>(slot) * 0x9E3779B1u;
  h ^= x * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= y * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

Raster::Raster(render::SheetSlot slot) : slot_(slot) {
  const gfx::PixelSize size = render::sheet_size(slot);
  image_ = gfx::Image::blank(size.width, size.height);
}

void Raster::put(std::int32_t x, std::int32_t y, Rgba8 c) {
  if (x < 0 || y < 0) return;
  image_.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                   std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) |
                       (std::uint32_t{c.a} << 24));
}

void Raster::fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgba8 c) {
  for (std::int32_t j = y; j < y + h; ++j) {
    for (std::int32_t i = x; i < x + w; ++i) put(i, j, c);
  }
}

void Raster::disc(float cx, float cy, float radius, Rgba8 c, bool soft) {
  const auto x0 = static_cast<std::int32_t>(std::floor(cx - radius));
  const auto y0 = static_cast<std::int32_t>(std::floor(cy - radius));
  const auto x1 = static_cast<std::int32_t>(std::ceil(cx + radius));
  const auto y1 = static_cast<std::int32_t>(std::ceil(cy + radius));
  for (std::int32_t y = y0; y <= y1; ++y) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      if (d > radius) continue;
      Rgba8 p = c;
      if (soft) p.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * (1.0f - d / radius));
      put(x, y, p);
    }
  }
}

void Raster::ring(float cx, float cy, float inner, float outer, Rgba8 c) {
  const auto x0 = static_cast<std::int32_t>(std::floor(cx - outer));
  const auto y0 = static_cast<std::int32_t>(std::floor(cy - outer));
  const auto x1 = static_cast<std::int32_t>(std::ceil(cx + outer));
  const auto y1 = static_cast<std::int32_t>(std::ceil(cy + outer));
  for (std::int32_t y = y0; y <= y1; ++y) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      if (d >= inner && d <= outer) put(x, y, c);
    }
  }
}

void Raster::line(float x0, float y0, float x1, float y1, float thickness, Rgba8 c) {
  const float length = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
  for (int s = 0; s <= steps; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    const float x = x0 + (x1 - x0) * t;
    const float y = y0 + (y1 - y0) * t;
    fill(static_cast<std::int32_t>(std::floor(x - thickness / 2.0f + 0.5f)),
         static_cast<std::int32_t>(std::floor(y - thickness / 2.0f + 0.5f)),
         std::max(1, static_cast<std::int32_t>(thickness)), std::max(1, static_cast<std::int32_t>(thickness)), c);
  }
}

void Raster::noise(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t low,
                   std::uint8_t high) {
  const std::uint32_t span = std::uint32_t{high} - low + 1;
  for (std::int32_t j = y; j < y + h; ++j) {
    for (std::int32_t i = x; i < x + w; ++i) {
      const auto v = static_cast<std::uint8_t>(low + hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)) % span);
      put(i, j, grey8(v));
    }
  }
}

void Raster::darken(std::int32_t x, std::int32_t y, float factor) {
  if (x < 0 || y < 0) return;
  const std::uint32_t p = image_.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  const auto scale = [factor](std::uint32_t v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v & 0xFF) * factor, 0.0f, 255.0f));
  };
  put(x, y, {scale(p), scale(p >> 8), scale(p >> 16), static_cast<std::uint8_t>(p >> 24)});
}

}  // namespace ferrow::sheet_art
