// The drawing of the expedition launch screen: the location list and the
// loadout panel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

using palette::kAmber;
using palette::kCyan;
constexpr Color kLaunchGrey{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kLight;
// Stands for an option that is not available, in its title, its texts and its outline.
constexpr Color kLaunchDim{0.314f, 0.314f, 0.376f, 0.7f};
constexpr Color kWarning{0.784f, 0.314f, 0.314f, 1.0f};
using palette::kGreen;
using palette::kWhite;
constexpr Color kMissionRule{0.706f, 0.667f, 0.471f, 1.0f};
constexpr Color kBlueRule{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kMissionFill{0.216f, 0.196f, 0.078f, 0.9f};
constexpr Color kMissionFillIdle{0.216f, 0.196f, 0.078f, 0.6f};
constexpr Color kBlueFill{0.078f, 0.157f, 0.216f, 0.8f};
constexpr Color kFailureFill{0.196f, 0.078f, 0.078f, 1.0f};
constexpr Color kIdleCardFill{0.102f, 0.102f, 0.180f, 0.6f};
constexpr Color kDimCardFill{0.059f, 0.059f, 0.098f, 0.6f};

constexpr float kLaunchHeadingSize = 18.0f;
constexpr float kLaunchNameSize = 22.0f;
constexpr float kLaunchDetailSize = 16.0f;
constexpr float kLaunchSmallSize = 14.0f;
constexpr float kLaunchFailureSize = 13.0f;
constexpr float kHeadingX = 30.0f;
constexpr float kRuleBelow = 8.0f;
// Rule ends are measured from the content's left edge, not from the heading: a rule from 30 to 230
// is 200 px long, whatever the width of its title.
constexpr float kMissionRuleEnd = 230.0f;
constexpr float kBlueRuleEnd = 260.0f;
constexpr float kRuleWidth = 2.0f;
// Together with kRuleBelow this gives a heading's full extent, 18 px above its baseline to 8 px
// below, which decides whether it fits in the list's view.
constexpr float kHeadingAbove = 18.0f;  // the heading text's top, above its baseline
constexpr float kCardX = 20.0f;
constexpr float kCardAbove = ExpeditionLaunchScreen::kCardAbove;
constexpr float kCardHeight = ExpeditionLaunchScreen::kCardHeight;
// The scroll bar's strip, right of the cards.
constexpr float kCueGap = 4.0f;
// A location's description takes at most two lines of its card.
constexpr std::size_t kDescriptionLines = 2;
// Descriptions start at kDetailX, 50 px in, so taking 100 off the width leaves the same 50 px on
// the right.
constexpr float kDescriptionInsets = 100.0f;  // the description's width, short of the content's
constexpr float kSelectedOutline = 3.0f;
constexpr float kLaunchIdleOutline = 2.0f;
constexpr float kDetailX = 50.0f;
constexpr float kFooterX = 50.0f;
constexpr float kFooterAbove = 30.0f;
// While the leader's drop waits for the party's ready check to start.
constexpr std::string_view kPartyWaitLine = "Waiting for the party...";
constexpr std::string_view kPartyWaitFooter = "Waiting for the party's ready check  |  ESC to close";
constexpr float kLoadoutTop = ExpeditionLaunchScreen::kLoadoutTop;
// The failure box, from the panel's bottom, and its two lines from its top.
// A reason of more lines makes the box taller, up to the Standard Issue card;
// one longer still scrolls.
constexpr float kFailureBoxAbove = 100.0f;
// The box's height with a one-line reason. Every further line shown adds kFailureLineStep.
constexpr float kFailureBoxHeight = 50.0f;
constexpr float kFailureBoxInset = 40.0f;
constexpr float kFailureTextInset = 15.0f;
constexpr float kFailureTitleDrop = 18.0f;
constexpr float kFailureReasonDrop = 38.0f;
constexpr float kFailureLineStep = 17.0f;
constexpr float kFailureBelowCards = 10.0f;
// Serves twice: from a heading's baseline to that of its first card, and from the empty section's
// heading to its notice.
constexpr float kHeadingGap = 45.0f;
// The empty section's notice reaches this far under its baseline.
constexpr float kNoticeDescent = 6.0f;

// Here y is the text's baseline, not its top, and so are the y values passed in by the drawing
// code below.
void launch_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view line, float x, float y,
                 float size, Color colour) {
  canvas.draw_text(line, {x, y}, font, ui::text_pixel_size(size), colour);
}

void heading(gfx::Canvas& canvas, const gfx::Font& font, std::string_view title, float x, float y, Color colour,
             float rule_end, Color rule) {
  launch_text(canvas, font, title, x + kHeadingX, y, kLaunchHeadingSize, colour);
  canvas.draw_line({x + kHeadingX, y + kRuleBelow}, {x + rule_end, y + kRuleBelow}, kRuleWidth, rule);
}

// The fill goes down first so that the outline is not painted over.
void card(gfx::Canvas& canvas, const gfx::Rect& rect, Color fill, Color outline, float width) {
  canvas.draw_rect(rect, fill);
  canvas.draw_rect_outline(rect, width, outline);
}

}  // namespace

// One source for the reason's size, line step and colour. failure_place() breaks and places the
// lines with it and draw_loadout_panel() draws them with it, so the two must keep using the same
// column.
ui::TextColumn ExpeditionLaunchScreen::failure_column() {
  return {kLaunchFailureSize, kFailureLineStep, kLight, false};
}

// Finds the failure box and the part of the reason it shows. The bottom edge is fixed and the box
// grows upward with the number of lines, as far as the second loadout card allows; failure_first_
// is handed on as the line to start from when the reason is longer than that.
ExpeditionLaunchScreen::FailurePlace ExpeditionLaunchScreen::failure_place(const ui::PanelLayout& layout,
                                                                           const gfx::Font& font) const {
  const gfx::Rect& panel = layout.rect;
  const float left = panel.x + kFailureBoxInset;
  const float width = panel.w - 2.0f * kFailureBoxInset;
  // Comes to 50 px above the panel's bottom, which keeps the box clear of the footer, whose
  // baseline is 30 px above it.
  const float bottom = panel.y + panel.h - kFailureBoxAbove + kFailureBoxHeight;
  // The reason's column leaves the scroll bar's strip inside the box.
  const float text_width = std::max(width - 2.0f * kFailureTextInset - ui::kListCueWidth, 0.0f);
  const ui::TextColumn column = failure_column();
  std::vector<std::string> lines =
      failure_lines_.lines(font, failure_text_.value_or(std::string()), column.size, text_width);
  // The box may rise to just under the Standard Issue card.
  const gfx::Rect cards = loadout_card(layout, 1);
  // Never less than the standard 50 px, so on a panel with little room below the cards the box
  // keeps its size for one line instead of shrinking or turning negative.
  const float tallest = std::max(bottom - (cards.y + cards.h + kFailureBelowCards), kFailureBoxHeight);
  const std::size_t fit = ui::lines_within(tallest - kFailureBoxHeight, column.line_height);
  // The count has to be taken here, because the lines are moved away when the reason is placed.
  const std::size_t shown = std::min(lines.size(), fit);
  // Three lines give 50 + 2 * 17 = 84 px. An empty reason counts as one line, which also keeps the
  // unsigned subtraction from wrapping.
  const float height =
      kFailureBoxHeight + column.line_height * static_cast<float>(std::max<std::size_t>(shown, 1) - 1);
  FailurePlace place;
  // The first baseline is 38 px below the box's top and the box grows by one line step per line,
  // so the last line shown stays 12 px above the bottom whatever their number.
  place.box = {left, bottom - height, width, height};
  place.reason = ui::place_text_lines(std::move(lines), font, column, left + kFailureTextInset, text_width,
                                      place.box.y + kFailureReasonDrop, fit, failure_first_);
  return place;
}

// Every step other than SelectLocation is drawn by the loadout panel, including the waits and the
// failure.
void ExpeditionLaunchScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  if (step_ == LaunchStep::SelectLocation) {
    draw_location_panel(ctx, font);
  } else {
    draw_loadout_panel(ctx, font, available_);
  }
}

// Draws from the places location_rows() gives, one row for each entry, with missions first, then
// expedition keys, then locations. Rows that are not visible still take their index, and the
// section starts and selected_ depend on that. The bottom of the list is settled before anything
// in it is drawn, because the region and the scroll bar are both built from that box.
void ExpeditionLaunchScreen::draw_location_panel(ui::DrawContext& ctx, const gfx::Font& font) const {
  gfx::Canvas& canvas = ctx.canvas;
  const ui::PanelLayout layout =
      ui::draw_panel(canvas, font, location_panel(), draw_screen_size(ctx), pointer_, false);
  const float cx = layout.content.x;
  const float cy = layout.content.y;
  const float cw = layout.content.w;
  const std::vector<RowPlace> rows = location_rows(layout);
  // A card starts kCardAbove over its baseline, so the view begins at the top edge of the first
  // card's place and not at its text.
  const float view_top = cy + kListTop - kCardAbove;
  const float view_bottom = view_top + kListView;
  // Decides more than a number for the region: above zero it also shortens the list to its last
  // visible card and brings in the scroll bar.
  const std::size_t hidden =
      static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const RowPlace& row) { return !row.visible; }));
  // A heading is drawn whole or not at all. In a view from 100 to 500, baselines from 118 to 492
  // pass.
  const auto heading_shown = [&](float y) {
    return y - kHeadingAbove >= view_top && y + kRuleBelow <= view_bottom;
  };
  // The empty section sits below the others, its notice under its heading.
  const std::optional<float> empty_section = [&]() -> std::optional<float> {
    if (!lists_.locations.empty()) return std::nullopt;
    // With no rows at all the heading itself starts the list and moves with scroll_. Otherwise it
    // follows the last row, whose baseline already carries any scrolling.
    const float y = rows.empty() ? cy + kListTop - scroll_ : rows.back().baseline + kRowPitch + 15.0f;
    // The heading is given up together with its notice: if the notice's baseline, 45 px further
    // down, is outside the view, neither is drawn.
    if (!heading_shown(y) || y + kHeadingGap > view_bottom) return std::nullopt;
    return y;
  }();
  // While it hides entries the list ends with the last card it shows, and
  // its scroll bar with it: what is left of the view under that card is no
  // part of the list.
  float list_bottom = view_bottom;
  if (hidden > 0) {
    // Starts from the top and is only ever raised by what is visible, so if nothing is, the box
    // has no height rather than a negative one.
    list_bottom = view_top;
    for (const RowPlace& row : rows) {
      if (row.visible) list_bottom = std::max(list_bottom, row.baseline - kCardAbove + kCardHeight);
    }
    // The notice counts as content as well, down to the descent of its letters, or the list would
    // end above it.
    if (empty_section) list_bottom = std::max(list_bottom, *empty_section + kHeadingGap + kNoticeDescent);
    // Needed because the notice is admitted by its baseline: one 3 px above the view's end would
    // reach 3 px past it once the 6 px descent is added.
    list_bottom = std::min(list_bottom, view_bottom);
  }
  // The list, with the scroll bar in a strip right of the cards.
  const gfx::Rect box{cx + kCardX, view_top, cw - 2.0f * kCardX + kCueGap + ui::kListCueWidth,
                      list_bottom - view_top};
  // The hidden count is capped before the cast, so a huge list cannot wrap to a small number. This
  // region stays open until end_region() below, so a return added in between would leave it
  // unclosed.
  canvas.begin_region({gfx::RegionKind::List, box, static_cast<std::uint32_t>(std::min<std::size_t>(hidden, std::numeric_limits<std::uint32_t>::max()))});
  // A section's heading comes with its first card: never alone at the list's end.
  const auto section_heading = [&](std::size_t first_row, std::string_view title, Color colour, float rule_end,
                                   Color rule) {
    // first_row must exist, which is why the callers check that their section has entries before
    // calling.
    const float y = rows[first_row].baseline - kHeadingGap;
    if (rows[first_row].visible && heading_shown(y))
      heading(canvas, font, title, cx, y, colour, rule_end, rule);
  };
  const std::size_t missions = lists_.missions.size();
  const std::size_t keys = lists_.expedition_keys.size();
  if (missions > 0) section_heading(0, "MISSION OBJECTIVES", kAmber, kMissionRuleEnd, kMissionRule);
  // Sections follow each other in rows, so the number of missions is also the index of the first
  // key. With 2 missions and 3 keys, keys begin at row 2 and locations at row 5.
  if (keys > 0) section_heading(missions, "SPECIAL OPERATIONS", kCyan, kBlueRuleEnd, kBlueRule);
  if (!lists_.locations.empty()) {
    section_heading(missions + keys, "PERMANENT LOCATIONS", kCyan, kBlueRuleEnd, kBlueRule);
  } else if (empty_section) {
    heading(canvas, font, "PERMANENT LOCATIONS", cx, *empty_section, kCyan, kBlueRuleEnd, kBlueRule);
    launch_text(canvas, font, proto::kNoLocations, cx + kDetailX, *empty_section + kHeadingGap,
                kLaunchDetailSize, kLaunchGrey);
  }
  // Texts keep to their card: a name or a line cut with "...", a description
  // on at most two lines.
  const float name_width = cw - 2.0f * kCardX - 2.0f * (kHeadingX - kCardX);
  const float line_width = cw - kDescriptionInsets;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].visible) continue;
    const float y = rows[i].baseline;
    // selected_ counts across all three sections, like i, and not within one of them.
    const bool chosen = i == selected_;
    const gfx::Rect rect{cx + kCardX, y - kCardAbove, cw - 2.0f * kCardX, kCardHeight};
    const gfx::RegionScope row(canvas, {gfx::RegionKind::ListRow, rect});
    // The allowed width shrinks by as much as x lies right of the name's start, so all cut lines
    // share one right edge. With a content width of 600, a name at 30 gets 540 px and a detail at
    // 50 gets 520, and both end at 570.
    const auto line = [&](std::string_view content, float x, float baseline, float size, Color colour) {
      launch_text(canvas, font, ui::truncate_to_width(font, content, name_width - (x - cx - kHeadingX), size),
                  x, baseline, size, colour);
    };
    // Mission cards have a fill and an outline even when not chosen; keys and locations get a card
    // only when chosen.
    if (i < missions) {
      const proto::MissionDrop& mission = lists_.missions[i];
      card(canvas, rect, chosen ? kMissionFill : kMissionFillIdle, chosen ? kAmber : kMissionRule,
           chosen ? kSelectedOutline : kLaunchIdleOutline);
      line(proto::mission_drop_title(mission), cx + kHeadingX, y, kLaunchNameSize, kAmber);
      line(proto::mission_drop_objective(mission), cx + kDetailX, y + 28.0f, kLaunchDetailSize, kLight);
      line("Target: " + std::string(proto::map_display_name(mission.map)), cx + kDetailX, y + 50.0f,
           kLaunchSmallSize, kLaunchGrey);
      continue;
    }
    if (chosen) card(canvas, rect, kBlueFill, kCyan, kSelectedOutline);
    if (i < missions + keys) {
      // The index is safe from wrapping because mission rows have already left the loop body by
      // continue.
      const proto::MapKeyInfo& key = lists_.expedition_keys[i - missions].key;
      line(key.name, cx + kHeadingX, y, kLaunchNameSize, chosen ? kCyan : kWhite);
      line(proto::special_operation_line(key), cx + kDetailX, y + 30.0f, kLaunchDetailSize, kLight);
      continue;
    }
    // What remains is past both earlier sections: with 2 missions and 3 keys, row 6 is
    // locations[1].
    const proto::LocationSummary& location = lists_.locations[i - missions - keys];
    line(location.name, cx + kHeadingX, y, kLaunchNameSize, chosen ? kCyan : kWhite);
    line(proto::location_detail_line(location), cx + kDetailX, y + 30.0f, kLaunchDetailSize, kLight);
    // The description's baselines are 50 and 70 px below the name's. It is wrapped to line_width
    // beforehand, so its parts go straight to launch_text() and not through the cutting done by
    // line().
    float baseline = y + 50.0f;
    for (const std::string& part : ui::wrap_text_within(ui::FontMeasure(font), location.description,
                                                        kLaunchSmallSize, line_width, kDescriptionLines)) {
      launch_text(canvas, font, part, cx + kDetailX, baseline, kLaunchSmallSize, kLaunchGrey);
      baseline += 20.0f;
    }
  }
  if (hidden > 0) {
    // The bar compares the full height of the content with the fixed view kListView, while its own
    // strip follows box, which may be shorter than the view.
    const float total = list_height();
    ui::draw_scroll_cue(canvas, ui::scroll_cue_rect(box), scroll_, kListView, total);
  }
  canvas.end_region();
  // Placed from the panel's rectangle and after the region is closed, so the footer neither
  // scrolls nor counts as part of the list.
  launch_text(canvas, font, "Click, 1-9 or ENTER to select  |  ESC to go back", layout.rect.x + kFooterX,
              layout.rect.y + layout.rect.h - kFooterAbove, kLaunchSmallSize, kLaunchGrey);
}

// Draws the two options as cards and, depending on step_, a status line on one of them, the
// failure box and the footer. The card colours come from three facts: whether the option is
// available, whether the screen is busy with it, and whether the player is still choosing.
void ExpeditionLaunchScreen::draw_loadout_panel(ui::DrawContext& ctx, const gfx::Font& font,
                                                Availability available) const {
  gfx::Canvas& canvas = ctx.canvas;
  const ui::PanelLayout layout =
      ui::draw_panel(canvas, font, loadout_panel(), draw_screen_size(ctx), pointer_, false);
  const float cx = layout.content.x;
  // The options sit 10 px lower than the content's top, clear of the title rule.
  const float cy = layout.content.y + kLoadoutTop;
  const float px = layout.rect.x;
  const float py = layout.rect.y;
  const float ph = layout.rect.h;
  const bool choosing = step_ == LaunchStep::SelectLoadout;
  const bool party_wait = step_ == LaunchStep::AwaitingParty;
  // The option the screen is busy with: its loadout on the way, or, while
  // the party is asked, the loadout the player takes along.
  const auto busy_with = [&](LaunchStep awaiting) {
    // Reduces the awaited step to own gear or not, so it can be compared with custom_loadout_.
    // During the party wait exactly one of the two options is therefore busy.
    const bool own_gear = awaiting == LaunchStep::AwaitingCustomLoadout;
    return step_ == awaiting || (party_wait && custom_loadout_ == own_gear);
  };
  const auto title_colour = [&](bool is_available, LaunchStep awaiting) {
    // Being busy is tested before availability, so the title of the option under way stays cyan
    // even if that option is no longer available.
    if (busy_with(awaiting)) return kCyan;
    if (!is_available) return kLaunchDim;
    // Reached by available options only: amber while a choice is open, grey once the screen waits
    // for another option or has failed.
    return choosing ? kAmber : kLaunchGrey;
  };
  // The descriptive lines follow availability alone and keep their colour through the waits,
  // unlike the titles.
  const auto either = [](bool is_available, Color colour) { return is_available ? colour : kLaunchDim; };
  // Each option is a card a player can click: outlined in the title's
  // colour, thicker under the keyboard's highlight while choosing.
  const auto option_card = [&](std::size_t option, bool is_available, LaunchStep awaiting) {
    const gfx::Rect rect = loadout_card(layout, option);
    // Availability matters for the keyboard's highlight but not for a busy option. loadout_option_
    // uses the same numbering as loadout_card(): 0 for own gear, 1 for Standard Issue.
    const bool highlighted = busy_with(awaiting) || (choosing && is_available && loadout_option_ == option);
    card(canvas, rect, is_available ? (highlighted ? kBlueFill : kIdleCardFill) : kDimCardFill,
         title_colour(is_available, awaiting), highlighted ? kSelectedOutline : kLaunchIdleOutline);
    return rect;
  };

  {
    // The card is painted while the argument is evaluated, before the region opens, and the
    // rectangle it returns becomes the region's. The enclosing braces close the region before the
    // second card begins.
    const gfx::RegionScope own(canvas, {gfx::RegionKind::Button,
                                        option_card(0, available.own_gear, LaunchStep::AwaitingCustomLoadout)});
    launch_text(canvas, font, "Drop with your gear", cx + 30.0f, cy, kLaunchHeadingSize,
                title_colour(available.own_gear, LaunchStep::AwaitingCustomLoadout));
    launch_text(canvas, font, "Drop with your currently equipped gear", cx + 50.0f, cy + 26.0f,
                kLaunchSmallSize, either(available.own_gear, kLight));
    launch_text(canvas, font, "Risk your own gear for greater rewards!", cx + 50.0f, cy + 46.0f,
                kLaunchSmallSize, either(available.own_gear, kAmber));
    // The line at 68 px holds one message at a time. The reason for a disabled option appears only
    // while choosing; after a failure the line stays empty.
    if (choosing && !available.own_gear) {
      launch_text(canvas, font, "Equip a weapon in hideout to enable", cx + 50.0f, cy + 68.0f,
                  kLaunchSmallSize, kWarning);
    } else if (step_ == LaunchStep::AwaitingCustomLoadout) {
      launch_text(canvas, font, "Preparing loadout...", cx + 50.0f, cy + 68.0f, kLaunchSmallSize, kCyan);
    } else if (party_wait && custom_loadout_) {
      launch_text(canvas, font, kPartyWaitLine, cx + 50.0f, cy + 68.0f, kLaunchSmallSize, kCyan);
    }
  }
  {
    // This card repeats the first one's layout 110 px lower: 0, 26, 46 and 68 become 110, 136, 156
    // and 178. A change to one set of offsets needs the same change in the other.
    const gfx::RegionScope starter(canvas, {gfx::RegionKind::Button,
                                            option_card(1, available.starter, LaunchStep::AwaitingStarterLoadout)});
    launch_text(canvas, font, "Standard Issue", cx + 30.0f, cy + 110.0f, kLaunchHeadingSize,
                title_colour(available.starter, LaunchStep::AwaitingStarterLoadout));
    launch_text(canvas, font, "Random starter gear (weapon, ammo, consumables)", cx + 50.0f, cy + 136.0f,
                kLaunchSmallSize, either(available.starter, kLight));
    launch_text(canvas, font, "Gear persists if you successfully extract!", cx + 50.0f, cy + 156.0f,
                kLaunchSmallSize, either(available.starter, kGreen));
    if (choosing && !available.starter) {
      launch_text(canvas, font, "Only available when no weapon is equipped", cx + 50.0f, cy + 178.0f,
                  kLaunchSmallSize, kWarning);
    } else if (step_ == LaunchStep::AwaitingStarterLoadout) {
      launch_text(canvas, font, "Preparing loadout...", cx + 50.0f, cy + 178.0f, kLaunchSmallSize, kCyan);
    } else if (party_wait && !custom_loadout_) {
      // The party wait is shown on the card of the loadout being taken along, so this branch and
      // its twin on the first card exclude each other through custom_loadout_.
      launch_text(canvas, font, kPartyWaitLine, cx + 50.0f, cy + 178.0f, kLaunchSmallSize, kCyan);
    }
  }
  // Remains in place for the two steps that await a loadout; the branches below replace it in the
  // other cases. The view refers to literals and constants, so it stays valid until it is drawn.
  std::string_view footer = "Preparing loadout...";
  if (step_ == LaunchStep::LoadoutFailed) {
    // Worked out from the same layout as the cards, because the box's upper limit is the bottom of
    // the Standard Issue card drawn above.
    const FailurePlace place = failure_place(layout, font);
    card(canvas, place.box, kFailureFill, kWarning, kLaunchIdleOutline);
    // The title takes its x from the placed reason, so both start at the same inset inside the
    // box.
    launch_text(canvas, font, "Loadout Failed:", place.reason.x, place.box.y + kFailureTitleDrop, kLaunchSmallSize,
                kWarning);
    ui::draw_scrolled_text(canvas, font, place.reason, failure_column());
    // The reason stays as long as it takes to read; the player need not wait.
    footer = "Returning to selection...  |  Any key or click returns now";
  } else if (choosing) {
    footer = "Click, 1-2 or ENTER to select  |  ESC to cancel";
  } else if (party_wait) {
    footer = kPartyWaitFooter;
  }
  launch_text(canvas, font, footer, px + kFooterX, py + ph - kFooterAbove, kLaunchSmallSize, kLaunchGrey);
}

}  // namespace ferrow::screens
