// The soak runner's verdict: which frames count as stalls, and how a long
// frame of the join is told apart from one in the game.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soak_meter.hpp"

namespace ferrow::tools::soak {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Frame {
  Place place;
  double length_ms;  // until the next frame begins
};

// Feeds the frames to a meter reporting every second, then judges. Memory
// is not what these cases are about: its limits are wide.
Verdict judge(const std::vector<Frame>& frames) {
  SoakMeter meter(1.0);
  double seconds = 0.0;
  double previous_length = 0.0;
  for (const Frame& frame : frames) {
    FrameSample sample;
    sample.seconds = seconds;
    sample.interval_ms = previous_length;
    sample.place = frame.place;
    (void)meter.add(sample);
    seconds += frame.length_ms / 1000.0;
    previous_length = frame.length_ms;
  }
  (void)meter.finish(seconds);
  Thresholds thresholds;
  thresholds.baseline_minute = 0.0;
  thresholds.memory_percent = 1000.0;
  thresholds.heap_percent = 1000.0;
  return verdict(meter.rows(), meter.losses(), thresholds);
}

// `count` frames of `place`, each of the usual length.
void add_frames(std::vector<Frame>& frames, Place place, int count) {
  for (int i = 0; i < count; ++i) frames.push_back({place, kFrameMs});
}

TEST(SoakVerdict, JudgesTheFramesBegunInTheGameAndReportsTheJoinApart) {
  struct Case {
    const char* name;
    Place long_frame_place;
    double long_frame_ms;
    bool pass;
    const char* shown;
  };
  const Case cases[] = {
      // The frame in which the gate turns Ready and builds the game screen.
      {"join frame", Place::Gate, 1372.0, true, "longest frame of the join and outside the game 1372 ms (not judged)"},
      {"game stall", Place::Game, 300.0, false, "longest frame in the game 300 ms (limit 250 ms) FAILED"},
      {"game frame at the limit", Place::Game, 250.0, true, "longest frame in the game 250 ms (limit 250 ms)"},
      {"failure panel frame", Place::GateFailed, 900.0, true, "outside the game 900 ms (not judged)"},
  };
  for (const Case& c : cases) {
    std::vector<Frame> frames;
    add_frames(frames, Place::Gate, 60);
    if (c.long_frame_place != Place::Game) frames.push_back({c.long_frame_place, c.long_frame_ms});
    add_frames(frames, Place::Game, 90);
    if (c.long_frame_place == Place::Game) frames.push_back({Place::Game, c.long_frame_ms});
    add_frames(frames, Place::Game, 90);
    const Verdict result = judge(frames);
    EXPECT_EQ(result.pass, c.pass) << c.name << ": " << result.line;
    EXPECT_NE(result.line.find(c.shown), std::string::npos) << c.name << ": " << result.line;
  }
}

TEST(SoakVerdict, ALongFrameBegunInTheGameCountsEvenWhenTheNextOneShowsTheGate) {
  // The link is lost in a long game frame: the frame after it shows the gate,
  // but the player sat through that frame in the game.
  std::vector<Frame> frames;
  add_frames(frames, Place::Game, 90);
  frames.push_back({Place::Game, 400.0});
  add_frames(frames, Place::Gate, 90);
  const Verdict result = judge(frames);
  EXPECT_FALSE(result.pass) << result.line;
  EXPECT_NE(result.line.find("longest frame in the game 400 ms"), std::string::npos) << result.line;
}

// Two report rows, all else equal, with the given memory figures.
std::vector<Row> memory_rows(ProcessFigures early, ProcessFigures late) {
  Row first;
  first.minute = 5.0;
  first.process = early;
  Row last = first;
  last.minute = 60.0;
  last.process = late;
  return {first, last};
}

ProcessFigures memory(double anon, double file, double heap) {
  ProcessFigures figures;
  figures.rss_anon_mib = anon;
  figures.rss_file_mib = file;
  figures.rss_mib = anon + file;
  figures.heap_mib = heap;
  return figures;
}

TEST(SoakVerdict, JudgesPrivateMemoryAndLetsTheKernelDropFilePages) {
  struct Case {
    const char* name;
    ProcessFigures late;
    bool pass;
  };
  const ProcessFigures early = memory(120.0, 85.0, 109.0);
  const Case cases[] = {
      {"flat", memory(120.0, 85.0, 109.0), true},
      // The driver's compiler pages dropped under memory pressure.
      {"file pages dropped", memory(120.5, 50.0, 109.0), true},
      {"private memory grows", memory(128.0, 85.0, 109.0), false},
      // Memory given back is no leak.
      {"private memory falls far", memory(110.0, 85.0, 109.0), true},
      {"heap shrinks", memory(120.0, 85.0, 106.7), true},
      {"file pages grow the whole", memory(120.0, 100.0, 109.0), false},
      {"heap grows", memory(120.0, 85.0, 112.0), false},
  };
  for (const Case& c : cases) {
    const Verdict result = verdict(memory_rows(early, c.late), {}, Thresholds{});
    EXPECT_EQ(result.pass, c.pass) << c.name << ": " << result.line;
  }
}

// The minute lines of a quiet 10-minute soak against the raid, as the runner
// printed them (its machine was busy: frame times wander from minute to minute).
const std::vector<std::string> kQuietRun = {
    "soak: minute 1.0: rss 210.4 MiB (anon 121.7, file 85.2), heap 109.0 MiB (free held 5.4), textures 10"
    ", frame median 21.04 ms p99 116.32 ms, longest frame in the game 566 ms (62 ms on the processor; elsewhere 375 ms)"
    ", snapshots 1931 (longest gap 566 ms, 8 over 250 ms), corrections 2 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 2.0: rss 210.4 MiB (anon 121.8, file 85.2), heap 108.9 MiB (free held 5.5), textures 10"
    ", frame median 21.42 ms p99 130.66 ms, longest frame in the game 1857 ms (215 ms on the processor; elsewhere 0 ms)"
    ", snapshots 1893 (longest gap 1857 ms, 6 over 250 ms), corrections 0 (largest 0.000 tiles, snaps 0), game",
    "soak: minute 3.0: rss 210.5 MiB (anon 121.9, file 85.1), heap 107.6 MiB (free held 6.7), textures 10"
    ", frame median 21.76 ms p99 122.82 ms, longest frame in the game 421 ms (60 ms on the processor; elsewhere 0 ms)"
    ", snapshots 1868 (longest gap 955 ms, 6 over 250 ms), corrections 3 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 4.0: rss 210.4 MiB (anon 121.9, file 85.0), heap 107.4 MiB (free held 6.9), textures 10"
    ", frame median 15.88 ms p99 91.58 ms, longest frame in the game 1061 ms (120 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2288 (longest gap 1061 ms, 6 over 250 ms), corrections 10 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 5.0: rss 210.4 MiB (anon 121.9, file 85.0), heap 107.4 MiB (free held 6.9), textures 10"
    ", frame median 16.56 ms p99 121.48 ms, longest frame in the game 732 ms (99 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2178 (longest gap 732 ms, 4 over 250 ms), corrections 15 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 6.0: rss 210.4 MiB (anon 121.9, file 85.0), heap 106.9 MiB (free held 7.4), textures 10"
    ", frame median 13.64 ms p99 63.79 ms, longest frame in the game 290 ms (49 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2682 (longest gap 290 ms, 2 over 250 ms), corrections 8 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 7.0: rss 210.4 MiB (anon 121.9, file 85.0), heap 107.1 MiB (free held 7.2), textures 10"
    ", frame median 15.15 ms p99 77.77 ms, longest frame in the game 440 ms (46 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2522 (longest gap 457 ms, 3 over 250 ms), corrections 15 (largest 0.561 tiles, snaps 0), game",
    "soak: minute 8.0: rss 210.5 MiB (anon 121.9, file 85.0), heap 107.3 MiB (free held 7.1), textures 10"
    ", frame median 15.77 ms p99 80.50 ms, longest frame in the game 299 ms (35 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2442 (longest gap 379 ms, 2 over 250 ms), corrections 17 (largest 0.715 tiles, snaps 0), game",
    "soak: minute 9.0: rss 210.5 MiB (anon 121.9, file 85.0), heap 107.4 MiB (free held 6.9), textures 10"
    ", frame median 15.50 ms p99 61.48 ms, longest frame in the game 196 ms (33 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2608 (longest gap 243 ms, 0 over 250 ms), corrections 17 (largest 0.715 tiles, snaps 0), game",
    "soak: minute 10.0: rss 210.5 MiB (anon 121.9, file 85.0), heap 109.4 MiB (free held 5.0), textures 10"
    ", frame median 16.62 ms p99 79.37 ms, longest frame in the game 406 ms (51 ms on the processor; elsewhere 0 ms)"
    ", snapshots 2351 (longest gap 406 ms, 3 over 250 ms), corrections 9 (largest 0.715 tiles, snaps 0), game",
};

std::vector<Row> recorded_rows(const std::vector<std::string>& lines) {
  std::vector<Row> rows;
  for (const std::string& line : lines) {
    const std::optional<Row> row = parse_row(line);
    EXPECT_TRUE(row.has_value()) << line;
    if (row) rows.push_back(*row);
  }
  return rows;
}

// The part of a verdict line that judges `figure` ("heap", "frame p99"); empty
// when there is none.
std::string part_of(const std::string& line, const std::string& figure) {
  std::size_t at = line.find("; " + figure + " ");
  if (at == std::string::npos) at = line.find(": " + figure + " ");
  if (at == std::string::npos) return {};
  at += 2;
  const std::size_t end = line.find("; ", at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A quiet run passes however its figures wander; a leak or a slowdown that
// grows a little every minute fails, and no single odd minute does.
TEST(SoakVerdict, JudgesTheTrendOfRecordedMinutes) {
  struct Case {
    const char* name;
    // Changes the row of minute `m` (counted from 1).
    void (*plant)(Row& row, double m);
    const char* failing;  // the figure that fails; none: the run passes
  };
  const Case cases[] = {
      {"the quiet run as recorded", [](Row&, double) {}, nullptr},
      {"a leak of 1 MiB a minute",
       [](Row& row, double m) {
         row.process.rss_anon_mib += m;
         row.process.rss_mib += m;
         row.process.heap_mib += m;
       },
       "heap"},
      // About 5 % of the run's p99 each minute.
      {"a slowdown of 4 ms a minute", [](Row& row, double m) { row.frame_p99_ms += 4.0 * m; }, "frame p99"},
      // The heap shrank 2 % from one minute to another in a run that failed for it.
      {"the heap given back", [](Row& row, double m) { row.process.heap_mib *= 1.0 - 0.004 * m; }, nullptr},
      {"one slow last minute",
       [](Row& row, double m) {
         if (m >= 10.0) row.frame_p99_ms *= 1.5;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    std::vector<Row> rows = recorded_rows(kQuietRun);
    ASSERT_EQ(rows.size(), kQuietRun.size()) << c.name;
    for (Row& row : rows) c.plant(row, std::round(row.minute));
    Thresholds thresholds;
    thresholds.max_stall_ms = 2000.0;  // the busy machine's stalls are not what these cases are about
    const Verdict result = verdict(rows, {}, thresholds);
    EXPECT_EQ(result.pass, c.failing == nullptr) << c.name << ": " << result.line;
    if (c.failing != nullptr) {
      EXPECT_TRUE(part_of(result.line, c.failing).ends_with("FAILED")) << c.name << ": " << result.line;
    }
  }
}

TEST(SoakVerdict, AMinuteStandsForThePeriodThatHoldsIt) {
  // Periods close with the first frame after their end.
  std::vector<Row> rows(3);
  rows[0].minute = 4.0006;
  rows[1].minute = 5.0004;
  rows[2].minute = 6.0005;
  EXPECT_EQ(row_at(rows, 5.0), &rows[1]);
  EXPECT_EQ(row_at(rows, 0.5), &rows[0]);
  EXPECT_EQ(row_at(rows, 60.0), &rows[2]);
}

TEST(SoakVerdict, ResidentMemoryIsSplitIntoPrivatePagesAndFilePages) {
  ProcessFigures figures;
  read_rss_kinds("VmRSS:\t  204800 kB\nRssAnon:\t  153600 kB\nRssFile:\t   51200 kB\nRssShmem:\t       0 kB\n",
                 figures);
  EXPECT_DOUBLE_EQ(figures.rss_anon_mib, 150.0);
  EXPECT_DOUBLE_EQ(figures.rss_file_mib, 50.0);
}

}  // namespace
}  // namespace ferrow::tools::soak
