#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/session/session_records.hpp"

// What the soak runner measures: every frame's cost and what the client has
// done, gathered into one row per report period, and the verdict that judges
// the rows' trends.
namespace ferrow::tools::soak {

// Where the client stands in a frame.
enum class Place : std::uint8_t { Other, Game, Gate, GateFailed };

// A gap between two applied snapshots from this long on leaves the world
// standing still for as long as a player notices a stall.
inline constexpr double kLongSnapshotGapMs = 250.0;

// The steps of the client's frame the runner times apart, in their order.
inline constexpr std::array<std::string_view, 5> kStageNames{"intake", "tick", "view", "prepare", "draw"};
inline constexpr std::size_t kStages = kStageNames.size();

// What one frame of the client looked like to the runner.
struct FrameSample {
  double seconds = 0.0;      // since the run began, at the frame's start
  double work_ms = 0.0;      // the frame's own cost: the tick and the drawing
  std::array<double, kStages> stage_ms{};  // of which each step's
  double present_ms = 0.0;   // presenting the frame before: its drawing sent and the buffers swapped
  double interval_ms = 0.0;  // since the previous frame began
  double interval_cpu_ms = 0.0;  // the processor time the client's threads used in it
  std::uint64_t interval_major_faults = 0;  // pages the client waited to read back from disk in it
  Place place = Place::Other;
  std::uint64_t connects = 0;  // the session slot's connect count
  session::SessionStats session;  // of the session held now (zero without one)
  std::string failure;            // the gate's failure message, when it shows one
};

// The process's memory and textures, read when a row is made.
struct ProcessFigures {
  double rss_mib = 0.0;
  double rss_anon_mib = 0.0;  // of which private memory (heap, stacks, driver buffers)
  double rss_file_mib = 0.0;  // of which pages of mapped files (code, libraries), which the kernel may drop
  double heap_mib = 0.0;  // in use by the allocator (small blocks and mapped ones)
  double heap_free_mib = 0.0;  // freed, but still held by the allocator
  std::uint64_t textures = 0;
};
[[nodiscard]] ProcessFigures read_process_figures();

// One report period.
struct Row {
  double minute = 0.0;  // at the period's end
  ProcessFigures process;
  // The frames' own cost (the tick and the drawing), and presenting them
  // apart: under a virtual display the buffer swap swings from minute to
  // minute by more than the client's own work.
  double frame_median_ms = 0.0;
  double frame_p99_ms = 0.0;
  double present_median_ms = 0.0;
  double present_p99_ms = 0.0;
  // The longest frame (from its start to the next frame's start) begun in the
  // game screen, and the longest begun elsewhere: the join, a failure panel.
  double longest_game_frame_ms = 0.0;
  double longest_game_frame_cpu_ms = 0.0;  // the client's processor time in it
  double longest_other_frame_ms = 0.0;
  std::uint64_t snapshots = 0;       // applied in the period
  double longest_snapshot_gap_ms = 0.0;  // in the game, between two applied snapshots
  std::uint64_t long_snapshot_gaps = 0;  // of them longer than `kLongSnapshotGapMs`
  std::uint64_t corrections = 0;
  std::uint64_t snaps = 0;
  float largest_correction = 0.0f;
  std::uint64_t frames = 0;
  Place place = Place::Other;
};

struct Thresholds {
  double baseline_minute = 5.0;
  // Report periods from the baseline minute on that a trend needs at least.
  std::size_t min_periods = 10;
  double memory_percent = 5.0;
  double heap_percent = 2.0;
  double p99_percent = 10.0;
  double max_stall_ms = 250.0;
};

// A link that ended while the player was in the game, and how the client answered.
struct LinkLoss {
  double at_seconds = 0.0;        // the game screen gave way
  double silent_seconds = 0.0;    // since the last snapshot applied, when it did
  std::optional<double> failure_seconds;  // the failure panel showed
  std::string failure;
  std::optional<double> back_seconds;     // the game screen came back
  ProcessFigures after;  // when the game screen came back (or at the end)
};

// The process's resident memory split by kind, from a /proc/PID/status text.
void read_rss_kinds(const std::string& status, ProcessFigures& figures);

class SoakMeter {
 public:
  explicit SoakMeter(double report_every_seconds);

  // Takes one frame; returns the lines to print (a row, a link event).
  std::vector<std::string> add(const FrameSample& sample);
  // The last, partial period as a row, when it holds frames.
  std::vector<std::string> finish(double seconds);

  [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
  [[nodiscard]] const std::vector<LinkLoss>& losses() const { return losses_; }
  [[nodiscard]] std::uint64_t total_snapshots() const { return total_.snapshots_applied; }
  [[nodiscard]] std::uint64_t total_corrections() const { return total_.prediction_corrections; }
  [[nodiscard]] std::uint64_t total_snaps() const { return total_.prediction_snaps; }

 private:
  std::string close_row(double seconds);
  // The period's steps of the frame, median and p99 each, as one line.
  std::string stages_line(double minute);
  // Adds what the held session did since the last frame to the totals; a
  // long gap between two snapshots adds a line.
  void count_session(const FrameSample& sample, std::vector<std::string>& lines);
  std::vector<std::string> follow_place(const FrameSample& sample);

  double report_every_;
  double next_report_;
  std::vector<Row> rows_;
  std::vector<LinkLoss> losses_;
  // the period under way
  std::vector<double> work_ms_;
  std::vector<double> present_ms_;
  std::array<std::vector<double>, kStages> stage_ms_;
  Row period_;
  // the session counters
  std::uint64_t connects_ = 0;
  session::SessionStats last_;
  session::SessionStats total_;
  std::optional<double> last_snapshot_seconds_;
  Place place_ = Place::Other;
};

// The table of every row, one line each, with a heading.
[[nodiscard]] std::vector<std::string> table(const std::vector<Row>& rows);

// The row that stands for `minute`: the period that holds it (the first row
// that ends at or after it), or the last row when none does.
[[nodiscard]] const Row* row_at(const std::vector<Row>& rows, double minute);

// A figure of a period, such as its heap in use.
using Figure = std::function<double(const Row&)>;

// How a figure moves over periods: a straight line fitted through them, robust
// to a few odd periods (Theil-Sen), read at the first and the last period.
struct Trend {
  double from = 0.0;
  double to = 0.0;
  double per_minute = 0.0;
};
[[nodiscard]] Trend trend(std::span<const Row> rows, const Figure& figure);

// One report line ("soak: minute 3.0: rss ...") read back into its row: the
// figures the verdict judges, from a recorded run (also one recorded before
// presenting was told apart, whose frame figures then include it). Nothing for
// another line.
[[nodiscard]] std::optional<Row> parse_row(std::string_view line);

// One line: PASS, FAIL or NOT JUDGED, and each figure against its threshold:
// memory and the frames' own p99 by their trend from the baseline minute on
// (growth fails, shrinking does not), stalls and snaps over the whole run. A
// trend is judged only on at least `min_periods` periods, and only when the
// trend from a minute later is judged alike; otherwise the figure is not
// judged, and neither is the run unless another figure fails it.
enum class Outcome : std::uint8_t { Pass, Fail, NotJudged };
struct Verdict {
  Outcome outcome = Outcome::Fail;
  bool pass = false;  // outcome == Pass
  std::string line;
};
[[nodiscard]] Verdict verdict(const std::vector<Row>& rows, const std::vector<LinkLoss>& losses,
                              const Thresholds& thresholds);

[[nodiscard]] std::string place_name(Place place);

}  // namespace ferrow::tools::soak
