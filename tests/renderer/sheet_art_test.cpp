/*
 * Checks the embedded sheet PNGs against fresh painter output, one test case per slot in
 * kEmbeddedSlots, and checks separately that painting is repeatable. The comparison relies on that
 * repeatability: if the painter varied between runs, the drift test would fail with unchanged art.
 */
#include "ferrow/sheet_art/sheet_art.hpp"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"

namespace ferrow::sheet_art {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

class SheetArtDriftTest : public ::testing::TestWithParam<render::SheetSlot> {};

// The committed (and embedded) PNGs hold exactly what the painters paint; pixels are
// compared, not file bytes, so an encoder change does not matter.
TEST_P(SheetArtDriftTest, CommittedSheetMatchesThePainter) {
  const render::SheetSlot slot = GetParam();
  const std::string name(sheet_file_name(slot));
  const gfx::Image painted = paint_sheet_image(slot);
  auto committed = gfx::decode_png(render::embedded_sheet_bytes(slot));
  ASSERT_TRUE(committed.ok()) << name << ": " << committed.error().message();
  const std::string fix = "; run `ferrow-sheet-art --out assets/sheets` to regenerate the art";
  // Both sizes must match before the loop, which indexes the committed pixels by the painted
  // buffer's length.
  ASSERT_EQ(committed.value().width, painted.width) << name << fix;
  ASSERT_EQ(committed.value().height, painted.height) << name << fix;
  for (std::size_t i = 0; i < painted.rgba.size(); ++i) {
    if (committed.value().rgba[i] == painted.rgba[i]) continue;
    // Turns a byte index into a pixel position: at width 10, byte 93 is pixel 23, reported as (3,
    // 2).
    const std::size_t pixel = i / kBytesPerPixel;
    FAIL() << name << " differs first at pixel (" << pixel % painted.width << ", " << pixel / painted.width
           << ")" << fix;
  }
}

TEST(SheetArt, PaintsTheSameBytesEveryTime) {
  EXPECT_EQ(paint_sheet(render::SheetSlot::Characters), paint_sheet(render::SheetSlot::Characters));
  // The Painted slot must yield no bytes at all.
  EXPECT_TRUE(paint_sheet(render::SheetSlot::Painted).empty());
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetArtDriftTest, ::testing::ValuesIn(kEmbeddedSlots),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in case names,
                           // so the name is cut at the first dot.
                           const std::string file(sheet_file_name(info.param));
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace ferrow::sheet_art
