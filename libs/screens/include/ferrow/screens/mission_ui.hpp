#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/proto/missions.hpp"

// One titled section of mission rewards: a row of tiles with names under
// them and a tooltip for the tile under the pointer. Nothing is kept between
// frames.
namespace ferrow::screens {

inline constexpr float kRewardTileSize = 40.0f;
// A tile's name has at least this width under it; the next tile starts past
// the name, so names never meet. The tiles of a row share the section's width,
// up to kRewardMaxPitch each, so a name uses the room the row leaves.
inline constexpr float kRewardNameWidth = 80.0f;
inline constexpr float kRewardTilePitch = 84.0f;
inline constexpr float kRewardMaxPitch = 240.0f;
// Between a name and the next tile.
inline constexpr float kRewardNameGap = 4.0f;
inline constexpr float kRewardRowPitch = 66.0f;
// From a section's top to its first tile row.
inline constexpr float kRewardTilesTop = 38.0f;
// A tile row, its names included, reaches this far below its top.
inline constexpr float kRewardRowExtent = 60.0f;

// The tooltip of a hovered tile.
struct RewardTooltip {
  std::string title;
  std::optional<std::string> detail;
  friend bool operator==(const RewardTooltip&, const RewardTooltip&) = default;
};

// What the tooltip of a tile says.
[[nodiscard]] RewardTooltip reward_tooltip(const proto::Reward& reward);

// The distance between the tiles of a section of `count` tiles across
// `width`: the width shared by the tiles of a row (as many as fit at
// kRewardTilePitch), from kRewardTilePitch to kRewardMaxPitch.
[[nodiscard]] float reward_tile_pitch(std::size_t count, float width);

// The top-left corner of tile `index` of a section of `count` tiles that start
// at (x, y) and may use `width`: reward_tile_pitch apart, and a new row
// `row_pitch` lower when the next tile or its name would pass x + width. A
// section whose names take more lines has its rows that much further apart.
[[nodiscard]] gfx::Point reward_tile_origin(std::size_t index, std::size_t count, float x, float y, float width,
                                            float row_pitch = kRewardRowPitch);

// The distance between the tile rows of a section of `rewards` across
// `width`, its names set in `font`: kRewardRowPitch, or more when a name is
// wider than its room and takes more lines under its tile to read whole.
[[nodiscard]] float reward_row_pitch(const gfx::Font& font, std::span<const proto::Reward> rewards, float width);

// Where a tooltip box of `size` opens for a pointer: below and to the right,
// or up and to the left when it would pass the screen's right or bottom edge,
// never at a negative position.
[[nodiscard]] gfx::Point reward_tooltip_origin(gfx::Point size, gfx::Point pointer, gfx::Point screen);

// What every section of one frame draws with.
struct RewardDrawContext {
  gfx::Canvas& canvas;
  const gfx::Font& font;
  const render::icons::ItemIconSheet* icon_sheet = nullptr;  // none: items show their initial
  gfx::Point screen{};
  gfx::Point pointer{};
  // A part of a section (its title and rule, "Rewards: None", a tile row with
  // its names) is drawn, and its tiles hovered, only when it lies wholly
  // between top and bottom (a scrolled view).
  float top = -std::numeric_limits<float>::infinity();
  float bottom = std::numeric_limits<float>::infinity();
  // When set, counts the parts left out.
  std::size_t* hidden = nullptr;
  // When set, the hovered tile's tooltip goes here for the caller to draw
  // once its view is done (draw_reward_tooltip); else it is drawn at once.
  std::optional<RewardTooltip>* tooltip = nullptr;
  // False: nothing is drawn or hovered; the parts are only counted and the
  // next section's y found.
  bool drawing = true;
};

// Draws the section titled `title` at (x, y) with `rewards` laid out across
// `width`, at `alpha` (clamped to 0..1; the tooltip stays opaque). Answers
// the y at which the next section starts.
float draw_mission_rewards(const RewardDrawContext& ctx, std::string_view title,
                           std::span<const proto::Reward> rewards, float x, float y, float width,
                           float alpha);

// Draws a tile's tooltip near the pointer, opaque, as a box over what is there.
void draw_reward_tooltip(const RewardDrawContext& ctx, const RewardTooltip& tooltip);

}  // namespace ferrow::screens
