/*
 * Lays out and draws a titled section of reward tiles, and returns the y at which the next section
 * can start. One set of geometry functions supplies the tile positions for drawing, name wrapping
 * and hover tests, so these agree. Each reward is drawn according to its variant alternative, with
 * its name wrapped beneath. Parts not wholly inside the context's view are counted instead of
 * drawn, yet the returned height does not depend on what was visible. A hovered tile yields a
 * tooltip, either handed back through the context or drawn last.
 */
#include "ferrow/screens/mission_ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/icon_texture.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/proto/mission_view.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr float kRewardTitleSize = 18.0f;
constexpr float kRewardTitleBaseline = 18.0f;
constexpr float kRuleOffset = 24.0f;
constexpr float kNoneSize = 14.0f;
// The baseline must stay between kNoneTop and kNoneBottom, the span tested for visibility before
// this text is drawn.
constexpr float kNoneBaseline = 52.0f;
constexpr float kEmptySectionHeight = 64.0f;
constexpr float kSectionTail = 70.0f;  // from the last tile row's top to the next section
constexpr std::string_view kNoRewards = "Rewards: None";

constexpr float kInitialSize = 24.0f;
constexpr float kBadgeSize = 12.0f;
constexpr float kRewardBadgeHeight = 14.0f;
// Total for both sides: 6 px of padding with the text 3 px in leaves 3 px on the right. The stacks
// badge splits its 4 px the same way.
constexpr float kCountBadgePad = 6.0f;
constexpr float kCountBadgeTop = 24.0f;
constexpr float kCountBadgeInset = 2.0f;
constexpr float kCountTextLeft = 3.0f;
constexpr float kStacksBadgePad = 4.0f;
constexpr float kStacksBadgeInset = 2.0f;
constexpr float kStacksTextLeft = 2.0f;
constexpr float kRewardBadgeBaseline = 12.0f;
constexpr float kRewardLabelSize = 18.0f;
constexpr float kRewardLabelRise = 2.0f;
constexpr float kRewardNameSize = 11.0f;
constexpr float kRewardNameBaseline = 56.0f;
// A name wider than its room takes as many lines as it needs to read whole, up
// to this many, each this far below the one before, before it is cut; the rows
// of its section stand that much further apart.
constexpr std::size_t kRewardNameLines = 4;
constexpr float kRewardNameStep = 13.0f;
// The parts of a section as a scrolled view sees them, from the section's top.
constexpr float kTitleExtent = 26.0f;  // the title and its rule
constexpr float kNoneTop = 40.0f;
constexpr float kNoneBottom = 56.0f;
// A label keeps inside its tile's 2 px outline; a wider one is set smaller.
constexpr float kLabelRoom = kRewardTileSize - 6.0f;
constexpr float kMinLabelSize = 10.0f;

constexpr float kTooltipSize = 14.0f;
constexpr float kTooltipWrap = 260.0f;
constexpr float kTooltipPad = 16.0f;
constexpr float kTooltipLine = 18.0f;
// Height of a box holding only a title. Each detail line adds kTooltipLine to both the height and
// the last baseline, so 12 px always remain under the last baseline (34 - 22).
constexpr float kTooltipBase = 34.0f;
constexpr float kTooltipOffset = 14.0f;
constexpr float kTooltipFlipGap = 6.0f;
constexpr float kTooltipTextLeft = 8.0f;
constexpr float kTooltipTitleBaseline = 22.0f;

using palette::kRule;
constexpr Color kTileFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr float kTileFillAlpha = 0.6f;
constexpr Color kRewardBadgeFill{0.039f, 0.039f, 0.059f, 1.0f};
constexpr float kCountBadgeAlpha = 0.9f;
constexpr float kStacksBadgeAlpha = 0.85f;
constexpr Color kRewardDim{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kLight;
constexpr Color kBlueprintFill{0.078f, 0.157f, 0.216f, 1.0f};
constexpr Color kBlueprintEdge{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kMapFill{0.216f, 0.196f, 0.078f, 1.0f};
constexpr Color kMapEdge{0.902f, 0.784f, 0.196f, 1.0f};
constexpr Color kTooltipFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr Color kTooltipEdge{0.235f, 0.353f, 0.627f, 1.0f};
constexpr float kPlainOutline = 1.0f;
constexpr float kLabelledOutline = 2.0f;

// Multiplies the alpha instead of replacing it, so a colour's own translucency survives the
// section's fade: 0.6 at half fade becomes 0.3.
Color faded(Color colour, float alpha) {
  colour.a *= alpha;
  return colour;
}

void reward_text(const RewardDrawContext& ctx, std::string_view line, float x, float y, float size,
                 Color colour) {
  ctx.canvas.draw_text(line, {x, y}, ctx.font, ui::text_pixel_size(size), colour);
}

// Rounds the size through the same call as reward_text, so a measured width matches the text that
// is later drawn.
gfx::TextMetrics measure(const RewardDrawContext& ctx, std::string_view line, float size) {
  return ctx.canvas.measure_text(line, ctx.font, ui::text_pixel_size(size));
}

// The first character of `name` (one UTF-8 sequence), "?" for an empty name.
std::string_view initial(std::string_view name) {
  if (name.empty()) return "?";
  // UTF-8 continuation bytes have the bit pattern 10xxxxxx, so the loop extends until the next
  // byte that begins a character; the bytes C3 A9 give length 2. The size check comes first so
  // that a sequence cut short at the end is not read past.
  std::size_t length = 1;
  while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0U) == 0x80U) ++length;
  return name.substr(0, length);
}

// Kinds whose definition the tooltip never reads.
bool has_no_description(const ItemKind& kind) {
  return kind.tag() == ItemKindTag::EncryptedLocationData || kind.tag() == ItemKindTag::MapKey;
}

// Falls back to the first letter of the item's name when there is no sheet, the sheet has no
// rectangle for this kind, or the texture cannot be obtained.
void draw_item_icon(const RewardDrawContext& ctx, const ItemKind& kind, const gfx::Rect& tile, float a) {
  if (ctx.icon_sheet != nullptr) {
    if (const auto rect = render::icons::item_icon_rect(*ctx.icon_sheet, kind)) {
      Result<gfx::Texture> texture = render::icons::icon_texture(*ctx.icon_sheet, ctx.canvas);
      if (texture.ok()) {
        const gfx::Rect source{static_cast<float>(rect->x), static_cast<float>(rect->y),
                               static_cast<float>(rect->w), static_cast<float>(rect->h)};
        ctx.canvas.draw_texture(texture.value(), tile, {.source = source, .tint = {1.0f, 1.0f, 1.0f, a}});
        return;
      }
    }
  }
  const std::string_view letter = initial(proto::item_name(kind));
  const gfx::TextMetrics size = measure(ctx, letter, kInitialSize);
  // The y is a baseline, so half the text height is added to the tile's middle, not subtracted, to
  // centre the letter.
  reward_text(ctx, letter, tile.x + (kRewardTileSize - size.width) / 2.0f,
              tile.y + (size.height + kRewardTileSize) / 2.0f, kInitialSize, faded(kRewardDim, a));
}

// The name under a tile: one line, or kRewardNameLines when the section
// leaves room for them.
struct TileName {
  float width = 0.0f;
  std::size_t lines = 1;
};

void draw_tile_name(const RewardDrawContext& ctx, std::string_view name, const gfx::Rect& tile, TileName room,
                    float a) {
  // For a tile whose top is at 100, successive lines have their baselines at 156, 169, 182 and
  // 195.
  float baseline = tile.y + kRewardNameBaseline;
  for (const std::string& line :
       ui::wrap_text_within(ui::FontMeasure(ctx.font), name, kRewardNameSize, room.width, room.lines)) {
    reward_text(ctx, line, tile.x, baseline, kRewardNameSize, faded(kLight, a));
    baseline += kRewardNameStep;
  }
}

// The first stack alone supplies the icon, count and name; the others appear just as a number
// beside the tile.
void draw_items_tile(const RewardDrawContext& ctx, const proto::reward::Items& items, const gfx::Rect& tile,
                     TileName name_room, float a) {
  const std::vector<ItemCount>& stacks = items.value;
  // Nothing is drawn for an empty list, but its slot stays reserved because the layout goes by the
  // number of rewards.
  if (stacks.empty()) return;
  ctx.canvas.draw_rect(tile, faded(kTileFill, kTileFillAlpha * a));
  ctx.canvas.draw_rect_outline(tile, kPlainOutline, faded(kRule, a));
  const ItemCount& first = stacks.front();
  draw_item_icon(ctx, first.kind, tile, a);
  if (first.count >= 2) {
    const std::string count = fmt::format("x{}", first.count);
    const float w = measure(ctx, count, kBadgeSize).width;
    // Anchored by its right edge, so longer counts grow leftwards. Text 20 px wide gives a 26 px
    // badge starting 28 px left of the tile's right edge.
    const gfx::Rect badge{tile.x + kRewardTileSize - (w + kCountBadgePad) - kCountBadgeInset,
                          tile.y + kCountBadgeTop, w + kCountBadgePad, kRewardBadgeHeight};
    ctx.canvas.draw_rect(badge, faded(kRewardBadgeFill, kCountBadgeAlpha * a));
    reward_text(ctx, count, badge.x + kCountTextLeft, badge.y + kRewardBadgeBaseline, kBadgeSize,
                faded(gfx::kWhite, a));
  }
  // The first stack already has the tile, so three stacks show "+2".
  if (stacks.size() >= 2) {
    // Beside the tile, in the room before the next one: over the tile it
    // would hide the icon.
    const std::string more = fmt::format("+{}", stacks.size() - 1);
    const float w = measure(ctx, more, kBadgeSize).width;
    const gfx::Rect badge{tile.x + kRewardTileSize + kStacksBadgeInset, tile.y + kStacksBadgeInset,
                          w + kStacksBadgePad, kRewardBadgeHeight};
    ctx.canvas.draw_rect(badge, faded(kRewardBadgeFill, kStacksBadgeAlpha * a));
    reward_text(ctx, more, badge.x + kStacksTextLeft, badge.y + kRewardBadgeBaseline, kBadgeSize,
                faded(gfx::kWhite, a));
  }
  draw_tile_name(ctx, proto::item_name(first.kind), tile, name_room, a);
}

void draw_labelled_tile(const RewardDrawContext& ctx, std::string_view label, std::string_view name,
                        Color fill, Color edge, const gfx::Rect& tile, TileName name_room, float a) {
  ctx.canvas.draw_rect(tile, faded(fill, a));
  ctx.canvas.draw_rect_outline(tile, kLabelledOutline, faded(edge, a));
  // The label is set between kRewardLabelSize and kMinLabelSize, whichever size lets it fit the
  // room. Both the text and the size may differ from what was asked, so the centring below must
  // use the fitted values.
  const ui::FittedLine fitted =
      ui::fit_line(ui::FontMeasure(ctx.font), label, kLabelRoom, kRewardLabelSize, kMinLabelSize);
  const gfx::TextMetrics size = ctx.canvas.measure_text(fitted.text, ctx.font, fitted.size);
  ctx.canvas.draw_text(fitted.text,
                       {tile.x + (kRewardTileSize - size.width) / 2.0f,
                        tile.y + (size.height + kRewardTileSize) / 2.0f - kRewardLabelRise},
                       ctx.font, fitted.size, faded(edge, a));
  draw_tile_name(ctx, name, tile, name_room, a);
}

// The alternatives handled here must match those in reward_name, whose text decides how far apart
// the rows stand.
void draw_tile(const RewardDrawContext& ctx, const proto::Reward& reward, const gfx::Rect& tile, TileName name_room,
               float a) {
  if (const auto* items = std::get_if<proto::reward::Items>(&reward)) {
    draw_items_tile(ctx, *items, tile, name_room, a);
  } else if (const auto* blueprint = std::get_if<proto::reward::Blueprint>(&reward)) {
    draw_labelled_tile(ctx, "[BP]", blueprint->name, kBlueprintFill, kBlueprintEdge, tile, name_room, a);
  } else if (const auto* map = std::get_if<proto::reward::Map>(&reward)) {
    draw_labelled_tile(ctx, "MAP", map->name, kMapFill, kMapEdge, tile, name_room, a);
  }
}

// The name under a reward's tile; none for an empty stack list.
std::string_view reward_name(const proto::Reward& reward) {
  if (const auto* items = std::get_if<proto::reward::Items>(&reward))
    return items->value.empty() ? std::string_view() : proto::item_name(items->value.front().kind);
  if (const auto* blueprint = std::get_if<proto::reward::Blueprint>(&reward)) return blueprint->name;
  if (const auto* map = std::get_if<proto::reward::Map>(&reward)) return map->name;
  return {};
}

// Whether the part of a section from `top` to `bottom` is drawn: it lies
// wholly in the context's view (a part that does not is counted as left out)
// and the context draws.
bool in_view(const RewardDrawContext& ctx, float top, float bottom) {
  const bool inside = top >= ctx.top && bottom <= ctx.bottom;
  // Counting happens even when the context does not draw, so a pass with drawing off still learns
  // what is left out. Call this once per part, or the part is counted twice. With a view from 100
  // to 300, a part from 290 to 310 counts as hidden.
  if (!inside && ctx.hidden != nullptr) ++*ctx.hidden;
  return inside && ctx.drawing;
}

// Tiles in one row across `width`: each takes its name's width and the next
// starts a pitch later; one when only its tile fits (its name is then cut to
// the width), none when not even that does.
std::size_t tiles_per_row(float width) {
  // Written as a negated comparison so that a NaN width also gives zero.
  if (!(width >= kRewardTileSize)) return 0;
  if (!(width >= kRewardNameWidth)) return 1;
  // The first tile needs its name's width and each further one a pitch: room for the name plus 2.5
  // pitches gives 2 more, so 3 tiles.
  const float more = std::floor((width - kRewardNameWidth) / kRewardTilePitch);
  constexpr float kMaxRow = 1.0e6f;
  // The cap comes before the cast because converting a float too large for size_t, such as
  // infinity, is undefined.
  return static_cast<std::size_t>(std::min(more, kMaxRow)) + 1;
}

// The room for the name under tile `index` of a section of `count` tiles
// across `width`: the pitch less a gap, and for the last of a row no more than
// the width leaves it.
float reward_name_room(std::size_t index, std::size_t count, float width) {
  // With the section placed at zero, the origin's x is the tile's distance from the section's left
  // edge.
  const float left = reward_tile_origin(index, count, 0.0f, 0.0f, width).x;
  return std::max(std::min(reward_tile_pitch(count, width) - kRewardNameGap, width - left), 0.0f);
}

}  // namespace

void draw_reward_tooltip(const RewardDrawContext& ctx, const RewardTooltip& tooltip) {
  std::vector<std::string> lines;
  if (tooltip.detail) lines = ui::wrap_text(ctx.font, *tooltip.detail, kTooltipSize, kTooltipWrap);
  // The title is not wrapped, so a long one can make the box wider than kTooltipWrap.
  float widest = measure(ctx, tooltip.title, kTooltipSize).width;
  for (const std::string& line : lines) widest = std::max(widest, measure(ctx, line, kTooltipSize).width);
  // A widest line of 200 px with two detail lines gives a box of 216 by 70.
  const gfx::Point size{widest + kTooltipPad, kTooltipLine * static_cast<float>(lines.size()) + kTooltipBase};
  const gfx::Point at = reward_tooltip_origin(size, ctx.pointer, ctx.screen);
  const gfx::Rect box{at.x, at.y, size.x, size.y};
  // The scope object lives until the function returns, so the whole tooltip is drawn inside its
  // region.
  const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::Tooltip, box});
  ctx.canvas.draw_rect(box, kTooltipFill);
  ctx.canvas.draw_rect_outline(box, kPlainOutline, kTooltipEdge);
  float baseline = at.y + kTooltipTitleBaseline;
  reward_text(ctx, tooltip.title, at.x + kTooltipTextLeft, baseline, kTooltipSize, gfx::kWhite);
  for (const std::string& line : lines) {
    baseline += kTooltipLine;
    reward_text(ctx, line, at.x + kTooltipTextLeft, baseline, kTooltipSize, kLight);
  }
}

RewardTooltip reward_tooltip(const proto::Reward& reward) {
  if (const std::optional<proto::RewardCaption> caption = proto::reward_caption(reward))
    return {caption->title, std::string(caption->note)};
  // std::get throws for any other alternative, so reward_caption must return a caption for every
  // reward that is not Items. A new alternative needs one too.
  const auto& stacks = std::get<proto::reward::Items>(reward).value;
  if (stacks.empty()) return {"Items", std::nullopt};
  const ItemCount& first = stacks.front();
  const std::string_view name = proto::item_name(first.kind);
  RewardTooltip tooltip{first.count >= 2 ? fmt::format("{} x{}", name, first.count) : std::string(name),
                        std::nullopt};
  if (!has_no_description(first.kind)) {
    const ItemDef* def = item_def(first.kind);
    // Without a definition or with an empty description the detail stays unset, and the tooltip
    // shows its title alone.
    if (def != nullptr && !def->description.empty()) tooltip.detail = std::string(def->description);
  }
  return tooltip;
}

// Spreads the tiles of a row over the width, within limits. A section with fewer tiles than would
// fit divides the width by its own count, so two tiles each get half of it, up to kRewardMaxPitch.
float reward_tile_pitch(std::size_t count, float width) {
  const std::size_t in_row = std::min(count, tiles_per_row(width));
  // Reached for an empty section or a width too small for a tile; it also keeps the division below
  // from dividing by zero.
  if (in_row == 0) return kRewardTilePitch;
  return std::clamp(width / static_cast<float>(in_row), kRewardTilePitch, kRewardMaxPitch);
}

gfx::Point reward_tile_origin(std::size_t index, std::size_t count, float x, float y, float width,
                              float row_pitch) {
  // With three tiles per row, index 7 lands in row 2, column 1, both counted from zero.
  const std::size_t per_row = tiles_per_row(width);
  // A tile that never fits starts a row of its own each time, below the first.
  const std::size_t row = per_row == 0 ? index + 1 : index / per_row;
  const std::size_t column = per_row == 0 ? 0 : index % per_row;
  return {x + reward_tile_pitch(count, width) * static_cast<float>(column),
          y + kRewardTilesTop + row_pitch * static_cast<float>(row)};
}

// Each axis flips on its own to the pointer's other side when the box would cross the screen's far
// edge. With the pointer at x 780, a 200 px box and an 800 px screen, 794 + 200 is too far, so
// left becomes 574. The floor of zero keeps the box's start on screen when neither side has room.
gfx::Point reward_tooltip_origin(gfx::Point size, gfx::Point pointer, gfx::Point screen) {
  float left = pointer.x + kTooltipOffset;
  if (left + size.x > screen.x) left = std::max(pointer.x - size.x - kTooltipFlipGap, 0.0f);
  float top = pointer.y + kTooltipOffset;
  if (top + size.y > screen.y) top = std::max(pointer.y - size.y - kTooltipFlipGap, 0.0f);
  return {left, top};
}

float reward_row_pitch(const gfx::Font& font, std::span<const proto::Reward> rewards, float width) {
  const ui::FontMeasure measure(font);
  const std::uint16_t px = ui::text_pixel_size(kRewardNameSize);
  // The section's names take as many lines as the one that needs the most.
  std::size_t lines = 1;
  // Stops early once the limit is reached, since no later name can raise it; this also keeps the
  // clamp's bounds in order.
  for (std::size_t i = 0; i < rewards.size() && lines < kRewardNameLines; ++i) {
    const std::string_view name = reward_name(rewards[i]);
    const float room = reward_name_room(i, rewards.size(), width);
    if (measure.width(name, px) <= room) continue;
    // The current value is the lower bound, so the count never drops: names needing 1, 3 and 2
    // lines give 3, which adds 26 px to the pitch.
    lines = std::clamp(ui::wrap_text(measure, name, kRewardNameSize, room).size(), lines, kRewardNameLines);
  }
  return kRewardRowPitch + kRewardNameStep * static_cast<float>(lines - 1);
}

float draw_mission_rewards(const RewardDrawContext& ctx, std::string_view title,
                           std::span<const proto::Reward> rewards, float x, float y, float width,
                           float alpha) {
  // NaN is handled apart because std::clamp would pass it through into the colours.
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  if (in_view(ctx, y, y + kTitleExtent)) {
    reward_text(ctx, title, x, y + kRewardTitleBaseline, kRewardTitleSize, faded(gfx::kWhite, a));
    ctx.canvas.draw_rect({x, y + kRuleOffset, width, 1.0f}, faded(kRule, a));
  }
  if (rewards.empty()) {
    if (in_view(ctx, y + kNoneTop, y + kNoneBottom))
      reward_text(ctx, kNoRewards, x, y + kNoneBaseline, kNoneSize, faded(kRewardDim, a));
    return y + kEmptySectionHeight;
  }
  const std::size_t count = rewards.size();
  // At least one, or the row loop would never advance and the count of hidden rows would divide by
  // zero. One also matches reward_tile_origin, which gives each tile its own row when none fits.
  const std::size_t per_row = std::max<std::size_t>(tiles_per_row(width), 1);
  const float row_pitch = reward_row_pitch(ctx.font, rewards, width);
  const float more = row_pitch - kRewardRowPitch;
  // Recovers the line count from the extra pitch, rounding to absorb float error: 26 px more is
  // two steps, so 3 lines.
  const std::size_t name_lines = 1 + static_cast<std::size_t>(std::lround(more / kRewardNameStep));
  std::optional<std::size_t> hovered;
  for (std::size_t first = 0; first < rewards.size(); first += per_row) {
    const float top = reward_tile_origin(first, count, x, y, width, row_pitch).y;
    // The remaining rows are added in one step, rounded up. With 10 rewards, 4 per row and first
    // at 4, (10 - 4 + 3) / 4 gives 2 rows.
    if (top > ctx.bottom) {
      // This row and every later one lie below the view.
      if (ctx.hidden != nullptr) *ctx.hidden += (rewards.size() - first + per_row - 1) / per_row;
      break;
    }
    // The extra name lines belong to the row, so a row whose wrapped names would be cut off counts
    // as hidden as a whole.
    if (!in_view(ctx, top, top + kRewardRowExtent + more)) continue;
    for (std::size_t i = first; i < std::min(first + per_row, rewards.size()); ++i) {
      const gfx::Point origin = reward_tile_origin(i, count, x, y, width, row_pitch);
      const gfx::Rect tile{origin.x, origin.y, kRewardTileSize, kRewardTileSize};
      draw_tile(ctx, rewards[i], tile, {reward_name_room(i, count, width), name_lines}, a);
      // Tested only for rows that are drawn, so a tile left out of the view cannot be hovered.
      if (ui::rect_contains(tile, ctx.pointer)) hovered = i;
    }
  }
  // Handled after the loop so that a tooltip drawn here lies over the section's tiles. When the
  // context has a slot it is filled instead and drawing is left to the caller; the slot is
  // untouched when nothing is hovered, so the caller must clear it beforehand.
  if (hovered) {
    if (ctx.tooltip != nullptr) {
      *ctx.tooltip = reward_tooltip(rewards[*hovered]);
    } else {
      draw_reward_tooltip(ctx, reward_tooltip(rewards[*hovered]));
    }
  }
  // Computed from the last tile's position, not from where the loop stopped, so scrolling does not
  // change the height. A last row at 200 with three-line names gives 200 + 70 + 26 = 296.
  return reward_tile_origin(count - 1, count, x, y, width, row_pitch).y + kSectionTail + more;
}

}  // namespace ferrow::screens
