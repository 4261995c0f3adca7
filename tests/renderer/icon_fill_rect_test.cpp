/*
 * Pins down fill_rect, which writes a solid rectangle of packed colours into a byte slice,
 * together with paint_fills and opaque. The table tests run a fill on a zeroed buffer and turn the
 * bytes back into a list of pixel indices with written_pixels, so a missing, extra or half-written
 * pixel shows up by its index. A pixel's index is y * stride + x, and it is written when its four
 * bytes lie inside the slice; rows are not clipped to the stride.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::render::icons {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// None of its four bytes is zero, so a pixel written in part can pass neither for untouched nor
// for filled.
constexpr Rgba kColour = 0x80c0ffee;

struct FillCase {
  std::string name;
  std::size_t length;  // bytes in the slice
  std::uint64_t stride, x, y, w, h;
  std::vector<std::uint64_t> written;  // pixel indices expected to hold the colour
};

// The pixels a fill writes, by index, and checks that no byte past a whole pixel was touched.
std::vector<std::uint64_t> written_pixels(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint64_t> written;
  // The bound adds to the index instead of subtracting from the size, which would wrap for slices
  // shorter than three bytes.
  for (std::uint64_t i = 0; 4 * i + 3 < bytes.size(); ++i) {
    const std::uint32_t value = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    if (value == kColour) {
      written.push_back(i);
    } else {
      EXPECT_EQ(value, 0u) << "pixel " << i << " was partly written";
    }
  }
  // Rounding down finds the tail: a slice of 23 bytes holds five whole pixels, and bytes 20 to 22
  // must still be zero.
  for (std::size_t b = bytes.size() / 4 * 4; b < bytes.size(); ++b) {
    EXPECT_EQ(bytes[b], 0) << "a byte of a pixel that does not fit whole was written";
  }
  return written;
}

TEST(IconFillRect, WritesExactlyThePixelsWhoseLastByteIsInsideTheSlice) {
  // In the first case the rows start at 2 * 8 + 1 = 17 and 3 * 8 + 1 = 25. Pixel 5 occupies bytes
  // 20 to 23, so a length of 23 leaves it out and 24 lets it in. With stride 0 the row number
  // drops out of the index, so y = 7 still gives pixels 2 to 4.
  const std::vector<FillCase> cases = {
      {"whole rectangle inside", 4 * 40, 8, 1, 2, 3, 2, {17, 18, 19, 25, 26, 27}},
      {"empty width writes nothing", 4 * 40, 8, 1, 2, 0, 2, {}},
      {"empty height writes nothing", 4 * 40, 8, 1, 2, 3, 0, {}},
      {"last byte just outside: pixel 5 skipped", 4 * 5 + 3, 8, 3, 0, 4, 1, {3, 4}},
      {"last byte just inside: pixel 5 written", 4 * 5 + 4, 8, 3, 0, 4, 1, {3, 4, 5}},
      {"slice ends mid-row: the rest of the rectangle is skipped",
       4 * 20,
       8,
       2,
       1,
       4,
       3,
       {10, 11, 12, 13, 18, 19}},
      {"no clipping to the row: columns past the stride wrap",
       4 * 40,
       8,
       6,
       1,
       4,
       2,
       {14, 15, 16, 17, 22, 23, 24, 25}},
      {"rows wider than the stride overlap into one run",
       4 * 40,
       4,
       1,
       1,
       9,
       2,
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"stride 0: every row lands on the same pixels", 4 * 40, 0, 2, 7, 3, 5, {2, 3, 4}},
      {"an empty slice takes nothing", 0, 8, 0, 0, 4, 4, {}},
      {"a slice shorter than one pixel takes nothing", 3, 8, 0, 0, 4, 4, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(c.length, 0);
    fill_rect(bytes, c.stride, c.x, c.y, c.w, c.h, kColour);
    EXPECT_EQ(written_pixels(bytes), c.written);
  }
}

TEST(IconFillRect, IndicesBeyondSixtyFourBitsNeverWrapIntoTheSlice) {
  // Each of these would land inside the 64-pixel slice if its index arithmetic wrapped around.
  const std::vector<FillCase> cases = {
      {"x at the top of the range", 4 * 64, 8, kMax, 0, 2, 1, {}},
      {"x + w past the range", 4 * 64, 8, kMax - 1, 0, 5, 1, {}},
      {"y * stride past the range", 4 * 64, std::uint64_t{1} << 62, 1, 4, 2, 2, {}},
      {"y + h past the range", 4 * 64, 8, 0, kMax, 1, 3, {}},
      {"everything at the top of the range", 4 * 64, kMax, kMax, kMax, kMax, kMax, {}},
      {"huge rectangle from the slice's start fills to its end", 4 * 6, 1, 2, 0, kMax, kMax, {2, 3, 4, 5}},
      {"huge rows on a narrow stride stop at the slice's end", 4 * 6, 2, 1, 1, 1, kMax, {3, 5}},
      {"stride 0 with a huge row still writes its columns", 4 * 8, 0, 6, kMax, 5, kMax, {6, 7}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(c.length, 0);
    fill_rect(bytes, c.stride, c.x, c.y, c.w, c.h, kColour);
    EXPECT_EQ(written_pixels(bytes), c.written);
  }
}

TEST(IconFillRect, ReplacesWhatIsThereWithoutBlending) {
  std::vector<std::uint8_t> bytes(4 * 4, 0);
  fill_rect(bytes, 4, 0, 0, 4, 1, 0xffffffff);
  // A fully transparent colour still overwrites: the two middle pixels become zero, alpha
  // included.
  fill_rect(bytes, 4, 1, 0, 2, 1, 0x00000000);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff,
                                              0xff, 0xff}));
}

TEST(IconFillRect, StoresTheColourAsRedGreenBlueAlphaBytes) {
  std::vector<std::uint8_t> bytes(4, 0);
  // The lowest byte of the packed value comes first in memory, so 0xcc is red and the top byte
  // 0xff is alpha.
  fill_rect(bytes, 1, 0, 0, 1, 1, 0xff3333cc);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xcc, 0x33, 0x33, 0xff}));
}

TEST(IconFillRect, PaintsTheCellRelativeListAtTheCellOrigin) {
  std::vector<std::uint8_t> bytes(4 * 10 * 10, 0);
  const IconFill fills[] = {{1, 1, 2, 1, kColour}, {0, 0, 1, 1, kColour}};
  paint_fills(bytes, 10, 3, 4, fills);
  // With the cell at (3, 4) the first fill starts at (4, 5), index 54, and the second is pixel 43.
  // The result is in index order, not in the order of the list.
  EXPECT_EQ(written_pixels(bytes), (std::vector<std::uint64_t>{43, 54, 55}));
}

TEST(IconFillRect, OpaqueIgnoresTheTopByteOfAPackedColour) {
  EXPECT_EQ(opaque(0x40a0c8), 0xff40a0c8u);
  EXPECT_EQ(opaque(0x1240a0c8), 0xff40a0c8u);
  EXPECT_EQ(opaque(0xff000000), 0xff000000u);
}

}  // namespace
}  // namespace ferrow::render::icons
