// The soak runner's verdict: which frames count as stalls, how a long frame of
// the join is told apart from one in the game, and when a trend is judged.
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/paths.hpp"

#include "soak_meter.hpp"

namespace ferrow::tools::soak {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Frame {
  Place place;
  double length_ms;  // until the next frame begins
};

// Feeds the frames to a meter reporting every second, then judges. Memory
// and trends are not what these cases are about: their limits are wide, and
// the few seconds are too short for a trend to be judged at all.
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
    EXPECT_EQ(result.outcome != Outcome::Fail, c.pass) << c.name << ": " << result.line;
    EXPECT_NE(result.line.find(c.shown), std::string::npos) << c.name << ": " << result.line;
  }
}

// Which step of the frame grows is read off its own line each period: the
// draw's slow tail shows in its p99 and leaves the other steps' figures alone,
// and the line is not read back as a period's row.
TEST(SoakVerdict, EachStepOfTheFrameIsReportedWithItsMedianAndP99) {
  SoakMeter meter(1.0);
  std::vector<std::string> lines;
  constexpr int kFrames = 100;
  for (int i = 0; i < kFrames; ++i) {
    FrameSample sample;
    sample.seconds = i * kFrameMs / 1000.0;
    sample.place = Place::Game;
    sample.stage_ms = {0.25, 0.5, 0.0, 0.125, i >= kFrames - 1 ? 9.0 : 2.0};
    for (std::string& line : meter.add(sample)) lines.push_back(std::move(line));
  }
  for (std::string& line : meter.finish(kFrames * kFrameMs / 1000.0)) lines.push_back(std::move(line));
  std::vector<std::string> steps;
  for (const std::string& line : lines) {
    if (line.find("steps of the frame") != std::string::npos) steps.push_back(line);
  }
  ASSERT_EQ(steps.size(), meter.rows().size()) << "one line of steps for each period";
  EXPECT_NE(steps.front().find("intake 0.250 / 0.250 tick 0.500 / 0.500 view 0.000 / 0.000 prepare 0.125 / "
                               "0.125 draw 2.000 / 2.000"),
            std::string::npos)
      << steps.front();
  EXPECT_NE(steps.back().find("draw 2.000 / 9.000"), std::string::npos) << steps.back();
  for (const std::string& line : steps) EXPECT_FALSE(parse_row(line)) << line;
}

TEST(SoakVerdict, ALongFrameBegunInTheGameCountsEvenWhenTheNextOneShowsTheGate) {
  // The link is lost in a long game frame: the frame after it shows the gate,
  // but the player sat through that frame in the game.
  std::vector<Frame> frames;
  add_frames(frames, Place::Game, 90);
  frames.push_back({Place::Game, 400.0});
  add_frames(frames, Place::Gate, 90);
  const Verdict result = judge(frames);
  EXPECT_EQ(result.outcome, Outcome::Fail) << result.line;
  EXPECT_NE(result.line.find("longest frame in the game 400 ms"), std::string::npos) << result.line;
}

// A report row a minute from minute 5 to minute 60, all else equal, with
// memory figures moving in a straight line from `early` to `late`.
std::vector<Row> memory_rows(ProcessFigures early, ProcessFigures late) {
  constexpr double kFirst = 5.0;
  constexpr double kLast = 60.0;
  const auto between = [](double from, double to, double share) { return from + (to - from) * share; };
  std::vector<Row> rows;
  for (double minute = kFirst; minute <= kLast; minute += 1.0) {
    const double share = (minute - kFirst) / (kLast - kFirst);
    Row row;
    row.minute = minute;
    row.process.rss_anon_mib = between(early.rss_anon_mib, late.rss_anon_mib, share);
    row.process.rss_file_mib = between(early.rss_file_mib, late.rss_file_mib, share);
    row.process.rss_mib = between(early.rss_mib, late.rss_mib, share);
    row.process.heap_mib = between(early.heap_mib, late.heap_mib, share);
    rows.push_back(row);
  }
  return rows;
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

// A 9-minute soak of the raid under the network's faults (3 % of datagrams
// lost, 50 +- 15 ms each way, ferrow-test-server --drop-share 0.03 --delay-ms
// 50 --jitter-ms 15), reported every 20 s, as the runner printed it under
// Xvfb on a machine busy with other builds.
std::vector<Row> lossy_run() {
  std::ifstream file(test::support_dir() / ".." / "apps" / "soak_runs" / "raid_lossy.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("soak: minute ")) lines.push_back(line);
  }
  EXPECT_GT(lines.size(), 20u) << "the recorded run is missing";
  return recorded_rows(lines);
}

// Whether each figure's part of a verdict line passed, failed or was not judged.
std::string judgement_of(const std::string& line, const std::string& figure) {
  const std::string part = part_of(line, figure);
  if (part.ends_with("NOT JUDGED")) return "not judged";
  return part.ends_with("FAILED") ? "failed" : "passed";
}

const char* const kTrendFigures[] = {"private rss", "rss", "heap", "textures", "frame p99"};

// A quiet run passes however its figures wander; a leak or a slowdown that
// grows every minute fails, and no odd minute does, nor the display's
// presenting. An odd last period weighs on the trend of few periods that
// follow the baseline minute, and the trend from a minute later judges it
// otherwise: the run is not judged rather than failed.
TEST(SoakVerdict, JudgesTheTrendOfRecordedMinutes) {
  struct Case {
    const char* name;
    // Changes the row that ends at minute `m`.
    void (*plant)(Row& row, double m);
    Outcome outcome;
    const char* figure;  // the figure that fails or is not judged; none: the run passes
  };
  const Case cases[] = {
      {"the lossy run as recorded", [](Row&, double) {}, Outcome::Pass, nullptr},
      // The recorded heap falls a little: a leak of 1 MiB a minute would hide in it.
      {"a leak of 2 MiB a minute",
       [](Row& row, double m) {
         row.process.rss_anon_mib += 2.0 * m;
         row.process.rss_mib += 2.0 * m;
         row.process.heap_mib += 2.0 * m;
       },
       Outcome::Fail, "heap"},
      // About a tenth of the run's own p99 each minute.
      {"a slowdown of 1 ms a minute", [](Row& row, double m) { row.frame_p99_ms += m; }, Outcome::Fail,
       "frame p99"},
      {"a texture leaked every minute",
       [](Row& row, double m) { row.process.textures += static_cast<std::uint64_t>(m); }, Outcome::Fail,
       "textures"},
      {"presenting slower by 4 ms a minute", [](Row& row, double m) { row.present_p99_ms += 4.0 * m; },
       Outcome::Pass, nullptr},
      {"the heap given back", [](Row& row, double m) { row.process.heap_mib *= 1.0 - 0.004 * m; },
       Outcome::Pass, nullptr},
      {"one slow minute in the middle",
       [](Row& row, double m) {
         if (m > 7.0 && m <= 8.0) row.frame_p99_ms *= 1.5;
       },
       Outcome::Pass, nullptr},
      {"one slow last period",
       [](Row& row, double m) {
         if (m > 9.9) row.frame_p99_ms *= 1.5;
       },
       Outcome::NotJudged, "frame p99"},
  };
  for (const Case& c : cases) {
    std::vector<Row> rows = lossy_run();
    for (Row& row : rows) c.plant(row, row.minute);
    const Verdict result = verdict(rows, {}, Thresholds{});
    EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.line;
    if (c.figure != nullptr) {
      EXPECT_EQ(judgement_of(result.line, c.figure), c.outcome == Outcome::Fail ? "failed" : "not judged")
          << c.name << ": " << result.line;
    }
  }
}

// The verdict does not turn on which minute starts the line it fits: on the
// recorded run, starting a minute later judges every figure alike.
TEST(SoakVerdict, TheVerdictStandsWhenItsFirstJudgedMinuteMovesByOne) {
  const std::vector<Row> rows = lossy_run();
  for (const double baseline : {4.0, 5.0}) {
    Thresholds thresholds;
    thresholds.baseline_minute = baseline;
    const Verdict first = verdict(rows, {}, thresholds);
    thresholds.baseline_minute = baseline + 1.0;
    const Verdict later = verdict(rows, {}, thresholds);
    EXPECT_EQ(first.outcome, Outcome::Pass) << first.line;
    EXPECT_EQ(later.outcome, Outcome::Pass) << later.line;
    for (const char* figure : kTrendFigures) {
      EXPECT_EQ(judgement_of(first.line, figure), judgement_of(later.line, figure))
          << figure << " from minute " << baseline << ":\n"
          << first.line << "\n"
          << later.line;
    }
  }
}

// Too few periods for a trend: the quiet run of minute-long periods from
// minute 5 on, recorded before presenting was told apart (its lines still
// read). Its trends are not judged, and neither is the run.
TEST(SoakVerdict, ARunTooShortForItsTrendsIsNotJudged) {
  const std::vector<Row> rows = recorded_rows(kQuietRun);
  ASSERT_EQ(rows.size(), kQuietRun.size());
  EXPECT_DOUBLE_EQ(rows.front().present_p99_ms, 0.0);
  Thresholds thresholds;
  thresholds.max_stall_ms = 2000.0;  // the busy machine's stalls are not what this case is about
  const Verdict result = verdict(rows, {}, thresholds);
  EXPECT_EQ(result.outcome, Outcome::NotJudged) << result.line;
  EXPECT_TRUE(result.line.starts_with("soak: verdict: NOT JUDGED")) << result.line;
  EXPECT_NE(part_of(result.line, "heap").find("6 periods, a trend needs 10"), std::string::npos)
      << result.line;
  // A stall fails the run all the same.
  thresholds.max_stall_ms = 250.0;
  EXPECT_EQ(verdict(rows, {}, thresholds).outcome, Outcome::Fail);
}

// A heap that grows just past its limit from minute 5 and just within it from
// minute 6 (the first period weighs on a trend of few): the figure is not
// judged either way.
TEST(SoakVerdict, AFigureJudgedOtherwiseAMinuteLaterIsNotJudged) {
  std::vector<Row> rows;
  for (double minute = 5.0; minute <= 15.0; minute += 1.0) {
    Row row;
    row.minute = minute;
    row.process.rss_anon_mib = 120.0;
    row.process.rss_mib = 200.0;
    row.process.heap_mib = 100.0 + 0.21 * (minute - 5.0);
    rows.push_back(row);
  }
  const Verdict result = verdict(rows, {}, Thresholds{});
  EXPECT_EQ(result.outcome, Outcome::NotJudged) << result.line;
  EXPECT_EQ(judgement_of(result.line, "heap"), "not judged") << result.line;
  EXPECT_NE(part_of(result.line, "heap").find("from minute 6.0 on +1.89 %, judged the other way"),
            std::string::npos)
      << result.line;
  EXPECT_EQ(judgement_of(result.line, "private rss"), "passed") << result.line;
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
