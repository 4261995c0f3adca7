#include "layout_reads.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::gfx::layout_reads {
namespace {

// Positions are sub-pixel: a gap this much short of a row still counts as one.
constexpr float kReadsSlack = 0.5f;
// Two rows whose tops lie closer than this are on one line (cells of a grid).
constexpr float kSameLine = 0.5f;
// A line of a hint follows the one above it by at most this many of its sizes,
// and lines up with it (left edges or centres) within kAlignment.
constexpr float kMostLineStep = 2.0f;
constexpr float kAlignment = 1.5f;
// A heading's text and its second line, if any, lie within this of one baseline.
constexpr float kBaselineTolerance = 1.0f;
constexpr std::string_view kHintPairSeparator = " | ";

// Where something drawn in `region` lies in a list: the list, and the row,
// cue or control between the two (none for a text of the list's own, such
// as a section's heading).
struct ListPlace {
  std::size_t list = kNoRegion;
  std::size_t part = kNoRegion;
};

ListPlace list_place(std::span<const RegionView> regions, std::size_t region) {
  ListPlace place;
  for (std::size_t r = region; r != kNoRegion && r < regions.size(); r = regions[r].parent) {
    const RegionKind kind = regions[r].region.kind;
    if (kind == RegionKind::List) {
      place.list = r;
      return place;
    }
    if (is_layer(kind) || kind == RegionKind::Scene || kind == RegionKind::Screen) return {};
    if (place.part == kNoRegion) place.part = r;
  }
  return {};
}

// A cue that is a line of the list ("  ...", "12 more"), not a scroll bar
// beside it: it takes its row's room.
bool is_line_cue(const Region& region) {
  return region.kind == RegionKind::Cue && region.rect.w >= region.rect.h;
}

// What one list shows: its rows, its cue lines and its own texts.
struct ListContents {
  std::vector<Rect> rows;
  std::vector<Rect> cue_lines;
  std::vector<const TextView*> own_texts;
};

// The rows' pitch: the least step between the tops of two rows, or, with one
// line of rows, the lowest row's height.
float row_pitch(const std::vector<Rect>& rows) {
  std::vector<float> tops;
  tops.reserve(rows.size());
  for (const Rect& row : rows) tops.push_back(row.y);
  std::sort(tops.begin(), tops.end());
  float pitch = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i < tops.size(); ++i) {
    const float step = tops[i] - tops[i - 1];
    if (step > kSameLine) pitch = std::min(pitch, step);
  }
  if (std::isfinite(pitch)) return pitch;
  for (const Rect& row : rows) pitch = std::min(pitch, row.h);
  return pitch;
}

void check_list(const Region& list, const ListContents& contents, std::vector<LayoutFinding>& findings) {
  if (contents.rows.empty()) return;
  const std::string name = fmt::format("list ({} hidden)", list.hidden);
  const float list_bottom = list.rect.y + list.rect.h;
  float rows_bottom = -std::numeric_limits<float>::infinity();
  for (const Rect& row : contents.rows) rows_bottom = std::max(rows_bottom, row.y + row.h);

  // What stands below the last row, of the list's own: one line alone is a
  // heading whose entries are not shown.
  std::vector<const TextView*> below;
  for (const TextView* text : contents.own_texts) {
    if (text->ink.y >= rows_bottom - kReadsSlack) below.push_back(text);
  }
  if (!below.empty()) {
    const bool one_line = std::all_of(below.begin(), below.end(), [&](const TextView* text) {
      return std::abs(text->baseline.y - below.front()->baseline.y) <= kBaselineTolerance;
    });
    if (one_line) {
      findings.push_back(
          {LayoutFault::LoneHeading, text_name(below.front()->text), below.front()->ink, name, list.rect});
      return;
    }
  }

  // The room the rows, cue lines and the list's own texts leave in its box.
  float top = std::numeric_limits<float>::infinity();
  float bottom = -top;
  const auto take = [&](const Rect& r) {
    top = std::min(top, std::max(r.y, list.rect.y));
    bottom = std::max(bottom, std::min(r.y + r.h, list_bottom));
  };
  for (const Rect& row : contents.rows) take(row);
  for (const Rect& cue : contents.cue_lines) take(cue);
  for (const TextView* text : contents.own_texts) take(text->ink);
  const float pitch = row_pitch(contents.rows);
  const float spare = std::max(top - list.rect.y, 0.0f) + std::max(list_bottom - bottom, 0.0f);
  if (!(pitch > 0.0f) || spare + kReadsSlack < pitch) return;
  const auto more = static_cast<std::size_t>(std::floor((spare + kReadsSlack) / pitch));
  findings.push_back({LayoutFault::ShortList,
                      name,
                      list.rect,
                      fmt::format("room for {} more row{}", more, more == 1 ? "" : "s"),
                      {list.rect.x, bottom, list.rect.w, std::max(list_bottom - bottom, 0.0f)}});
}

// Whether `upper` and `lower` are two lines of one block of text: the same
// size and colour, the lower one next under the upper, the two lined up by
// their left edges or their centres.
bool follows(const TextView& upper, const TextView& lower) {
  if (lower.size != upper.size || !(lower.color == upper.color)) return false;
  const float step = lower.baseline.y - upper.baseline.y;
  if (!(step > kSameLine && step <= kMostLineStep * static_cast<float>(upper.size))) return false;
  const float left = std::abs(lower.ink.x - upper.ink.x);
  const float centre = std::abs((lower.ink.x + lower.ink.w / 2.0f) - (upper.ink.x + upper.ink.w / 2.0f));
  return left <= kAlignment || centre <= kAlignment;
}

// Whether the break between two lines of a key hint falls inside a pair:
// the upper line ends on a key ("E/Esc:", "Left/"), or the lower one begins
// with a word that has no key before it ("Close", "all | Esc: Back").
bool splits_pair(std::string_view upper, std::string_view lower) {
  const std::string_view end = utf8::trim_whitespace(upper);
  if (!end.empty() && (end.back() == ':' || end.back() == '/')) return true;
  const std::string_view first = utf8::trim_whitespace(lower.substr(0, lower.find(kHintPairSeparator)));
  return !first.empty() && first.find(':') == std::string_view::npos;
}

}  // namespace

std::vector<LayoutFinding> list_findings(std::span<const RegionView> regions,
                                         std::span<const TextView> texts) {
  std::vector<ListContents> lists(regions.size());
  bool any = false;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const RegionView& view = regions[i];
    if (!view.seen || (view.region.kind != RegionKind::ListRow && !is_line_cue(view.region))) continue;
    const std::size_t list = list_place(regions, view.parent).list;
    if (list == kNoRegion) continue;
    (view.region.kind == RegionKind::ListRow ? lists[list].rows : lists[list].cue_lines)
        .push_back(view.region.rect);
    any = true;
  }
  std::vector<LayoutFinding> findings;
  if (!any) return findings;
  for (const TextView& text : texts) {
    if (!text.seen) continue;
    const ListPlace place = list_place(regions, text.region);
    if (place.list != kNoRegion && place.part == kNoRegion) lists[place.list].own_texts.push_back(&text);
  }
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const RegionView& view = regions[i];
    if (view.region.kind != RegionKind::List || view.region.hidden == 0 || view.region.whole || !view.seen)
      continue;
    check_list(view.region, lists[i], findings);
  }
  return findings;
}

std::vector<LayoutFinding> hint_findings(std::span<const TextView> texts) {
  // Each text's next line below it, the nearest that follows it.
  constexpr std::size_t kNoLine = kNoRegion;
  std::vector<std::size_t> next(texts.size(), kNoLine);
  std::vector<std::size_t> previous(texts.size(), kNoLine);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].seen) continue;
    for (std::size_t j = 0; j < texts.size(); ++j) {
      if (j == i || !texts[j].seen || !follows(texts[i], texts[j])) continue;
      if (next[i] == kNoLine || texts[j].baseline.y < texts[next[i]].baseline.y) next[i] = j;
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (next[i] != kNoLine && previous[next[i]] == kNoLine) previous[next[i]] = i;
  }
  // The line under `k` in its block: none at the block's last line.
  const auto below = [&](std::size_t k) {
    return next[k] != kNoLine && previous[next[k]] == k ? next[k] : kNoLine;
  };
  std::vector<LayoutFinding> findings;
  for (std::size_t first = 0; first < texts.size(); ++first) {
    if (previous[first] != kNoLine || below(first) == kNoLine) continue;
    // A block of lines is a key hint when one of its lines holds two pairs.
    bool hint = false;
    for (std::size_t k = first; k != kNoLine; k = below(k))
      hint = hint || texts[k].text.find(kHintPairSeparator) != std::string_view::npos;
    if (!hint) continue;
    for (std::size_t k = first; below(k) != kNoLine; k = below(k)) {
      const TextView& upper = texts[k];
      const TextView& lower = texts[below(k)];
      if (splits_pair(upper.text, lower.text))
        findings.push_back(
            {LayoutFault::SplitHint, text_name(upper.text), upper.ink, text_name(lower.text), lower.ink});
    }
  }
  return findings;
}

std::string text_name(std::string_view text) {
  constexpr std::size_t kNameCharacters = 32;
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < text.size() && characters < kNameCharacters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) ++end;
    ++characters;
  }
  return fmt::format("text \"{}{}\"", text.substr(0, end), end < text.size() ? "..." : "");
}

bool is_layer(RegionKind kind) {
  return kind == RegionKind::Panel || kind == RegionKind::Dialog || kind == RegionKind::Tooltip;
}

}  // namespace ferrow::gfx::layout_reads
