#pragma once

#include <utility>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/result.hpp"

namespace ferrow::gfx {

// The measured box of a text at one size: `width` is the sum of the glyph advances
// (or more, where the last glyph's ink reaches past its advance),
// `height` the ink height from the highest glyph top to the lowest glyph bottom, and
// `offset_y` the distance from that top down to the baseline. Text drawn with its
// baseline at (x, y) has its ink inside x .. x + width, y - offset_y .. y - offset_y + height.
struct TextMetrics {
  float width = 0.0f;
  float height = 0.0f;
  float offset_y = 0.0f;

  friend constexpr bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// One rasterised glyph at one pixel size: an 8-bit coverage bitmap whose top-left
// corner lies `left` pixels right of the pen and `top` pixels below the baseline
// (negative: above), and the pen advance to the next glyph.
struct GlyphBitmap {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float advance = 0.0f;
  std::vector<std::uint8_t> coverage;  // width * height bytes, rows top first
};

// The placement of a glyph without its pixels.
struct GlyphBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float advance = 0.0f;
};

// Text sizes are whole pixels; a size above this is drawn and measured at this size.
inline constexpr std::uint16_t kMaxTextSize = 512;

// A typeface that can place and rasterise glyphs at whole-pixel sizes. Faces are
// immutable after loading and safe to share.
class FontFace {
 public:
  FontFace();
  virtual ~FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // A number no other face of this process has.
  [[nodiscard]] std::uint64_t id() const { return id_; }
  [[nodiscard]] virtual GlyphBox glyph_box(char32_t codepoint, std::uint16_t size) const = 0;
  [[nodiscard]] virtual GlyphBitmap rasterize(char32_t codepoint, std::uint16_t size) const = 0;

 private:
  std::uint64_t id_;
};

// A shared handle to a loaded typeface; copies share the face.
class Font {
 public:
  Font() = default;
  explicit Font(std::shared_ptr<const FontFace> face) : face_(std::move(face)) {}

  // Loads a TrueType font from its file bytes (the bytes are copied). The rasteriser
  // trusts the font's tables: load only fonts the program carries, never downloaded ones.
  [[nodiscard]] static Result<Font> load_truetype(std::span<const std::uint8_t> bytes);
  // The embedded UI font (JetBrains Mono Regular), loaded once.
  [[nodiscard]] static Font ui();
  // The built-in fallback font: a small stroke font covering printable ASCII that
  // needs no font file; other characters show as '?'.
  [[nodiscard]] static Font builtin();

  [[nodiscard]] bool valid() const { return face_ != nullptr; }
  [[nodiscard]] const FontFace* face() const { return face_.get(); }

  friend bool operator==(const Font& a, const Font& b) { return a.face_ == b.face_; }

 private:
  std::shared_ptr<const FontFace> face_;
};

// The embedded bytes of the UI font's TrueType file.
[[nodiscard]] std::span<const std::uint8_t> ui_font_bytes();

// Measures UTF-8 text at a whole-pixel size (clamped to kMaxTextSize). Invalid UTF-8
// sequences count as U+FFFD. An empty text, or an invalid font, measures all zero.
[[nodiscard]] TextMetrics measure_text(std::string_view text, const Font& font, std::uint16_t size);

// Decodes UTF-8 into code points; each invalid or truncated sequence becomes U+FFFD.
[[nodiscard]] std::vector<char32_t> decode_utf8(std::string_view text);
// Encodes one code point as UTF-8 (one to four bytes); invalid values become U+FFFD.
[[nodiscard]] std::string encode_utf8(char32_t codepoint);

}  // namespace ferrow::gfx
