/*
 * Loads TrueType fonts through stb_truetype, provides the shared interface and built-in fonts, and
 * measures text with either kind of face. A loaded face owns a copy of its file and is initialised
 * before it is wrapped in a Font; from then on its glyph queries only read it. Measuring needs
 * glyph boxes alone and rasterizes nothing.
 */
#include "ferrow/gfx/font.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ferrow/embedded/ui_font.hpp"
#include "ferrow/shared/saturating.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "builtin_font.hpp"
#include "text_measure.hpp"

namespace ferrow::gfx {
namespace {

// Relaxed ordering is enough because the ids only have to differ; no other data is published
// through the counter.
std::atomic<std::uint64_t> g_next_face_id{1};

std::uint16_t clamp_size(std::uint16_t size) {
  return std::min(size, kMaxTextSize);
}

// A TrueType face read with stb_truetype; glyphs are scaled so that one em is `size` pixels.
class TrueTypeFace final : public FontFace {
 public:
  // Only stores the bytes; init must succeed before any glyph is asked for.
  explicit TrueTypeFace(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The font info keeps a pointer into bytes_, so the vector must not be changed or replaced after
  // this. Index 0 picks the first font when the file is a collection.
  Status init() {
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (offset < 0) return fail("Not a TrueType font");
    if (stbtt_InitFont(&info_, bytes_.data(), offset) == 0) return fail("Not a TrueType font");
    return {};
  }

  GlyphBox glyph_box(char32_t codepoint, std::uint16_t size) const override {
    GlyphBox box;
    const int glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint));
    // In a face of 1000 units per em, size 20 gives a scale of 0.02, so an advance of 500 units
    // becomes 10 pixels. The advance is not rounded, unlike the bitmap box.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(clamp_size(size)));
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
    box.advance = static_cast<float>(advance) * scale;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&info_, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph without an outline, such as a space, keeps the default box but still has its
    // advance.
    if (x1 > x0 && y1 > y0) {
      box.left = x0;
      box.top = y0;
      box.width = static_cast<std::uint32_t>(x1 - x0);
      box.height = static_cast<std::uint32_t>(y1 - y0);
    }
    return box;
  }

  GlyphBitmap rasterize(char32_t codepoint, std::uint16_t size) const override {
    const GlyphBox box = glyph_box(codepoint, size);
    GlyphBitmap bitmap{box.left, box.top, box.width, box.height, box.advance, {}};
    if (box.width == 0 || box.height == 0) return bitmap;
    bitmap.coverage.assign(static_cast<std::size_t>(box.width) * box.height, 0);
    const int glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint));
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(clamp_size(size)));
    // The size and scale must match those used by glyph_box, or the outline would not fit the
    // buffer. Passing the width as the stride packs the rows without padding.
    stbtt_MakeGlyphBitmap(&info_, bitmap.coverage.data(), static_cast<int>(box.width),
                          static_cast<int>(box.height), static_cast<int>(box.width), scale, scale, glyph);
    return bitmap;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  stbtt_fontinfo info_{};
};

}  // namespace

FontFace::FontFace() : id_(g_next_face_id.fetch_add(1, std::memory_order_relaxed)) {}

// The bytes are copied into the face, so the caller's buffer may go once this returns.
Result<Font> Font::load_truetype(std::span<const std::uint8_t> bytes) {
  // stb_truetype trusts the file's tables: only the program's own fonts are loaded.
  constexpr std::size_t kMinFontBytes = 12;  // the offset table's header
  if (bytes.size() < kMinFontBytes) return fail("Failed to load font: not a TrueType font");
  auto face = std::make_shared<TrueTypeFace>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  FERROW_TRY(face->init().context("Failed to load font"));
  return Font(std::move(face));
}

std::span<const std::uint8_t> ui_font_bytes() {
  return embedded::ui_font();
}

// Loaded on the first call; later calls return copies of the same static Font. A failure is fatal
// since the font is embedded in the program.
Font Font::ui() {
  static const Font font = [] {
    auto loaded = Font::load_truetype(ui_font_bytes());
    if (!loaded.ok()) fatal("font: " + loaded.error().message());
    return std::move(loaded).value();
  }();
  return font;
}

Font Font::builtin() {
  static const Font font(make_builtin_face());
  return font;
}

// An invalid font or an empty text gives default metrics, and the check also keeps face() from
// being used without a face.
TextMetrics measure_text(std::string_view text, const Font& font, std::uint16_t size) {
  if (!font.valid() || text.empty()) return {};
  return measure_glyphs(
      text, [&](char32_t cp) { return std::optional<GlyphBox>(font.face()->glyph_box(cp, size)); });
}

}  // namespace ferrow::gfx
