#pragma once

#include <cstdint>
#include <memory>

#include "ferrow/gfx/texture.hpp"

namespace ferrow::gfx {

// What a canvas keeps for one off-screen target; the canvas that made it subclasses it.
class RenderTargetResource {
 public:
  explicit RenderTargetResource(Texture texture) : texture_(std::move(texture)) {}
  virtual ~RenderTargetResource() = default;
  RenderTargetResource(const RenderTargetResource&) = delete;
  RenderTargetResource& operator=(const RenderTargetResource&) = delete;

  [[nodiscard]] const Texture& texture() const { return texture_; }

 private:
  Texture texture_;
};

// A shared handle to an off-screen picture. Drawn into through Canvas::begin_target,
// whose camera maps the target's pixels one to one (origin top left, y down); its
// texture draws the right way up like any other texture.
class RenderTarget {
 public:
  RenderTarget() = default;
  explicit RenderTarget(std::shared_ptr<RenderTargetResource> resource) : resource_(std::move(resource)) {}

  [[nodiscard]] bool valid() const { return resource_ != nullptr; }
  [[nodiscard]] Texture texture() const { return resource_ ? resource_->texture() : Texture{}; }
  [[nodiscard]] std::uint32_t width() const { return texture().width(); }
  [[nodiscard]] std::uint32_t height() const { return texture().height(); }
  [[nodiscard]] RenderTargetResource* resource() const { return resource_.get(); }

  friend bool operator==(const RenderTarget& a, const RenderTarget& b) { return a.resource_ == b.resource_; }

 private:
  std::shared_ptr<RenderTargetResource> resource_;
};

}  // namespace ferrow::gfx
