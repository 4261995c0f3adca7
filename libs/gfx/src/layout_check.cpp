#include "ferrow/gfx/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "layout_reads.hpp"

namespace ferrow::gfx {
namespace {

using layout_reads::is_layer;
using layout_reads::text_name;

// A fill this opaque hides what lies under it.
constexpr float kOpaqueAlpha = 0.99f;
// A veil over the whole window hides what lies under it from this opacity on (a
// modal dialog's dim); a smaller box must be opaque, or what it covers shows
// through its contents.
constexpr float kVeilAlpha = 0.7f;
// Draws fainter than this are not seen.
constexpr float kUnseenAlpha = 0.02f;
// Positions are sub-pixel: an element may reach this far past its holder or the
// window before it counts as outside.
constexpr float kSlack = 0.5f;
// Two elements overlap when they share more than this in both directions;
// touching edges do not count.
constexpr float kMinOverlap = 0.5f;
// A stroke crosses a text when it covers more than this of the text's ink.
constexpr float kMinCross = 0.25f;
// A fill at most this thick, and at least kRuleAspect times as long, is a rule.
constexpr float kRuleThickness = 3.0f;
constexpr float kRuleAspect = 3.0f;
// A straight line within this of horizontal or vertical is a rule.
constexpr float kAxisTolerance = 0.5f;
// A text drawn again within this distance of itself is its shadow.
constexpr float kShadowDistance = 2.0f;
// Floors a text over the world is checked on: greys from black to white in
// this many steps.
constexpr int kFloorSteps = 20;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// What a clear covers: more than any window.
constexpr float kFar = 1.0e9f;
constexpr Rect kEverywhere{-kFar, -kFar, 2.0f * kFar, 2.0f * kFar};

// A position in the frame: command k is at 2k + 1, region notes made before it at 2k.
using Seq = std::size_t;

Seq command_seq(std::size_t index) {
  return 2 * index + 1;
}
Seq mark_seq(std::size_t before) {
  return 2 * before;
}

bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The common part of two rectangles; none when they share less than `min` in
// either direction.
std::optional<Rect> overlap(const Rect& a, const Rect& b, float min) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  if (!(x1 - x0 > min && y1 - y0 > min)) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool contains(const Rect& outer, const Rect& inner, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.w <= outer.x + outer.w + slack && inner.y + inner.h <= outer.y + outer.h + slack;
}

Rect bounds_of(std::initializer_list<Point> points, float pad) {
  float x0 = std::numeric_limits<float>::infinity();
  float y0 = x0;
  float x1 = -x0;
  float y1 = -x0;
  for (const Point p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0 - pad, y0 - pad, x1 - x0 + 2.0f * pad, y1 - y0 + 2.0f * pad};
}

bool is_container(RegionKind kind) {
  switch (kind) {
    case RegionKind::Panel:
    case RegionKind::Dialog:
    case RegionKind::Tooltip:
    case RegionKind::Button:
    case RegionKind::Field:
    case RegionKind::Tab:
    case RegionKind::List:
    case RegionKind::ListRow: return true;
    default: return false;
  }
}

bool is_control(RegionKind kind) {
  return is_control_region(kind);
}

struct RegionItem {
  Region region;
  Seq begin = 0;
  Seq end = 0;
  std::size_t parent = kNone;  // the innermost region open when it began
  bool in_scene = false;       // begun inside a scene: not checked
};

struct TextItem {
  std::string text;
  Rect ink;
  Point baseline;
  std::uint16_t size = 0;
  Seq seq = 0;
  std::size_t region = kNone;  // the innermost open region
  Color color;
};

// A fill drawn outside every scene, with its colour: what a text over the
// world stands on.
struct TintItem {
  Rect rect;
  Color color;
  Seq seq = 0;
};

// What one screen of the stack (or the frame outside every screen) drew and
// noted: whether anything at all, and whether any region that holds it.
struct ScreenDrawing {
  std::size_t screen = kNone;  // the Screen region; none for the frame outside every screen
  Rect bounds;                 // what it drew, outside scenes and pointer marks
  bool drew = false;
  bool declared = false;
};

struct StrokeItem {
  Rect rect;
  Seq seq = 0;
  std::size_t region = kNone;
  std::size_t command = 0;
  std::optional<Rect> outline;  // the rectangle this stroke is an edge of
};

struct FillItem {
  Rect rect;
  Seq seq = 0;
  float alpha = 0.0f;
  std::size_t region = kNone;
};

struct DrawnItem {
  Rect bounds;
  Seq seq = 0;
  std::size_t region = kNone;
  std::string_view what;
};

// The box of the glyphs' ink of `text` drawn at `baseline`: blank glyphs and the
// advance after the last glyph are not ink. None for a text without ink.
std::optional<Rect> ink_box(std::string_view text, const Font& font, std::uint16_t size, Point baseline) {
  const std::uint16_t px = std::min(size, kMaxTextSize);
  float pen = 0.0f;
  float left = std::numeric_limits<float>::infinity();
  float right = -left;
  float top = left;
  float bottom = -left;
  for (const char32_t cp : decode_utf8(text)) {
    const GlyphBox box = font.face()->glyph_box(cp, px);
    if (box.width > 0 && box.height > 0) {
      left = std::min(left, pen + static_cast<float>(box.left));
      right = std::max(right, pen + static_cast<float>(box.left) + static_cast<float>(box.width));
      top = std::min(top, static_cast<float>(box.top));
      bottom = std::max(bottom, static_cast<float>(box.top) + static_cast<float>(box.height));
    }
    pen += box.advance;
  }
  if (!(right > left && bottom > top)) return std::nullopt;
  return Rect{baseline.x + left, baseline.y + top, right - left, bottom - top};
}

const Font* font_with_face(std::span<const Font> fonts, std::uint64_t face_id) {
  for (const Font& font : fonts) {
    if (font.face() != nullptr && font.face()->id() == face_id) return &font;
  }
  return nullptr;
}

// The frame's elements, read once from the recording.
class FrameItems {
 public:
  FrameItems(const RecordingCanvas& frame, Point window, std::span<const Font> fonts)
      : window_{0.0f, 0.0f, window.x, window.y}, fonts_(fonts) {
    const auto& marks = frame.region_marks();
    const auto& commands = frame.commands();
    std::size_t next_mark = 0;
    for (std::size_t k = 0; k < commands.size(); ++k) {
      for (; next_mark < marks.size() && marks[next_mark].before <= k; ++next_mark) apply(marks[next_mark]);
      read(commands[k], k);
    }
    for (; next_mark < marks.size(); ++next_mark) apply(marks[next_mark]);
    const Seq last = mark_seq(commands.size() + 1);
    while (!open_.empty()) close_top(last);
  }

  std::vector<RegionItem> regions;
  std::vector<TextItem> texts;
  // Texts a scene writes: only whether they run under the window is checked.
  std::vector<TextItem> scene_texts;
  std::vector<ScreenDrawing> screens{ScreenDrawing{}};  // the frame outside every screen first
  std::vector<StrokeItem> strokes;
  std::vector<FillItem> covers;  // fills that hide what they cover, in frame order
  std::vector<TintItem> tints;   // every seen fill outside scenes, in frame order
  std::vector<DrawnItem> drawn;

 private:
  std::size_t current() const { return open_.empty() ? kNone : open_.back(); }
  // Inside a scene or a pointer mark: not checked.
  bool in_scene() const {
    return std::any_of(open_.begin(), open_.end(), [&](std::size_t r) {
      const RegionKind kind = regions[r].region.kind;
      return kind == RegionKind::Scene || kind == RegionKind::Pointer;
    });
  }

  void close_top(Seq seq) {
    regions[open_.back()].end = seq;
    open_.pop_back();
  }
  void close_panels(Seq seq) {
    while (!open_.empty() && regions[open_.back()].region.kind == RegionKind::Panel) close_top(seq);
  }

  // The screen whose drawing is under way: the outermost open Screen region.
  std::size_t current_screen() const {
    for (const std::size_t r : open_) {
      if (regions[r].region.kind == RegionKind::Screen) return screen_of_.at(r);
    }
    return 0;
  }

  void apply(const RecordingCanvas::RegionMark& mark) {
    const Seq seq = mark_seq(mark.before);
    if (mark.region) {
      if (mark.region->kind == RegionKind::Panel) close_panels(seq);
      const bool scene = in_scene();
      if (is_container(mark.region->kind) && !scene) screens[current_screen()].declared = true;
      regions.push_back({*mark.region, seq, seq, current(), scene});
      if (mark.region->kind == RegionKind::Screen && current_screen() == 0) {
        screens.push_back({regions.size() - 1, {}, false, false});
        screen_of_[regions.size() - 1] = screens.size() - 1;
      }
      open_.push_back(regions.size() - 1);
      return;
    }
    close_panels(seq);
    if (!open_.empty()) close_top(seq);
  }

  void drawn_item(const Rect& bounds, Seq seq, std::string_view what) {
    if (in_scene()) return;
    drawn.push_back({bounds, seq, current(), what});
    ScreenDrawing& screen = screens[current_screen()];
    if (!finite(bounds)) return;
    if (!screen.drew) {
      screen.bounds = bounds;
    } else {
      const float x1 = std::max(screen.bounds.x + screen.bounds.w, bounds.x + bounds.w);
      const float y1 = std::max(screen.bounds.y + screen.bounds.h, bounds.y + bounds.h);
      screen.bounds.x = std::min(screen.bounds.x, bounds.x);
      screen.bounds.y = std::min(screen.bounds.y, bounds.y);
      screen.bounds.w = x1 - screen.bounds.x;
      screen.bounds.h = y1 - screen.bounds.y;
    }
    screen.drew = true;
  }

  void stroke(const Rect& rect, Seq seq, std::size_t command, std::optional<Rect> outline = std::nullopt) {
    if (rect.w > 0.0f && rect.h > 0.0f && !in_scene()) strokes.push_back({rect, seq, current(), command, outline});
  }

  void read(const RecordingCanvas::Command& command, std::size_t index) {
    using R = RecordingCanvas;
    if (std::holds_alternative<R::BeginTarget>(command)) {
      in_target_ = true;
      return;
    }
    if (std::holds_alternative<R::EndTarget>(command)) {
      in_target_ = false;
      return;
    }
    if (in_target_) return;
    const Seq seq = command_seq(index);
    if (const auto* clear = std::get_if<R::Clear>(&command)) {
      covers.push_back({kEverywhere, seq, 1.0f, current()});
      if (!in_scene())
        tints.push_back({kEverywhere, {clear->color.r, clear->color.g, clear->color.b, 1.0f}, seq});
    } else if (const auto* fill = std::get_if<R::FillRect>(&command)) {
      read_fill(*fill, seq, index);
    } else if (const auto* outline = std::get_if<R::RectOutline>(&command)) {
      read_outline(*outline, seq, index);
    } else if (const auto* line = std::get_if<R::Line>(&command)) {
      if (line->color.a < kUnseenAlpha) return;
      const Rect box = bounds_of({line->a, line->b}, line->thickness / 2.0f);
      drawn_item(box, seq, "line");
      if (std::abs(line->a.x - line->b.x) < kAxisTolerance || std::abs(line->a.y - line->b.y) < kAxisTolerance)
        stroke(box, seq, index);
    } else if (const auto* tri = std::get_if<R::Triangle>(&command)) {
      if (tri->color.a >= kUnseenAlpha) drawn_item(bounds_of({tri->a, tri->b, tri->c}, 0.0f), seq, "triangle");
    } else if (const auto* polygon = std::get_if<R::Polygon>(&command)) {
      if (polygon->color.a >= kUnseenAlpha) drawn_item(bounds_of({polygon->center}, polygon->radius), seq, "polygon");
    } else if (const auto* arc = std::get_if<R::Arc>(&command)) {
      if (arc->color.a >= kUnseenAlpha)
        drawn_item(bounds_of({arc->center}, arc->radius + arc->thickness / 2.0f), seq, "arc");
    } else if (const auto* quad = std::get_if<R::TextureQuad>(&command)) {
      if (quad->options.tint.a >= kUnseenAlpha) drawn_item(quad->dest, seq, "picture");
    } else if (const auto* text = std::get_if<R::Text>(&command)) {
      read_text(*text, seq);
    }
  }

  void read_fill(const RecordingCanvas::FillRect& fill, Seq seq, std::size_t index) {
    if (fill.color.a < kUnseenAlpha) return;
    const Rect& r = fill.rect;
    drawn_item(r, seq, "fill");
    if (!finite(r) || r.w <= 0.0f || r.h <= 0.0f) return;
    if (fill.color.a >= kOpaqueAlpha || (fill.color.a >= kVeilAlpha && contains(r, window_, 0.0f)))
      covers.push_back({r, seq, fill.color.a, current()});
    if (!in_scene()) tints.push_back({r, fill.color, seq});
    const float thin = std::min(r.w, r.h);
    if (thin <= kRuleThickness && std::max(r.w, r.h) >= kRuleAspect * thin) stroke(r, seq, index);
  }

  void read_outline(const RecordingCanvas::RectOutline& outline, Seq seq, std::size_t index) {
    if (outline.color.a < kUnseenAlpha) return;
    const Rect& r = outline.rect;
    drawn_item(r, seq, "outline");
    if (!finite(r)) return;
    const float t = std::min({outline.thickness, r.w / 2.0f, r.h / 2.0f});
    if (!(t > 0.0f)) return;
    stroke({r.x, r.y, r.w, t}, seq, index, r);
    stroke({r.x, r.y + r.h - t, r.w, t}, seq, index, r);
    stroke({r.x, r.y, t, r.h}, seq, index, r);
    stroke({r.x + r.w - t, r.y, t, r.h}, seq, index, r);
  }

  void read_text(const RecordingCanvas::Text& text, Seq seq) {
    if (text.color.a < kUnseenAlpha) return;
    const Font* font = font_with_face(fonts_, text.font_id);
    if (font == nullptr) return;
    const std::optional<Rect> ink = ink_box(text.text, *font, text.size, text.baseline);
    if (!ink) return;
    drawn_item(*ink, seq, "text");
    if (in_pointer()) return;
    if (in_scene()) {
      scene_texts.push_back({text.text, *ink, text.baseline, text.size, seq, current(), text.color});
      return;
    }
    texts.push_back({text.text, *ink, text.baseline, text.size, seq, current(), text.color});
  }

  bool in_pointer() const {
    return std::any_of(open_.begin(), open_.end(),
                       [&](std::size_t r) { return regions[r].region.kind == RegionKind::Pointer; });
  }

  Rect window_;
  std::span<const Font> fonts_;
  std::vector<std::size_t> open_;
  std::map<std::size_t, std::size_t> screen_of_;  // Screen region -> its entry of `screens`
  bool in_target_ = false;
};

Rect grown(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2.0f * by, r.h + 2.0f * by};
}

// One text is the other's shadow or outline, or a part of it drawn over it in
// another colour: one holds the other's characters and the smaller lies on the
// larger within kShadowDistance.
bool is_shadow(const TextItem& a, const TextItem& b) {
  const bool a_larger = a.text.size() >= b.text.size();
  const TextItem& larger = a_larger ? a : b;
  const TextItem& smaller = a_larger ? b : a;
  return larger.text.find(smaller.text) != std::string::npos &&
         contains(grown(larger.ink, kShadowDistance), smaller.ink, 0.0f);
}

// sRGB relative luminance of a colour's red, green and blue.
float luminance(const Color& c) {
  const auto linear = [](float v) {
    const float x = std::clamp(v, 0.0f, 1.0f);
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrast(const Color& a, const Color& b) {
  const float la = luminance(a);
  const float lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// `over` blended onto `under` by its alpha, as the window blends.
Color blend(const Color& over, const Color& under) {
  const float a = std::clamp(over.a, 0.0f, 1.0f);
  return {over.r * a + under.r * (1.0f - a), over.g * a + under.g * (1.0f - a),
          over.b * a + under.b * (1.0f - a), 1.0f};
}

class Checker {
 public:
  Checker(const FrameItems& items, Point window, LayoutRules rules)
      : items_(items), window_(window), rules_(rules) {
    text_seen_.reserve(items.texts.size());
    for (const TextItem& t : items.texts) text_seen_.push_back(!covered_after(t.ink, t.seq));
    stroke_seen_.reserve(items.strokes.size());
    for (const StrokeItem& s : items.strokes) stroke_seen_.push_back(!covered_after(s.rect, s.seq));
    region_seen_.reserve(items.regions.size());
    for (const RegionItem& r : items.regions)
      region_seen_.push_back(!r.in_scene && !covered_after(r.region.rect, r.end));
  }

  std::vector<LayoutFinding> run() {
    texts_over_texts();
    texts_crossed();
    outside_holders();
    controls_overlapping();
    outside_window();
    hidden_entries();
    below_holders();
    faint_on_world();
    reads();
    if (rules_.regions_required) undeclared_screens();
    return std::move(findings_);
  }

 private:
  // A covering fill drawn after `seq` hides all of `rect`.
  bool covered_after(const Rect& rect, Seq seq) const {
    const auto& covers = items_.covers;
    auto it = std::upper_bound(covers.begin(), covers.end(), seq,
                               [](Seq s, const FillItem& fill) { return s < fill.seq; });
    for (; it != covers.end(); ++it) {
      if (contains(it->rect, rect, 0.0f)) return true;
    }
    return false;
  }

  bool is_ancestor_or_self(std::size_t ancestor, std::size_t region) const {
    for (std::size_t r = region; r != kNone; r = items_.regions[r].parent) {
      if (r == ancestor) return true;
    }
    return false;
  }

  // The nearest region that holds what is drawn in `region` (itself included).
  std::size_t holder_of(std::size_t region) const {
    for (std::size_t r = region; r != kNone; r = items_.regions[r].parent) {
      if (is_container(items_.regions[r].region.kind)) return r;
    }
    return kNone;
  }

  // Whether an element drawn by `earlier_end` and one drawn from `later_begin` in
  // `later_region` do not meet where they share `common`: a box (panel, dialog,
  // tooltip) begun after the earlier element holds the later one, and that box's
  // opaque fill, drawn between the two, hides the earlier one there.
  bool boxed_apart(Seq earlier_end, Seq later_begin, std::size_t later_region, const Rect& common) const {
    for (const FillItem& fill : items_.covers) {
      if (fill.seq <= earlier_end) continue;
      if (fill.seq >= later_begin) break;
      if (fill.alpha < kOpaqueAlpha || !contains(fill.rect, common, 0.0f)) continue;
      for (std::size_t r = fill.region; r != kNone; r = items_.regions[r].parent) {
        const RegionItem& box = items_.regions[r];
        if (is_layer(box.region.kind) && box.begin > earlier_end && is_ancestor_or_self(r, later_region))
          return true;
      }
    }
    return false;
  }

  void add(LayoutFault fault, std::string first, const Rect& first_rect, std::string second,
           const Rect& second_rect) {
    findings_.push_back({fault, std::move(first), first_rect, std::move(second), second_rect});
  }

  std::string region_name(std::size_t index) const {
    return std::string(region_kind_name(items_.regions[index].region.kind));
  }

  void texts_over_texts() {
    const auto& texts = items_.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!text_seen_[i]) continue;
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        if (!text_seen_[j]) continue;
        const TextItem& a = texts[i];
        const TextItem& b = texts[j];
        const std::optional<Rect> common = overlap(a.ink, b.ink, kMinOverlap);
        if (!common) continue;
        if (is_shadow(a, b)) continue;
        if (boxed_apart(a.seq, b.seq, b.region, *common)) continue;
        add(LayoutFault::TextOverText, text_name(a.text), a.ink, text_name(b.text), b.ink);
      }
    }
  }

  std::string stroke_name(const StrokeItem& stroke) const {
    if (!stroke.outline) return "rule";
    for (std::size_t r = stroke.region; r != kNone; r = items_.regions[r].parent) {
      if (items_.regions[r].region.rect == *stroke.outline) return region_name(r) + " border";
    }
    return "outline";
  }

  // A text reaching out of its holder is crossed by the holder's border; that is
  // reported once, as outside its holder.
  bool crossing_reported_as_outside(const TextItem& text, const StrokeItem& stroke) const {
    if (!stroke.outline) return false;
    const std::size_t holder = holder_of(text.region);
    if (holder == kNone) return false;
    const Rect& rect = items_.regions[holder].region.rect;
    return *stroke.outline == rect && !contains(rect, text.ink, kSlack);
  }

  void texts_crossed() {
    const auto& texts = items_.texts;
    const auto& strokes = items_.strokes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!text_seen_[i]) continue;
      const TextItem& text = texts[i];
      std::optional<std::size_t> last_command;
      for (std::size_t j = 0; j < strokes.size(); ++j) {
        const StrokeItem& stroke = strokes[j];
        if (!stroke_seen_[j] || stroke.command == last_command) continue;
        const std::optional<Rect> common = overlap(text.ink, stroke.rect, kMinCross);
        if (!common || crossing_reported_as_outside(text, stroke)) continue;
        const bool text_first = text.seq < stroke.seq;
        if (text_first ? boxed_apart(text.seq, stroke.seq, stroke.region, *common)
                       : boxed_apart(stroke.seq, text.seq, text.region, *common))
          continue;
        last_command = stroke.command;
        add(LayoutFault::TextCrossed, text_name(text.text), text.ink, stroke_name(stroke), stroke.rect);
      }
    }
  }

  void outside_holders() {
    for (std::size_t i = 0; i < items_.texts.size(); ++i) {
      const TextItem& text = items_.texts[i];
      const std::size_t holder = holder_of(text.region);
      if (!text_seen_[i] || holder == kNone) continue;
      const Rect& rect = items_.regions[holder].region.rect;
      if (!contains(rect, text.ink, kSlack)) add(LayoutFault::OutsideHolder, text_name(text.text), text.ink,
                                                 region_name(holder), rect);
    }
    for (std::size_t i = 0; i < items_.regions.size(); ++i) {
      const RegionItem& item = items_.regions[i];
      const RegionKind kind = item.region.kind;
      if (!region_seen_[i] || !(is_control(kind) || kind == RegionKind::List)) continue;
      const std::size_t holder = holder_of(item.parent);
      if (holder == kNone) continue;
      const Rect& rect = items_.regions[holder].region.rect;
      if (!contains(rect, item.region.rect, kSlack))
        add(LayoutFault::OutsideHolder, region_name(i), item.region.rect, region_name(holder), rect);
    }
  }

  void controls_overlapping() {
    const auto& regions = items_.regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      if (!region_seen_[i] || !is_control(regions[i].region.kind)) continue;
      for (std::size_t j = i + 1; j < regions.size(); ++j) {
        if (!region_seen_[j] || !is_control(regions[j].region.kind) || is_ancestor_or_self(i, j)) continue;
        const std::optional<Rect> common = overlap(regions[i].region.rect, regions[j].region.rect, kMinOverlap);
        if (!common || boxed_apart(regions[i].end, regions[j].begin, j, *common)) continue;
        add(LayoutFault::ControlsOverlap, region_name(i), regions[i].region.rect, region_name(j),
            regions[j].region.rect);
      }
    }
  }

  void outside_window() {
    const Rect window{0.0f, 0.0f, window_.x, window_.y};
    for (const DrawnItem& item : items_.drawn) {
      if (finite(item.bounds) && contains(window, item.bounds, kSlack)) continue;
      // A backdrop larger than the window covers it; that is not drawing outside it.
      if (item.what == "fill" && contains(item.bounds, window, 0.0f)) continue;
      add(LayoutFault::OutsideWindow, std::string(item.what), item.bounds, "window", window);
    }
  }

  void hidden_entries() {
    const auto& regions = items_.regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const RegionItem& list = regions[i];
      if (list.region.kind != RegionKind::List || list.region.hidden == 0 || !region_seen_[i]) continue;
      if (list.region.whole) {
        add(LayoutFault::GridCut, fmt::format("grid ({} cells hidden)", list.region.hidden), list.region.rect,
            "could show whole", {});
        continue;
      }
      bool cued = false;
      for (std::size_t j = i + 1; j < regions.size() && !cued; ++j) {
        cued = regions[j].region.kind == RegionKind::Cue && region_seen_[j] && is_ancestor_or_self(i, j);
      }
      if (!cued)
        add(LayoutFault::HiddenEntries, fmt::format("list ({} hidden)", list.region.hidden), list.region.rect,
            "no cue", {});
    }
  }

  // The panel, dialog or tooltip a region lies in (itself included).
  std::size_t layer_of(std::size_t region) const {
    for (std::size_t r = region; r != kNone; r = items_.regions[r].parent) {
      if (is_layer(items_.regions[r].region.kind)) return r;
    }
    return kNone;
  }

  // Texts under their panel's bottom whatever holds them nearer (a list row
  // that reaches out of the panel takes its texts along), and texts a scene
  // writes under the window's bottom. A text whose nearest holder is the panel
  // itself is reported once, as outside it.
  void below_holders() {
    for (std::size_t i = 0; i < items_.texts.size(); ++i) {
      const TextItem& text = items_.texts[i];
      const std::size_t layer = layer_of(text.region);
      if (!text_seen_[i] || layer == kNone || layer == holder_of(text.region)) continue;
      const Rect& rect = items_.regions[layer].region.rect;
      if (text.ink.y + text.ink.h > rect.y + rect.h + kSlack)
        add(LayoutFault::BelowHolder, text_name(text.text), text.ink, region_name(layer), rect);
    }
    const Rect window{0.0f, 0.0f, window_.x, window_.y};
    for (const TextItem& text : items_.scene_texts) {
      if (!(text.ink.y + text.ink.h <= window_.y + kSlack))
        add(LayoutFault::BelowHolder, text_name(text.text), text.ink, "window", window);
    }
  }

  // Whether it is drawn under a later text within two pixels that holds its
  // characters or a part of them: the shadow of that text, or of its parts.
  bool is_shadow_of_later(std::size_t index) const {
    const auto& texts = items_.texts;
    for (std::size_t j = index + 1; j < texts.size(); ++j) {
      if (is_shadow(texts[index], texts[j])) return true;
    }
    return false;
  }

  // The latest scene that ended before `seq` and lies under `rect`.
  std::optional<std::size_t> scene_under(const Rect& rect, Seq seq) const {
    std::optional<std::size_t> found;
    for (std::size_t r = 0; r < items_.regions.size(); ++r) {
      const RegionItem& item = items_.regions[r];
      if (item.region.kind != RegionKind::Scene || item.in_scene || item.end > seq) continue;
      if (!overlap(item.region.rect, rect, kMinOverlap)) continue;
      if (!found || item.end > items_.regions[*found].end) found = r;
    }
    return found;
  }

  void faint_on_world() {
    const auto& texts = items_.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const TextItem& text = texts[i];
      if (!text_seen_[i] || is_shadow_of_later(i)) continue;
      const std::optional<std::size_t> scene = scene_under(text.ink, text.seq);
      if (!scene) continue;
      const Seq from = items_.regions[*scene].end;
      std::vector<Color> under;
      bool hidden = false;
      for (const TintItem& tint : items_.tints) {
        if (tint.seq <= from || tint.seq >= text.seq || !contains(tint.rect, text.ink, 0.0f)) continue;
        hidden = hidden || tint.color.a >= kOpaqueAlpha;
        under.push_back(tint.color);
      }
      if (hidden) continue;
      float worst = std::numeric_limits<float>::infinity();
      float worst_floor = 0.0f;
      for (int step = 0; step <= kFloorSteps; ++step) {
        const float grey = static_cast<float>(step) / static_cast<float>(kFloorSteps);
        Color back{grey, grey, grey, 1.0f};
        for (const Color& c : under) back = blend(c, back);
        const float ratio = contrast({text.color.r, text.color.g, text.color.b, 1.0f}, back);
        if (ratio < worst) {
          worst = ratio;
          worst_floor = grey;
        }
      }
      if (worst < kWorldTextContrast)
        add(LayoutFault::FaintOnWorld, text_name(text.text), text.ink,
            fmt::format("floor of grey {:.2f} (contrast {:.1f})", worst_floor, worst),
            items_.regions[*scene].region.rect);
    }
  }

  // How lists and key hints read: the rules of layout_reads, on what this frame shows.
  void reads() {
    std::vector<layout_reads::RegionView> regions;
    regions.reserve(items_.regions.size());
    for (std::size_t i = 0; i < items_.regions.size(); ++i) {
      const RegionItem& item = items_.regions[i];
      regions.push_back({item.region, item.parent, region_seen_[i]});
    }
    std::vector<layout_reads::TextView> texts;
    texts.reserve(items_.texts.size());
    for (std::size_t i = 0; i < items_.texts.size(); ++i) {
      const TextItem& t = items_.texts[i];
      texts.push_back({t.text, t.ink, t.baseline, t.size, t.color, t.region, text_seen_[i]});
    }
    const std::vector<LayoutFinding> lists = layout_reads::list_findings(regions, texts);
    findings_.insert(findings_.end(), lists.begin(), lists.end());
    const std::vector<LayoutFinding> hints = layout_reads::hint_findings(texts);
    findings_.insert(findings_.end(), hints.begin(), hints.end());
  }

  void undeclared_screens() {
    for (const ScreenDrawing& screen : items_.screens) {
      if (!screen.drew || screen.declared) continue;
      add(LayoutFault::Undeclared, screen.screen == kNone ? "frame" : "screen", screen.bounds, "no regions", {});
    }
  }

  const FrameItems& items_;
  Point window_;
  LayoutRules rules_;
  std::vector<bool> text_seen_;
  std::vector<bool> stroke_seen_;
  std::vector<bool> region_seen_;
  std::vector<LayoutFinding> findings_;
};

std::string rect_text(const Rect& r) {
  return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.w, r.h);
}

}  // namespace

std::string_view layout_fault_name(LayoutFault fault) {
  switch (fault) {
    case LayoutFault::TextOverText: return "text over text";
    case LayoutFault::TextCrossed: return "text crossed";
    case LayoutFault::OutsideHolder: return "outside its holder";
    case LayoutFault::ControlsOverlap: return "controls overlap";
    case LayoutFault::OutsideWindow: return "outside the window";
    case LayoutFault::HiddenEntries: return "hidden entries without a cue";
    case LayoutFault::GridCut: return "grid hides cells";
    case LayoutFault::BelowHolder: return "under its panel";
    case LayoutFault::Undeclared: return "drawn without regions";
    case LayoutFault::FaintOnWorld: return "faint over the world";
    case LayoutFault::ShortList: return "list stops short of its room";
    case LayoutFault::LoneHeading: return "heading alone at a list's end";
    case LayoutFault::SplitHint: return "key hint split inside a pair";
  }
  return "layout fault";
}

std::string describe(const LayoutFinding& finding) {
  if (finding.fault == LayoutFault::HiddenEntries || finding.fault == LayoutFault::Undeclared ||
      finding.fault == LayoutFault::GridCut)
    return fmt::format("{}: {} {}", layout_fault_name(finding.fault), finding.first, rect_text(finding.first_rect));
  return fmt::format("{}: {} {} / {} {}", layout_fault_name(finding.fault), finding.first,
                     rect_text(finding.first_rect), finding.second, rect_text(finding.second_rect));
}

std::vector<LayoutFinding> check_layout(const RecordingCanvas& frame, Point window, std::span<const Font> fonts,
                                        LayoutRules rules) {
  const FrameItems items(frame, window, fonts);
  return Checker(items, window, rules).run();
}

}  // namespace ferrow::gfx
