/*
 * Rasterises glyphs on first request, packs them into page images in memory and records which rows
 * of each page have changed. A miss runs from the cache lookup through shelf placement to the
 * pixel copy, and ends as an entry keyed by face, codepoint and size. When the last allowed page
 * has no room, all pages and entries are dropped, so places handed out earlier no longer hold.
 */
#include "glyph_atlas.hpp"

#include <algorithm>

namespace ferrow::gfx {
namespace {

// Keeps one range per page, so rows between two changes count as changed too: 0 to 10 joined with
// 50 to 60 gives 0 to 60.
void mark_dirty(std::optional<GlyphAtlas::DirtyRows>& dirty, std::uint32_t first, std::uint32_t end) {
  if (!dirty) {
    dirty = GlyphAtlas::DirtyRows{first, end};
  } else {
    dirty->first = std::min(dirty->first, first);
    dirty->end = std::max(dirty->end, end);
  }
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::function<void()> before_reset) : before_reset_(std::move(before_reset)) {
  add_page();
}

void GlyphAtlas::add_page() {
  Page page;
  page.image = Image::blank(kPageSide, kPageSide);
  // White texels carry every channel at full strength, the rest of a page is white
  // with zero coverage, so a glyph's edges blend towards the tint, not black.
  for (std::size_t i = 0; i < page.image.rgba.size(); i += 4) {
    page.image.rgba[i] = page.image.rgba[i + 1] = page.image.rgba[i + 2] = 255;
  }
  if (pages_.empty()) {
    for (std::uint32_t y = 0; y < kWhiteSide; ++y) {
      for (std::uint32_t x = 0; x < kWhiteSide; ++x) page.image.set_pixel(x, y, 0xFFFFFFFFU);
    }
    // The block's own shelf is 5 rows high and its next free column is 5, so bitmaps 2 to 4 rows
    // high can still be placed to the right of the block.
    page.shelves.push_back({0, kWhiteSide + kPadding, kWhiteSide + kPadding});
    page.next_shelf_y = kWhiteSide + kPadding;
  }
  // A new page counts as changed from top to bottom, which also covers page 0 being rebuilt after
  // a reset.
  page.dirty = DirtyRows{0, kPageSide};
  pages_.push_back(std::move(page));
}

void GlyphAtlas::reset() {
  // The callback has to run before anything is cleared, while the old pages still match the places
  // already handed out.
  if (before_reset_) before_reset_();
  ++resets_;
  entries_.clear();
  pages_.clear();
  add_page();
}

std::optional<GlyphAtlas::Place> GlyphAtlas::place_on(std::uint32_t page_index, std::uint32_t width,
                                                      std::uint32_t height) {
  Page& page = pages_[page_index];
  const std::uint32_t w = width + kPadding;
  const std::uint32_t h = height + kPadding;
  // A shelf at least as tall, but not much taller, with room left.
  for (Shelf& shelf : page.shelves) {
    // The upper limit stops low glyphs from wasting tall shelves. With h at 20, shelves from 20 to
    // 27 rows are accepted.
    if (shelf.height >= h && shelf.height <= h + h / 4 + 2 && shelf.next_x + w <= kPageSide) {
      const Place at{page_index, shelf.next_x, shelf.y};
      shelf.next_x += w;
      return at;
    }
  }
  if (page.next_shelf_y + h > kPageSide || w > kPageSide) return std::nullopt;
  page.shelves.push_back({page.next_shelf_y, h, w});
  const Place at{page_index, 0, page.next_shelf_y};
  page.next_shelf_y += h;
  return at;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::place(std::uint32_t width, std::uint32_t height) {
  for (std::uint32_t p = 0; p < pages_.size(); ++p) {
    if (auto at = place_on(p, width, height)) return at;
  }
  if (pages_.size() < kMaxPages) {
    add_page();
    return place_on(static_cast<std::uint32_t>(pages_.size() - 1), width, height);
  }
  reset();
  return place_on(0, width, height);
}

void GlyphAtlas::blit(const Place& at, const GlyphBitmap& bitmap) {
  Page& page = pages_[at.page];
  for (std::uint32_t row = 0; row < bitmap.height; ++row) {
    for (std::uint32_t col = 0; col < bitmap.width; ++col) {
      const std::uint8_t coverage = bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + col];
      // Coverage fills the top byte, which is alpha, over white: 128 becomes 0x80FFFFFF.
      page.image.set_pixel(at.x + col, at.y + row, 0x00FFFFFFU | (std::uint32_t{coverage} << 24));
    }
  }
  mark_dirty(page.dirty, at.y, at.y + bitmap.height);
}

std::optional<GlyphAtlas::Entry> GlyphAtlas::glyph(const FontFace& face, char32_t codepoint,
                                                   std::uint16_t size) {
  const Key key{face.id(), codepoint, size};
  if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
  GlyphBitmap bitmap = face.rasterize(codepoint, size);
  Entry entry;
  entry.box = {bitmap.left, bitmap.top, bitmap.width, bitmap.height, bitmap.advance};
  // A glyph without pixels takes no room on a page. Its entry is still cached, because the box
  // carries the advance.
  if (bitmap.width > 0 && bitmap.height > 0) {
    if (bitmap.width + kPadding > kPageSide || bitmap.height + kPadding > kPageSide) return std::nullopt;
    const auto at = place(bitmap.width, bitmap.height);
    if (!at) return std::nullopt;
    blit(*at, bitmap);
    entry.page = at->page;
    entry.x = at->x;
    entry.y = at->y;
  }
  // Insertion has to follow placement: place may reset the atlas, which would wipe an entry added
  // earlier.
  entries_.emplace(key, entry);
  return entry;
}

std::optional<GlyphAtlas::DirtyRows> GlyphAtlas::take_dirty(std::size_t index) {
  if (index >= pages_.size()) return std::nullopt;
  // Taking the range also clears it, so a second call returns none until the page changes again.
  return std::exchange(pages_[index].dirty, std::nullopt);
}

}  // namespace ferrow::gfx
