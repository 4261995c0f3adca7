// The drawing of the expedition launch screen: the location list and the
// loadout panel.
#include <string>

#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr Color kAmber{0.902f, 0.784f, 0.196f, 1.0f};
constexpr Color kCyan{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kGrey{0.471f, 0.471f, 0.565f, 1.0f};
constexpr Color kLight{0.784f, 0.784f, 0.831f, 1.0f};
constexpr Color kDim{0.314f, 0.314f, 0.376f, 0.7f};
constexpr Color kWarning{0.784f, 0.314f, 0.314f, 1.0f};
constexpr Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kMissionRule{0.706f, 0.667f, 0.471f, 1.0f};
constexpr Color kBlueRule{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kMissionFill{0.216f, 0.196f, 0.078f, 0.9f};
constexpr Color kMissionFillIdle{0.216f, 0.196f, 0.078f, 0.6f};
constexpr Color kBlueFill{0.078f, 0.157f, 0.216f, 0.8f};
constexpr Color kFailureFill{0.196f, 0.078f, 0.078f, 1.0f};

constexpr float kHeadingSize = 18.0f;
constexpr float kNameSize = 22.0f;
constexpr float kDetailSize = 16.0f;
constexpr float kSmallSize = 14.0f;
constexpr float kFailureSize = 13.0f;
constexpr float kHeadingX = 30.0f;
constexpr float kRuleBelow = 8.0f;
constexpr float kMissionRuleEnd = 230.0f;
constexpr float kBlueRuleEnd = 260.0f;
constexpr float kRuleWidth = 2.0f;
constexpr float kHeadingAbove = 18.0f;  // the heading text's top, above its baseline
constexpr float kCardX = 20.0f;
constexpr float kCardAbove = 27.0f;
constexpr float kCardHeight = 105.0f;
constexpr float kSelectedOutline = 3.0f;
constexpr float kIdleOutline = 2.0f;
constexpr float kDetailX = 50.0f;
constexpr float kFooterX = 50.0f;
constexpr float kFooterAbove = 30.0f;
constexpr float kHeadingGap = 45.0f;

void text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view line, float x, float y, float size,
          Color colour) {
  canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

void heading(gfx::Canvas& canvas, const gfx::Font& font, std::string_view title, float x, float y, Color colour,
             float rule_end, Color rule) {
  text(canvas, font, title, x + kHeadingX, y, kHeadingSize, colour);
  canvas.draw_line({x + kHeadingX, y + kRuleBelow}, {x + rule_end, y + kRuleBelow}, kRuleWidth, rule);
}

void card(gfx::Canvas& canvas, const gfx::Rect& rect, Color fill, Color outline, float width) {
  canvas.draw_rect(rect, fill);
  canvas.draw_rect_outline(rect, width, outline);
}

}  // namespace

void ExpeditionLaunchScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  if (step_ == LaunchStep::SelectLocation) {
    draw_location_panel(ctx, font);
  } else {
    draw_loadout_panel(ctx, font, available_);
  }
}

void ExpeditionLaunchScreen::draw_location_panel(ui::DrawContext& ctx, const gfx::Font& font) const {
  gfx::Canvas& canvas = ctx.canvas;
  const ui::PanelLayout layout =
      ui::draw_panel(canvas, font, location_panel(), draw_screen_size(ctx), pointer_, false);
  const float cx = layout.content.x;
  const float cy = layout.content.y;
  const float cw = layout.content.w;
  const std::vector<RowPlace> rows = location_rows(layout);
  const float view_top = cy - kCardAbove;
  const float view_bottom = view_top + kListView;
  const auto heading_shown = [&](float y) { return y - kHeadingAbove >= view_top && y + kRuleBelow <= view_bottom; };
  const auto section_heading = [&](std::size_t first_row, std::string_view title, Color colour, float rule_end,
                                   Color rule) {
    const float y = rows[first_row].baseline - kHeadingGap;
    if (heading_shown(y)) heading(canvas, font, title, cx, y, colour, rule_end, rule);
  };
  const std::size_t missions = lists_.missions.size();
  const std::size_t keys = lists_.expedition_keys.size();
  if (missions > 0) section_heading(0, "MISSION OBJECTIVES", kAmber, kMissionRuleEnd, kMissionRule);
  if (keys > 0) section_heading(missions, "SPECIAL OPERATIONS", kCyan, kBlueRuleEnd, kBlueRule);
  if (!lists_.locations.empty()) {
    section_heading(missions + keys, "PERMANENT LOCATIONS", kCyan, kBlueRuleEnd, kBlueRule);
  } else {
    // The empty section sits below the others.
    const float y = (rows.empty() ? cy - scroll_ : rows.back().baseline + kRowPitch + 15.0f);
    if (heading_shown(y)) {
      heading(canvas, font, "PERMANENT LOCATIONS", cx, y, kCyan, kBlueRuleEnd, kBlueRule);
      text(canvas, font, proto::kNoLocations, cx + kDetailX, y + kHeadingGap, kDetailSize, kGrey);
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].visible) continue;
    const float y = rows[i].baseline;
    const bool chosen = i == selected_;
    const gfx::Rect rect{cx + kCardX, y - kCardAbove, cw - 2.0f * kCardX, kCardHeight};
    if (i < missions) {
      const proto::MissionDrop& mission = lists_.missions[i];
      card(canvas, rect, chosen ? kMissionFill : kMissionFillIdle, chosen ? kAmber : kMissionRule,
           chosen ? kSelectedOutline : kIdleOutline);
      ui::draw_wrapped_text(canvas, font, proto::mission_drop_title(mission), kAmber, cx + kHeadingX, y, kNameSize,
                            cw - 60.0f, 26.0f);
      ui::draw_wrapped_text(canvas, font, proto::mission_drop_objective(mission), kLight, cx + kDetailX, y + 28.0f,
                            kDetailSize, cw - 80.0f, 20.0f);
      ui::draw_wrapped_text(canvas, font, "Target: " + std::string(proto::map_display_name(mission.map)), kGrey,
                            cx + kDetailX, y + 50.0f, kSmallSize, cw - 80.0f, 18.0f);
      continue;
    }
    if (chosen) card(canvas, rect, kBlueFill, kCyan, kSelectedOutline);
    if (i < missions + keys) {
      const proto::MapKeyInfo& key = lists_.expedition_keys[i - missions].key;
      text(canvas, font, key.name, cx + kHeadingX, y, kNameSize, chosen ? kCyan : kWhite);
      text(canvas, font, proto::special_operation_line(key), cx + kDetailX, y + 30.0f, kDetailSize, kLight);
      continue;
    }
    const proto::LocationSummary& location = lists_.locations[i - missions - keys];
    text(canvas, font, location.name, cx + kHeadingX, y, kNameSize, chosen ? kCyan : kWhite);
    text(canvas, font, proto::location_detail_line(location), cx + kDetailX, y + 30.0f, kDetailSize, kLight);
    ui::draw_wrapped_text(canvas, font, location.description, kGrey, cx + kDetailX, y + 50.0f, kSmallSize,
                          cw - 100.0f, 20.0f);
  }
  text(canvas, font, "Click to select  |  ESC to go back", layout.rect.x + kFooterX,
       layout.rect.y + layout.rect.h - kFooterAbove, kSmallSize, kGrey);
}

void ExpeditionLaunchScreen::draw_loadout_panel(ui::DrawContext& ctx, const gfx::Font& font,
                                                Availability available) const {
  gfx::Canvas& canvas = ctx.canvas;
  const ui::PanelLayout layout =
      ui::draw_panel(canvas, font, loadout_panel(), draw_screen_size(ctx), pointer_, false);
  const float cx = layout.content.x;
  const float cy = layout.content.y;
  const float px = layout.rect.x;
  const float py = layout.rect.y;
  const float pw = layout.rect.w;
  const float ph = layout.rect.h;
  const bool choosing = step_ == LaunchStep::SelectLoadout;
  const auto title_colour = [&](bool is_available, LaunchStep awaiting) {
    if (step_ == awaiting) return kCyan;
    if (!is_available) return kDim;
    return choosing ? kAmber : kGrey;
  };
  const auto either = [](bool is_available, Color colour) { return is_available ? colour : kDim; };

  text(canvas, font, "Drop with your gear", cx + 30.0f, cy, kHeadingSize,
       title_colour(available.own_gear, LaunchStep::AwaitingCustomLoadout));
  text(canvas, font, "Drop with your currently equipped gear", cx + 50.0f, cy + 26.0f, kSmallSize,
       either(available.own_gear, kLight));
  text(canvas, font, "Risk your own gear for greater rewards!", cx + 50.0f, cy + 46.0f, kSmallSize,
       either(available.own_gear, kAmber));
  if (choosing && !available.own_gear) {
    text(canvas, font, "Equip a weapon in hideout to enable", cx + 50.0f, cy + 68.0f, kSmallSize, kWarning);
  } else if (step_ == LaunchStep::AwaitingCustomLoadout) {
    text(canvas, font, "Preparing loadout...", cx + 50.0f, cy + 68.0f, kSmallSize, kCyan);
  }
  text(canvas, font, "Standard Issue", cx + 30.0f, cy + 110.0f, kHeadingSize,
       title_colour(available.starter, LaunchStep::AwaitingStarterLoadout));
  text(canvas, font, "Random starter gear (weapon, ammo, consumables)", cx + 50.0f, cy + 136.0f, kSmallSize,
       either(available.starter, kLight));
  text(canvas, font, "Gear persists if you successfully extract!", cx + 50.0f, cy + 156.0f, kSmallSize,
       either(available.starter, kGreen));
  if (choosing && !available.starter) {
    text(canvas, font, "Only available when no weapon is equipped", cx + 50.0f, cy + 178.0f, kSmallSize, kWarning);
  } else if (step_ == LaunchStep::AwaitingStarterLoadout) {
    text(canvas, font, "Preparing loadout...", cx + 50.0f, cy + 178.0f, kSmallSize, kCyan);
  }
  std::string_view footer = "Preparing loadout...";
  if (step_ == LaunchStep::LoadoutFailed) {
    card(canvas, {px + 40.0f, py + ph - 100.0f, pw - 80.0f, 50.0f}, kFailureFill, kWarning, kIdleOutline);
    text(canvas, font, "Loadout Failed:", px + 55.0f, py + ph - 92.0f, kSmallSize, kWarning);
    const std::string reason =
        ui::truncate_to_width(font, failure_text_.value_or(std::string()), pw - 110.0f, kFailureSize);
    text(canvas, font, reason, px + 55.0f, py + ph - 74.0f, kFailureSize, kLight);
    footer = "Returning to selection...";
  } else if (choosing) {
    footer = "Click to select  |  ESC to cancel";
  }
  text(canvas, font, footer, px + kFooterX, py + ph - kFooterAbove, kSmallSize, kGrey);
}

}  // namespace ferrow::screens
