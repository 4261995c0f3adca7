/*
 * Checks how sprite sheets go from PNG bytes to textures: damaged bytes and images of the wrong
 * size must come back as errors, and the embedded sheets must arrive at the size of their slot.
 * The plain tests use a recording canvas or only the decoder, while the fixture tests load through
 * the canvas of DrawingTest, and the last of them reads the drawn result from a snapshot. Two
 * tests follow one texel whose red is stored under zero alpha, first after decoding and then after
 * upload and drawing.
 */
#include "ferrow/renderer/world/sheet_textures.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::render {
namespace {

// Painted is left out because the caller supplies that texture; it is not decoded from embedded
// bytes.
constexpr SheetSlot kEmbedded[] = {SheetSlot::Walls,     SheetSlot::Floors, SheetSlot::Overlays, SheetSlot::Characters,
                                   SheetSlot::Particles, SheetSlot::Props,  SheetSlot::Markers};

// A search that may only match at index 0 is a prefix test, and it does not scan the rest of the
// text.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(SheetTextures, CorruptBytesFailWithTheLoadMessageAndTheDecoderError) {
  gfx::RecordingCanvas canvas;
  std::vector<std::uint8_t> bytes(embedded_sheet_bytes(SheetSlot::Markers).begin(),
                                  embedded_sheet_bytes(SheetSlot::Markers).end());
  bytes.resize(bytes.size() / 2);  // a truncated file
  // Besides the half file, three stray bytes and an empty vector must give the same outer message.
  for (const std::vector<std::uint8_t>& corrupt : {bytes, std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>{}}) {
    auto loaded = load_sheet_texture(canvas, corrupt, SheetSlot::Markers);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().outermost(), "Failed to load spritesheet");
    EXPECT_GE(loaded.error().chain().size(), 2u) << "the decoder's error follows";
  }
}

TEST(SheetTextures, AnImageOfTheWrongSizeIsRefused) {
  gfx::RecordingCanvas canvas;
  // The markers image handed in for the particle slot.
  auto loaded = load_sheet_texture(canvas, embedded_sheet_bytes(SheetSlot::Markers), SheetSlot::Particles);
  ASSERT_FALSE(loaded.ok());
  EXPECT_TRUE(starts_with(loaded.error().message(), "Failed to load spritesheet")) << loaded.error().message();
  EXPECT_NE(loaded.error().message().find("448x64"), std::string::npos) << loaded.error().message();
}

// A PNG tool that zeroes colour under alpha 0 would silently break every kit.
TEST(SheetTextures, TheEmbeddedCharacterSheetKeepsKitColourUnderZeroAlpha) {
  auto image = gfx::decode_png(embedded_sheet_bytes(SheetSlot::Characters));
  ASSERT_TRUE(image.ok());
  bool found = false;
  for (std::uint32_t y = 0; y < 64 && !found; ++y) {
    // 0x000000FF has red in the low byte and alpha in the high one. Both loop conditions test
    // found, so the scan ends at the first hit.
    for (std::uint32_t x = 0; x < 64 && !found; ++x) found = image.value().pixel(x, y) == 0x000000FFu;
  }
  EXPECT_TRUE(found) << "no torso texel (R 255, A 0) in the first character cell";
}

class SheetTexturesDrawTest : public gfx::testing::DrawingTest {};

TEST_F(SheetTexturesDrawTest, EachEmbeddedSheetLoadsAtItsSlotsSizeAndThePaintedSheetIsShared) {
  const gfx::Image painted_pixels = gfx::Image::blank(4, 4);
  auto painted = canvas().create_texture(4, 4, painted_pixels.rgba);
  ASSERT_TRUE(painted.ok());
  auto sheets = load_sheet_textures(canvas(), painted.value());
  ASSERT_TRUE(sheets.ok()) << sheets.error().message();
  for (const SheetSlot slot : kEmbedded) {
    EXPECT_EQ(sheets.value()[slot].size(), sheet_size(slot)) << static_cast<int>(slot);
  }
  EXPECT_EQ(sheets.value()[SheetSlot::Painted], painted.value());
}

// The uploaded Characters texture still holds the fabric mask under alpha 0: the kit
// material colours a torso texel of the first body.
TEST_F(SheetTexturesDrawTest, KitMaterialColoursATorsoTexelOfTheEmbeddedCharacterSheet) {
  auto image = gfx::decode_png(embedded_sheet_bytes(SheetSlot::Characters));
  ASSERT_TRUE(image.ok());
  // Zero also means that nothing was found yet, so the search relies on a mask texel to the right
  // of column 0.
  std::uint32_t tx = 0;
  std::uint32_t ty = 0;
  for (std::uint32_t y = 0; y < 64 && tx == 0; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      if (image.value().pixel(x, y) == 0x000000FFu) {
        tx = x;
        ty = y;
        break;
      }
    }
  }
  ASSERT_NE(tx, 0u);
  auto texture = load_sheet_texture(canvas(), embedded_sheet_bytes(SheetSlot::Characters), SheetSlot::Characters);
  ASSERT_TRUE(texture.ok());
  auto kit = KitMaterial::create(canvas());
  ASSERT_TRUE(kit.ok());
  canvas().clear(gfx::Color::from_rgba8(0, 0, 0));
  canvas().use_material(kit.value().material());
  // Only the first colour is pure green, so green in the snapshot shows that the mask selected it.
  kit.value().set_colors(canvas(), {0.0f, 1.0f, 0.0f}, {}, {}, {}, {}, 0.0f);
  gfx::TextureDraw draw;
  draw.source = gfx::Rect{static_cast<float>(tx), static_cast<float>(ty), 1.0f, 1.0f};
  // One texel is stretched over 16 by 16 pixels, which puts the sampled point (8, 8) well away
  // from the edges.
  canvas().draw_texture(texture.value(), {0.0f, 0.0f, 16.0f, 16.0f}, draw);
  canvas().use_default_material();
  EXPECT_TRUE(gfx::testing::rgb_near(snapshot(), 8, 8, 0, 255, 0));
}

}  // namespace
}  // namespace ferrow::render
