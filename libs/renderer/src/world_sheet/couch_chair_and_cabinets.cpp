// The couch, the chair, the bookshelf and the wardrobe: bordered boxes and
// plain rectangles; the bookshelf's books come from a table of shelves.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kUpholsteryBorder = 2;
constexpr Colour kCouchSeam = 0xff28375a;
constexpr Colour kCouchFoot = 0xff5f6464;
constexpr std::array kCouch = {
    box(0, 0, 128, 14, kUpholsteryBorder, kCouchSeam, 0xff5064a0),  // back board
    box(0, 0, 14, 54, kUpholsteryBorder, kCouchSeam, 0xff556eaa),   // end posts
    box(114, 0, 14, 54, kUpholsteryBorder, kCouchSeam, 0xff556eaa),
    box(14, 14, 50, 40, kUpholsteryBorder, kCouchSeam, 0xff647db9),  // seat panels, meeting in a dark seam
    box(64, 14, 50, 40, kUpholsteryBorder, kCouchSeam, 0xff647db9),
    rect(4, 56, 8, 8, kCouchFoot),
    rect(116, 56, 8, 8, kCouchFoot),
};

constexpr Colour kChairBorder = 0xff324150;
constexpr Colour kChairLeg = 0xff55646e;
constexpr std::array kChair = {
    box(12, 0, 36, 12, kUpholsteryBorder, kChairBorder, 0xff82a0be),   // back
    box(14, 16, 32, 30, kUpholsteryBorder, kChairBorder, 0xff8cafc8),  // seat
    rect(14, 48, 6, 10, kChairLeg),
    rect(40, 48, 6, 10, kChairLeg),
};

// Bookshelf: two sides, five boards and seven books on each of four shelves.
constexpr std::array kBookshelfSides = {
    rect(0, 0, 3, 128, 0xff5a6973),
    rect(61, 0, 3, 128, 0xff5a6973),
};
constexpr Colour kBookshelfBoard = 0xff5f6e78;
constexpr std::array<std::uint32_t, 5> kBoardRows = {0, 32, 64, 96, 126};

struct Shelf {
  std::uint32_t row;
  Colour book;
};
constexpr std::array<Shelf, 4> kShelves = {{
    {4, 0xff5050a0},
    {36, 0xffa07850},
    {68, 0xff50a078},
    {100, 0xff8c648c},
}};
constexpr std::uint32_t kBooksPerShelf = 7;
constexpr std::uint32_t kFirstBook = 6;
constexpr std::uint32_t kBookPitch = 8;
constexpr std::uint32_t kBookWidth = 6;
constexpr std::uint32_t kBookHeight = 26;
constexpr std::uint32_t kBookAboveShelf = 2;
constexpr std::uint32_t kBookOutline = 1;

// A book's outline: each channel of its colour halved.
constexpr Colour book_outline(Colour book) {
  return kOpaque | ((book >> 1) & 0x007f7f7fu);
}

constexpr std::array kWardrobe = {
    box(0, 0, 64, 128, 3, 0xff283746, 0xff789bb9),
    rect(30, 4, 3, 120, 0xff415a6e),  // centre split
    rect(20, 56, 4, 16, 0xff6e8796),  // handles
    rect(40, 56, 4, 16, 0xff6e8796),
};

}  // namespace

void paint_couch(SheetCanvas cell) {
  paint_shapes(cell, kCouch);
}

void paint_chair(SheetCanvas cell) {
  paint_shapes(cell, kChair);
}

void paint_bookshelf(SheetCanvas cell) {
  paint_shapes(cell, kBookshelfSides);
  for (const std::uint32_t y : kBoardRows) cell.fill_rect(0, y, 64, 2, kBookshelfBoard);
  for (const Shelf& shelf : kShelves) {
    for (std::uint32_t k = 0; k < kBooksPerShelf; ++k) {
      cell.fill_bordered_rect(kFirstBook + kBookPitch * k, shelf.row + kBookAboveShelf, kBookWidth, kBookHeight,
                              kBookOutline, book_outline(shelf.book), shelf.book);
    }
  }
}

void paint_wardrobe(SheetCanvas cell) {
  paint_shapes(cell, kWardrobe);
}

}  // namespace ferrow::render::world_sheet
