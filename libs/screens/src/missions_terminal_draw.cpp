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

constexpr float kTerminalRuleTop = 66.0f;  // below the panel's top
// The heading of a scrolled list's first section, its baseline above the rule.
constexpr float kScrolledHeadingRise = 4.0f;
constexpr float kEmptyFirstLine = 90.0f;
constexpr float kEmptySecondLine = 112.0f;
constexpr float kHeaderBaseline = 14.0f;
constexpr float kHighlightRise = 4.0f;
constexpr float kTerminalDotLeft = 8.0f;
constexpr float kDotDrop = 10.0f;
constexpr float kTerminalDotRadius = 4.0f;
constexpr std::uint32_t kTerminalDotSides = 20;
constexpr float kNameLeft = 22.0f;
constexpr float kTerminalNameBaseline = 14.0f;
constexpr float kNameWidth = 256.0f;

constexpr float kSelectPrompt = 80.0f;
constexpr float kDetailName = 84.0f;
constexpr float kBadgeTop = 96.0f;
constexpr float kTerminalBadgeHeight = 22.0f;
// Twice kBadgeTextLeft, which leaves 10 on either side of the label's measured width.
constexpr float kBadgePad = 20.0f;
constexpr float kBadgeTextLeft = 10.0f;
constexpr float kTerminalBadgeBaseline = 15.0f;
// Baseline of the body's first line while nothing is scrolled. At size 14 that line reaches up to
// 124, which clears the badge's bottom edge at 96 + 22 = 118.
constexpr float kTerminalContentTop = 138.0f;
constexpr float kDescriptionLine = 20.0f;
constexpr float kDescriptionGap = 16.0f;
constexpr float kStepGap = 24.0f;
constexpr float kObjectiveLine = 24.0f;
constexpr float kObjectiveGap = 8.0f;
constexpr float kTerminalBarHeight = 8.0f;
// Width the progress bar leaves free in the pane, for the gap and the percentage at its right.
constexpr float kTerminalBarInset = 76.0f;
constexpr float kBarMinWidth = 120.0f;
constexpr float kTerminalPercentGap = 10.0f;
constexpr float kTerminalBarGap = 20.0f;
constexpr float kTerminalSectionGap = 12.0f;
constexpr float kReadyGap = 28.0f;
// Alpha for the reward sections of an active mission that are not due now: those granted on
// acceptance and those of steps other than the current one.
constexpr float kFadedSection = 0.5f;

// The key hint left of the buttons: its size, its lines' step, its first
// line's top below the buttons' top, and its gap to the Track button.
constexpr float kTerminalHintSize = 13.0f;
constexpr float kTerminalHintLine = 15.0f;
constexpr float kTerminalHintTop = 8.0f;
constexpr float kTerminalHintGap = 12.0f;

constexpr float kTerminalSize14 = 14.0f;
constexpr float kTerminalSize16 = 16.0f;
constexpr float kTerminalSize18 = 18.0f;
constexpr float kSize22 = 22.0f;

void terminal_text(ui::DrawContext& ctx, const gfx::Font& font, std::string_view line, float x, float y,
                   float size, gfx::Color colour) {
  ctx.canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

// A text line's reach above and below its baseline, as a share of its size.
constexpr float kAscentShare = 1.0f;
// Size 16 text on baseline 200 counts as reaching from 184 to 204.8. DetailView::shows tests that
// span, so larger shares would make lines near the view's edges drop out sooner.
constexpr float kDescentShare = 0.3f;

// Searches from the front and gives the first match, or null when the id is not in the list. The
// pointer leads into the vector itself, so it must not be kept past a change of missions_.
template <class Summary>
const Summary* find_mission(const std::vector<Summary>& list, proto::MissionId id) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [id](const Summary& mission) { return mission.mission_id == id; });
  return found != list.end() ? &*found : nullptr;
}

// These two kinds are both built from missions_->active, so their details are looked up there and
// they alone show steps and objectives.
constexpr bool is_active(MissionListKind kind) {
  return kind == MissionListKind::ReadyToTurnIn || kind == MissionListKind::InProgress;
}

}  // namespace

// Wrapping text and joining rewards is done once and kept in detail_, as the body is walked twice
// a frame. The key is the row and the width alone: whatever changes the missions or the order of
// the rows must reset detail_, as apply_missions and select do, or the old mission's text stays on
// show.
const MissionsTerminalScreen::Detail& MissionsTerminalScreen::detail(const gfx::Font& font,
                                                                     float width) const {
  const std::size_t row = cursor_.selected;
  // The exact comparison of widths works because callers derive the width from the layout by the
  // same sum, so an unchanged panel gives an identical value.
  if (detail_ && detail_->row == row && detail_->width == width) return *detail_;
  Detail fresh;
  fresh.row = row;
  fresh.width = width;
  // Without a selection the empty Detail is cached as well, and the reference returned is still
  // valid.
  const MissionListEntry* entry = selected_entry();
  if (entry != nullptr && missions_) {
    const proto::MissionId id = entry->mission_id;
    const proto::MissionSummary* available = find_mission(missions_->available, id);
    const proto::CompletedMissionSummary* completed = find_mission(missions_->completed, id);
    const std::string* description = nullptr;
    // A completed row reads its text from the completed list only. The other kinds prefer the
    // available list, and an active mission falls back on the completed one. If none of them has
    // the id, an empty text is wrapped.
    if (entry->kind == MissionListKind::Completed) {
      if (completed != nullptr) description = &completed->description;
    } else if (available != nullptr) {
      description = &available->description;
    } else if (is_active(entry->kind) && completed != nullptr) {
      description = &completed->description;
    }
    fresh.description =
        ui::wrap_text(font, description != nullptr ? *description : std::string(), kTerminalSize14, width);
    if (is_active(entry->kind)) {
      if (const auto* active = find_mission(missions_->active, id)) {
        for (const proto::ObjectiveSnapshot& objective : active->objectives) {
          // The check mark is joined on before wrapping, so its width counts towards the first
          // line's.
          const std::string line =
              fmt::format("{} {}", proto::objective_check_mark(objective), objective.description);
          fresh.objectives.push_back({ui::wrap_text(font, line, kTerminalSize16, width), objective.completed,
                                      proto::objective_progress_fraction(objective)});
        }
      }
    } else if (entry->kind == MissionListKind::Available && available != nullptr) {
      // Only the available and completed kinds fill joined. Active missions leave it empty,
      // because draw_rewards lists their rewards step by step from the bundle.
      fresh.joined = proto::completion_rewards(available->rewards);
    } else if (entry->kind == MissionListKind::Completed && completed != nullptr) {
      fresh.joined = proto::completion_rewards(completed->rewards);
    }
  }
  detail_ = std::move(fresh);
  return *detail_;
}

// Paints from back to front: the frame, the list, the detail pane, the buttons with their hint,
// and last the abandon question, which has to lie over all the rest.
void MissionsTerminalScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const MissionsLayout layout = layout_for(frame_.draw(ctx, pointer_));
  const gfx::Rect& panel = layout.panel.rect;
  // Once the wait for the missions has given up, its own message and buttons replace the list and
  // the detail pane inside the frame.
  if (wait_.gave_up()) {
    wait_.draw(ctx.canvas, font);
    return;
  }
  // The rows are rebuilt here because update builds them before it applies the wheel, and
  // apply_missions replaces entries_ without touching them. draw_list indexes entries_ with the
  // slots' rows unchecked, so this has to come first.
  rebuild_rows(layout);
  ctx.canvas.draw_line({layout.list_x, panel.y + kTerminalRuleTop},
                       {layout.list_x + kListWidth, panel.y + kTerminalRuleTop}, 1.0f, kRule);
  draw_list(ctx, font, layout);
  draw_scrolled_heading(ctx, font, layout);
  draw_detail(ctx, font, layout);
  const float rule_y = panel.y + panel.h - kListBottomRise;
  ctx.canvas.draw_line({panel.x + kListLeft, rule_y}, {panel.x + panel.w - kListLeft, rule_y}, 1.0f, kRule);
  if (action_button_.enabled) ui::draw_button(ctx.canvas, font, action_button_);
  // Drawn whenever it is shown, even when disabled: for the mission already tracked it serves as a
  // plain label. The action button disappears when disabled.
  if (track_shown_) ui::draw_button(ctx.canvas, font, track_button_);
  // The key hint in the button row, left of the buttons.
  const float hint_right = layout.track_button.x - kTerminalHintGap;
  // The hint ends 12 left of the Track button's place whether or not that button is shown, so its
  // wrapping does not change as the selection moves. In a panel too narrow for it the width stops
  // at zero.
  const gfx::Rect hint{panel.x + kListLeft, layout.action_button.y, std::max(0.0f, hint_right - panel.x - kListLeft),
                       kMissionsButtonHeight};
  ui::TextBoxStyle style;
  style.size = kTerminalHintSize;
  style.line_height = kTerminalHintLine;
  style.color = kMissionsDim;
  ui::draw_text_in_box(ctx.canvas, font, key_hint(), {hint.x, hint.y + kTerminalHintTop, hint.w, hint.h - kTerminalHintTop}, style);
  if (abandon_dialog_) abandon_dialog_->draw(ctx.canvas, font, draw_screen_size(ctx));
}

// Decides on one part of the pane and must be asked once for each, since every refusal for
// position adds to hidden. A span that touches the edges still fits: in a view from 100 to 200, a
// line from 184 to 200 passes and one from 190 to 208 is counted. On a walk that does not draw, a
// fitting part gets false too, but uncounted.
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
    terminal_text(ctx, font, "No missions available.", x, panel.y + kEmptyFirstLine, kTerminalSize16,
                  kMissionsDim);
    terminal_text(ctx, font, "Check back after completing missions.", x, panel.y + kEmptySecondLine,
                  kTerminalSize14, kGrey);
    return;
  }
  // The list, with a scroll bar in the strip at its right while it hides rows.
  const gfx::Rect box{x, layout.list_top, kListWidth + kCueStrip, std::max(0.0f, layout.list_bottom - layout.list_top)};
  // Each row has at most one slot, so this cannot go below zero as long as the slots were built
  // from the present entries.
  const std::size_t hidden = entries_.size() - row_slots_.size();
  const gfx::RegionScope list(ctx.canvas, {gfx::RegionKind::List, box, static_cast<std::uint32_t>(hidden)});
  for (const RowSlot& slot : row_slots_) {
    const MissionListEntry& entry = entries_[slot.row];
    // A header has no slot of its own: it hangs above the first row of its section and is found
    // through that row's index.
    const auto section = std::find_if(sections_.begin(), sections_.end(),
                                      [&slot](const MissionListSection& s) { return s.start == slot.row; });
    // A header is drawn only when it too lies wholly inside the list area.
    if (section != sections_.end() && slot.y - kHeaderHeight >= layout.list_top) {
      terminal_text(ctx, font, section_text(section->kind), x, slot.y - kHeaderHeight + kHeaderBaseline,
                    kTerminalSize14, kind_colour(section->kind));
    }
    const bool selected = slot.row == cursor_.selected;
    if (selected) ctx.canvas.draw_rect({x, slot.y - kHighlightRise, kListWidth, kRowHeight}, kSelectedRow);
    ctx.canvas.draw_polygon({x + kTerminalDotLeft, slot.y + kDotDrop}, kTerminalDotSides, kTerminalDotRadius,
                            0.0f, kind_colour(entry.kind));
    gfx::Color colour = selected ? gfx::kWhite : kLight;
    // Comes after the choice by selection on purpose: a completed mission's name stays grey even
    // when its row is selected, and only the highlight marks it.
    if (entry.kind == MissionListKind::Completed) colour = kGrey;
    terminal_text(ctx, font, ui::truncate_to_width(font, entry.name, kNameWidth, kTerminalSize16),
                  x + kNameLeft, slot.y + kTerminalNameBaseline, kTerminalSize16, colour);
  }
  if (hidden > 0) {
    // The full height of the content, rows plus headers; apply_missions keeps the headers' share
    // in extra_height. Without it the bar would show the list as shorter than it scrolls.
    const float total = kRowHeight * static_cast<float>(entries_.size()) + cursor_.extra_height;
    ui::draw_scroll_cue(ctx.canvas, ui::scroll_cue_rect(box), cursor_.scroll, cursor_.view_height, total);
  }
}

// A list scrolled past the header of the section its first row belongs to
// names that section above its top rule, so the rule does not underline an
// empty heading.
void MissionsTerminalScreen::draw_scrolled_heading(ui::DrawContext& ctx, const gfx::Font& font,
                                                   const MissionsLayout& layout) const {
  if (row_slots_.empty()) return;
  const RowSlot& first = row_slots_.front();
  const MissionListSection* section = nullptr;
  // Sections are stored by rising start, so the last one that fits wins. With starts 0, 3 and 9
  // and a first visible row of 5, the section starting at 3 is named.
  for (const MissionListSection& s : sections_) {
    if (s.start <= first.row) section = &s;
  }
  if (section == nullptr) return;
  // The same test as in draw_list, so a section's name is drawn either above its row or above the
  // rule, not in both places. They have to change together.
  const bool header_shown = section->start == first.row && first.y - kHeaderHeight >= layout.list_top;
  if (header_shown) return;
  terminal_text(ctx, font, section_text(section->kind), layout.list_x,
                layout.panel.rect.y + kTerminalRuleTop - kScrolledHeadingRise, kTerminalSize14,
                kind_colour(section->kind));
}

// The name and the badge stay fixed, and the body under them scrolls. The height measured here is
// kept in detail_height_, from which scroll_detail takes its limit on a later update.
void MissionsTerminalScreen::draw_detail(ui::DrawContext& ctx, const gfx::Font& font,
                                         const MissionsLayout& layout) const {
  const gfx::Rect& panel = layout.panel.rect;
  const float x = layout.detail_x;
  const MissionListEntry* entry = selected_entry();
  // Cleared first, so that a pane without a mission leaves nothing to scroll.
  detail_height_ = 0.0f;
  if (entry == nullptr) {
    terminal_text(ctx, font, "Select a mission", x, panel.y + kSelectPrompt, kTerminalSize16, kMissionsDim);
    return;
  }
  const float width = layout.detail_width - kDetailTextInset;
  terminal_text(ctx, font, ui::truncate_to_width(font, entry->name, width, kSize22), x, panel.y + kDetailName,
                kSize22, gfx::kWhite);
  const std::string_view badge = section_text(entry->kind);
  const gfx::Color colour = kind_colour(entry->kind);
  const float badge_width =
      ctx.canvas.measure_text(badge, font, ui::text_pixel_size(kTerminalSize14)).width + kBadgePad;
  const gfx::Rect badge_rect{x, panel.y + kBadgeTop, badge_width, kTerminalBadgeHeight};
  ctx.canvas.draw_rect(badge_rect, kSelectedRow);
  ctx.canvas.draw_rect_outline(badge_rect, 1.0f, colour);
  terminal_text(ctx, font, badge, x + kBadgeTextLeft, badge_rect.y + kTerminalBadgeBaseline, kTerminalSize14,
                colour);

  // What follows scrolls in the view under the badge; a part that does not
  // lie wholly inside it is left out, and a scroll bar tells there is more.
  // A first walk that draws nothing counts what the view leaves out and how
  // far the pane reaches.
  const gfx::Rect& box = layout.detail_view;
  std::optional<RewardTooltip> tooltip;
  DetailView probe{box.y, box.y + box.h, 0, false};
  // The body returns where it ended on screen, already shifted by the scroll. Adding the scroll
  // back and taking off the view's top gives the content's own height: with a view at 100, a
  // scroll of 40 and an end at 460, that is 460 + 40 - 100 = 400, the same at any scroll.
  detail_height_ = draw_detail_body(ctx, font, layout, *entry, probe, tooltip) + detail_scroll_ - box.y;
  {
    // The region is given its count of hidden parts when it is opened, before anything in it is
    // drawn, which is why the probe has to run ahead of it.
    const gfx::RegionScope list(ctx.canvas, {gfx::RegionKind::List, box, static_cast<std::uint32_t>(probe.hidden)});
    DetailView view{box.y, box.y + box.h, 0, true};
    (void)draw_detail_body(ctx, font, layout, *entry, view, tooltip);
    if (view.hidden > 0) {
      ui::draw_scroll_cue(ctx.canvas, ui::scroll_cue_rect(box), detail_scroll_, box.h, detail_height_);
    }
  }
  // The walks only hand the tooltip out. It is drawn after the region has closed, so that no later
  // part of the pane covers it.
  if (tooltip) {
    const RewardDrawContext rewards{.canvas = ctx.canvas,
                                    .font = font,
                                    .icon_sheet = ctx.icon_sheet,
                                    .screen = draw_screen_size(ctx),
                                    .pointer = pointer_};
    draw_reward_tooltip(rewards, *tooltip);
  }
}

// Walks the whole body from top to bottom and returns the y below its last part. That y must
// advance alike whether a part is drawn, left out or only probed, or the measured height and the
// drawn positions would disagree.
float MissionsTerminalScreen::draw_detail_body(ui::DrawContext& ctx, const gfx::Font& font,
                                               const MissionsLayout& layout, const MissionListEntry& entry,
                                               DetailView& view, std::optional<RewardTooltip>& tooltip) const {
  const gfx::Rect& panel = layout.panel.rect;
  const float x = layout.detail_x;
  const float width = layout.detail_width - kDetailTextInset;
  const auto line = [&](std::string_view content, float baseline, float size, gfx::Color colour) {
    if (view.shows(baseline - size * kAscentShare, baseline + size * kDescentShare))
      terminal_text(ctx, font, content, x, baseline, size, colour);
  };
  // draw_rewards asks for the same Detail again with a width worked out in the same way. A
  // different sum there would miss the cache and wrap the text anew on each walk.
  const Detail& shown = detail(font, width);
  float y = panel.y + kTerminalContentTop - detail_scroll_;
  for (const std::string& part : shown.description) {
    line(part, y, kTerminalSize14, kLight);
    y += kDescriptionLine;
  }
  y += kDescriptionGap;
  if (is_active(entry.kind)) {
    const proto::ActiveMissionSummary* active =
        missions_ ? find_mission(missions_->active, entry.mission_id) : nullptr;
    // The mission may have no active record to read from; the body then ends after its
    // description.
    if (active == nullptr) return y;
    // The index counts from zero: index 0 of 3 steps reads "Step 1 of 3". It is widened before the
    // addition, so a narrow type cannot wrap.
    line(fmt::format("Step {} of {}", std::uint64_t{active->step_index} + 1, active->step_count), y,
         kTerminalSize16, kLight);
    y += kStepGap;
    line("Objectives", y, kTerminalSize18, gfx::kWhite);
    y += kStepGap;
    y = draw_objectives(ctx, font, layout, shown, y, view);
    y += kTerminalSectionGap;
    if (entry.kind == MissionListKind::ReadyToTurnIn) {
      line(">> READY TO TURN IN", y, kTerminalSize18, kGreen);
      y += kReadyGap;
    }
  } else {
    y += kTerminalSectionGap;
  }
  return draw_rewards(ctx, font, layout, entry, y, view, tooltip);
}

// Takes the y to start at and returns the y after the last objective. Wrapped lines step by 24,
// each objective adds a gap of 8, and one with a bar adds 20 more.
float MissionsTerminalScreen::draw_objectives(ui::DrawContext& ctx, const gfx::Font& font,
                                              const MissionsLayout& layout, const Detail& shown, float y,
                                              DetailView& view) const {
  const float x = layout.detail_x;
  // A pane 400 wide gets a bar of 324; one 150 wide would get 74 and is held at 120.
  const float bar = std::max(layout.detail_width - kTerminalBarInset, kBarMinWidth);
  for (const ObjectiveLines& objective : shown.objectives) {
    for (const std::string& part : objective.lines) {
      if (view.shows(y - kTerminalSize16 * kAscentShare, y + kTerminalSize16 * kDescentShare))
        terminal_text(ctx, font, part, x, y, kTerminalSize16, objective.completed ? kGreen : kLight);
      y += kObjectiveLine;
    }
    y += kObjectiveGap;
    // A completed objective is told by its colour alone. The dereference below relies on
    // shows_progress_bar turning away an objective that has no fraction.
    if (objective.completed || !proto::shows_progress_bar(objective.fraction)) continue;
    const float fraction = *objective.fraction;
    // The bar and its percentage count as a single part, measured by the bar's height. A fraction
    // of 0.25 on a bar of 324 fills 81 and reads "25%".
    if (view.shows(y, y + kTerminalBarHeight)) {
      ctx.canvas.draw_rect({x, y, bar, kTerminalBarHeight}, kRule);
      ctx.canvas.draw_rect({x, y, bar * fraction, kTerminalBarHeight}, kLightBlue);
      terminal_text(ctx, font, fmt::format("{:.0f}%", fraction * 100.0f), x + bar + kTerminalPercentGap,
                    y + kTerminalBarHeight, kTerminalSize14, kLight);
    }
    y += kTerminalBarGap;
  }
  return y;
}

float MissionsTerminalScreen::draw_rewards(ui::DrawContext& ctx, const gfx::Font& font,
                                           const MissionsLayout& layout, const MissionListEntry& entry, float y,
                                           DetailView& view, std::optional<RewardTooltip>& tooltip) const {
  if (!missions_) return y;
  // The rewards share the view's bounds, its hidden counter and its drawing flag, so they are left
  // out, counted and probed along with the text above them.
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
  // Captures y by reference: each section starts where the one before it ended, and the final y is
  // what the method returns.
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
        // The last step's rewards get the turn-in heading once the mission is ready: with 3 steps
        // that is i = 2. This is tested before the current step, so that section is at full
        // strength wherever step_index stands.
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
      // The rewards are split under two headings only if accepting grants something; otherwise a
      // single "Rewards" is enough. The joined list was prepared by detail() for this same kind.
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
      // Nothing is faded here, since a finished mission has no current step to set apart from the
      // others.
      if (!completed->rewards.on_accept.empty())
        section("Granted on Acceptance", completed->rewards.on_accept, 1.0f);
      section("Rewards Earned", shown.joined, 1.0f);
      break;
    }
  }
  return y;
}

}  // namespace ferrow::screens
