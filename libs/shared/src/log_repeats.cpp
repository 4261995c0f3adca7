/*
 * Decides for each kind of repeated line, a site plus a number, whether it is written or just
 * counted. admit() asks the kind's spacing, keep() stores the message a later count line will
 * carry, and due() and held() turn counts into events for the caller to write. One mutex guards
 * the table, while an atomic tally of holding kinds lets callers skip it when nothing is held.
 */
#include "log_repeats.hpp"
#include <utility>

#include <functional>

#include <fmt/format.h>

namespace ferrow::log {
namespace {

constexpr std::string_view kRepeatsTarget = "ferrow::log";
constexpr std::string_view kOverflowText =
    "Repeated lines of more kinds than the logger tells apart were dropped";

}  // namespace

// The site's hash is mixed in shifted as well as plain, so that small key numbers at neighbouring
// sites spread out.
std::size_t RepeatTable::KeyHash::operator()(const Key& key) const noexcept {
  const std::size_t site = std::hash<const void*>{}(key.site);
  return site ^ (std::hash<std::uint32_t>{}(key.key) + 0x9e3779b97f4a7c15ULL + (site << 6) + (site >> 2));
}

// The caller must hold the mutex. Sites are told apart by address and kept by pointer, so a site
// must outlive the table. The returned pointer survives later insertions, since unordered_map does
// not move its elements.
RepeatTable::Kind* RepeatTable::find_or_add(const RepeatSite& site, std::uint32_t key) {
  const Key wanted{&site, key};
  // Looked up before the size test, so kinds already known keep working when the table is full.
  if (const auto found = kinds_.find(wanted); found != kinds_.end()) return &found->second;
  if (kinds_.size() >= kMaxKinds) return nullptr;
  Kind& added = kinds_[wanted];
  added.site = &site;
  return &added;
}

// 12 lines held over 3.04 seconds give repeated=12 and over_s=3.0.
Event RepeatTable::count_line(const Kind& kind, const RepeatSpacing::Count& count) {
  return Event{kind.site->level,
               std::string(kind.site->target),
               kind.message,
               {Field("repeated", count.held), Field("over_s", fmt::format("{:.1f}", count.over_s))}};
}

bool RepeatTable::admit(const RepeatSite& site, std::uint32_t key, TimePoint now, std::optional<Event>& due) {
  const std::lock_guard lock(mutex_);
  Kind* kind = find_or_add(site, key);
  if (kind == nullptr) {
    ++overflow_;
    return false;
  }
  std::optional<RepeatSpacing::Count> count;
  const bool was_holding = kind->spacing.holding();
  const bool written = kind->spacing.occur(now, count);
  // occur() may start or end holding, so the state is compared from before and after it.
  note_holding(was_holding, kind->spacing.holding());
  if (written) return true;
  if (count) due = count_line(*kind, *count);
  return false;
}

void RepeatTable::note_holding(bool was, bool is) {
  if (was == is) return;
  if (is) {
    holding_.fetch_add(1, std::memory_order_relaxed);
  } else {
    holding_.fetch_sub(1, std::memory_order_relaxed);
  }
}

void RepeatTable::keep(const RepeatSite& site, std::uint32_t key, const std::string& message) {
  const std::lock_guard lock(mutex_);
  if (Kind* kind = find_or_add(site, key)) kind->message = message;
}

std::vector<Event> RepeatTable::due(TimePoint now) {
  std::vector<Event> lines;
  const std::lock_guard lock(mutex_);
  for (auto& [key, kind] : kinds_) {
    if (const std::optional<RepeatSpacing::Count> count = kind.spacing.due(now)) {
      // A kind that hands out its count held lines until now and holds none afterwards.
      note_holding(true, false);
      lines.push_back(count_line(kind, *count));
    }
  }
  return lines;
}

std::vector<Event> RepeatTable::held(TimePoint now) {
  std::vector<Event> lines;
  const std::lock_guard lock(mutex_);
  for (auto& [key, kind] : kinds_) {
    if (const std::optional<RepeatSpacing::Count> count = kind.spacing.held(now)) {
      note_holding(true, false);
      lines.push_back(count_line(kind, *count));
    }
  }
  // Overflow is reported here and not by due(), and it does not make holding() true.
  if (overflow_ > 0) {
    lines.push_back(Event{Level::Warn,
                          std::string(kRepeatsTarget),
                          std::string(kOverflowText),
                          {Field("repeated", overflow_)}});
    overflow_ = 0;
  }
  return lines;
}

}  // namespace ferrow::log
