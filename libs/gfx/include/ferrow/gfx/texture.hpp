#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ferrow/gfx/types.hpp"

namespace ferrow::gfx {

// What a canvas keeps for one texture; the canvas that made it subclasses it.
class TextureResource {
 public:
  TextureResource(std::uint32_t width, std::uint32_t height);
  virtual ~TextureResource();
  TextureResource(const TextureResource&) = delete;
  TextureResource& operator=(const TextureResource&) = delete;

  [[nodiscard]] std::uint32_t width() const { return width_; }
  [[nodiscard]] std::uint32_t height() const { return height_; }
  // A number no other texture of this process has; batching compares it.
  [[nodiscard]] std::uint64_t id() const { return id_; }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint64_t id_;
};

// The textures of every canvas that exist now (render targets' included),
// for the soak runner and the tests that look for textures made and never freed.
[[nodiscard]] std::uint64_t live_texture_count();

// A shared handle to a texture: copies refer to the same pixels, which live until
// the last copy goes. Textures sample with nearest-neighbour filtering. Like all
// drawing, handles are made, used and dropped on the thread that owns the window.
class Texture {
 public:
  Texture() = default;
  explicit Texture(std::shared_ptr<TextureResource> resource) : resource_(std::move(resource)) {}

  [[nodiscard]] bool valid() const { return resource_ != nullptr; }
  [[nodiscard]] std::uint32_t width() const { return resource_ ? resource_->width() : 0; }
  [[nodiscard]] std::uint32_t height() const { return resource_ ? resource_->height() : 0; }
  [[nodiscard]] PixelSize size() const { return {width(), height()}; }
  [[nodiscard]] std::uint64_t id() const { return resource_ ? resource_->id() : 0; }
  [[nodiscard]] TextureResource* resource() const { return resource_.get(); }

  friend bool operator==(const Texture& a, const Texture& b) { return a.resource_ == b.resource_; }

 private:
  std::shared_ptr<TextureResource> resource_;
};

// How a texture is drawn into a destination rectangle.
struct TextureDraw {
  // The source rectangle in texel coordinates; absent: the whole texture.
  std::optional<Rect> source = std::nullopt;
  // Multiplies every texel.
  Color tint = kWhite;
  // Mirrors the picture left to right (flip_x) or top to bottom (flip_y) inside the
  // destination rectangle.
  bool flip_x = false;
  bool flip_y = false;
  // Clockwise (y down) rotation in radians about `pivot`, by default the centre of
  // the destination rectangle.
  float rotation = 0.0f;
  std::optional<Point> pivot = std::nullopt;

  friend bool operator==(const TextureDraw&, const TextureDraw&) = default;
};

}  // namespace ferrow::gfx
