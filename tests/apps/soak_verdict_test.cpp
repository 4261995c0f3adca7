// The soak runner's verdict: which frames count as stalls, and how a long
// frame of the join is told apart from one in the game.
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
      {"private memory falls far", memory(110.0, 85.0, 109.0), false},
      {"file pages grow the whole", memory(120.0, 100.0, 109.0), false},
      {"heap grows", memory(120.0, 85.0, 112.0), false},
  };
  for (const Case& c : cases) {
    const Verdict result = verdict(memory_rows(early, c.late), {}, Thresholds{});
    EXPECT_EQ(result.pass, c.pass) << c.name << ": " << result.line;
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
