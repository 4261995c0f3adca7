// The crafting bench's drawing: the frame, FABRICATE and SCAN.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "crafting_bench_layout.hpp"

namespace ferrow::screens {
namespace {

using namespace bench_layout;
using gfx::Color;

constexpr float kBenchDotRadius = 5.0f;
// Enough sides for a polygon of radius 5 to look round.
constexpr std::uint32_t kBenchDotSides = 20;
constexpr float kBenchDotLeft = 10.0f;  // from the row's left edge
constexpr float kDotDown = 13.0f;  // from the row rectangle's top
constexpr float kRecipeNameLeft = 25.0f;
// 25 + 255 comes to 280, which is kListWidth, so a recipe name may run to the list's right edge.
constexpr float kRecipeNameWidth = 255.0f;
constexpr float kBlueprintNameLeft = 22.0f;
// An upper limit only: blueprint_name_lines narrows it when the status label needs the room.
constexpr float kBlueprintNameWidth = 200.0f;
constexpr float kLabelRight = 5.0f;    // a row's status ends this far inside it
constexpr float kNameLabelGap = 8.0f;  // between a blueprint's name and its status
constexpr std::size_t kBlueprintNameLines = 2;
constexpr float kBlueprintLineStep = 18.0f;
constexpr float kBenchLoadingSize = 20.0f;
// The key hint in the button row: its size, its lines' step, its first
// line's top below the row's top and its gap to the buttons.
constexpr float kBenchHintSize = 13.0f;
// Two such lines below the top gap of 2 come to 32, which is kButtonHeight, so a hint wrapped once
// just fills the button row.
constexpr float kBenchHintLine = 15.0f;
constexpr float kBenchHintTop = 2.0f;
constexpr float kBenchHintGap = 12.0f;

// Materials and outputs go by the names the player knows them by.
std::string kind_name(const ItemKind& kind) {
  return ui::item_display_name(kind);
}

void draw_list_header(const Pen& pen, const gfx::Rect& panel) {
  // Heads both the recipe and the blueprint list. From the panel's top the text's baseline is at
  // 69 and the rule at 79, clear of the first row's rectangle at 94 (kListTop less kRowRise).
  const float t = panel.y + kContentTop;
  pen.text("BLUEPRINTS", panel.x + kSide, t + 20.0f, 18.0f, kWhite);
  pen.canvas.draw_line({panel.x + kSide, t + 30.0f}, {panel.x + kSide + kListWidth, t + 30.0f}, 1.0f, kRule);
}

}  // namespace

void CraftingBenchScreen::draw(ui::DrawContext& ctx) {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const gfx::Point screen = draw_screen_size(ctx);
  // The panel comes first because its rectangle and scale place everything after it.
  const ui::PanelLayout layout = ui::draw_panel(ctx.canvas, pen.font, panel_spec_, screen, pointer_, false);
  const gfx::Rect& panel = layout.rect;
  const gfx::Rect tabs = tab_row(panel, layout.scale);
  ui::draw_tab_bar(ctx.canvas, pen.font, tabs_, tabs.x, tabs.y, tabs.w);
  // Indexed by the numeric value of active_tab_, so the texts must stay in BenchTab's order and a
  // new tab needs one of its own.
  const std::string_view loading[] = {"Loading fabrication recipes...", "Loading blueprint scanner...",
                                      "Loading repair menu...", "Loading modify menu..."};
  const bool loaded = tab_loaded();
  // Until the tab's state is there, either the wait's own message or a loading text takes the
  // body's place. The draw methods below lean on this: draw_fabricate's helpers dereference
  // crafting_ without a check.
  if (!loaded && wait_.gave_up()) {
    wait_.draw(ctx.canvas, pen.font);
  } else if (!loaded) {
    pen.text(loading[static_cast<std::size_t>(active_tab_)], panel.x + 20.0f, panel.y + 60.0f,
             kBenchLoadingSize, kWhite);
  } else if (active_tab_ == BenchTab::Fabricate) {
    draw_fabricate(ctx, panel);
  } else if (active_tab_ == BenchTab::Scan) {
    draw_scan(ctx, panel);
  } else if (active_tab_ == BenchTab::Repair) {
    draw_repair(ctx, panel);
  } else {
    draw_modify(ctx, panel);
  }
  if (loaded) draw_key_hint(ctx, panel);
  // A dialog is modal on every tab, so it is always shown.
  if (dialog_) dialog_->draw(ctx.canvas, pen.font, panel);
}

// The order of the tests is the order of precedence: an open dialog hides the keys of everything
// under it, a running scan hides those of its tab, and only then does the tab decide.
std::string CraftingBenchScreen::key_hint() const {
  constexpr std::string_view kTabs = "Left/Right: Tab";
  if (dialog_) return "Enter/Space: OK";
  if (scan_) return "Esc: Stop scan";
  switch (active_tab_) {
    case BenchTab::Fabricate: return fmt::format("Up/Down: Recipe | Enter/Space: Craft | {} | Esc: Close", kTabs);
    case BenchTab::Scan: return fmt::format("Up/Down: Blueprint | Enter/Space: Scan | {} | Esc: Close", kTabs);
    case BenchTab::Repair:
      return fmt::format("Up/Down: Item | Enter/Space: Repair | R: Repair all | {} | E/Esc: Close", kTabs);
    case BenchTab::Modify:
      // With the focus in the mod column Left goes back to the gear list, so the tab keys are not
      // offered here.
      if (slot_focus_) return "Up/Down: Mod | Enter/Space: Install / Extract | Left: Gear | Esc: Close";
      // Right on a gear list enters its mod column, so only Left switches tabs.
      if (modding_ && !modding_->items.empty()) {
        return "Up/Down: Gear | Enter/Space/Right: Mods | Left: Tab | E/Esc: Close";
      }
      // With no gear there is nothing to move through, and Left and Right both switch tabs again.
      return fmt::format("{} | E/Esc: Close", kTabs);
  }
  return {};
}

void CraftingBenchScreen::draw_key_hint(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  // The hint fills the space between the panel's left inset, or Repair all on the Repair tab, and
  // the tab's action button. Both ends are read from the buttons' rectangles, so these must have
  // been placed before drawing. With left at 116 and the button at 700 the width is 700 - 12 - 116
  // = 572.
  const ui::Button* right = &craft_button_;
  float left = panel.x + kSide;
  switch (active_tab_) {
    case BenchTab::Fabricate: break;
    case BenchTab::Scan: right = &scan_button_; break;
    case BenchTab::Repair:
      right = &repair_button_;
      left = repair_all_button_.rect.x + repair_all_button_.rect.w + kBenchHintGap;
      break;
    case BenchTab::Modify: right = &install_button_; break;
  }
  // The row starts 46 above the panel's bottom, 4 below the bottom rule, and leaves 14 under its
  // buttons.
  const float top = panel.y + panel.h - kButtonRowRise;
  ui::TextBoxStyle style;
  style.size = kBenchHintSize;
  style.line_height = kBenchHintLine;
  style.color = kMuted;
  // Where the line must wrap it breaks between two keys, never between a
  // key and its word.
  const gfx::Font font = draw_font(ctx);
  // In a narrow panel the buttons can leave no room, and the width must not turn negative.
  const float width = std::max(right->rect.x - kBenchHintGap - left, 0.0f);
  ui::draw_text_in_box(ctx.canvas, font,
                       ui::wrap_key_hint(ui::FontMeasure(font), key_hint(), kBenchHintSize, width),
                       {left, top + kBenchHintTop, width, kButtonHeight - kBenchHintTop}, style);
}

// ---- FABRICATE ----

void CraftingBenchScreen::draw_fabricate(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  // This box takes the top of the right pane; draw_recipe_detail starts at a fixed distance below
  // it.
  draw_thermal_memory(ctx, panel);
  draw_list_header(Pen{ctx.canvas, draw_font(ctx)}, panel);
  draw_recipe_rows(ctx, panel);
  draw_recipe_detail(ctx, panel);
  const float rule = panel.y + panel.h - kBottomRuleRise;
  ctx.canvas.draw_line({panel.x + kSide, rule}, {panel.x + panel.w - kSide, rule}, 1.0f, kRule);
  ui::draw_button(ctx.canvas, draw_font(ctx), craft_button_);
}

// The title on the box's first line, the two imprints side by side on its
// second, each in half the box: on one line at 18 px they were cut.
void CraftingBenchScreen::draw_thermal_memory(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  constexpr float kBoxHeight = 48.0f;
  constexpr float kInset = 15.0f;
  constexpr float kTitleLine = 19.0f;   // baselines below the box's top
  constexpr float kImprintLine = 40.0f;
  constexpr float kTextSize = 16.0f;
  constexpr float kBarGap = 10.0f;  // the "|" from each half
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  const float pw = panel.w - kRightPaneInset;
  const float t = panel.y + kContentTop;
  const bool weapon = crafting_->weapon_imprint.has_value();
  const bool armor = crafting_->armor_imprint.has_value();
  // One imprint is enough to light the box. The glow reaches 2 beyond each side and must be drawn
  // before the dark fill, which covers all of it but that rim.
  if (weapon || armor) ctx.canvas.draw_rect({rx - 2.0f, t - 2.0f, pw + 4.0f, kBoxHeight + 4.0f}, kSkyFaint);
  ctx.canvas.draw_rect({rx, t, pw, kBoxHeight}, kPanelDark);
  ctx.canvas.draw_rect_outline({rx, t, pw, kBoxHeight}, 2.0f, weapon || armor ? kSkyBorder : kBlue);
  pen.fitted("THERMAL MEMORY", rx + kInset, t + kTitleLine, kTextSize, pw - 2.0f * kInset, kSky);
  const float middle = rx + pw / 2.0f;
  // For a pane 600 wide each half gets 300 - 15 - 10 = 275: the left text spans 15 to 290, the bar
  // stands at 300 and the right text spans 310 to 585, which keeps the inset on both sides.
  const float half = std::max(pw / 2.0f - kInset - kBarGap, 0.0f);
  pen.fitted(proto::weapon_imprint_line(*crafting_), rx + kInset, t + kImprintLine, kTextSize, half,
             weapon ? kSky : kDim);
  pen.text("|", middle - pen.width("|", kTextSize) / 2.0f, t + kImprintLine, kTextSize, kBlue);
  pen.fitted(proto::armor_imprint_line(*crafting_), middle + kBarGap, t + kImprintLine, kTextSize, half,
             armor ? kSky : kDim);
}

void CraftingBenchScreen::draw_recipe_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  // Must be a named object that lives to the end of the loop: its destructor draws the scroll bar
  // and closes the list's region. row_rects_ also serves the blueprint list, so it must hold the
  // rows of the tab being drawn.
  const ListFrame frame(ctx.canvas, panel, recipe_list_, row_rects_);
  for (const RowRect& row : row_rects_) {
    // The rectangles are not rebuilt here, so a row past the end of the recipes stops the loop
    // before it is used as an index.
    if (row.row >= crafting_->recipes.size()) break;
    const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::ListRow, row.rect});
    const proto::RecipeSnapshot& recipe = crafting_->recipes[row.row];
    const bool selected = row.row == recipe_list_.selected;
    if (selected) ctx.canvas.draw_rect(row.rect, kRowHighlight);
    const proto::RecipeRowStyle style = proto::recipe_row_style(recipe);
    // The dot keeps telling the recipe's state on a selected row, where the name's colour no
    // longer does.
    const Color dot = style.dot == proto::RecipeDot::Ready      ? kGreen
                      : style.dot == proto::RecipeDot::Shortage ? kRed
                                                                : kDim;
    ctx.canvas.draw_polygon({row.rect.x + kBenchDotLeft, row.rect.y + kDotDown}, kBenchDotSides,
                            kBenchDotRadius, 0.0f, dot);
    // Greyed goes before highlighted, and the selection's gold replaces either.
    Color name = style.greyed ? kDimHalf : style.highlighted ? kSky : kWhite;
    if (selected) name = kGold;
    pen.fitted(recipe.name, row.rect.x + kRecipeNameLeft, row.rect.y + kTextDown, 16.0f, kRecipeNameWidth,
               name);
  }
}

void CraftingBenchScreen::draw_recipe_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  const float pw = panel.w - kRightPaneInset;
  const float t = panel.y + kContentTop;
  // Works out to 58 above the panel's bottom, 8 above the bottom rule: in a panel 600 high t is 49
  // below its top, the pane is 493 high and bottom lies at 542, with the rule at 550.
  const float bottom = t + pane_height(panel);
  // These offsets clear the thermal memory box, whose glow ends at t + 50; if that box grows, they
  // must move too.
  pen.text("PRODUCTION PLANNER", rx, t + 78.0f, 18.0f, kWhite);
  ctx.canvas.draw_line({rx, t + 88.0f}, {rx + pw, t + 88.0f}, 1.0f, kRule);
  const proto::RecipeSnapshot* recipe = selected_recipe();
  if (recipe == nullptr) {
    pen.text("Select a recipe", rx, t + 118.0f, 16.0f, kMuted);
    return;
  }
  // From here y is a running top edge: each block draws below it and then moves it on by its own
  // height, so a block left out closes its gap. The materials heading has its baseline at t + 185
  // without badge and lore, and at t + 265 with both (30 and 50 more).
  float y = t + 108.0f;
  pen.fitted(recipe->name, rx, y + 15.0f, 22.0f, pw - 32.0f, kWhite);
  pen.fitted(recipe->description, rx, y + 47.0f, 14.0f, pw - 32.0f, kMuted);
  y += 65.0f;
  if (const std::optional<std::string> badge = proto::primed_badge(*recipe)) {
    ctx.canvas.draw_rect({rx, y, 120.0f, 22.0f}, kBadgeFill);
    ctx.canvas.draw_rect_outline({rx, y, 120.0f, 22.0f}, 1.0f, kSky);
    pen.text(*badge, rx + 8.0f, y + 15.0f, 14.0f, kSky);
    y += 30.0f;
  }
  if (recipe->lore_text) {
    pen.text("LORE-BOUND:", rx, y + 12.0f, 16.0f, kRed);
    pen.fitted(*recipe->lore_text, rx + 10.0f, y + 32.0f, 14.0f, pw - 42.0f, kRedSoft);
    y += 50.0f;
  }
  pen.text("Materials Required:", rx, y + 12.0f, 16.0f, kLight);
  y += 25.0f;
  for (const proto::MaterialAvailability& material : recipe->materials) {
    // A long list is cut here, as the pane does not scroll.
    if (y > bottom) break;
    const std::uint64_t have = proto::material_on_hand(material);
    const std::uint32_t shown = proto::shown_required(material, *recipe);
    // When the recipe asks for a different amount than the material's base one, both are shown and
    // the stock is judged by the new one: required 10, shown 7 and 8 on hand reads "10 -> 7 (have:
    // 8)" in green.
    if (shown != material.required) {
      float x = rx + 10.0f;
      // Draws one coloured part and moves x past it. x is captured by reference, so the calls must
      // come in reading order; only the name needs a gap, the other parts carry their own spaces.
      const auto piece = [&](const std::string& part, Color colour, float gap) {
        pen.text(part, x, y + 12.0f, 14.0f, colour);
        x += pen.width(part, 14.0f) + gap;
      };
      piece(fmt::format("{}:", kind_name(material.kind)), kWhite, 5.0f);
      piece(fmt::format("{}", material.required), kDim, 0.0f);
      piece(" -> ", kDim, 0.0f);
      piece(fmt::format("{}", shown), kSky, 0.0f);
      piece(fmt::format(" (have: {})", have), have < shown ? kRed : kGreen, 0.0f);
    } else {
      // With the amount unchanged the status has a middle step, Warning, shown in gold; whatever
      // is neither Ready nor Warning is red.
      const proto::MaterialStatus status = proto::material_status(material, material.required);
      const Color colour = status == proto::MaterialStatus::Ready     ? kGreen
                           : status == proto::MaterialStatus::Warning ? kGold
                                                                      : kRed;
      pen.text(fmt::format("{}: {} / {}", kind_name(material.kind), have, material.required), rx + 10.0f,
               y + 12.0f, 14.0f, colour);
    }
    y += 20.0f;
  }
  pen.text("Output:", rx, y + 22.0f, 16.0f, kLight);
  y += 35.0f;
  for (const GridItem& output : recipe->outputs) {
    if (y > bottom) break;
    pen.text(fmt::format("{}x {}", output.count, kind_name(output.kind)), rx + 10.0f, y + 12.0f, 14.0f,
             kGreen);
    y += 20.0f;
  }
  const std::string status = proto::recipe_status_line(*recipe);
  // The colour hangs on the wording: if recipe_status_line stops starting its good case with
  // "READY", the line turns red.
  pen.text(status, rx, y + 22.0f, 16.0f, status.starts_with("READY") ? kGreen : kRed);
  y += 10.0f;
  const std::vector<proto::ProductionStepLine> steps = proto::production_step_lines(*recipe);
  // The heading is drawn only if its own baseline fits. With y at 400 it stands at 447 and the
  // steps at 472, 494 and 516, so a bottom of 510 shows two of the three.
  if (steps.empty() || y + 47.0f > bottom) return;
  pen.text("Production Steps:", rx, y + 47.0f, 14.0f, kMuted);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const float line = y + 72.0f + 22.0f * static_cast<float>(k);
    if (line > bottom) break;
    pen.fitted(steps[k].text, rx + 10.0f, line, 14.0f, pw - 10.0f, steps[k].done ? kGreen : kGold);
  }
}

// ---- SCAN ----

std::vector<std::string> CraftingBenchScreen::blueprint_name_lines(const gfx::Font& font,
                                                                   const proto::BlueprintEntry& entry) {
  // The name ends a gap short of the status at the row's right.
  const std::string_view label = proto::blueprint_status_label(entry);
  // Must measure the label at the 12 px draw_scan draws it with, or name and status could meet.
  const float label_left = kListWidth - kLabelRight - gfx::measure_text(label, font, ui::text_pixel_size(12.0f)).width;
  // A label 60 wide starts at 280 - 5 - 60 = 215 and leaves 215 - 8 - 22 = 185 for the name; one
  // 40 wide would leave 205, which the limit cuts to 200. A very wide label gives 0, not a
  // negative width.
  const float room = std::max(std::min(kBlueprintNameWidth, label_left - kNameLabelGap - kBlueprintNameLeft), 0.0f);
  return ui::wrap_text_within(ui::FontMeasure(font), entry.name, 16.0f, room, kBlueprintNameLines);
}

void CraftingBenchScreen::draw_scan(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float t = panel.y + kContentTop;
  const std::vector<proto::BlueprintEntry>* entries = blueprint_entries();
  // Null and empty differ: without a list the whole tab is replaced by a notice, with no rows,
  // detail pane or button, while an empty list keeps them and only adds a line of text.
  if (entries == nullptr) {
    const float bw = std::min(panel.w - 32.0f, 520.0f);
    const gfx::Rect box{panel.x + (panel.w - bw) / 2.0f, t + 40.0f, bw, 140.0f};
    ctx.canvas.draw_rect(box, kRowHighlight);
    ctx.canvas.draw_rect_outline(box, 1.0f, kGold);
    const auto lines = proto::scanner_read_only_lines();
    pen.centred(lines[0], box.x + box.w / 2.0f, box.y + 40.0f, 22.0f, kGold);
    pen.centred(lines[1], box.x + box.w / 2.0f, box.y + 80.0f, 16.0f, kLight);
    return;
  }
  draw_list_header(pen, panel);
  if (entries->empty()) pen.text(proto::kNoBlueprints, panel.x + 26.0f, t + 60.0f, 16.0f, kMuted);
  {
    // The enclosing braces end the frame before draw_scan_detail runs; otherwise the detail pane
    // would be noted as part of the list.
    const ListFrame frame(ctx.canvas, panel, blueprint_list_, row_rects_);
    for (const RowRect& row : row_rects_) {
      if (row.row >= entries->size()) break;
      const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::ListRow, row.rect});
      const proto::BlueprintEntry& entry = (*entries)[row.row];
      const bool selected = row.row == blueprint_list_.selected;
      if (selected) ctx.canvas.draw_rect(row.rect, kRowHighlight);
      // A row's name, dot and status stand in the middle of its height: a name
      // of one line in rows grown for two leaves no empty half under it.
      const std::vector<std::string> lines = blueprint_name_lines(pen.font, entry);
      // The size is unsigned, so an empty result must not reach the subtraction.
      const std::size_t more_lines = lines.empty() ? 0 : lines.size() - 1;
      const float content = kRowHeight + kBlueprintLineStep * static_cast<float>(more_lines);
      // A one-line name in a row grown by one step of 18 moves down by 9. Content taller than its
      // row starts at the row's top instead of above it.
      const float top = row.rect.y + std::max(0.0f, (row.rect.h - content) / 2.0f);
      ctx.canvas.draw_polygon({row.rect.x + kBenchDotLeft, top + kDotDown}, kBenchDotSides, kBenchDotRadius, 0.0f,
                              entry.scanned ? kDim : kGold);
      const std::string_view label = proto::blueprint_status_label(entry);
      // Right-aligned from the row's own edge, while blueprint_name_lines reckons with kListWidth,
      // so the two agree for rows of that width.
      const float label_x = row.rect.x + row.rect.w - kLabelRight - pen.width(label, 12.0f);
      float baseline = top + kTextDown;
      for (const std::string& line : lines) {
        pen.text(line, row.rect.x + kBlueprintNameLeft, baseline, 16.0f,
                 selected        ? kGold
                 : entry.scanned ? kDim
                                 : kWhite);
        baseline += kBlueprintLineStep;
      }
      // The status stays on the name's first line, even when the name takes two.
      pen.text(label, label_x, top + kTextDown, 12.0f, entry.scanned ? kDim : kGold);
    }
  }
  draw_scan_detail(ctx, panel);
  const float rule = panel.y + panel.h - kBottomRuleRise;
  ctx.canvas.draw_line({panel.x + kSide, rule}, {panel.x + panel.w - kSide, rule}, 1.0f, kRule);
  ui::draw_button(ctx.canvas, pen.font, scan_button_);
}

void CraftingBenchScreen::draw_scan_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  const float pw = panel.w - kRightPaneInset;
  const float t = panel.y + kContentTop;
  const float ch = pane_height(panel);
  ctx.canvas.draw_rect({rx, t, pw, ch}, kPaneFill);
  ctx.canvas.draw_rect_outline({rx, t, pw, ch}, 1.0f, kRule);
  // A running scan takes over the pane, whatever blueprint is selected.
  if (scan_) {
    const float cx = rx + pw / 2.0f;
    const float cy = t + ch / 2.0f;
    // Cut to the pane first, so that centring measures the text really drawn.
    pen.centred(ui::truncate_to_width(pen.font, fmt::format("Scanning: {}", scan_->name), pw - 40.0f, 20.0f),
                cx, cy - 40.0f, 20.0f, kGold);
    const float bb = std::min(pw - 60.0f, 400.0f);
    const gfx::Rect bar{cx - bb / 2.0f, cy - 5.0f, bb, 24.0f};
    ctx.canvas.draw_rect(bar, kPanelDark);
    ctx.canvas.draw_rect_outline(bar, 1.0f, kBlue);
    // Keeps the fill inside the bar when progress strays outside 0 to 1; 0.25 of a bar 400 wide
    // fills 100.
    const float fill = std::clamp(scan_->progress, 0.0f, 1.0f);
    if (fill > 0.0f) ctx.canvas.draw_rect({bar.x, bar.y, bb * fill, bar.h}, kGold);
    // Drawn after the fill so that it stays readable on top. It is worked out from the unclamped
    // progress and left out when shown_percent gives no value.
    if (const std::optional<std::uint32_t> percent = proto::shown_percent(scan_->progress)) {
      pen.centred(fmt::format("{}%", *percent), cx, cy + 12.0f, 16.0f, kWhite);
    }
    return;
  }
  const proto::BlueprintEntry* entry = selected_blueprint();
  if (entry == nullptr) {
    pen.text("Select a blueprint to view details", rx + 20.0f, t + 40.0f, 16.0f, kMuted);
    return;
  }
  pen.fitted(entry->name, rx + 20.0f, t + 30.0f, 22.0f, pw - 40.0f, kWhite);
  const auto lines = proto::blueprint_detail_lines(*entry);
  // The first line's colour tells the blueprint's state; the two under the rule fade once it is
  // scanned.
  pen.text(lines[0], rx + 20.0f, t + 60.0f, 16.0f, entry->scanned ? kGreen : kGold);
  ctx.canvas.draw_line({rx + 20.0f, t + 90.0f}, {rx + pw - 20.0f, t + 90.0f}, 1.0f, kRule);
  pen.text(lines[1], rx + 20.0f, t + 105.0f, 14.0f, entry->scanned ? kDim : kLight);
  pen.text(lines[2], rx + 20.0f, t + 125.0f, 14.0f, entry->scanned ? kDim : kLight);
}

}  // namespace ferrow::screens
