/*
 * Lays out and draws panels, buttons and tab bars, splits areas into rows or columns of
 * rectangles, and finds which rectangle a point falls in. Panel geometry comes from layout_panel,
 * which draws nothing; draw_panel calls it and paints the result, so what the pointer meets and
 * what is seen rest on the same numbers. The layout's scale then places the title, the close glyph
 * and the room between them. Buttons and tabs fit their labels first and centre them by one shared
 * helper. No state is kept here between calls; a hit list belongs to its caller.
 */
#include "ferrow/ui/panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

using gfx::Color;

// Panel geometry at scale 1.
constexpr float kAnchoredMargin = 20.0f;  // around a right-anchored panel
constexpr float kContentSide = 20.0f;
constexpr float kContentTopTitled = 70.0f;
constexpr float kContentTopPlain = 10.0f;
constexpr float kButtonStrip = 50.0f;
constexpr float kCloseSide = 32.0f;
constexpr float kCloseRight = 44.0f;  // from the panel's right edge to the glyph square's left
constexpr float kCloseTop = 10.0f;
constexpr float kPanelTitleSize = 22.0f;
constexpr float kTitleInset = 12.0f;
constexpr float kTitleRule = 46.0f;
constexpr float kCloseTextSize = 18.0f;
constexpr float kBorderThickness = 2.0f;

constexpr Color kPanelFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kTitleColor{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kRuleColor{0.165f, 0.165f, 0.227f, 1.0f};
constexpr Color kCloseIdle{0.471f, 0.471f, 0.565f, 1.0f};
constexpr std::array<Color, 5> kBorderColors{{
    {0.235f, 0.353f, 0.627f, 1.0f},
    {0.784f, 0.314f, 0.314f, 1.0f},
    {0.314f, 0.863f, 0.392f, 1.0f},
    {0.902f, 0.784f, 0.196f, 1.0f},
    {0.392f, 0.784f, 1.0f, 1.0f},
}};

// A size ratio of the layout; a window or design size of 0 (or a non-finite one)
// gives 1, so it neither scales the panel up nor poisons it with inf or NaN.
float size_ratio(float available, float design) {
  // This test catches a design of 0 only. A NaN design passes it and is caught by the finite check
  // on the ratio.
  if (!(design != 0.0f)) return 1.0f;
  const float ratio = available / design;
  return std::isfinite(ratio) ? ratio : 1.0f;
}

// The tighter ratio wins and 1 is the ceiling, so a panel shrinks to its window but is not
// enlarged: ratios of 0.5 and 1.2 give 0.5, and a negative ratio gives 0.
float unit_scale(float a, float b) {
  return std::clamp(std::min({a, b, 1.0f}), 0.0f, 1.0f);
}

// Where a panel's title starts: its baseline's left end.
gfx::Point title_origin(const gfx::Rect& rect, float scale) {
  return {rect.x + kTitleInset * scale, rect.y + kTitleInset * scale + kPanelTitleSize * scale};
}

// The close glyph's square of a panel at `rect` drawn at `scale`.
gfx::Rect close_glyph_rect(const gfx::Rect& rect, float scale) {
  // At scale 1 the square starts 44 left of the panel's right edge and is 32 wide, which leaves 12
  // free beside it.
  return {rect.x + rect.w - kCloseRight * scale, rect.y + kCloseTop * scale, kCloseSide * scale,
          kCloseSide * scale};
}

// Insets can exceed a small panel, and their difference would then be a negative size. A NaN is
// passed through.
float non_negative(float size) {
  return std::max(size, 0.0f);
}

struct ButtonColors {
  Color fill;
  Color border;
  Color label;
};

constexpr Color kNeutralHover{0.102f, 0.102f, 0.18f, 1.0f};
constexpr Color kDisabledFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kDisabledInk{0.314f, 0.314f, 0.376f, 1.0f};
constexpr float kProgressAlpha = 0.706f;

constexpr ButtonColors same_ink(Color fill, Color ink) {
  return {fill, ink, ink};
}

// An enabled button's colours, resting and under the pointer, per style.
struct StyleColors {
  ButtonColors resting;
  ButtonColors hovered;
  // Laid over the fill in Progress mode, up to the finished fraction of the width.
  Color progress;
};

constexpr Color kSlateBorder{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kSlateLabel{0.784f, 0.784f, 0.831f, 1.0f};
constexpr Color kBlueFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr Color kGreyBar{0.235f, 0.235f, 0.275f, kProgressAlpha};
constexpr Color kGreenBar{0.235f, 0.392f, 0.235f, kProgressAlpha};

// Indexed by the value of ButtonStyle, so the entries must stand in the enum's order and a new
// style needs its entry at the matching place.
constexpr std::array<StyleColors, 9> kStyleColors{{
    // Green
    {same_ink({0.078f, 0.216f, 0.098f, 1.0f}, {0.392f, 1.0f, 0.392f, 1.0f}),
     same_ink({0.078f, 0.216f, 0.098f, 1.0f}, {0.51f, 1.0f, 0.51f, 1.0f}), kGreenBar},
    // Orange
    {same_ink({0.235f, 0.157f, 0.078f, 1.0f}, {1.0f, 0.647f, 0.0f, 1.0f}),
     same_ink({0.314f, 0.196f, 0.098f, 1.0f}, {1.0f, 0.725f, 0.118f, 1.0f}),
     {0.392f, 0.275f, 0.118f, kProgressAlpha}},
    // Teal
    {same_ink({0.078f, 0.235f, 0.216f, 1.0f}, {0.0f, 1.0f, 0.863f, 1.0f}),
     same_ink({0.118f, 0.314f, 0.275f, 1.0f}, {0.118f, 1.0f, 0.902f, 1.0f}),
     {0.118f, 0.353f, 0.314f, kProgressAlpha}},
    // Grey
    {same_ink({0.157f, 0.157f, 0.196f, 1.0f}, {0.706f, 0.706f, 0.706f, 1.0f}),
     same_ink({0.196f, 0.196f, 0.235f, 1.0f}, {0.784f, 0.784f, 0.784f, 1.0f}), kGreyBar},
    // Blue
    {same_ink(kBlueFill, {0.392f, 0.784f, 1.0f, 1.0f}), same_ink(kNeutralHover, {0.392f, 0.784f, 1.0f, 1.0f}),
     {0.078f, 0.157f, 0.216f, kProgressAlpha}},
    // Slate
    {{{0.059f, 0.059f, 0.098f, 1.0f}, kSlateBorder, kSlateLabel}, {kBlueFill, kSlateBorder, kSlateLabel}, kGreyBar},
    // Red
    {same_ink({0.196f, 0.078f, 0.078f, 1.0f}, {0.784f, 0.314f, 0.314f, 1.0f}),
     same_ink(kNeutralHover, {0.784f, 0.314f, 0.314f, 1.0f}), {0.196f, 0.078f, 0.078f, kProgressAlpha}},
    // Lime
    {same_ink({0.078f, 0.216f, 0.098f, 1.0f}, {0.314f, 0.863f, 0.392f, 1.0f}),
     same_ink(kNeutralHover, {0.314f, 0.863f, 0.392f, 1.0f}), kGreenBar},
    // TextOnly
    {{gfx::kTransparent, gfx::kTransparent, {0.471f, 0.471f, 0.565f, 1.0f}},
     {kBlueFill, gfx::kTransparent, kSlateLabel},
     kGreyBar},
}};

constexpr ButtonColors kGreenSelected =
    same_ink({0.235f, 0.392f, 0.235f, 1.0f}, {0.627f, 1.0f, 0.627f, 1.0f});

const StyleColors& style_colors(ButtonStyle style) {
  const auto index = static_cast<std::size_t>(style);
  // A style value past the table takes the Grey entry, so the array is not read out of bounds.
  return kStyleColors[index < kStyleColors.size() ? index : static_cast<std::size_t>(ButtonStyle::Grey)];
}

// Disabled comes before all else. A selected Green button comes next and keeps its colours under
// the pointer; `selected` does not affect the colours of other styles.
ButtonColors button_colors(const Button& button) {
  if (!button.enabled) return same_ink(kDisabledFill, kDisabledInk);
  if (button.style == ButtonStyle::Green && button.selected) return kGreenSelected;
  const StyleColors& colors = style_colors(button.style);
  return button.hovered ? colors.hovered : colors.resting;
}

// Draws `text` centred horizontally in [x, x + width) with its baseline placed by
// `baseline_y(text height)`.
template <class BaselineY>
void draw_centred_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, std::uint16_t size,
                       float x, float width, BaselineY baseline_y, Color color) {
  // Text wider than the space gets a negative offset and overhangs both sides equally, which is
  // why buttons and tabs fit their labels first.
  const gfx::TextMetrics metrics = canvas.measure_text(text, font, size);
  canvas.draw_text(text, {x + (width - metrics.width) / 2.0f, baseline_y(metrics.height)}, font, size, color);
}

constexpr Color kTabSelectedFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr Color kTabHoveredFill{0.209f, 0.209f, 0.248f, 1.0f};
constexpr Color kTabFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kTabUnderline{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kTabLabel{0.314f, 0.314f, 0.376f, 1.0f};
constexpr Color kTabSeparator{0.165f, 0.165f, 0.227f, 1.0f};
constexpr float kTabUnderlineTop = 37.0f;
constexpr float kTabUnderlineHeight = 3.0f;

}  // namespace

// Runs from the content's bottom to the inner side of the bottom border. A panel 600 high at scale
// 1 ends its content at 550 and has a strip 48 high. The border is taken off unscaled because the
// outline is drawn with the same thickness at every scale.
gfx::Rect PanelLayout::button_strip() const {
  const float top = content.y + content.h;
  return {content.x, top, content.w, non_negative(rect.y + rect.h - kBorderThickness - top)};
}

// The left and top edges count as inside, the right and bottom ones do not, so a point on the seam
// between two touching rectangles belongs to one of them only.
bool rect_contains(const gfx::Rect& rect, gfx::Point point) {
  return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}

// One scale serves both axes, so a centred panel keeps its proportions. An 800 by 600 design in a
// 400 by 600 window has ratios 0.5 and 1, so it becomes 400 by 300 at (0, 150), with its insets
// halved too.
PanelLayout layout_panel(const PanelSpec& spec, gfx::Point screen, gfx::Point pointer, bool left_pressed) {
  const float design_w = spec.design_width;
  PanelLayout layout;
  float s = 0.0f;
  gfx::Rect& r = layout.rect;
  if (spec.anchor == kPanelRightAnchored) {
    // The design height is the window less both margins. In a window higher than 40 the height
    // ratio is therefore above 1, and only the width can shrink the panel: a 600 high window gives
    // a panel 560 high when the width fits.
    const float design_h = screen.y - 2.0f * kAnchoredMargin;
    s = unit_scale(size_ratio(screen.x, design_w), size_ratio(screen.y, design_h));
    r.w = non_negative(design_w * s);
    r.h = non_negative(design_h * s);
    r.x = screen.x - r.w - kAnchoredMargin;
    r.y = kAnchoredMargin;
  } else {
    const float design_h = spec.design_height;
    s = unit_scale(size_ratio(screen.x, design_w), size_ratio(screen.y, design_h));
    r.w = non_negative(design_w * s);
    r.h = non_negative(design_h * s);
    r.x = (screen.x - r.w) / 2.0f;
    r.y = (screen.y - r.h) / 2.0f;
  }
  // The scale is w / W, as drawn; s where that is not a number.
  layout.scale = design_w > 0.0f && std::isfinite(design_w) ? std::clamp(r.w / design_w, 0.0f, 1.0f) : s;
  const float k = layout.scale;

  // An untitled panel's content moves up into the title bar's space. At scale 1 a titled 800 by
  // 600 panel has 760 by 480 left for content, after 20 at each side, 70 at the top and 50 for the
  // buttons.
  const float content_top = spec.title ? kContentTopTitled : kContentTopPlain;
  layout.content.x = r.x + kContentSide * k;
  layout.content.y = r.y + content_top * k;
  layout.content.w = non_negative(r.w - 2.0f * kContentSide * k);
  layout.content.h = non_negative((r.y + r.h) - layout.content.y - kButtonStrip * k);

  if (spec.close_button) {
    layout.close_hovered = rect_contains(close_glyph_rect(r, k), pointer);
    // No earlier press is remembered, so a caller that passes a held button on each frame gets a
    // click on each frame.
    layout.close_clicked = layout.close_hovered && left_pressed;
  }
  return layout;
}

// Returns the layout it painted from, so the caller can place its content and react to the close
// button without laying out again.
PanelLayout draw_panel(gfx::Canvas& canvas, const gfx::Font& font, const PanelSpec& spec, gfx::Point screen,
                       gfx::Point pointer, bool left_pressed) {
  const PanelLayout layout = layout_panel(spec, screen, pointer, left_pressed);
  const gfx::Rect& r = layout.rect;
  const float s = layout.scale;

  // An unset alpha means the default, while an explicit 0 turns the veil off. The veil goes down
  // first so that it dims what lies beneath and not the panel itself.
  const float veil = spec.backdrop_alpha.value_or(kDefaultBackdropAlpha);
  if (veil > 0.0f) canvas.draw_rect({0.0f, 0.0f, screen.x, screen.y}, {0.0f, 0.0f, 0.0f, veil});
  // The panel holds what its owner draws after it, until the owner's region ends.
  canvas.begin_region({gfx::RegionKind::Panel, r});
  canvas.draw_rect(r, kPanelFill);
  // The 4 is the last index of kBorderColors and has to follow its size; higher border styles
  // share that last colour.
  canvas.draw_rect_outline(r, kBorderThickness, kBorderColors[std::min<std::size_t>(spec.border_style, 4)]);

  if (spec.title) {
    canvas.draw_text(*spec.title, title_origin(r, s), font, text_pixel_size(kPanelTitleSize * s), kTitleColor);
    const float rule_y = r.y + kTitleRule * s;
    canvas.draw_line({r.x + 1.0f, rule_y}, {r.x + r.w - 1.0f, rule_y}, 1.0f, kRuleColor);
  }
  if (spec.close_button) {
    const gfx::Rect glyph = close_glyph_rect(r, s);
    const gfx::RegionScope control(canvas, {gfx::RegionKind::Button, glyph});
    // The baseline lies half the text's height below the square's middle: text 12 high in a square
    // of 32 has its baseline 22 down, with 10 free above and below.
    draw_centred_text(
        canvas, font, "X", text_pixel_size(kCloseTextSize * s), glyph.x, glyph.w,
        [&](float height) { return glyph.y + (glyph.h + height) / 2.0f; },
        layout.close_hovered ? gfx::kWhite : kCloseIdle);
  }
  return layout;
}

// Gives the free stretch of the title bar right of the title, or nothing for an untitled panel.
// The title is measured at the size and origin draw_panel uses, so `spec`, `font` and `layout`
// must be those the panel was drawn with.
std::optional<TitleBarRoom> title_bar_room(gfx::Canvas& canvas, const gfx::Font& font, const PanelSpec& spec,
                                           const PanelLayout& layout) {
  if (!spec.title) return std::nullopt;
  const gfx::Rect& r = layout.rect;
  const float s = layout.scale;
  const gfx::Point title = title_origin(r, s);
  const float title_width =
      canvas.measure_text(*spec.title, font, text_pixel_size(kPanelTitleSize * s)).width;
  TitleBarRoom room;
  room.left = title.x + title_width + kTitleInset * s;
  const float end = spec.close_button ? close_glyph_rect(r, s).x : r.x + r.w;
  // A title that reaches the close glyph leaves a room of zero width, not one whose right end lies
  // before its left.
  room.right = std::max(room.left, end - kTitleInset * s);
  room.baseline = title.y;
  return room;
}

// Paints in the order fill, progress bar, outline, label, so the bar covers the fill but neither
// the border nor the text.
void draw_button(gfx::Canvas& canvas, const gfx::Font& font, const Button& button) {
  const ButtonColors colors = button_colors(button);
  const gfx::Rect& r = button.rect;
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Button, r});
  canvas.draw_rect(r, colors.fill);
  std::string_view text = button.label;
  if (button.mode == ButtonMode::Progress) {
    // clamp hands a NaN back unchanged, so NaN is turned into 0 beforehand. A progress of 1.2
    // fills the whole button.
    const float fraction = std::isnan(button.progress) ? 0.0f : std::clamp(button.progress, 0.0f, 1.0f);
    // The bar's colour depends on the style alone and stays the same on a hovered or disabled
    // button.
    canvas.draw_rect({r.x, r.y, r.w * fraction, r.h}, style_colors(button.style).progress);
    if (button.progress_label) text = *button.progress_label;
  }
  canvas.draw_rect_outline(r, kBorderThickness, colors.border);
  // The fit may change both the text and its size, so drawing must use both from the result.
  const FittedLine label =
      fit_line(FontMeasure(font), text, r.w - 2.0f * kButtonLabelInset, kButtonTextSize, kMinButtonTextSize);
  draw_centred_text(
      canvas, font, label.text, label.size, r.x, r.w, [&](float height) { return r.y + (r.h + height) / 2.0f; },
      colors.label);
}

// Buttons keep `width` while they fit and otherwise shrink equally, with the gaps kept. Three of
// width 100 with gap 10 in an area 260 wide become 80 each, at offsets 0, 90 and 180.
std::vector<gfx::Rect> button_row(const gfx::Rect& area, std::size_t count, float width, float gap,
                                  RowAlign align) {
  std::vector<gfx::Rect> rects;
  // An empty row also has to leave here because the count is a divisor below.
  if (count == 0) return rects;
  const float n = static_cast<float>(count);
  const float space = std::max(gap, 0.0f);
  const float fitting = (area.w - space * (n - 1.0f)) / n;
  const float w = non_negative(std::min(width, fitting));
  // Measured after any shrinking. Three buttons of 60 with gap 10 make a row of 200; in an area of
  // 260 it starts at 30 when centred and at 60 when right-aligned.
  const float row = w * n + space * (n - 1.0f);
  float x = area.x;
  if (align == RowAlign::Centre) x += (area.w - row) / 2.0f;
  if (align == RowAlign::Right) x += area.w - row;
  rects.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rects.push_back({x + static_cast<float>(i) * (w + space), area.y, w, area.h});
  return rects;
}

// The rule of button_row turned upright, starting at the top and using the full width. Four
// buttons of height 40 with gap 10 in a height of 130 shrink to 25 each.
std::vector<gfx::Rect> button_column(const gfx::Rect& area, std::size_t count, float height, float gap) {
  std::vector<gfx::Rect> rects;
  if (count == 0) return rects;
  const float n = static_cast<float>(count);
  const float space = std::max(gap, 0.0f);
  const float fitting = (area.h - space * (n - 1.0f)) / n;
  const float h = non_negative(std::min(height, fitting));
  rects.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rects.push_back({area.x, area.y + static_cast<float>(i) * (h + space), area.w, h});
  return rects;
}

void draw_tab_bar(gfx::Canvas& canvas, const gfx::Font& font, const TabBar& bar, float x, float y, float width) {
  // Without labels the tab width would be a division by zero.
  if (bar.labels.empty()) return;
  const float tab_width = width / static_cast<float>(bar.labels.size());
  for (std::size_t i = 0; i < bar.labels.size(); ++i) {
    const float tab_x = x + static_cast<float>(i) * tab_width;
    const bool selected = i == bar.selected;
    Color fill = kTabFill;
    // Selection hides hovering. A selected index past the labels leaves every tab unselected.
    if (selected) {
      fill = kTabSelectedFill;
    } else if (bar.hovered == i) {
      fill = kTabHoveredFill;
    }
    const gfx::RegionScope region(canvas, {gfx::RegionKind::Tab, {tab_x, y, tab_width, kTabHeight}});
    canvas.draw_rect({tab_x, y, tab_width, kTabHeight}, fill);
    if (selected) {
      canvas.draw_rect({tab_x, y + kTabUnderlineTop, tab_width, kTabUnderlineHeight}, kTabUnderline);
    }
    // Drawn after the fills on both sides of the seam, so neither covers it; n tabs get n - 1
    // separators.
    if (i > 0) canvas.draw_line({tab_x, y}, {tab_x, y + kTabHeight}, 1.0f, kTabSeparator);
    const FittedLine label = fit_line(FontMeasure(font), bar.labels[i], tab_width - 2.0f * kButtonLabelInset,
                                      kButtonTextSize, kMinButtonTextSize);
    draw_centred_text(
        canvas, font, label.text, label.size, tab_x, tab_width,
        [&](float height) { return y + (height + kTabHeight) / 2.0f; }, selected ? gfx::kWhite : kTabLabel);
  }
}

// The first entry in list order wins where rectangles overlap. A miss leaves `last_hit` as it was,
// so only the return value tells about this call.
std::optional<std::uint64_t> hit_test_rects(HitRectList& list, gfx::Point point) {
  for (const HitRectList::Entry& entry : list.entries) {
    if (rect_contains(entry.rect, point)) {
      list.last_hit = entry.id;
      return entry.id;
    }
  }
  return std::nullopt;
}

// An entry's id is its position in `rects`, so the caller's order decides what a hit means.
// `last_hit` is not reset here and can still hold an id from the former set.
void set_hit_rects(HitRectList& list, std::span<const gfx::Rect> rects) {
  list.entries.clear();
  for (std::size_t i = 0; i < rects.size(); ++i) list.entries.push_back({i, rects[i]});
  // front() needs an element, so an empty set clears the entries but leaves the first rectangle's
  // numbers from before.
  if (!rects.empty()) {
    list.first_x = rects.front().x;
    list.first_width = rects.front().w;
    list.first_y = rects.front().y;
  }
}

}  // namespace ferrow::ui
