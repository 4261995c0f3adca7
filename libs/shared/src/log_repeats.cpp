#include "log_repeats.hpp"
#include <utility>

#include <functional>

#include <fmt/format.h>

namespace ferrow::log {
namespace {

constexpr std::string_view kRepeatsTarget = "ferrow::log";
constexpr std::string_view kOverflowText =
    "Repeated lines of more kinds than the logger tells apart were dropped";

double seconds_between(RepeatTable::TimePoint from, RepeatTable::TimePoint to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

std::size_t RepeatTable::KeyHash::operator()(const Key& key) const noexcept {
  const std::size_t site = std::hash<const void*>{}(key.site);
  return site ^ (std::hash<std::uint32_t>{}(key.key) + 0x9e3779b97f4a7c15ULL + (site << 6) + (site >> 2));
}

RepeatTable::Kind* RepeatTable::find_or_add(const RepeatSite& site, std::uint32_t key) {
  const Key wanted{&site, key};
  if (const auto found = kinds_.find(wanted); found != kinds_.end()) return &found->second;
  if (kinds_.size() >= kMaxKinds) return nullptr;
  Kind& added = kinds_[wanted];
  added.site = &site;
  return &added;
}

Event RepeatTable::count_line(Kind& kind, TimePoint now) {
  const double over = kind.last_line ? seconds_between(*kind.last_line, now) : 0.0;
  Event line{kind.site->level,
             std::string(kind.site->target),
             kind.message,
             {Field("repeated", kind.held), Field("over_s", fmt::format("{:.1f}", over))}};
  kind.held = 0;
  kind.last_line = now;
  return line;
}

bool RepeatTable::admit(const RepeatSite& site, std::uint32_t key, TimePoint now, std::optional<Event>& due) {
  const std::lock_guard lock(mutex_);
  Kind* kind = find_or_add(site, key);
  if (kind == nullptr) {
    ++overflow_;
    return false;
  }
  const bool spaced = !kind->last_line || now - *kind->last_line >= kRepeatSpacing;
  if (kind->held == 0 && spaced) {
    kind->last_line = now;
    return true;
  }
  ++kind->held;
  if (spaced) due = count_line(*kind, now);
  return false;
}

void RepeatTable::keep(const RepeatSite& site, std::uint32_t key, const std::string& message) {
  const std::lock_guard lock(mutex_);
  if (Kind* kind = find_or_add(site, key)) kind->message = message;
}

std::vector<Event> RepeatTable::due(TimePoint now) {
  std::vector<Event> lines;
  const std::lock_guard lock(mutex_);
  for (auto& [key, kind] : kinds_) {
    if (kind.held > 0 && kind.last_line && now - *kind.last_line >= kRepeatSpacing) {
      lines.push_back(count_line(kind, now));
    }
  }
  return lines;
}

std::vector<Event> RepeatTable::held(TimePoint now) {
  std::vector<Event> lines;
  const std::lock_guard lock(mutex_);
  for (auto& [key, kind] : kinds_) {
    if (kind.held > 0) lines.push_back(count_line(kind, now));
  }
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
