/*
 * Pins down the drawing primitives of SheetCanvas and the noise functions that the painters build
 * on. Most canvas tests draw on a fresh SentinelSheet and then ask it which pixels changed, which
 * catches stray writes as well as missing ones. The recurring themes are clipping at the sheet's
 * edges, positions that wrap in 32-bit arithmetic, and coordinates counted from the canvas origin.
 * The copy test instead builds a sheet of distinct pixels and compares it with a simple reference
 * copy.
 */
#include <utility>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/canvas.hpp"

namespace ferrow::render::world_sheet {
namespace {

// The same value as kSentinel, seen as one byte. The two must change together, because changed()
// compares bytes while at() returns whole pixels. Test colours should avoid the byte 0xa5, since
// writing it over the sentinel leaves no trace.
constexpr std::uint8_t kSentinelByte = 0xa5;
constexpr Colour kSentinel = 0xa5a5a5a5;
constexpr Colour kInk = 0xff112233;

using Pixel = std::pair<std::uint32_t, std::uint32_t>;

// A whole sheet filled with a sentinel, so that every write shows.
class SentinelSheet {
 public:
  SentinelSheet() : bytes_(kSheetBytes, kSentinelByte) {}

  // The canvas draws into bytes_, so the sheet has to outlive it. A canvas may be kept across
  // several calls, and at() and changed() see each write at once.
  [[nodiscard]] SheetCanvas canvas() { return *SheetCanvas::over(bytes_); }
  [[nodiscard]] Colour at(std::uint32_t x, std::uint32_t y) const { return *sheet_pixel(bytes_, x, y); }
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Every pixel that no longer holds the sentinel.
  [[nodiscard]] std::set<Pixel> changed() const {
    // The search runs over bytes, so a pixel with four changed bytes is met four times; the set
    // folds these into one entry. That makes its size a pixel count.
    std::set<Pixel> out;
    const auto is_changed = [](std::uint8_t b) { return b != kSentinelByte; };
    for (auto it = std::find_if(bytes_.begin(), bytes_.end(), is_changed); it != bytes_.end();
         it = std::find_if(it + 1, bytes_.end(), is_changed)) {
      const auto offset = static_cast<std::size_t>(it - bytes_.begin());
      out.insert({static_cast<std::uint32_t>(offset % kSheetRowBytes / kBytesPerPixel),
                  static_cast<std::uint32_t>(offset / kSheetRowBytes)});
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Unsigned subtraction wraps to 0xffffffff, the value a caller gets when it computes a position
// one to the left of column 0 or above row 0.
constexpr std::uint32_t kMinusOne = 0u - 1u;

TEST(SheetCanvasTest, PutPixelWritesInsideAndSkipsEverythingOutside) {
  struct Case {
    std::uint32_t origin_x, origin_y, x, y;
    std::optional<Pixel> written;
  };
  // Each case gives a canvas origin, a position relative to it, and the sheet pixel that must
  // change, or nullopt when the write must be dropped. The limits apply to the sum of the two:
  // origin 2000 plus 48 is column 2048, one past the last column, 2047.
  const Case cases[] = {
      {0, 0, 0, 0, Pixel{0, 0}},
      {0, 0, 2047, 1599, Pixel{2047, 1599}},
      {0, 0, 2048, 0, std::nullopt},  // not (0, 1)
      {0, 0, 0, 1600, std::nullopt},
      {0, 0, kMinusOne, 0, std::nullopt},
      {0, 0, 0, kMinusOne, std::nullopt},
      {0, 0, 0, 0x80000, std::nullopt},       // y * 8192 is 2^32: would wrap to offset 0 in 32 bits
      {0, 0, 0x40000000, 0, std::nullopt},    // x * 4 is 2^32
      {64, 512, 5, 7, Pixel{69, 519}},        // cell-relative
      {64, 512, kMinusOne, 0, std::nullopt},  // a wrapped position never lands in the cell to the left
      {2000, 0, 48, 0, std::nullopt},         // past the right edge from a cell
      {0, 1590, 0, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    SentinelSheet sheet;
    sheet.canvas().at(c.origin_x, c.origin_y).put_pixel(c.x, c.y, kInk);
    // Comparing whole sets checks both halves at once: the wanted pixel was written, and nothing
    // else on the sheet was touched.
    const std::set<Pixel> expected = c.written ? std::set<Pixel>{*c.written} : std::set<Pixel>{};
    EXPECT_EQ(sheet.changed(), expected)
        << "origin (" << c.origin_x << ", " << c.origin_y << ") + (" << c.x << ", " << c.y << ")";
    if (c.written) {
      EXPECT_EQ(sheet.at(c.written->first, c.written->second), kInk);
    }
  }
}

// A canvas needs a buffer of exactly kSheetBytes, while sheet_pixel only needs the pixel asked for
// to lie in the bytes it gets. The short buffer lacks the last four bytes, so (2047, 1599) has no
// value. Pixel (2046, 1599) starts at 13,107,192 and ends exactly where the buffer does, and reads
// as 0 from the zeroed vector.
TEST(SheetCanvasTest, OnlyAWholeSheetMakesACanvas) {
  std::vector<std::uint8_t> short_buffer(kSheetBytes - 4);
  std::vector<std::uint8_t> long_buffer(kSheetBytes + 4);
  EXPECT_FALSE(SheetCanvas::over(short_buffer).has_value());
  EXPECT_FALSE(SheetCanvas::over(long_buffer).has_value());
  EXPECT_FALSE(sheet_pixel(short_buffer, 2047, 1599).has_value());
  EXPECT_EQ(sheet_pixel(short_buffer, 2046, 1599), Colour{0});
}

TEST(SheetCanvasTest, PixelBytesAreRedGreenBlueAlpha) {
  SentinelSheet sheet;
  // The four channels have different values, so two swapped bytes cannot go unnoticed. Red is the
  // lowest byte of a Colour and the first one in memory: 0xff1c2632 is stored as 32, 26, 1c, ff.
  sheet.canvas().put_pixel(3, 2, 0xff1c2632);
  const std::size_t offset = 2 * 8192 + 3 * 4;
  EXPECT_EQ(sheet.bytes()[offset + 0], 0x32);
  EXPECT_EQ(sheet.bytes()[offset + 1], 0x26);
  EXPECT_EQ(sheet.bytes()[offset + 2], 0x1c);
  EXPECT_EQ(sheet.bytes()[offset + 3], 0xff);
  EXPECT_EQ(grey(70), 0xff464646u);
  EXPECT_EQ(rgb(0x6e, 0x64, 0x50), 0xff50646eu);
}

TEST(SheetCanvasTest, FillRectCoversExactlyItsPixelsClippedToTheSheet) {
  struct Case {
    std::uint32_t x, y, w, h;
    std::size_t count;
    std::set<Pixel> probes;  // pixels that must be among the written ones
  };
  // The fourth case asks for 10 x 10 pixels at (2046, 1598), but only two columns and two rows
  // remain on the sheet, so four are written. In the last case the second column would wrap round
  // to 0; the expected count of 0 says that the rectangle must not reappear at the left edge.
  const Case cases[] = {
      {10, 20, 0, 5, 0, {}},
      {10, 20, 5, 0, 0, {}},
      {10, 20, 3, 2, 6, {{10, 20}, {12, 21}}},
      {2046, 1598, 10, 10, 4, {{2046, 1598}, {2047, 1599}}},
      {0, 5, 0xffffffff, 1, 2048, {{0, 5}, {2047, 5}}},  // no wrap onto row 6
      {kMinusOne, 0, 3, 1, 0, {}},                       // starts at a wrapped -1: all outside
  };
  for (const Case& c : cases) {
    SentinelSheet sheet;
    sheet.canvas().fill_rect(c.x, c.y, c.w, c.h, kInk);
    const auto changed = sheet.changed();
    EXPECT_EQ(changed.size(), c.count) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    for (const Pixel& p : c.probes) EXPECT_TRUE(changed.count(p)) << p.first << "," << p.second;
  }
}

// A pixel belongs to the border when it lies within t pixels of an edge of the requested
// rectangle, not of its visible part. The clipped 4 x 4 case shows the difference: (2047, 1599) is
// the sheet's last pixel but sits at (1, 1) in the rectangle, so with t = 1 it gets the fill.
TEST(SheetCanvasTest, BorderedRectPaintsBorderAndFillByPositionInTheRectangle) {
  constexpr Colour kBorder = 0xff0000ff;
  constexpr Colour kFill = 0xff00ff00;
  struct Case {
    std::uint32_t x, y, w, h, t;
    std::uint32_t px, py;  // sheet pixel
    Colour expected;
  };
  const Case cases[] = {
      // 4x4 with t = 2 is all border.
      {0, 0, 4, 4, 2, 0, 0, kBorder},
      {0, 0, 4, 4, 2, 1, 1, kBorder},
      {0, 0, 4, 4, 2, 2, 2, kBorder},
      {0, 0, 4, 4, 2, 3, 3, kBorder},
      // 5x5 with t = 2 has one fill pixel.
      {0, 0, 5, 5, 2, 2, 2, kFill},
      {0, 0, 5, 5, 2, 3, 2, kBorder},
      // 12x10 with t = 3 at (26, 47): fill spans columns 29-34 and rows 50-53.
      {26, 47, 12, 10, 3, 29, 50, kFill},
      {26, 47, 12, 10, 3, 34, 53, kFill},
      {26, 47, 12, 10, 3, 28, 50, kBorder},
      {26, 47, 12, 10, 3, 35, 50, kBorder},
      {26, 47, 12, 10, 3, 29, 54, kBorder},
      {26, 47, 12, 10, 3, 26, 47, kBorder},
      // Clipped at the sheet's corner, the border stays where the rectangle has it.
      {2046, 1598, 4, 4, 1, 2046, 1598, kBorder},
      {2046, 1598, 4, 4, 1, 2047, 1599, kFill},
  };
  for (const Case& c : cases) {
    SentinelSheet sheet;
    sheet.canvas().fill_bordered_rect(c.x, c.y, c.w, c.h, c.t, kBorder, kFill);
    EXPECT_EQ(sheet.at(c.px, c.py), c.expected)
        << c.w << "x" << c.h << " t " << c.t << " at (" << c.px << ", " << c.py << ")";
  }
}

TEST(SheetCanvasTest, BorderedRectWritesEveryPixelOnce) {
  SentinelSheet sheet;
  sheet.canvas().fill_bordered_rect(100, 200, 7, 9, 2, 0xff0000ff, 0xff00ff00);
  // Border and fill together must cover 7 x 9 = 63 pixels with no gap between them. Columns 99 and
  // 107 are the neighbours just outside, as the rectangle spans 100 to 106.
  EXPECT_EQ(sheet.changed().size(), 63u);
  EXPECT_EQ(sheet.at(99, 200), kSentinel);
  EXPECT_EQ(sheet.at(107, 208), kSentinel);
}

TEST(SheetCanvasTest, BoxListDrawsBorderedBoxesWithTheCommonBorder) {
  SentinelSheet sheet;
  // The first four numbers of an entry are position and size relative to the canvas origin, the
  // last three the fill's red, green and blue. The border is two pixels wide, so the 6 x 5 box
  // keeps 2 x 1 pixels of fill. From origin (640, 320) these are (662, 322) and (663, 322), with
  // 10, 20, 30 giving 0xff1e140a.
  const BoxEntry boxes[] = {
      {0, 0, 1, 10, 200, 10, 10},  // too narrow for a fill: a border column
      {10, 0, 0, 8, 1, 2, 3},      // empty
      {20, 0, 6, 5, 10, 20, 30},   // fill at columns 22-23 of row 2
  };
  sheet.canvas().at(640, 320).fill_box_list(boxes);
  for (std::uint32_t y = 320; y < 330; ++y) EXPECT_EQ(sheet.at(640, y), 0xff50555au) << y;
  EXPECT_EQ(sheet.at(641, 320), kSentinel);
  EXPECT_EQ(sheet.at(640, 330), kSentinel);
  EXPECT_EQ(sheet.at(650, 320), kSentinel);
  EXPECT_EQ(sheet.at(662, 322), 0xff1e140au);
  EXPECT_EQ(sheet.at(663, 322), 0xff1e140au);
  EXPECT_EQ(sheet.at(661, 322), 0xff50555au);
  EXPECT_EQ(sheet.at(662, 323), 0xff50555au);
  // The narrow box adds 1 x 10 pixels, the empty one none and the last one 6 x 5.
  EXPECT_EQ(sheet.changed().size(), 10u + 30u);
}

TEST(SheetCanvasTest, DiscPaintsPixelsWithinTheSquaredRadius) {
  struct Case {
    std::uint32_t cx, cy, r;
    std::set<Pixel> expected;
  };
  // A pixel is painted when dx * dx + dy * dy <= r * r. For r = 2 the limit is 4: offset (1, 1)
  // gives 2 and is in, (2, 1) gives 5 and is out, which leaves 13 pixels. Radius 0 still paints
  // the centre.
  const Case cases[] = {
      {50, 60, 0, {{50, 60}}},
      {50, 60, 1, {{50, 60}, {49, 60}, {51, 60}, {50, 59}, {50, 61}}},
      {50,
       60,
       2,
       {{48, 60},
        {49, 59},
        {49, 60},
        {49, 61},
        {50, 58},
        {50, 59},
        {50, 60},
        {50, 61},
        {50, 62},
        {51, 59},
        {51, 60},
        {51, 61},
        {52, 60}}},
      {0, 0, 1, {{0, 0}, {1, 0}, {0, 1}}},  // nothing at wrapped negative positions
      {2047, 1599, 1, {{2047, 1599}, {2046, 1599}, {2047, 1598}}},
  };
  for (const Case& c : cases) {
    SentinelSheet sheet;
    sheet.canvas().fill_disc(c.cx, c.cy, c.r, kInk);
    EXPECT_EQ(sheet.changed(), c.expected) << "(" << c.cx << ", " << c.cy << ") r " << c.r;
  }
}

TEST(SheetCanvasTest, DiscSpansTwoRPlusOneAcrossItsCentre) {
  SentinelSheet sheet;
  // The centre lands on (256 + 31, 512 + 30) = (287, 542). Row 542 is then painted from column 273
  // to 301, which is 29 = 2 x 14 + 1 pixels, and the pixels one step further out keep the
  // sentinel.
  sheet.canvas().at(256, 512).fill_disc(31, 30, 14, kInk);
  for (std::uint32_t x = 256 + 31 - 14; x <= 256 + 31 + 14; ++x) EXPECT_EQ(sheet.at(x, 542), kInk) << x;
  EXPECT_EQ(sheet.at(256 + 31 - 15, 542), kSentinel);
  EXPECT_EQ(sheet.at(256 + 31 + 15, 542), kSentinel);
  EXPECT_EQ(sheet.at(287, 512 + 30 - 14), kInk);
  EXPECT_EQ(sheet.at(287, 512 + 30 - 15), kSentinel);
}

TEST(SheetCanvasTest, ClearAlphaRectKeepsTheColourChannels) {
  SentinelSheet sheet;
  const SheetCanvas canvas = sheet.canvas();
  canvas.fill_rect(10, 10, 4, 4, 0xff50646e);
  // Clears the inner 2 x 2 of the 4 x 4 square, leaving a ring one pixel wide that must stay
  // opaque. Inside, 0xff50646e becomes 0x0050646e: the pixel turns transparent but still holds its
  // colour.
  canvas.clear_alpha_rect(11, 11, 2, 2);
  const auto& b = sheet.bytes();
  const std::size_t inside = 11 * 8192 + 12 * 4;
  EXPECT_EQ(b[inside + 0], 0x6e);
  EXPECT_EQ(b[inside + 1], 0x64);
  EXPECT_EQ(b[inside + 2], 0x50);
  EXPECT_EQ(b[inside + 3], 0x00);
  EXPECT_EQ(sheet.at(11, 11), 0x0050646eu);
  EXPECT_EQ(sheet.at(10, 11), 0xff50646eu);
  EXPECT_EQ(sheet.at(13, 13), 0xff50646eu);
  canvas.clear_alpha_rect(2047, 1599, 5, 5);  // clipped, no wrap
  EXPECT_EQ(sheet.at(2047, 1599), 0x00a5a5a5u);
  EXPECT_EQ(sheet.at(0, 0), kSentinel);
}

TEST(SheetCanvasTest, CopyRectCopiesEveryOffsetWhoseBothPixelsAreOnTheSheet) {
  struct Case {
    const char* name;
    std::uint32_t from_x, from_y, x, y, w, h;
  };
  // Clipping works per offset, so a pair is dropped if either end is off the sheet. With the
  // destination at (2045, 1597), only offsets 0 to 2 fit each way and 9 of the 35 pixels are
  // copied. The two overlapping cases move in opposite directions because a plain loop in one
  // fixed order can get one of them right and still spoil the other.
  const Case cases[] = {
      {"inside", 10, 20, 300, 40, 7, 5},
      {"empty", 10, 20, 300, 40, 0, 5},
      {"destination past the right and bottom edges", 10, 20, 2045, 1597, 7, 5},
      {"source past the right and bottom edges", 2045, 1597, 10, 20, 7, 5},
      {"destination at a wrapped -1", 10, 20, kMinusOne, 40, 7, 5},
      {"overlapping, moved down and right", 10, 20, 12, 22, 7, 5},
      {"overlapping, moved up and left", 12, 22, 10, 20, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pixel distinct, so a pixel taken from the wrong place shows.
    std::vector<std::uint8_t> bytes(kSheetBytes);
    // Each pixel stores its own number, lowest byte first; pixel 258 holds 02, 01, 00, 00. The
    // sheet has 3,276,800 pixels, so no number repeats.
    for (std::size_t i = 0; i < bytes.size(); i += kBytesPerPixel) {
      const auto n = static_cast<std::uint32_t>(i / kBytesPerPixel);
      for (std::size_t b = 0; b < kBytesPerPixel; ++b) bytes[i + b] = static_cast<std::uint8_t>(n >> (8 * b));
    }
    const std::vector<std::uint8_t> before = bytes;
    SheetCanvas::over(bytes)->at(0, 0).copy_rect(c.from_x, c.from_y, c.x, c.y, c.w, c.h);

    std::vector<std::uint8_t> expected = before;
    // The reference copy counts in 64 bits so that a wrapped -1 stays large: 0xffffffff + 1 is
    // 0x100000000 and fails the range test instead of becoming column 0. It reads from before, not
    // from expected, so an overlap has to behave as if the source had been saved first.
    for (std::uint64_t j = 0; j < c.h; ++j) {
      for (std::uint64_t i = 0; i < c.w; ++i) {
        const std::uint64_t sx = c.from_x + i, sy = c.from_y + j, dx = c.x + i, dy = c.y + j;
        if (sx >= kSheetWidth || sy >= kSheetHeight || dx >= kSheetWidth || dy >= kSheetHeight) continue;
        std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(sy * kSheetRowBytes + sx * kBytesPerPixel),
                    kBytesPerPixel,
                    expected.begin() + static_cast<std::ptrdiff_t>(dy * kSheetRowBytes + dx * kBytesPerPixel));
      }
    }
    // Reports one offset rather than printing two buffers of 13 million bytes. The buffers have
    // the same size, so reaching the end of one means that they are equal.
    const auto [got, want] = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
    EXPECT_TRUE(got == bytes.end()) << "first difference at byte " << (got - bytes.begin());
  }
}

TEST(SheetCanvasTest, CopyRectIsRelativeToTheOrigin) {
  SentinelSheet sheet;
  const SheetCanvas cell = sheet.canvas().at(100, 200);
  cell.put_pixel(1, 2, kInk);
  // Source and destination both count from the origin (100, 200), so the pixel at (101, 202) is
  // copied to (131, 202). Applying the origin to only one of them would read or write elsewhere.
  cell.copy_rect(1, 2, 31, 2, 1, 1);
  EXPECT_EQ(sheet.at(131, 202), kInk);
  EXPECT_EQ(sheet.changed(), (std::set<Pixel>{{101, 202}, {131, 202}}));
}

// The painted pictures depend on these exact values, so a changed hash would move the grain and
// the holes across the sheet. The inputs (1, 0) and (0, 1) give different results, which shows
// that x and y are mixed differently. The byte is the low end of the hash: 0x42a3fdcf gives 0xcf.
TEST(NoiseTest, HashFollowsTheMixingSteps) {
  struct Case {
    std::uint32_t x, y, seed, hash;
  };
  // Worked by hand from the four steps in wrapping 32-bit arithmetic.
  const Case cases[] = {
      {0, 0, 0, 0x00000000},
      {1, 0, 0, 0xa5650b5b},
      {0, 1, 0, 0x606d18a8},
      {5, 7, 3333, 0x42a3fdcf},
      {63, 63, 0xffffffff, 0xfb57ee7d},
      {12345, 678, 42, 0x1ab27bbe},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(noise_hash(c.x, c.y, c.seed), c.hash) << c.x << "," << c.y << "," << c.seed;
    EXPECT_EQ(noise_byte(c.x, c.y, c.seed), c.hash & 0xffu);
  }
  // Compiles only if noise_hash can be evaluated at compile time.
  static_assert(noise_hash(7, 9, 11) == noise_hash(7, 9, 11));
}

}  // namespace
}  // namespace ferrow::render::world_sheet
