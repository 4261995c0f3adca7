#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/hud/hud_overlays.hpp"

#include "hud_fixtures.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game {
namespace {

using namespace hud_test;

// The completed flag is passed separately and is not derived from done reaching target, so a test
// must set both to agree.
proto::ObjectiveSnapshot collect(std::string description, std::uint32_t done, std::uint32_t target,
                                 bool completed = false) {
  proto::ObjectiveSnapshot objective;
  objective.description = std::move(description);
  objective.requirement = proto::requirement::CollectItems{ItemKindTag::Scrap, target};
  objective.progress = proto::objective_progress::Count{done};
  objective.completed = completed;
  return objective;
}

TEST(MissionTracker, ObjectiveLinesWithMarksAndPercentages) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui();
  const std::vector<proto::ObjectiveSnapshot> objectives = {
      collect("Gather scrap", 3, 4), collect("Find parts", 0, 4), collect("Reach the pad", 4, 4, true)};
  draw_mission_tracker(canvas, ui, "Salvage Run", 1, objectives);

  const auto panel = canvas.all<Canvas::FillRect>().at(0);
  // Height is 16 for each objective line plus 50 for the header: three lines give 98.
  EXPECT_EQ(panel.rect, (gfx::Rect{10.0f, 50.0f, 276.0f, 16.0f * 3.0f + 50.0f}));
  EXPECT_EQ(text(canvas, "Salvage Run")->baseline, (gfx::Point{18.0f, 72.0f}));
  // The step index is zero-based but shown from one, so 1 reads as Step 2; the brackets hold
  // completed objectives over the total.
  EXPECT_EQ(text(canvas, "Step 2 (1/3)")->baseline, (gfx::Point{18.0f, 88.0f}));

  const auto first = text(canvas, "[ ] Gather scrap (75%)");
  // Stops the test here if the line is missing, before the result is dereferenced.
  ASSERT_TRUE(first);
  EXPECT_EQ(first->baseline, (gfx::Point{18.0f, 104.0f}));
  EXPECT_EQ(first->color, gfx::kWhite);
  EXPECT_EQ(first->size, 13);
  // Zero progress shows no percentage, unlike 3 of 4 above.
  EXPECT_EQ(text(canvas, "[ ] Find parts")->baseline.y, 120.0f);
  const auto done = text(canvas, "[X] Reach the pad");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->color, (gfx::Color{0.314f, 0.863f, 0.392f, 1.0f}));
}

TEST(MissionTracker, LongTextsWrapAndTheListStopsAtTheScreenBottom) {
  Canvas canvas;
  const ui::UiRenderer ui = screen_ui(1280.0f, 200.0f);
  std::vector<proto::ObjectiveSnapshot> objectives;
  objectives.push_back(collect(std::string(25, 'a') + " " + std::string(25, 'b'), 0, 1));
  for (int i = 0; i < 5000; ++i) objectives.push_back(collect("More", 0, 1));
  draw_mission_tracker(canvas, ui, "Endless", 0, objectives);

  // Lines from y 104 in steps of 16 while on screen: 104 .. 200 is seven lines.
  const auto lines = canvas.all<Canvas::Text>();
  ASSERT_EQ(lines.size(), 2u + 7u);
  EXPECT_EQ(lines[2].text, "[ ] " + std::string(25, 'a'));
  // The continuation line carries no mark of its own.
  EXPECT_EQ(lines[3].text, std::string(25, 'b'));
  EXPECT_EQ(lines[3].baseline.y, 120.0f);
  EXPECT_EQ(lines.back().baseline.y, 200.0f);
  // The panel is sized by the seven lines drawn, not by the 5001 objectives, which still count in
  // the step text.
  EXPECT_EQ(canvas.all<Canvas::FillRect>().at(0).rect.h, 16.0f * 7.0f + 50.0f);
  EXPECT_EQ(lines[1].text, "Step 1 (0/5001)");
}

TEST(MissionTracker, NoObjectivesLeavesTheHeaderOnly) {
  Canvas canvas;
  draw_mission_tracker(canvas, screen_ui(), "Quiet", 0, {});
  EXPECT_EQ(canvas.all<Canvas::FillRect>().at(0).rect.h, 50.0f);
  EXPECT_EQ(canvas.all<Canvas::Text>().size(), 2u);
}

}  // namespace
}  // namespace ferrow::game
