/*
 * Turns frame samples into period rows, report lines and a final verdict. SoakMeter::add takes the
 * frames in time order: it follows changes of place, turns running session counters into
 * differences, and closes a Row with the process's memory figures when a period ends. finish
 * closes a period left partly filled, after which the rows and link losses are ready for table and
 * verdict. verdict fits trends to the judged figures and gathers the results in Judgements.
 * parse_row reads back the line that close_row prints, so the two formats must change together.
 */
#include "soak_meter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include "ferrow/gfx/texture.hpp"

namespace ferrow::tools::soak {
namespace {

constexpr double kMib = 1024.0 * 1024.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kMillisPerSecond = 1000.0;
// Shares for percentile(), given as fractions of one and not as percentages.
constexpr double kMedian = 0.5;
constexpr double kP99 = 0.99;

// The value below which `share` of `values` lie (nearest rank); reorders them.
double percentile(std::vector<double>& values, double share) {
  if (values.empty()) return 0.0;
  // Ranks count from one and indexes from zero. With 150 values and a share of 0.99, the rank is
  // ceil(148.5) = 149 and the index 148. The clamp keeps the index inside the vector at both ends.
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  const std::size_t index = std::min(values.size() - 1, rank == 0 ? 0 : rank - 1);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

// The middle value (the mean of the two middle ones for an even count); reorders them.
double median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  // nth_element has left no value greater than the upper middle in front of it, so the largest of
  // that part is the lower middle. For 4, 1, 3, 2 the upper is 3 and the lower 2, which gives 2.5.
  const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2.0;
}

// Growth relative to `from`: 200 to 210 is 5. A start of zero has no relative growth and gives 0
// instead of a division by zero.
double change_percent(double from, double to) {
  return from == 0.0 ? 0.0 : (to - from) / from * 100.0;
}

// Minutes and whole seconds, with the fraction cut off. Hours are not split out: 3725.9 seconds
// reads 62:05.
std::string clock_text(double seconds) {
  const auto whole = static_cast<long>(seconds);
  return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

}  // namespace

// Picks two fields out of the text of /proc/self/status, whose values are in kB: "RssAnon: 2048
// kB" becomes 2.0 MiB. A figure whose line is absent or holds no number keeps the value it had, so
// the caller sets the starting values.
void read_rss_kinds(const std::string& status, ProcessFigures& figures) {
  constexpr double kKib = 1024.0;
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    double* into = nullptr;
    if (line.starts_with("RssAnon:")) into = &figures.rss_anon_mib;
    if (line.starts_with("RssFile:")) into = &figures.rss_file_mib;
    if (into == nullptr) continue;
    std::istringstream value(line.substr(line.find(':') + 1));
    double kib = 0.0;
    if (value >> kib) *into = kib / kKib;
  }
}

// Measures the calling process, so it has to run inside the client being soaked. A file that can't
// be read leaves its figures at their initial values and reports no error.
ProcessFigures read_process_figures() {
  ProcessFigures figures;
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  // statm counts in pages, total size first and resident size second. With pages of 4096 bytes,
  // 25600 resident pages are 100 MiB.
  if (statm >> pages >> resident) {
    figures.rss_mib = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMib;
  }
  std::ifstream status("/proc/self/status");
  std::stringstream text;
  text << status.rdbuf();
  read_rss_kinds(text.str(), figures);
  const struct mallinfo2 heap = mallinfo2();
  // Blocks that malloc maps on their own are not part of uordblks, so hblkhd is added to get the
  // heap in use. Free memory the allocator still holds is reported apart, since it counts as
  // resident without being in use.
  figures.heap_mib = static_cast<double>(heap.uordblks + heap.hblkhd) / kMib;
  figures.heap_free_mib = static_cast<double>(heap.fordblks) / kMib;
  figures.textures = gfx::live_texture_count();
  return figures;
}

// These words end the report line, and parse_row compares against them. Changing one means that
// lines recorded earlier no longer match their place.
std::string place_name(Place place) {
  switch (place) {
    case Place::Game: return "game";
    case Place::Gate: return "gate";
    case Place::GateFailed: return "gate failed";
    case Place::Other: return "other";
  }
  return "?";
}

SoakMeter::SoakMeter(double report_every_seconds)
    : report_every_(report_every_seconds), next_report_(report_every_seconds) {
  // Room for 240 frames a second, or 14400 values for a 60 second period, keeps the vectors from
  // reallocating in the middle of a period. Clearing them at its end keeps the capacity; a faster
  // run only makes them grow.
  work_ms_.reserve(static_cast<std::size_t>(report_every_seconds * 240.0));
  present_ms_.reserve(work_ms_.capacity());
  for (std::vector<double>& stage : stage_ms_) stage.reserve(work_ms_.capacity());
}

// The session's counters run on from frame to frame, so the change since `last_` is what gets
// added to the totals and to the open period. A step from 500 to 503 snapshots adds 3.
void SoakMeter::count_session(const FrameSample& sample, std::vector<std::string>& lines) {
  // A new connection counts from its own zero. Without this reset, a new session already at 120
  // after an old one that stopped at 100 would add only 20.
  if (sample.connects != connects_) {
    connects_ = sample.connects;
    last_ = {};
  }
  const session::SessionStats& now = sample.session;
  // The counters are unsigned, so subtracting a larger old value would wrap round to a huge
  // difference.
  if (now.snapshots_applied < last_.snapshots_applied) last_ = {};  // the session went away
  const std::uint64_t applied = now.snapshots_applied - last_.snapshots_applied;
  const std::uint64_t corrected = now.prediction_corrections - last_.prediction_corrections;
  const std::uint64_t snapped = now.prediction_snaps - last_.prediction_snaps;
  total_.snapshots_applied += applied;
  total_.prediction_corrections += corrected;
  total_.prediction_snaps += snapped;
  period_.snapshots += applied;
  period_.corrections += corrected;
  period_.snaps += snapped;
  // Read only when this frame brought a correction, so that a value still standing in the stats
  // does not show up in a period that had none.
  if (corrected > 0) period_.largest_correction = std::max(period_.largest_correction, now.largest_correction);
  last_ = now;

  // Time spent outside the game is no snapshot gap. Forgetting the last snapshot makes the first
  // one after a rejoin start a new measurement. The counts above are already taken, so snapshots
  // applied at the gate still enter the totals.
  if (sample.place != Place::Game) {
    last_snapshot_seconds_.reset();
    return;
  }
  if (applied > 0) {
    if (last_snapshot_seconds_) {
      // A gap is known only once the next snapshot ends it: snapshots seen at 10.0 s and 10.25 s
      // give 250 ms. A silence that ends with the game screen going away is kept in the LinkLoss
      // instead.
      const double gap_ms = (sample.seconds - *last_snapshot_seconds_) * kMillisPerSecond;
      period_.longest_snapshot_gap_ms = std::max(period_.longest_snapshot_gap_ms, gap_ms);
      if (gap_ms >= kLongSnapshotGapMs) {
        ++period_.long_snapshot_gaps;
        lines.push_back(fmt::format("soak: {} no snapshot for {:.0f} ms", clock_text(sample.seconds), gap_ms));
      }
    }
    last_snapshot_seconds_ = sample.seconds;
  }
}

// Acts only when the place changes. Leaving the game opens a LinkLoss, and later changes fill in
// the newest one: first the failure panel, if one shows, then the return. Failures and joins
// before the first time in the game have no loss to belong to and are not recorded.
std::vector<std::string> SoakMeter::follow_place(const FrameSample& sample) {
  std::vector<std::string> lines;
  const Place before = place_;
  place_ = sample.place;
  if (before == sample.place) return lines;
  if (before == Place::Game) {
    LinkLoss loss;
    loss.at_seconds = sample.seconds;
    // Needs the snapshot time from the game that just ended, which count_session forgets as soon
    // as it sees a sample from another place.
    loss.silent_seconds = last_snapshot_seconds_ ? sample.seconds - *last_snapshot_seconds_ : 0.0;
    losses_.push_back(loss);
    lines.push_back(fmt::format("soak: {} the game screen gave way to the {} ({:.1f} s after the last snapshot)",
                                clock_text(sample.seconds), place_name(sample.place), loss.silent_seconds));
  }
  // Only the first failure panel of a loss is kept. A retry that fails again finds failure_seconds
  // set and leaves the time and message alone.
  if (sample.place == Place::GateFailed && !losses_.empty() && !losses_.back().failure_seconds) {
    LinkLoss& loss = losses_.back();
    loss.failure_seconds = sample.seconds;
    loss.failure = sample.failure;
    lines.push_back(fmt::format("soak: {} the gate shows \"Connection Error\": {}", clock_text(sample.seconds),
                                sample.failure));
  }
  if (sample.place == Place::Game && !losses_.empty() && !losses_.back().back_seconds) {
    LinkLoss& loss = losses_.back();
    loss.back_seconds = sample.seconds;
    // Memory is read at the moment of return so that judge_losses can compare one rejoin with
    // another at the same point of the cycle.
    loss.after = read_process_figures();
    lines.push_back(fmt::format(
        "soak: {} back in the game, {:.1f} s after leaving it (rss {:.1f} MiB, private {:.1f} MiB, heap {:.1f} MiB)",
        clock_text(sample.seconds), sample.seconds - loss.at_seconds, loss.after.rss_mib, loss.after.rss_anon_mib,
        loss.after.heap_mib));
  }
  return lines;
}

// Called once for each frame, in time order, and returns the lines to print, often none. A period
// that ends here adds one row, which the caller can detect by the change in rows().size().
std::vector<std::string> SoakMeter::add(const FrameSample& sample) {
  // The time since the previous frame began is that frame's length: it
  // counts where that frame began.
  const Place previous = place_;
  // Must come after `previous` is read, because it overwrites place_, and before count_session,
  // which may clear the snapshot time that a new loss needs.
  std::vector<std::string> lines = follow_place(sample);
  count_session(sample, lines);
  work_ms_.push_back(sample.work_ms);
  present_ms_.push_back(sample.present_ms);
  for (std::size_t stage = 0; stage < kStages; ++stage) stage_ms_[stage].push_back(sample.stage_ms[stage]);
  if (previous != Place::Game) {
    period_.longest_other_frame_ms = std::max(period_.longest_other_frame_ms, sample.interval_ms);
  } else {
    // The processor time is stored along with the longest frame, so both figures describe the same
    // frame. Taking the two maxima separately could pair a long wait with another frame's work.
    if (sample.interval_ms > period_.longest_game_frame_ms) {
      period_.longest_game_frame_ms = sample.interval_ms;
      period_.longest_game_frame_cpu_ms = sample.interval_cpu_ms;
    }
    if (sample.interval_ms >= kLongSnapshotGapMs) {
      lines.push_back(fmt::format(
          "soak: {} a frame in the game took {:.0f} ms ({:.0f} ms on the processor, {} pages read back from disk)",
          clock_text(sample.seconds), sample.interval_ms, sample.interval_cpu_ms, sample.interval_major_faults));
    }
  }
  ++period_.frames;
  // Overwritten by each frame, so a row shows the place of its last frame and not where most of
  // the period was spent.
  period_.place = sample.place;
  if (sample.seconds >= next_report_) {
    lines.push_back(stages_line(sample.seconds / kSecondsPerMinute));
    lines.push_back(close_row(sample.seconds));
    // Steps from the time the report was due, not from the frame that closed it. With 60 second
    // periods, a close at 60.012 s still leaves the next one due at 120 s, so the lateness does
    // not add up.
    next_report_ += report_every_;
  }
  return lines;
}

// Closes what is left after the last report. When the final frame has itself closed a period, no
// frames remain and no extra row is added.
std::vector<std::string> SoakMeter::finish(double seconds) {
  std::vector<std::string> lines;
  if (period_.frames > 0) {
    lines.push_back(stages_line(seconds / kSecondsPerMinute));
    lines.push_back(close_row(seconds));
  }
  // A loss still open at the end gets the closing memory figures, but its back_seconds stays
  // unset, so judge_losses does not take it for a rejoin.
  if (!losses_.empty() && !losses_.back().back_seconds) losses_.back().after = read_process_figures();
  return lines;
}

// Empties each step's samples once they are reported, so it may run only once in a period, beside
// close_row.
std::string SoakMeter::stages_line(double minute) {
  std::string line = fmt::format("soak: minute {:.1f}: steps of the frame, median / p99 ms:", minute);
  for (std::size_t stage = 0; stage < kStages; ++stage) {
    std::vector<double>& times = stage_ms_[stage];
    // Both calls reorder the same vector. Each makes its own selection from it, so it does not
    // matter which is evaluated first.
    line += fmt::format(" {} {:.3f} / {:.3f}", kStageNames[stage], percentile(times, kMedian),
                        percentile(times, kP99));
    times.clear();
  }
  return line;
}

// Completes the open period, stores it in rows_ and starts an empty one. The memory figures are a
// reading at this moment, while the frame figures cover the whole period.
std::string SoakMeter::close_row(double seconds) {
  Row row = period_;
  row.minute = seconds / kSecondsPerMinute;
  row.process = read_process_figures();
  // This is the nearest-rank median, a frame time that really occurred: 1, 2, 3, 4 gives 2, where
  // median() would give 2.5.
  row.frame_median_ms = percentile(work_ms_, kMedian);
  row.frame_p99_ms = percentile(work_ms_, kP99);
  row.present_median_ms = percentile(present_ms_, kMedian);
  row.present_p99_ms = percentile(present_ms_, kP99);
  rows_.push_back(row);
  period_ = Row{};
  work_ms_.clear();
  present_ms_.clear();
  // The wording, order and units here are matched piece by piece by kRowHead, kRowPresenting and
  // kRowTail. A change on one side alone makes parse_row reject the line or lose its presenting
  // figures.
  return fmt::format(
      "soak: minute {:.1f}: rss {:.1f} MiB (anon {:.1f}, file {:.1f}), heap {:.1f} MiB (free held {:.1f}), "
      "textures {}, "
      "frame median {:.2f} ms p99 {:.2f} ms (presenting median {:.2f} ms p99 {:.2f} ms), longest frame in "
      "the game "
      "{:.0f} ms ({:.0f} ms on the processor; elsewhere {:.0f} ms), snapshots {} (longest "
      "gap {:.0f} ms, {} over {:.0f} ms), corrections {} (largest {:.3f} tiles, snaps {}), {}",
      row.minute, row.process.rss_mib, row.process.rss_anon_mib, row.process.rss_file_mib,
      row.process.heap_mib, row.process.heap_free_mib, row.process.textures, row.frame_median_ms,
      row.frame_p99_ms, row.present_median_ms, row.present_p99_ms, row.longest_game_frame_ms,
      row.longest_game_frame_cpu_ms, row.longest_other_frame_ms, row.snapshots, row.longest_snapshot_gap_ms,
      row.long_snapshot_gaps, kLongSnapshotGapMs, row.corrections, row.largest_correction, row.snaps,
      place_name(row.place));
}

// One line for the header and one for each row. The header and the row format are separate
// strings, so a new column has to go into the same position in both.
std::vector<std::string> table(const std::vector<Row>& rows) {
  std::vector<std::string> lines;
  lines.emplace_back(
      "soak: | minute | rss MiB | anon MiB | file MiB | heap MiB | textures | frame median ms | frame p99 ms "
      "| "
      "presenting median ms | presenting p99 ms | longest game frame ms | longest other frame ms | snapshots "
      "| longest gap ms | long gaps | corrections | snaps |");
  for (const Row& row : rows) {
    lines.push_back(fmt::format(
        "soak: | {:.1f} | {:.1f} | {:.1f} | {:.1f} | {:.1f} | {} | {:.2f} | {:.2f} | {:.2f} | {:.2f} | "
        "{:.0f} | {:.0f} | "
        "{} | {:.0f} | {} | {} | {} |",
        row.minute, row.process.rss_mib, row.process.rss_anon_mib, row.process.rss_file_mib,
        row.process.heap_mib, row.process.textures, row.frame_median_ms, row.frame_p99_ms,
        row.present_median_ms, row.present_p99_ms, row.longest_game_frame_ms, row.longest_other_frame_ms,
        row.snapshots, row.longest_snapshot_gap_ms, row.long_snapshot_gaps, row.corrections, row.snaps));
  }
  return lines;
}

namespace {

// The report line's text up to the frame figures, and after them.
constexpr const char* kRowHead =
    "soak: minute %lf: rss %lf MiB (anon %lf, file %lf), heap %lf MiB (free held %lf), textures %llu, "
    "frame median %lf ms p99 %lf ms";
// Kept apart from the head and tail because parse_row accepts lines without it.
constexpr const char* kRowPresenting = " (presenting median %lf ms p99 %lf ms)";
// The conversions have to fit the types of the variables passed: %f stores a float, %lf a double
// and %llu an unsigned long long. The final %n stores how far the match got, which is where the
// place name starts.
constexpr const char* kRowTail =
    ", longest frame in the game %lf ms (%lf ms on the processor; elsewhere %lf "
    "ms), snapshots %llu (longest gap %lf ms, %llu over %lf ms), corrections %llu (largest %f tiles, snaps "
    "%llu), %n";

}  // namespace

// Scans the line in three pieces, each starting where the one before ended. The result holds the
// printed, rounded values, and what the line does not carry, such as the number of frames, stays
// at its default.
std::optional<Row> parse_row(std::string_view line) {
  // sscanf needs a terminating zero, which a string_view does not promise.
  const std::string text(line);
  Row row;
  unsigned long long textures = 0;
  int head_end = 0;
  // sscanf does not count %n in its result, and it returns the same count when literal text after
  // the last number differs. A head_end that is still 0 reveals that the match stopped early.
  const std::string head = std::string(kRowHead) + "%n";
  constexpr int kHeadFields = 9;
  if (std::sscanf(text.c_str(), head.c_str(), &row.minute, &row.process.rss_mib, &row.process.rss_anon_mib,
                  &row.process.rss_file_mib, &row.process.heap_mib, &row.process.heap_free_mib, &textures,
                  &row.frame_median_ms, &row.frame_p99_ms, &head_end) != kHeadFields ||
      head_end == 0) {
    return std::nullopt;
  }
  // A run recorded before presenting was told apart has no presenting figures.
  std::size_t at = static_cast<std::size_t>(head_end);
  int presenting_end = 0;
  const std::string presenting = std::string(kRowPresenting) + "%n";
  if (std::sscanf(text.c_str() + at, presenting.c_str(), &row.present_median_ms, &row.present_p99_ms,
                  &presenting_end) == 2 &&
      presenting_end > 0) {
    // Moves on only when the whole presenting part matched; otherwise the tail is scanned from the
    // end of the head.
    at += static_cast<std::size_t>(presenting_end);
  }
  unsigned long long snapshots = 0;
  unsigned long long long_gaps = 0;
  unsigned long long corrections = 0;
  unsigned long long snaps = 0;
  // The limit printed in the line has to be read to get past it, and is then dropped.
  double long_gap_ms = 0.0;
  int end = 0;
  const int read =
      std::sscanf(text.c_str() + at, kRowTail, &row.longest_game_frame_ms, &row.longest_game_frame_cpu_ms,
                  &row.longest_other_frame_ms, &snapshots, &row.longest_snapshot_gap_ms, &long_gaps,
                  &long_gap_ms, &corrections, &row.largest_correction, &snaps, &end);
  constexpr int kTailFields = 10;
  if (read != kTailFields || end == 0) return std::nullopt;
  row.process.textures = textures;
  row.snapshots = snapshots;
  row.long_snapshot_gaps = long_gaps;
  row.corrections = corrections;
  row.snaps = snaps;
  // The rest of the line must equal a place name exactly. Other text still gives a row, with its
  // place left at the default.
  const std::string_view place = std::string_view(text).substr(at + static_cast<std::size_t>(end));
  for (const Place known : {Place::Game, Place::Gate, Place::GateFailed, Place::Other}) {
    if (place == place_name(known)) row.place = known;
  }
  return row;
}

// Expects rows in rising order of minute. With closes at 1.01 and 2.01, minute 2 finds the second
// row. The pointer goes into the vector, so it lasts only until rows are added.
const Row* row_at(const std::vector<Row>& rows, double minute) {
  // A period closes with the first frame at or after its end, a little late.
  for (const Row& row : rows) {
    if (row.minute >= minute) return &row;
  }
  // A minute past the end falls back to the last row, so null means that there are no rows at all.
  return rows.empty() ? nullptr : &rows.back();
}

// Returns the fitted line's values at the first and last minute, not the measured ones. For 100,
// 130 and 102 at minutes 1, 2 and 3, the slopes are 30, 1 and -28 with median 1, and the offsets
// 99, 128 and 99 with median 99. The line runs from 100 to 102, and the spike has no effect.
Trend trend(std::span<const Row> rows, const Figure& figure) {
  Trend out;
  if (rows.empty()) return out;
  // Theil-Sen: the median of the slopes between every two periods, and the
  // line through the median of what is left once that slope is taken off.
  std::vector<double> slopes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const double minutes = rows[j].minute - rows[i].minute;
      if (minutes > 0.0) slopes.push_back((figure(rows[j]) - figure(rows[i])) / minutes);
    }
  }
  // A single row has no pairs, so the slope is 0 and both ends equal its value.
  out.per_minute = median(slopes);
  std::vector<double> offsets;
  offsets.reserve(rows.size());
  for (const Row& row : rows) offsets.push_back(figure(row) - out.per_minute * row.minute);
  const double offset = median(offsets);
  out.from = offset + out.per_minute * rows.front().minute;
  out.to = offset + out.per_minute * rows.back().minute;
  return out;
}

namespace {

// The periods from the one that holds `minute` to the last.
std::span<const Row> periods_from(const std::vector<Row>& rows, double minute) {
  // The span points into `rows`, which must outlive it unchanged. A minute past the last row gives
  // a span of one, which callers turn down as too short for a trend.
  const Row* first = row_at(rows, minute);
  return first == nullptr ? std::span<const Row>{} : std::span<const Row>(first, rows.data() + rows.size());
}

// The judgements of one verdict, part by part.
class Judgements {
 public:
  void check(bool ok, std::string text) {
    if (!ok) failed_ = true;
    parts_.push_back(std::move(text) + (ok ? "" : " FAILED"));
  }
  void not_judged(std::string text) {
    unsure_ = true;
    parts_.push_back(std::move(text) + " NOT JUDGED");
  }
  void note(std::string text) { parts_.push_back(std::move(text)); }

  // A failure outweighs a part that could not be judged, whatever order they came in. Notes appear
  // in the text but do not affect the outcome.
  [[nodiscard]] Outcome outcome() const {
    if (failed_) return Outcome::Fail;
    return unsure_ ? Outcome::NotJudged : Outcome::Pass;
  }
  [[nodiscard]] std::string joined() const {
    std::string text;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (i > 0) text += "; ";
      text += parts_[i];
    }
    return text;
  }

 private:
  std::vector<std::string> parts_;
  bool failed_ = false;
  bool unsure_ = false;
};

std::string_view outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Pass: return "PASS";
    case Outcome::Fail: return "FAIL";
    case Outcome::NotJudged: return "NOT JUDGED";
  }
  return "?";
}

// Judges a figure by its trend over the judged periods: a leak or a slowdown
// grows it minute after minute, while the swings of a busy machine or a
// collecting allocator wander around a flat line. Only growth fails: memory
// given back is no leak. A trend of few periods turns on which of them starts
// it, so it is judged only on enough of them, and only when the trend from a
// minute later is judged alike.
struct GrowthCheck {
  std::span<const Row> judged;
  std::span<const Row> moved;  // from a minute later on
  const Thresholds& thresholds;

  // A figure that may grow by `limit` percent.
  void operator()(Judgements& out, std::string_view name, const Figure& figure, double limit,
                  std::string_view unit, const std::string& extra) const {
    const Trend fitted = trend(judged, figure);
    std::string text = fmt::format(
        "{} {:.2f} -> {:.2f} {} ({:+.2f} %, {:+.3f} {} a minute, growth limit {:.0f} %{})", name, fitted.from,
        fitted.to, unit, change_percent(fitted.from, fitted.to), fitted.per_minute, unit, limit, extra);
    // The first function decides whether a trend is within the limit, and the second words the
    // later trend if the two disagree. Falling figures give a negative percentage, which stays
    // under a positive limit.
    stable_check(
        out, std::move(text), figure,
        [limit](const Trend& line) { return change_percent(line.from, line.to) <= limit; },
        [](const Trend& line) { return fmt::format("{:+.2f} %", change_percent(line.from, line.to)); });
  }

  // A count that must not grow by one or more over the judged periods.
  void count(Judgements& out, std::string_view name, const Figure& figure) const {
    const Trend fitted = trend(judged, figure);
    std::string text =
        fmt::format("{} {:.1f} -> {:.1f} (growth limit below one)", name, fitted.from, fitted.to);
    // Compares the fitted ends, which need not be whole numbers: 40.2 to 41.1 passes with 0.9,
    // while 40.0 to 41.0 fails.
    stable_check(
        out, std::move(text), figure, [](const Trend& line) { return line.to - line.from < 1.0; },
        [](const Trend& line) { return fmt::format("{:.1f} -> {:.1f}", line.from, line.to); });
  }

 private:
  // Gives a pass or a failure only after three conditions hold: enough periods, at least two of
  // them in the later span, and the same answer from both spans. With a limit of 5 %, a trend of 6
  // % that becomes 3 % from a minute later on is left unjudged.
  template <class Within, class Describe>
  void stable_check(Judgements& out, std::string text, const Figure& figure, Within within,
                    Describe describe) const {
    if (judged.size() < thresholds.min_periods) {
      out.not_judged(
          fmt::format("{}: {} periods, a trend needs {}", text, judged.size(), thresholds.min_periods));
      return;
    }
    if (moved.size() < 2) {
      out.not_judged(text + ": no periods a minute later to check the trend against");
      return;
    }
    const bool ok = within(trend(judged, figure));
    const Trend later = trend(moved, figure);
    if (ok != within(later)) {
      out.not_judged(fmt::format("{}: from minute {:.1f} on {}, judged the other way", text,
                                 moved.front().minute, describe(later)));
      return;
    }
    out.check(ok, std::move(text));
  }
};

// Stalls are judged on the frames the player spends in the game, after the
// join turned Ready; the join's own frames (and a failure panel's) are told
// apart.
void judge_stalls(Judgements& out, const std::vector<Row>& rows, const Thresholds& thresholds) {
  // Looks at all the rows it is given, and verdict passes the whole run, so a stall or a snap
  // before the baseline minute counts too.
  double longest_game = 0.0;
  double longest_other = 0.0;
  std::uint64_t snaps = 0;
  for (const Row& row : rows) {
    longest_game = std::max(longest_game, row.longest_game_frame_ms);
    longest_other = std::max(longest_other, row.longest_other_frame_ms);
    snaps += row.snaps;
  }
  out.check(longest_game <= thresholds.max_stall_ms,
            fmt::format("longest frame in the game {:.0f} ms (limit {:.0f} ms)", longest_game,
                        thresholds.max_stall_ms));
  out.note(
      fmt::format("longest frame of the join and outside the game {:.0f} ms (not judged)", longest_other));
  out.check(snaps == 0, fmt::format("prediction snaps {}", snaps));
}

void judge_losses(Judgements& out, const std::vector<LinkLoss>& losses, const Thresholds& thresholds) {
  if (losses.empty()) return;
  std::size_t failed = 0;
  std::size_t back = 0;
  const LinkLoss* first = nullptr;
  const LinkLoss* last = nullptr;
  for (const LinkLoss& loss : losses) {
    if (loss.failure_seconds) ++failed;
    if (!loss.back_seconds) continue;
    ++back;
    if (first == nullptr) first = &loss;
    last = &loss;
  }
  out.note(fmt::format("{} links lost, {} failure panels, {} back in the game", losses.size(), failed, back));
  // One rejoin has nothing to be compared with. The first rejoin is the base, so the memory taken
  // by the first reconnection itself does not count as growth.
  if (back < 2) return;
  const double cycles = change_percent(first->after.rss_anon_mib, last->after.rss_anon_mib);
  // The absolute value makes this check work both ways, unlike GrowthCheck: a fall beyond the
  // limit fails as well.
  out.check(
      std::abs(cycles) <= thresholds.memory_percent,
      fmt::format("private rss after the first rejoin {:.1f} MiB, after the last {:.1f} MiB ({:+.2f} %; heap "
                  "{:.1f} -> {:.1f} MiB)",
                  first->after.rss_anon_mib, last->after.rss_anon_mib, cycles, first->after.heap_mib,
                  last->after.heap_mib));
}

}  // namespace

// Joins the growth, stall and loss checks into one outcome and one line of text, with the parts in
// the order they are made here.
Verdict verdict(const std::vector<Row>& rows, const std::vector<LinkLoss>& losses,
                const Thresholds& thresholds) {
  Verdict out;
  // The periods judged: from the one that holds the baseline minute (the
  // client's start-up and the join settle before it) to the last.
  const std::span<const Row> judged = periods_from(rows, thresholds.baseline_minute);
  if (judged.size() < 2) {
    out.outcome = Outcome::NotJudged;
    out.line = "soak: verdict: NOT JUDGED (fewer than two report periods to judge)";
    return out;
  }
  const Row& early = judged.front();
  const Row& late = judged.back();
  // The later span starts a full minute after the first judged row, however long a period is. With
  // half-minute periods from 5.0 on, it leaves out the rows at 5.0 and 5.5.
  const GrowthCheck growth{judged, periods_from(rows, early.minute + 1.0), thresholds};
  Judgements parts;
  // Resident memory is judged by its private part, which is the client's own.
  // The pages of mapped files (the GL driver's compiler, mostly) are clean
  // copies the kernel drops when memory runs short and reads back when they
  // are used again, so the whole may fall without the client freeing
  // anything; it must still not grow.
  growth(
      parts, "private rss", [](const Row& row) { return row.process.rss_anon_mib; },
      thresholds.memory_percent, "MiB", "");
  // The mapped file sizes in the added text are those of the first and last judged rows as
  // measured, not points on a fitted line.
  growth(
      parts, "rss", [](const Row& row) { return row.process.rss_mib; }, thresholds.memory_percent, "MiB",
      fmt::format("; mapped files {:.1f} -> {:.1f} MiB", early.process.rss_file_mib,
                  late.process.rss_file_mib));
  growth(
      parts, "heap", [](const Row& row) { return row.process.heap_mib; }, thresholds.heap_percent, "MiB", "");
  // Textures by their trend too: the key script opens and closes what holds
  // one (a period that ends with the minimap open counts one more), while a
  // leaked texture lifts the line by one or more.
  growth.count(parts, "textures", [](const Row& row) { return static_cast<double>(row.process.textures); });
  // The frames' own work: presenting them is the display's, and swings with it.
  growth(
      parts, "frame p99", [](const Row& row) { return row.frame_p99_ms; }, thresholds.p99_percent, "ms", "");
  const Trend presenting = trend(judged, [](const Row& row) { return row.present_p99_ms; });
  // With 0 at both ends there is nothing to tell, so the note is left out.
  if (presenting.from > 0.0 || presenting.to > 0.0) {
    parts.note(
        fmt::format("presenting p99 {:.2f} -> {:.2f} ms (not judged)", presenting.from, presenting.to));
  }
  judge_stalls(parts, rows, thresholds);
  judge_losses(parts, losses, thresholds);
  out.outcome = parts.outcome();
  // True for Pass alone, so a run that could not be judged does not count as passed.
  out.pass = out.outcome == Outcome::Pass;
  out.line = fmt::format("soak: verdict: {} (trend of minutes {:.1f} to {:.1f}: {})",
                         outcome_name(out.outcome), early.minute, late.minute, parts.joined());
  return out;
}

}  // namespace ferrow::tools::soak
