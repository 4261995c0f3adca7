/*
 * Shared helpers for tests that draw the HUD into a recording canvas and then read the recorded
 * commands back. A test builds a player, wraps it in a snapshot, draws with a UiRenderer of the
 * screen size, and looks up texts by their string or filled rectangles by their corner. The
 * helpers keep no state of their own.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/hud/hud.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game::hud_test {

using Canvas = gfx::RecordingCanvas;

inline constexpr float kWidth = 1280.0f;
inline constexpr float kHeight = 720.0f;

// The tolerance itself still counts as near. A NaN on either side gives false, because comparisons
// with NaN are false.
inline bool near(float a, float b, float tolerance = 1e-4f) {
  return std::abs(a - b) <= tolerance;
}

// Returns an AssertionResult instead of a bool, so that a failing EXPECT_TRUE prints both colours.
inline ::testing::AssertionResult color_near(gfx::Color actual, gfx::Color expected,
                                             float tolerance = 1e-4f) {
  if (near(actual.r, expected.r, tolerance) && near(actual.g, expected.g, tolerance) &&
      near(actual.b, expected.b, tolerance) && near(actual.a, expected.a, tolerance)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ", " << actual.a << "), expected (" << expected.r << ", "
                                       << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

// A UiRenderer for a 1280 x 720 screen.
inline ui::UiRenderer screen_ui(float width = kWidth, float height = kHeight) {
  ui::UiRenderer ui;
  ui.screen_width = width;
  ui.screen_height = height;
  return ui;
}

// The texts drawn with exactly this string, in call order (a shadowed text gives two).
inline std::vector<Canvas::Text> texts(const Canvas& canvas, std::string_view text) {
  std::vector<Canvas::Text> found;
  for (const auto& t : canvas.all<Canvas::Text>()) {
    if (t.text == text) found.push_back(t);
  }
  return found;
}

// The last text drawn with this string: the text itself, drawn after its shadow.
inline std::optional<Canvas::Text> text(const Canvas& canvas, std::string_view text) {
  auto found = texts(canvas, text);
  // Absence is an ordinary answer here, which tests use to check that a text is not drawn; back()
  // on an empty vector would be undefined.
  if (found.empty()) return std::nullopt;
  return found.back();
}

// The filled rectangles whose top-left corner is (x, y).
inline std::vector<Canvas::FillRect> fills_at(const Canvas& canvas, float x, float y) {
  std::vector<Canvas::FillRect> found;
  for (const auto& r : canvas.all<Canvas::FillRect>()) {
    // Size is not compared, so a bar's background and its fill, which start at the same corner,
    // both come back, background first.
    if (near(r.rect.x, x) && near(r.rect.y, y)) found.push_back(r);
  }
  return found;
}

// Expected positions are built from the UI font's own measurements, so a change of font moves
// expectation and drawing together.
inline float width_of(std::string_view text, std::uint16_t size) {
  return gfx::measure_text(text, gfx::Font::ui(), size).width;
}

inline proto::WorldSnapshot snapshot_of(const proto::PlayerSnapshot& player) {
  proto::WorldSnapshot snapshot;
  snapshot.local_player = player;
  return snapshot;
}

// A player at full health with nothing worn or held.
inline proto::PlayerSnapshot plain_player() {
  proto::PlayerSnapshot player;
  player.health = 100;
  player.max_health = 100;
  player.stamina = 100.0f;
  player.max_carry_weight = 40.0f;
  return player;
}

// Replaces the whole equipment table: whatever the player wore before is gone, and the armour is
// the one entry left.
inline void wear_armor(proto::PlayerSnapshot& player, ItemKindTag armor) {
  EquipmentTable table;
  ArmorSlotData slot;
  slot.item_kind = armor;
  table.emplace(EquipmentSlot::armor(), slot);
  player.equipment = proto::SharedEquipment(std::move(table));
}

}  // namespace ferrow::game::hud_test
