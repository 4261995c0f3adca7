/*
 * Shared fixtures for tests that draw items: the real icon sheet, a recording canvas with its draw
 * context, and short builders for grid items and grids. A test builds a grid, draws it through
 * DrawBench's ctx and reads the recorded commands back from its canvas.
 */
#pragma once

#include <utility>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::ui::ui_test {

// The real item icon sheet, painted once per test process.
inline const render::icons::ItemIconSheet& icon_sheet() {
  static const render::icons::ItemIconSheet sheet = [] {
    auto built = render::icons::build_item_icon_sheet();
    // A failed build is reported as a test failure, yet callers still get a valid reference, to an
    // empty sheet.
    EXPECT_TRUE(built.ok());
    return built.ok() ? std::move(built).value() : render::icons::ItemIconSheet{};
  }();
  return sheet;
}

// A recording canvas of 1280 x 720 with a draw context over it.
struct DrawBench {
  gfx::RecordingCanvas canvas{{1280.0f, 720.0f}};
  RenderState render;
  // Must stay declared after canvas and render, since members are initialised in declaration order
  // and this one is made from both.
  DrawContext ctx = draw_context_from(canvas, render, 0.0f);

  explicit DrawBench(bool with_sheet = true) {
    if (with_sheet) ctx.icon_sheet = &icon_sheet();
  }
};

inline GridItem grid_item(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count = 1,
                          std::uint8_t rotation = 0, std::optional<ItemGrade> grade = std::nullopt) {
  GridItem item;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.count = count;
  item.rotation = rotation;
  item.grade = grade;
  return item;
}

// Nothing checks that the items lie inside the grid or keep clear of each other; that is up to the
// caller.
inline InventoryGrid grid_of(std::uint8_t width, std::uint8_t height, std::vector<GridItem> items) {
  InventoryGrid grid;
  grid.width = width;
  grid.height = height;
  grid.items = std::move(items);
  return grid;
}

// The default tolerance is about half of one 8-bit step (1/255 is near 0.0039), so 0.235 matches
// 60/255 but not 61/255.
inline bool same_colour(gfx::Color a, gfx::Color b, float tolerance = 0.002f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace ferrow::ui::ui_test
