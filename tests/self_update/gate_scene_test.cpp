/*
 * Checks the pure layout functions of the update gate, which turn a content rectangle and some
 * state into a list of texts and rectangles to draw. No window is needed: the tests compare
 * positions, sizes, colours and wording with fixed numbers worked out for one rectangle. The order
 * of elements matters, because the tests pick them by index and later ones are drawn over earlier
 * ones.
 */
#include "ferrow/self_update/gate_scene.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ferrow::update {
namespace {

// The middle height is 170 + 400 / 2 = 370, where the checking text sits.
const Rect kContent{100, 170, 600, 400};  // centre line x = 400

TEST(GateScene, ProgressFillAndLabel) {
  struct Case {
    DownloadProgress progress;
    float fill;
    const char* label;
  };
  // The fill is the loaded share of a 400 wide track: 5242880 of 10485760 gives 200. A total of
  // zero gives no fill instead of a division by zero, and twice the total stops at 400, though the
  // label still reports 20.0.
  const Case cases[] = {
      {{0, 0}, 0, "0.0 / 0.0 MB"},
      {{500, 0}, 0, "0.0 / 0.0 MB"},
      {{5242880, 10485760}, 200, "5.0 / 10.0 MB"},
      {{20971520, 10485760}, 400, "20.0 / 10.0 MB"},
      {{104858, 1048576}, 40.0001526F, "0.1 / 1.0 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(progress_fill_width(c.progress), c.fill) << c.label;
    EXPECT_EQ(progress_label(c.progress), c.label);
  }
}

TEST(GateScene, CheckingText) {
  const auto scene = checking_scene(kContent);
  ASSERT_EQ(scene.size(), 1U);
  EXPECT_EQ(std::get<SceneText>(scene[0]),
            (SceneText{"Checking for updates\u2026", 18, 400, 370, {0.784F, 0.784F, 0.831F, 1}}));
}

TEST(GateScene, PromptPlacesTextsAndButtonInTheContentRectangle) {
  const auto scene = prompt_scene(kContent, "0.3.2", "1.2.3");
  // Centred on x = 400, so it runs from 300 to 500. The label's y of 454 below is the button's
  // middle, 430 + 48 / 2.
  const Rect button{300, 430, 200, 48};
  EXPECT_EQ(prompt_button(kContent), button);
  const Rgba green{0.314F, 0.863F, 0.392F, 1};
  ASSERT_EQ(scene.size(), 6U);
  EXPECT_EQ(std::get<SceneText>(scene[0]), (SceneText{"Update available", 28, 400, 282, {1, 1, 1, 1}}));
  EXPECT_EQ(std::get<SceneText>(scene[1]).text, "0.3.2  \u2192  1.2.3");
  EXPECT_FLOAT_EQ(std::get<SceneText>(scene[1]).anchor_y, 338);
  EXPECT_EQ(std::get<SceneText>(scene[2]).text, "A new version is available. Update to continue.");
  EXPECT_FLOAT_EQ(std::get<SceneText>(scene[2]).anchor_y, 378);
  // The same rectangle appears twice: first the dark filling with 0 as its last value, then the
  // green outline with 2.
  EXPECT_EQ(std::get<SceneRect>(scene[3]), (SceneRect{button, {0.078F, 0.216F, 0.098F, 1}, 0}));
  EXPECT_EQ(std::get<SceneRect>(scene[4]), (SceneRect{button, green, 2}));
  EXPECT_EQ(std::get<SceneText>(scene[5]), (SceneText{"Update Now", 16, 400, 454, green}));
}

TEST(GateScene, ApplyingDrawsTrackFillOutlineAndLabel) {
  const auto scene = applying_scene(kContent, "1.2.3", DownloadProgress{5242880, 10485760});
  ASSERT_EQ(scene.size(), 6U);
  EXPECT_EQ(std::get<SceneText>(scene[0]).text, "Updating to 1.2.3");
  EXPECT_FLOAT_EQ(std::get<SceneText>(scene[0]).anchor_y, 290);
  EXPECT_EQ(std::get<SceneText>(scene[1]).text,
            "The game will restart automatically once the download completes.");
  // The outline follows the fill, so the fill cannot cover the border. Half the download gives a
  // fill 200 wide from the track's left edge.
  const Rect track{200, 362, 400, 24};
  EXPECT_EQ(std::get<SceneRect>(scene[2]), (SceneRect{track, {0.102F, 0.102F, 0.18F, 1}, 0}));
  EXPECT_EQ(std::get<SceneRect>(scene[3]), (SceneRect{{200, 362, 200, 24}, {0.392F, 0.784F, 1, 1}, 0}));
  EXPECT_EQ(std::get<SceneRect>(scene[4]), (SceneRect{track, {0.235F, 0.353F, 0.627F, 1}, 2}));
  EXPECT_EQ(std::get<SceneText>(scene[5]),
            (SceneText{"5.0 / 10.0 MB", 14, 400, 414, {0.471F, 0.471F, 0.565F, 1}}));
}

TEST(GateScene, RefusalNamesTheCauseAndHowToClose) {
  struct Case {
    Refusal refusal;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {Refusal::DevKeyUnreadable, {"The developer key could not be read."}},
      {Refusal::CompiledInKeyMalformed, {"This build's update key is damaged."}},
      {Refusal::SignatureInvalid, {"The update could not be verified."}},
      {Refusal::ManifestTooNew,
       {"This client is too old for its update channel.", "Download a new client from the website."}},
  };
  for (const Case& c : cases) {
    const auto scene = refusal_scene(kContent, c.refusal);
    // The two extra elements are the headline in front and the closing hint at the end, so the
    // cause lines start at index 1.
    ASSERT_EQ(scene.size(), c.lines.size() + 2) << c.lines[0];
    EXPECT_EQ(std::get<SceneText>(scene.front()),
              (SceneText{"Cannot start", 28, 400, 290, {0.784F, 0.314F, 0.314F, 1}}));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const auto& line = std::get<SceneText>(scene[i + 1]);
      EXPECT_EQ(line.text, c.lines[i]);
      EXPECT_EQ(line.pixel_size, 16);
      // Lines are 24 apart: the second line of ManifestTooNew lands at 374, still above the hint
      // at 450.
      EXPECT_FLOAT_EQ(line.anchor_y, 350 + 24 * static_cast<float>(i));
    }
    EXPECT_EQ(std::get<SceneText>(scene.back()),
              (SceneText{"Press Enter to close", 14, 400, 450, {0.471F, 0.471F, 0.565F, 1}}));
  }
}

}  // namespace
}  // namespace ferrow::update
