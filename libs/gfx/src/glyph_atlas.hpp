#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/image.hpp"

namespace ferrow::gfx {

// Glyph bitmaps packed on shelves into a few RGBA pages (white, alpha = coverage), so
// that text and solid shapes draw as tinted quads of the same textures. Page 0 keeps a
// small white block at its top-left corner for solid shapes. When every page is full
// the atlas starts over (after `before_reset`, which lets the owner flush).
class GlyphAtlas {
 public:
  static constexpr std::uint32_t kPageSide = 1024;
  static constexpr std::uint32_t kMaxPages = 4;
  static constexpr std::uint32_t kWhiteSide = 4;
  static constexpr std::uint32_t kPadding = 1;

  struct Entry {
    GlyphBox box;
    std::uint32_t page = 0;
    std::uint32_t x = 0;  // the bitmap's place in the page, in pixels
    std::uint32_t y = 0;
  };

  // Rows [first, end) of a page that changed since it was last taken.
  struct DirtyRows {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
  };

  explicit GlyphAtlas(std::function<void()> before_reset = {});

  // The glyph's entry, rasterising and placing it on a miss; none when the bitmap is
  // larger than a page.
  std::optional<Entry> glyph(const FontFace& face, char32_t codepoint, std::uint16_t size);

  [[nodiscard]] std::size_t page_count() const { return pages_.size(); }
  [[nodiscard]] const Image& page(std::size_t index) const { return pages_[index].image; }
  // Takes the changed rows of a page (none when it is unchanged).
  std::optional<DirtyRows> take_dirty(std::size_t index);
  // The number of times the atlas started over.
  [[nodiscard]] std::uint64_t resets() const { return resets_; }
  [[nodiscard]] std::size_t glyph_count() const { return entries_.size(); }

 private:
  struct Key {
    std::uint64_t face;
    char32_t codepoint;
    std::uint16_t size;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return std::hash<std::uint64_t>{}(k.face * 0x9E3779B97F4A7C15ULL ^ (std::uint64_t{k.codepoint} << 16) ^
                                        k.size);
    }
  };
  struct Shelf {
    std::uint32_t y = 0;
    std::uint32_t height = 0;
    std::uint32_t next_x = 0;
  };
  struct Page {
    Image image;
    std::vector<Shelf> shelves;
    std::uint32_t next_shelf_y = 0;
    std::optional<DirtyRows> dirty;
  };
  struct Place {
    std::uint32_t page;
    std::uint32_t x;
    std::uint32_t y;
  };

  std::optional<Place> place(std::uint32_t width, std::uint32_t height);
  std::optional<Place> place_on(std::uint32_t page_index, std::uint32_t width, std::uint32_t height);
  void add_page();
  void reset();
  void blit(const Place& at, const GlyphBitmap& bitmap);

  std::function<void()> before_reset_;
  std::vector<Page> pages_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::uint64_t resets_ = 0;
};

}  // namespace ferrow::gfx
