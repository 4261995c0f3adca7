/*
 * Checks, from a table of texts, that a size is accepted only as two whole numbers joined by a
 * lowercase x.
 */
#include "ferrow/gfx/pixel_size_text.hpp"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

TEST(PixelSizeText, ReadsWholeSizesAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::optional<PixelSize> expected;
  };
  // Both ends of the range are pinned: 1 and 8192 pass, 0 and 8193 do not. 99999999999 exceeds 32
  // bits, so it must be refused rather than wrap round to a smaller number.
  const Case cases[] = {
      {"1280x720", PixelSize{1280, 720}},
      {"1x1", PixelSize{1, 1}},
      {"8192x8192", PixelSize{8192, 8192}},
      {"8193x600", std::nullopt},
      {"0x600", std::nullopt},
      {"1024x0", std::nullopt},
      {"1024x600junk", std::nullopt},
      {"1024 x 600", std::nullopt},
      {"-1024x600", std::nullopt},
      {"1024X600", std::nullopt},
      {"99999999999x600", std::nullopt},
      {"1024x", std::nullopt},
      {"x600", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pixel_size(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace ferrow::gfx
