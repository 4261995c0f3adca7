// The missions terminal's drawing: the sectioned list and the detail pane of
// the selected mission with its objectives and reward sections.
#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "ferrow/screens/mission_ui.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/shared/proto/mission_view.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "missions_terminal_style.hpp"

namespace ferrow::screens {
namespace {

using namespace missions_style;

constexpr float kRuleTop = 66.0f;  // below the panel's top
constexpr float kEmptyFirstLine = 90.0f;
constexpr float kEmptySecondLine = 112.0f;
constexpr float kHeaderBaseline = 14.0f;
constexpr float kHighlightRise = 4.0f;
constexpr float kDotLeft = 8.0f;
constexpr float kDotDrop = 10.0f;
constexpr float kDotRadius = 4.0f;
constexpr std::uint32_t kDotSides = 20;
constexpr float kNameLeft = 22.0f;
constexpr float kNameBaseline = 14.0f;
constexpr float kNameWidth = 256.0f;

constexpr float kSelectPrompt = 80.0f;
constexpr float kDetailName = 84.0f;
constexpr float kBadgeTop = 96.0f;
constexpr float kBadgeHeight = 22.0f;
constexpr float kBadgePad = 20.0f;
constexpr float kBadgeTextLeft = 10.0f;
constexpr float kBadgeBaseline = 15.0f;
constexpr float kContentTop = 138.0f;
constexpr float kDescriptionLine = 20.0f;
constexpr float kDescriptionGap = 16.0f;
constexpr float kStepGap = 24.0f;
constexpr float kObjectiveLine = 24.0f;
constexpr float kObjectiveGap = 8.0f;
constexpr float kBarHeight = 8.0f;
constexpr float kBarInset = 76.0f;
constexpr float kBarMinWidth = 120.0f;
constexpr float kPercentGap = 10.0f;
constexpr float kBarGap = 20.0f;
constexpr float kSectionGap = 12.0f;
constexpr float kReadyGap = 28.0f;
constexpr float kFadedSection = 0.5f;

constexpr float kSize14 = 14.0f;
constexpr float kSize16 = 16.0f;
constexpr float kSize18 = 18.0f;
constexpr float kSize22 = 22.0f;

void text(ui::DrawContext& ctx, const gfx::Font& font, std::string_view line, float x, float y, float size,
          gfx::Color colour) {
  ctx.canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

// A text line's reach above and below its baseline, as a share of its size.
constexpr float kAscentShare = 1.0f;
constexpr float kDescentShare = 0.3f;

template <class Summary>
const Summary* find_mission(const std::vector<Summary>& list, proto::MissionId id) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [id](const Summary& mission) { return mission.mission_id == id; });
  return found != list.end() ? &*found : nullptr;
}

constexpr bool is_active(MissionListKind kind) {
  return kind == MissionListKind::ReadyToTurnIn || kind == MissionListKind::InProgress;
}

}  // namespace

const MissionsTerminalScreen::Detail& MissionsTerminalScreen::detail(const gfx::Font& font,
                                                                     float width) const {
  const std::size_t row = cursor_.selected;
  if (detail_ && detail_->row == row && detail_->width == width) return *detail_;
  Detail fresh;
  fresh.row = row;
  fresh.width = width;
  const MissionListEntry* entry = selected_entry();
  if (entry != nullptr && missions_) {
    const proto::MissionId id = entry->mission_id;
    const proto::MissionSummary* available = find_mission(missions_->available, id);
    const proto::CompletedMissionSummary* completed = find_mission(missions_->completed, id);
    const std::string* description = nullptr;
    if (entry->kind == MissionListKind::Completed) {
      if (completed != nullptr) description = &completed->description;
    } else if (available != nullptr) {
      description = &available->description;
    } else if (is_active(entry->kind) && completed != nullptr) {
      description = &completed->description;
    }
    fresh.description =
        ui::wrap_text(font, description != nullptr ? *description : std::string(), kSize14, width);
    if (is_active(entry->kind)) {
      if (const auto* active = find_mission(missions_->active, id)) {
        for (const proto::ObjectiveSnapshot& objective : active->objectives) {
          const std::string line =
              fmt::format("{} {}", proto::objective_check_mark(objective), objective.description);
          fresh.objectives.push_back({ui::wrap_text(font, line, kSize16, width), objective.completed,
                                      proto::objective_progress_fraction(objective)});
        }
      }
    } else if (entry->kind == MissionListKind::Available && available != nullptr) {
      fresh.joined = proto::completion_rewards(available->rewards);
    } else if (entry->kind == MissionListKind::Completed && completed != nullptr) {
      fresh.joined = proto::completion_rewards(completed->rewards);
    }
  }
  detail_ = std::move(fresh);
  return *detail_;
}

void MissionsTerminalScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const MissionsLayout layout = layout_for(frame_.draw(ctx, pointer_));
  const gfx::Rect& panel = layout.panel.rect;
  rebuild_rows(layout);
  ctx.canvas.draw_line({layout.list_x, panel.y + kRuleTop}, {layout.list_x + kListWidth, panel.y + kRuleTop},
                       1.0f, kRule);
  draw_list(ctx, font, layout);
  draw_detail(ctx, font, layout);
  const float rule_y = panel.y + panel.h - kListBottomRise;
  ctx.canvas.draw_line({panel.x + kListLeft, rule_y}, {panel.x + panel.w - kListLeft, rule_y}, 1.0f, kRule);
  if (action_button_.enabled) ui::draw_button(ctx.canvas, font, action_button_);
  if (track_shown_) ui::draw_button(ctx.canvas, font, track_button_);
}

bool MissionsTerminalScreen::DetailView::shows(float from, float to) {
  if (from >= top && to <= bottom) return drawing;
  ++hidden;
  return false;
}

void MissionsTerminalScreen::draw_list(ui::DrawContext& ctx, const gfx::Font& font,
                                       const MissionsLayout& layout) const {
  const float x = layout.list_x;
  const gfx::Rect& panel = layout.panel.rect;
  if (entries_.empty()) {
    text(ctx, font, "No missions available.", x, panel.y + kEmptyFirstLine, kSize16, kDim);
    text(ctx, font, "Check back after completing missions.", x, panel.y + kEmptySecondLine, kSize14, kGrey);
    return;
  }
  // The list, with a scroll bar in the strip at its right while it hides rows.
  const gfx::Rect box{x, layout.list_top, kListWidth + kCueStrip, std::max(0.0f, layout.list_bottom - layout.list_top)};
  const std::size_t hidden = entries_.size() - row_slots_.size();
  const gfx::RegionScope list(ctx.canvas, {gfx::RegionKind::List, box, static_cast<std::uint32_t>(hidden)});
  for (const RowSlot& slot : row_slots_) {
    const MissionListEntry& entry = entries_[slot.row];
    const auto section = std::find_if(sections_.begin(), sections_.end(),
                                      [&slot](const MissionListSection& s) { return s.start == slot.row; });
    // A header is drawn only when it too lies wholly inside the list area.
    if (section != sections_.end() && slot.y - kHeaderHeight >= layout.list_top) {
      text(ctx, font, section_text(section->kind), x, slot.y - kHeaderHeight + kHeaderBaseline, kSize14,
           kind_colour(section->kind));
    }
    const bool selected = slot.row == cursor_.selected;
    if (selected) ctx.canvas.draw_rect({x, slot.y - kHighlightRise, kListWidth, kRowHeight}, kSelectedRow);
    ctx.canvas.draw_polygon({x + kDotLeft, slot.y + kDotDrop}, kDotSides, kDotRadius, 0.0f,
                            kind_colour(entry.kind));
    gfx::Color colour = selected ? gfx::kWhite : kLight;
    if (entry.kind == MissionListKind::Completed) colour = kGrey;
    text(ctx, font, ui::truncate_to_width(font, entry.name, kNameWidth, kSize16), x + kNameLeft,
         slot.y + kNameBaseline, kSize16, colour);
  }
  if (hidden > 0) {
    const float total = kRowHeight * static_cast<float>(entries_.size()) + cursor_.extra_height;
    ui::draw_scroll_cue(ctx.canvas, ui::scroll_cue_rect(box), cursor_.scroll, cursor_.view_height, total);
  }
}

void MissionsTerminalScreen::draw_detail(ui::DrawContext& ctx, const gfx::Font& font,
                                         const MissionsLayout& layout) const {
  const gfx::Rect& panel = layout.panel.rect;
  const float x = layout.detail_x;
  const MissionListEntry* entry = selected_entry();
  detail_height_ = 0.0f;
  if (entry == nullptr) {
    text(ctx, font, "Select a mission", x, panel.y + kSelectPrompt, kSize16, kDim);
    return;
  }
  const float width = layout.detail_width - kDetailTextInset;
  text(ctx, font, ui::truncate_to_width(font, entry->name, width, kSize22), x, panel.y + kDetailName, kSize22,
       gfx::kWhite);
  const std::string_view badge = section_text(entry->kind);
  const gfx::Color colour = kind_colour(entry->kind);
  const float badge_width =
      ctx.canvas.measure_text(badge, font, ui::text_pixel_size(kSize14)).width + kBadgePad;
  const gfx::Rect badge_rect{x, panel.y + kBadgeTop, badge_width, kBadgeHeight};
  ctx.canvas.draw_rect(badge_rect, kSelectedRow);
  ctx.canvas.draw_rect_outline(badge_rect, 1.0f, colour);
  text(ctx, font, badge, x + kBadgeTextLeft, badge_rect.y + kBadgeBaseline, kSize14, colour);

  // What follows scrolls in the view under the badge; a part that does not
  // lie wholly inside it is left out, and a scroll bar tells there is more.
  // A first walk that draws nothing counts what the view leaves out and how
  // far the pane reaches.
  const gfx::Rect& box = layout.detail_view;
  std::optional<RewardTooltip> tooltip;
  DetailView probe{box.y, box.y + box.h, 0, false};
  detail_height_ = draw_detail_body(ctx, font, layout, *entry, probe, tooltip) + detail_scroll_ - box.y;
  {
    const gfx::RegionScope list(ctx.canvas, {gfx::RegionKind::List, box, static_cast<std::uint32_t>(probe.hidden)});
    DetailView view{box.y, box.y + box.h, 0, true};
    (void)draw_detail_body(ctx, font, layout, *entry, view, tooltip);
    if (view.hidden > 0) {
      ui::draw_scroll_cue(ctx.canvas, ui::scroll_cue_rect(box), detail_scroll_, box.h, detail_height_);
    }
  }
  if (tooltip) {
    const RewardDrawContext rewards{.canvas = ctx.canvas,
                                    .font = font,
                                    .icon_sheet = ctx.icon_sheet,
                                    .screen = draw_screen_size(ctx),
                                    .pointer = pointer_};
    draw_reward_tooltip(rewards, *tooltip);
  }
}

float MissionsTerminalScreen::draw_detail_body(ui::DrawContext& ctx, const gfx::Font& font,
                                               const MissionsLayout& layout, const MissionListEntry& entry,
                                               DetailView& view, std::optional<RewardTooltip>& tooltip) const {
  const gfx::Rect& panel = layout.panel.rect;
  const float x = layout.detail_x;
  const float width = layout.detail_width - kDetailTextInset;
  const auto line = [&](std::string_view content, float baseline, float size, gfx::Color colour) {
    if (view.shows(baseline - size * kAscentShare, baseline + size * kDescentShare))
      text(ctx, font, content, x, baseline, size, colour);
  };
  const Detail& shown = detail(font, width);
  float y = panel.y + kContentTop - detail_scroll_;
  for (const std::string& part : shown.description) {
    line(part, y, kSize14, kLight);
    y += kDescriptionLine;
  }
  y += kDescriptionGap;
  if (is_active(entry.kind)) {
    const proto::ActiveMissionSummary* active =
        missions_ ? find_mission(missions_->active, entry.mission_id) : nullptr;
    if (active == nullptr) return y;
    line(fmt::format("Step {} of {}", std::uint64_t{active->step_index} + 1, active->step_count), y, kSize16,
         kLight);
    y += kStepGap;
    line("Objectives", y, kSize18, gfx::kWhite);
    y += kStepGap;
    y = draw_objectives(ctx, font, layout, shown, y, view);
    y += kSectionGap;
    if (entry.kind == MissionListKind::ReadyToTurnIn) {
      line(">> READY TO TURN IN", y, kSize18, kGreen);
      y += kReadyGap;
    }
  } else {
    y += kSectionGap;
  }
  return draw_rewards(ctx, font, layout, entry, y, view, tooltip);
}

float MissionsTerminalScreen::draw_objectives(ui::DrawContext& ctx, const gfx::Font& font,
                                              const MissionsLayout& layout, const Detail& shown, float y,
                                              DetailView& view) const {
  const float x = layout.detail_x;
  const float bar = std::max(layout.detail_width - kBarInset, kBarMinWidth);
  for (const ObjectiveLines& objective : shown.objectives) {
    for (const std::string& part : objective.lines) {
      if (view.shows(y - kSize16 * kAscentShare, y + kSize16 * kDescentShare))
        text(ctx, font, part, x, y, kSize16, objective.completed ? kGreen : kLight);
      y += kObjectiveLine;
    }
    y += kObjectiveGap;
    if (objective.completed || !proto::shows_progress_bar(objective.fraction)) continue;
    const float fraction = *objective.fraction;
    if (view.shows(y, y + kBarHeight)) {
      ctx.canvas.draw_rect({x, y, bar, kBarHeight}, kRule);
      ctx.canvas.draw_rect({x, y, bar * fraction, kBarHeight}, kLightBlue);
      text(ctx, font, fmt::format("{:.0f}%", fraction * 100.0f), x + bar + kPercentGap, y + kBarHeight,
           kSize14, kLight);
    }
    y += kBarGap;
  }
  return y;
}

float MissionsTerminalScreen::draw_rewards(ui::DrawContext& ctx, const gfx::Font& font,
                                           const MissionsLayout& layout, const MissionListEntry& entry, float y,
                                           DetailView& view, std::optional<RewardTooltip>& tooltip) const {
  if (!missions_) return y;
  const RewardDrawContext rewards{.canvas = ctx.canvas,
                                  .font = font,
                                  .icon_sheet = ctx.icon_sheet,
                                  .screen = draw_screen_size(ctx),
                                  .pointer = pointer_,
                                  .top = view.top,
                                  .bottom = view.bottom,
                                  .hidden = &view.hidden,
                                  .tooltip = &tooltip,
                                  .drawing = view.drawing};
  const float x = layout.detail_x;
  const float width = layout.detail_width - kDetailTextInset;
  const Detail& shown = detail(font, width);
  const auto section = [&](std::string_view title, std::span<const proto::Reward> list, float alpha) {
    y = draw_mission_rewards(rewards, title, list, x, y, width, alpha);
  };
  const proto::MissionId id = entry.mission_id;
  switch (entry.kind) {
    case MissionListKind::ReadyToTurnIn:
    case MissionListKind::InProgress: {
      const proto::ActiveMissionSummary* active = find_mission(missions_->active, id);
      if (active == nullptr) return y;
      const proto::MissionRewardBundle& bundle = active->rewards;
      if (!bundle.on_accept.empty()) section("Granted on Acceptance", bundle.on_accept, kFadedSection);
      for (std::size_t i = 0; i < bundle.per_step.size(); ++i) {
        const bool turn_in = entry.kind == MissionListKind::ReadyToTurnIn && i + 1 == active->step_count;
        const bool current = i == active->step_index;
        if (turn_in) {
          section(">> Rewards on Turn-In", bundle.per_step[i], 1.0f);
        } else {
          section(proto::step_reward_heading(i, *active), bundle.per_step[i], current ? 1.0f : kFadedSection);
        }
      }
      break;
    }
    case MissionListKind::Available: {
      const proto::MissionSummary* available = find_mission(missions_->available, id);
      if (available == nullptr) return y;
      if (!available->rewards.on_accept.empty()) {
        section("On Acceptance", available->rewards.on_accept, 1.0f);
        section("On Completion", shown.joined, 1.0f);
      } else {
        section("Rewards", shown.joined, 1.0f);
      }
      break;
    }
    case MissionListKind::Completed: {
      const proto::CompletedMissionSummary* completed = find_mission(missions_->completed, id);
      if (completed == nullptr) return y;
      if (!completed->rewards.on_accept.empty())
        section("Granted on Acceptance", completed->rewards.on_accept, 1.0f);
      section("Rewards Earned", shown.joined, 1.0f);
      break;
    }
  }
  return y;
}

}  // namespace ferrow::screens
