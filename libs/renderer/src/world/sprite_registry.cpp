/*
 * Maps sprite ids to cells on the sheets, each with a tint and an optional minimap colour, and
 * keeps a separate table for animations. The layout lives in constant tables of runs, single cells
 * and strips, with doors and character blocks described by a few constants. build_sprite_registry
 * expands these into entries through put and put_animated and returns the filled registry by
 * value. Readers then use get or get_animated and must expect null, because the id ranges have
 * gaps and static and animated ids do not overlap.
 */
#include "ferrow/renderer/world/sprite_registry.hpp"

#include <algorithm>
#include <span>
#include <utility>

namespace ferrow::render {
namespace {

using gfx::Color;

// Side in pixels of an ordinary cell, and also the step from one cell to the next.
constexpr std::uint32_t kCell = 64;
// Cells on the particle sheet are smaller; runs there must name this size, or both their step and
// their extent would be wrong.
constexpr std::uint32_t kParticleCell = 16;

constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return Color::from_rgba8(r, g, b, a);
}
constexpr Color grey(std::uint8_t n) { return rgb(n, n, n); }
constexpr Color kBlack = rgb(0, 0, 0);

// A run of ids on one row: the k-th id lies at x0 + step * k.
struct Run {
  // The run covers first up to first + count - 1; a range that overlaps another table would let
  // the entry put last win.
  SpriteId first;
  std::uint32_t count;
  SheetSlot sheet;
  std::uint32_t x0;
  std::uint32_t y;
  Color tint;
  // Empty means the sprite has no minimap colour, and draw_kind_swatch then draws nothing for it.
  std::optional<Color> minimap;
  // Serves as width, height and step at once, so the cells of a run are square and touch each
  // other.
  std::uint32_t size = kCell;
};

// A cell with its own position and colours.
struct Single {
  // Always a square of kCell; there is no size field, so a cell of another size has to go in as a
  // run of one.
  SpriteId id;
  SheetSlot sheet;
  std::uint32_t x;
  std::uint32_t y;
  Color tint;
  std::optional<Color> minimap;
};

constexpr std::optional<Color> kNone = std::nullopt;
constexpr SheetSlot W = SheetSlot::Walls;
constexpr SheetSlot F = SheetSlot::Floors;
constexpr SheetSlot O = SheetSlot::Overlays;
constexpr SheetSlot C = SheetSlot::Characters;
constexpr SheetSlot P = SheetSlot::Props;

// Example: the first row starts at id 37 and x 0, so id 40 is k = 3 and lies at x = 192. On the
// particle sheet the step is 16: ids 278 to 287 fill x 0 to 159, and id 350 takes the next cell at
// x = 160 in a run of its own, since its id does not follow on.
const Run kRuns[] = {
    {37, 16, W, 0, 0, grey(180), grey(65)},
    {53, 16, W, 0, 64, grey(100), grey(70)},
    {82, 16, W, 0, 128, rgb(160, 170, 180), rgb(50, 55, 65)},
    {100, 4, O, 0, 0, rgb(60, 60, 70), kNone},
    {104, 4, O, 256, 0, rgb(30, 30, 40), kNone},
    {108, 4, O, 512, 0, rgb(20, 20, 30), kNone},
    {112, 4, O, 768, 0, rgb(240, 240, 220), kNone},
    {116, 4, O, 0, 64, rgb(240, 240, 220), kNone},
    {120, 4, O, 256, 64, rgb(30, 30, 40), kNone},
    {192, 16, W, 0, 192, rgb(155, 135, 110), rgb(75, 65, 55)},
    {208, 16, W, 0, 256, grey(90), grey(60)},
    {227, 4, P, 0, 64, gfx::kWhite, kNone},
    {232, 3, O, 512, 64, rgb(40, 35, 30), kNone},
    {266, 1, C, 0, 1280, kBlack, kNone},
    {273, 3, C, 0, 1152, gfx::kWhite, kNone},
    {277, 1, P, 256, 64, rgb(210, 140, 50), kNone},
    {278, 10, SheetSlot::Particles, 0, 0, gfx::kWhite, kNone, kParticleCell},
    {302, 16, W, 0, 320, rgb(139, 90, 43), rgb(70, 45, 22)},
    {318, 16, W, 0, 384, grey(128), grey(64)},
    {334, 16, W, 0, 448, rgb(140, 150, 165), rgb(50, 55, 65)},
    {350, 1, SheetSlot::Particles, 160, 0, gfx::kWhite, kNone, kParticleCell},
    {351, 4, C, 192, 1152, gfx::kWhite, kNone},
    {355, 2, C, 64, 1280, gfx::kWhite, kNone},
    {400, 16, F, 0, 256, grey(153), grey(60)},
    {416, 16, F, 0, 320, rgb(180, 130, 70), rgb(90, 65, 35)},
    {432, 16, F, 0, 384, rgb(160, 155, 150), rgb(80, 78, 75)},
    {448, 16, F, 0, 448, rgb(100, 110, 125), rgb(45, 50, 60)},
    {464, 16, F, 0, 512, rgb(55, 60, 68), rgb(45, 50, 55)},
    {480, 16, F, 0, 576, rgb(100, 200, 255), rgb(40, 45, 50)},
    {496, 16, F, 0, 640, rgb(155, 155, 160), rgb(65, 65, 70)},
    {519, 16, F, 0, 704, rgb(120, 130, 140), rgb(25, 28, 32)},
    {552, 16, F, 0, 832, rgb(170, 155, 130), rgb(100, 90, 75)},
    {568, 16, P, 0, 128, rgb(130, 160, 100), rgb(80, 100, 60)},
    {608, 3, O, 0, 128, rgb(50, 45, 30, 180), kNone},
    {615, 16, W, 0, 576, rgb(140, 155, 170), rgb(40, 45, 50)},
    {631, 16, W, 0, 640, rgb(180, 170, 120), rgb(90, 85, 60)},
    {647, 16, W, 0, 704, rgb(140, 100, 70), rgb(70, 50, 35)},
    {700, 7, SheetSlot::Markers, 0, 0, gfx::kWhite, kNone},
    {707, 1, C, 0, 1792, gfx::kWhite, kNone},
    {708, 3, C, 0, 1984, gfx::kWhite, kNone},
};

// Door frames: four rows (door types) of six cells (states) on the prop sheet.
constexpr SpriteId kFirstDoor = 584;
// Rows times columns gives 24 ids, 584 to 607. The overlay run at 608 follows directly, so another
// row or column here would collide with it.
constexpr std::uint32_t kDoorRows = 4;
constexpr std::uint32_t kDoorColumns = 6;
// The doors start below the prop run at y = 128, which is one cell high.
constexpr std::uint32_t kDoorTop = 192;

// Character blocks (three cell rows each) whose first cells have ids 267-272.
constexpr SpriteId kFirstCharacterBlock = 267;
// Six blocks of 192 pixels end at y = 1152, just where the character run starting at id 273
// begins.
constexpr std::uint32_t kCharacterBlocks = 6;
constexpr std::uint32_t kCharacterBlockHeight = 3 * kCell;

// These ids follow no single step between id and position, so each row spells out its own x and y.
// Two ids may share a picture: 224 and 711 both use the prop cell at (128, 0) and differ only in
// their colours.
const Single kSingles[] = {
    // Grey floor variants.
    {0, F, 0, 0, grey(153), grey(60)},
    {1, F, 64, 0, grey(140), grey(62)},
    {2, F, 128, 0, grey(160), grey(58)},
    {3, F, 192, 0, grey(145), grey(61)},
    {4, F, 256, 0, grey(155), grey(59)},
    {5, F, 320, 0, grey(148), grey(60)},
    {6, F, 384, 0, grey(158), grey(58)},
    {7, F, 448, 0, grey(150), grey(61)},
    {8, F, 512, 0, rgb(115, 125, 80), rgb(80, 90, 55)},
    {9, F, 576, 0, rgb(120, 130, 85), rgb(85, 95, 60)},
    {10, F, 640, 0, rgb(110, 122, 78), rgb(78, 88, 54)},
    {11, F, 704, 0, rgb(105, 118, 75), rgb(75, 85, 52)},
    {12, F, 768, 0, rgb(139, 115, 85), rgb(90, 75, 60)},
    {13, F, 832, 0, rgb(135, 110, 80), rgb(92, 77, 62)},
    {14, F, 896, 0, rgb(142, 118, 88), rgb(88, 73, 58)},
    {15, F, 0, 64, rgb(80, 100, 70), rgb(60, 80, 50)},
    {16, F, 64, 64, rgb(75, 95, 65), rgb(60, 80, 50)},
    {17, F, 704, 64, rgb(70, 130, 180), rgb(40, 70, 110)},
    {69, F, 960, 0, rgb(55, 60, 68), rgb(45, 50, 55)},
    {78, F, 960, 64, rgb(100, 200, 255), rgb(40, 45, 50)},
    {163, F, 896, 64, rgb(120, 180, 200), rgb(80, 140, 160)},
    {237, F, 256, 64, Color{0.431f, 0.392f, 0.294f, 1.0f}, Color{0.275f, 0.255f, 0.196f, 1.0f}},
    {238, F, 320, 64, Color{0.373f, 0.373f, 0.314f, 1.0f}, Color{0.255f, 0.255f, 0.216f, 1.0f}},
    {239, F, 384, 64, Color{0.353f, 0.392f, 0.294f, 1.0f}, Color{0.235f, 0.275f, 0.196f, 1.0f}},
    {240, F, 768, 64, rgb(50, 65, 45), rgb(35, 50, 30)},
    {241, F, 448, 64, rgb(130, 125, 80), rgb(85, 85, 60)},
    {242, F, 512, 64, rgb(115, 120, 85), rgb(80, 85, 62)},
    {243, F, 576, 64, rgb(120, 115, 75), rgb(82, 80, 55)},
    {244, F, 640, 64, rgb(125, 115, 85), rgb(88, 82, 60)},
    {254, F, 0, 128, rgb(180, 130, 70), rgb(90, 65, 35)},
    {255, F, 64, 128, rgb(175, 125, 65), rgb(88, 63, 33)},
    {256, F, 128, 128, rgb(185, 135, 75), rgb(92, 67, 37)},
    {257, F, 192, 128, rgb(178, 128, 68), rgb(89, 64, 34)},
    {258, F, 256, 128, rgb(160, 155, 150), rgb(80, 78, 75)},
    {259, F, 320, 128, rgb(155, 150, 145), rgb(78, 76, 73)},
    {260, F, 384, 128, rgb(165, 160, 155), rgb(82, 80, 77)},
    {261, F, 448, 128, rgb(158, 153, 148), rgb(79, 77, 74)},
    {262, F, 512, 128, rgb(100, 110, 125), rgb(45, 50, 60)},
    {263, F, 576, 128, rgb(95, 105, 120), rgb(43, 48, 58)},
    {264, F, 640, 128, rgb(105, 115, 130), rgb(47, 52, 62)},
    {265, F, 704, 128, rgb(98, 108, 123), rgb(44, 49, 59)},
    {288, F, 0, 192, rgb(70, 70, 72), rgb(40, 40, 42)},
    {289, F, 64, 192, rgb(68, 68, 70), rgb(42, 42, 44)},
    {290, F, 128, 192, rgb(72, 72, 74), rgb(38, 38, 40)},
    {291, F, 192, 192, rgb(66, 66, 68), rgb(41, 41, 43)},
    {292, F, 256, 192, rgb(60, 68, 52), rgb(50, 50, 48)},
    {293, F, 320, 192, rgb(55, 65, 48), rgb(48, 48, 46)},
    {294, F, 384, 192, rgb(58, 70, 50), rgb(45, 55, 35)},
    {295, F, 448, 192, rgb(120, 130, 140), rgb(25, 28, 32)},
    {296, F, 512, 192, rgb(115, 125, 135), rgb(27, 30, 34)},
    {297, F, 576, 192, rgb(125, 135, 145), rgb(23, 26, 30)},
    {298, F, 640, 192, rgb(118, 128, 138), rgb(26, 29, 33)},
    {299, F, 128, 64, rgb(70, 105, 60), rgb(55, 75, 45)},
    {300, F, 192, 64, rgb(85, 90, 75), rgb(65, 75, 55)},
    {301, F, 832, 64, rgb(45, 70, 40), rgb(30, 45, 28)},
    {611, F, 768, 128, rgb(194, 178, 128), rgb(160, 145, 100)},
    {612, F, 832, 128, rgb(200, 183, 132), rgb(165, 150, 105)},
    {613, F, 896, 128, rgb(188, 172, 122), rgb(155, 140, 95)},
    {614, F, 960, 128, rgb(196, 180, 130), rgb(162, 148, 102)},
    {663, F, 704, 192, rgb(170, 150, 120), rgb(110, 95, 75)},
    {664, F, 768, 192, rgb(165, 145, 115), rgb(105, 90, 70)},
    {665, F, 832, 192, rgb(175, 155, 125), rgb(115, 100, 80)},
    {666, F, 896, 192, rgb(168, 148, 118), rgb(108, 93, 73)},
    {667, F, 960, 192, rgb(180, 178, 172), rgb(140, 138, 132)},
    // The row rule would put 668 and 669 past the right edge of the floor sheet; they
    // live on the free row below the transition sets instead.
    {668, F, 0, 768, rgb(175, 173, 167), rgb(135, 133, 127)},
    {669, F, 64, 768, rgb(168, 166, 160), rgb(128, 126, 120)},
    // Single wall cells.
    {225, W, 64, 512, rgb(20, 15, 30), rgb(8, 5, 15)},
    {226, W, 0, 512, rgb(130, 120, 105), rgb(85, 75, 65)},
    // Paving of covered cells.
    {231, O, 704, 64, rgb(70, 65, 60), rgb(55, 50, 45)},
    {235, O, 768, 64, rgb(70, 65, 60), rgb(55, 50, 45)},
    {236, O, 832, 64, rgb(70, 65, 60), rgb(55, 50, 45)},
    // Props and floor objects.
    {18, P, 0, 0, rgb(255, 215, 0), grey(60)},
    {19, P, 64, 0, rgb(255, 140, 0), grey(60)},
    {77, P, 192, 0, rgb(200, 220, 255), rgb(5, 10, 30)},
    {79, P, 320, 64, rgb(100, 150, 180), rgb(40, 60, 80)},
    {80, P, 384, 64, rgb(200, 120, 40), rgb(80, 50, 20)},
    {81, P, 448, 64, rgb(60, 180, 80), rgb(20, 70, 30)},
    {176, P, 448, 0, rgb(105, 90, 75), rgb(70, 60, 50)},
    {177, P, 512, 0, rgb(110, 95, 80), rgb(75, 65, 55)},
    {178, P, 576, 0, rgb(100, 85, 70), rgb(65, 55, 45)},
    {224, P, 128, 0, rgb(180, 200, 220), rgb(90, 100, 110)},
    {711, P, 128, 0, rgb(160, 230, 240), rgb(40, 80, 100)},
};

// An animation: `frames` cells of w x h stepping right from (x, y) on the painted sheet.
struct Strip {
  // Looked up through get_animated only. The strip ids appear in none of the static tables, so get
  // returns null for them.
  SpriteId id;
  // The last frame starts at x + w * (frames - 1). For id 517 that is 512 + 128 * 5 = 1152.
  std::uint32_t frames;
  std::uint32_t w;
  std::uint32_t h;
  std::uint32_t x;
  std::uint32_t y;
  // One value for the whole strip; single frames cannot have a time of their own.
  std::uint32_t frame_ms;
};

// Strips on one row must not run into each other: id 512 takes four cells of 64 from x = 0 and
// ends at 256, where id 513 starts.
constexpr Strip kStrips[] = {
    {512, 4, 64, 64, 0, 512, 500},      {513, 4, 64, 64, 256, 512, 250},  {514, 4, 64, 64, 512, 512, 300},
    {515, 4, 64, 128, 0, 576, 300},     {516, 4, 64, 128, 256, 576, 500}, {517, 6, 128, 128, 512, 576, 400},
    {518, 4, 320, 320, 0, 768, 400},    {535, 4, 128, 128, 1408, 768, 300},
};

}  // namespace

// Null stands for both an id past the limit and an id without an entry. The limit is tested first,
// so the index is in range when static_ is read. The pointer leads into the registry's own storage
// and must not outlive it.
const SpriteEntry* SpriteRegistry::get(SpriteId id) const {
  if (id >= kSpriteIdLimit || !static_[id]) return nullptr;
  return &*static_[id];
}

// Follows the same rules as get, but on the animation table; an id found here says nothing about
// the static one.
const AnimatedSprite* SpriteRegistry::get_animated(SpriteId id) const {
  if (id >= kSpriteIdLimit || !animated_[id]) return nullptr;
  return &*animated_[id];
}

// Counts filled slots by walking the whole table, so the cost depends on the table's size and not
// on how many sprites are present.
std::size_t SpriteRegistry::static_count() const {
  return static_cast<std::size_t>(std::ranges::count_if(static_, [](const auto& e) { return e.has_value(); }));
}

std::size_t SpriteRegistry::animated_count() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(animated_, [](const auto& e) { return e.has_value(); }));
}

// An id past the limit is dropped without a sign to the caller. A second put for the same id
// replaces the first.
void SpriteRegistry::put(SpriteId id, const SpriteEntry& entry) {
  if (id < kSpriteIdLimit) static_[id] = entry;
}

// Takes the sprite by value so that the caller can move its frame list in without copying it.
void SpriteRegistry::put_animated(SpriteId id, AnimatedSprite sprite) {
  if (id < kSpriteIdLimit) animated_[id] = std::move(sprite);
}

// Expands the tables in a fixed order: runs, single cells, doors, character blocks, strips. Their
// ids are disjoint as they stand, so the order has no effect now; if an id were listed twice among
// the static ones, the later step would win.
SpriteRegistry build_sprite_registry() {
  SpriteRegistry registry;
  for (const Run& run : kRuns) {
    for (std::uint32_t k = 0; k < run.count; ++k) {
      // Only x moves along a run; y is the same for each of its cells.
      registry.put(run.first + k,
                   SpriteEntry{run.minimap, run.x0 + run.size * k, run.y, run.size, run.size, run.tint, run.sheet});
    }
  }
  for (const Single& cell : kSingles) {
    registry.put(cell.id, SpriteEntry{cell.minimap, cell.x, cell.y, kCell, kCell, cell.tint, cell.sheet});
  }
  for (std::uint32_t row = 0; row < kDoorRows; ++row) {
    for (std::uint32_t column = 0; column < kDoorColumns; ++column) {
      // Ids count along a row first. Row 2, column 3 becomes id 584 + 12 + 3 = 599 at x = 192, y =
      // 192 + 128 = 320.
      registry.put(kFirstDoor + kDoorColumns * row + column,
                   SpriteEntry{kNone, kCell * column, kDoorTop + kCell * row, kCell, kCell, gfx::kWhite, P});
    }
  }
  for (std::uint32_t block = 0; block < kCharacterBlocks; ++block) {
    // The entry covers just the top left cell of the block, not its full three rows. Id 269 is
    // block 2 and so lies at y = 384.
    registry.put(kFirstCharacterBlock + block,
                 SpriteEntry{kNone, 0, kCharacterBlockHeight * block, kCell, kCell, gfx::kWhite, C});
  }
  for (const Strip& strip : kStrips) {
    // A fresh object for each strip, as the one before it has been moved into the registry.
    AnimatedSprite sprite;
    sprite.frame_ms = strip.frame_ms;
    sprite.frames.reserve(strip.frames);
    for (std::uint32_t k = 0; k < strip.frames; ++k) {
      // Frames may be larger than kCell and not square, so the step is the strip's own width. They
      // carry no minimap colour and a white tint.
      sprite.frames.push_back(
          SpriteEntry{kNone, strip.x + strip.w * k, strip.y, strip.w, strip.h, gfx::kWhite, SheetSlot::Painted});
    }
    registry.put_animated(strip.id, std::move(sprite));
  }
  return registry;
}

}  // namespace ferrow::render
