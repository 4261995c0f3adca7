/*
 * Pins down where the shelf packer puts cells on a sheet 2048 pixels wide: left to right along a
 * shelf, then on a new shelf below, with the sheet growing when the height runs out. The placement
 * and growth tests pass ordered lists to run_requests, because each result depends on the requests
 * before it. The last two tests cover refusals and the height limit.
 */
#include "ferrow/renderer/icons/shelf_packer.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::render::icons {
namespace {

// height_after is the height of the whole sheet after the request, not that of the shelf.
struct Request {
  std::uint32_t w, h;
  CellOrigin expected;
  std::uint32_t height_after;
};

void run_requests(ShelfPacker& packer, const std::vector<Request>& requests) {
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i));
    const auto origin = packer.allocate(requests[i].w, requests[i].h);
    // A failure leaves only this helper, so the remaining requests are skipped but the calling
    // test goes on.
    ASSERT_TRUE(origin.ok()) << origin.error().message();
    EXPECT_EQ(*origin, requests[i].expected);
    EXPECT_EQ(packer.height(), requests[i].height_after);
    EXPECT_EQ(packer.canvas_bytes(), std::size_t{2048} * packer.height() * 4);
  }
}

TEST(ShelfPacker, ThirtyTwoSmallCellsFillARowAndTheThirtyThirdOpensAShelf) {
  ShelfPacker packer;
  std::vector<Request> requests;
  // The last of these starts at column 64 * 31 = 1984 and ends at 2048, which fills the row
  // exactly.
  for (std::uint32_t i = 0; i < 32; ++i) requests.push_back({64, 64, {64 * i, 0}, 512});
  requests.push_back({64, 64, {0, 64}, 512});
  run_requests(packer, requests);
}

TEST(ShelfPacker, ShelvesTakeTheHeightOfTheirTallestCell) {
  ShelfPacker packer;
  // The second cell raises the shelf to 192 rows. The fourth would end at column 192 + 1920 =
  // 2112, so it opens a shelf at row 192.
  run_requests(packer, {
                           {64, 64, {0, 0}, 512},
                           {64, 192, {64, 0}, 512},
                           {64, 64, {128, 0}, 512},
                           {1920, 64, {0, 192}, 512},  // does not fit beside them: next shelf
                       });
}

TEST(ShelfPacker, ACellEndingExactlyAtTheRightEdgeStaysOnTheShelf) {
  ShelfPacker packer;
  run_requests(packer, {
                           {1984, 128, {0, 0}, 512},
                           {64, 64, {1984, 0}, 512},  // ends at column 2048
                           {64, 64, {0, 128}, 512},
                       });
}

TEST(ShelfPacker, GrowsByDoublingOrToTheNextPowerOfTwo) {
  // The height needed is the top of the shelf plus the cell, as in 448 + 192 = 640. For 1500 one
  // doubling to 1024 is too little, so the result is 2048.
  const struct {
    std::string name;
    std::vector<Request> requests;
  } cases[] = {
      {"640 on 512 rows doubles to 1024", {{2048, 448, {0, 0}, 512}, {64, 192, {0, 448}, 1024}}},
      {"1152 on 1024 rows doubles to 2048",
       {{2048, 448, {0, 0}, 512}, {2048, 576, {0, 448}, 1024}, {64, 128, {0, 1024}, 2048}}},
      {"a need of 700 on 512 rows gives 1024", {{64, 700, {0, 0}, 1024}}},
      {"a need of 1500 on 512 rows gives 2048, the power of two", {{64, 1500, {0, 0}, 2048}}},
      {"a need of exactly 512 does not grow", {{64, 512, {0, 0}, 512}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfPacker packer;
    run_requests(packer, c.requests);
  }
}

TEST(ShelfPacker, RefusesCellsThatCannotFitAndChangesNothing) {
  // With the cursor at 64, adding a width of 0xffffffff in 32 bits would wrap to 63 and seem to
  // fit.
  const struct {
    std::uint32_t w, h;
    std::string message;
  } cases[] = {
      {2049, 64, "Allocation width 2049 exceeds sheet width 2048"},
      {0xffffffff, 64, "Allocation width 4294967295 exceeds sheet width 2048"},
      {64, 16385, "Allocation height 16385 exceeds sheet height limit 16384"},
      {64, 0xffffffff, "Allocation height 4294967295 exceeds sheet height limit 16384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ShelfPacker packer;
    // Moves the packer off its starting state, so a reset would show as well as an advance.
    ASSERT_TRUE(packer.allocate(64, 64).ok());
    const auto refused = packer.allocate(c.w, c.h);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), c.message);
    EXPECT_EQ(packer.height(), 512u);
    EXPECT_EQ(packer.canvas_bytes(), std::size_t{2048} * 512 * 4);
    EXPECT_EQ(packer.cursor_x(), 64u);
    EXPECT_EQ(packer.shelf_y(), 0u);
    EXPECT_EQ(packer.shelf_height(), 64u);
  }
}

TEST(ShelfPacker, GrowsUpToTheLimitAndNoFurther) {
  ShelfPacker packer;
  // This cell takes the whole sheet, so even one more row would need a height of 16385.
  ASSERT_TRUE(packer.allocate(2048, 16384).ok());
  EXPECT_EQ(packer.height(), ShelfPacker::kMaxHeight);
  EXPECT_FALSE(packer.allocate(64, 1).ok());
}

}  // namespace
}  // namespace ferrow::render::icons
