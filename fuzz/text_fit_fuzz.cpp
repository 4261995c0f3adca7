// Texts from servers and players fitted for display: bounded to a number of
// characters as the session bounds them, cut to a width with "..." and
// wrapped into lines with the built-in font. The input's first five bytes are
// the width (a float, NaN included) and the size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ferrow/gfx/font.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "fuzz_check.hpp"

namespace {

std::size_t scalars(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow;
  if (size < 5) return 0;
  float width = 0.0f;
  std::memcpy(&width, data, sizeof width);
  const auto pixel_size = static_cast<float>(data[4]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);

  const std::size_t keep = data[4] % 64;
  const std::string bounded = session::bounded_display_text(text, keep);
  FUZZ_CHECK(scalars(bounded) <= keep || (keep == 0 && bounded.empty()));
  FUZZ_CHECK(utf8::decode_lossy(bounded) == bounded);
  const std::string_view first = utf8::first_scalars(text, keep);
  FUZZ_CHECK(text.starts_with(first));
  std::string_view words = text;
  while (!utf8::take_word(words).empty()) {
  }
  FUZZ_CHECK(words.empty());

  const ui::FontMeasure measure(gfx::Font::builtin());
  const std::string cut = ui::truncate_to_width(measure, text, width, pixel_size);
  FUZZ_CHECK(cut == text || cut.ends_with(ui::kTruncationMark));
  (void)ui::wrap_text(measure, text, pixel_size, width);
  (void)ui::wrap_card_text(measure, text, pixel_size);
  return 0;
}
