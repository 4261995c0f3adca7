/*
 * Runs the social overlay in tests without a game loop or a server. The bench owns a scene and a
 * harness; each of its frames first hands the scene to the harness, then runs the input and
 * returns the queued actions as short strings to compare. Hit areas are computed from that same
 * scene and the screen's current scroll, so tests press controls by action instead of by fixed
 * coordinates. The free functions walk the keyboard highlight through a bench or read texts back
 * from a recorded canvas.
 */
#pragma once

// A social overlay on a screen harness, and reading what it queued and drew.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/social_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "station_test_support.hpp"

namespace ferrow::test {

namespace social_test {

namespace act = ui::ui_action;
using screens::SocialAction;
using screens::SocialActionKind;
using screens::SocialHitArea;
using screens::SocialScreen;

// "tag" or "tag:payload" for each action, in order.
inline std::vector<std::string> described(const std::vector<ui::UiAction>& actions) {
  std::vector<std::string> out;
  for (const ui::UiAction& a : actions) {
    std::string text = std::to_string(a.tag());
    // An action holds one payload type, so at most one of these tests appends. A kick of player 8
    // reads "46:8"; an action not listed here stays a bare tag, such as "48" for leaving the
    // party.
    if (const auto* x = a.get_if<act::SocialAcceptInvite>()) text += fmt::format(":{}", x->invite_id);
    if (const auto* x = a.get_if<act::SocialDeclineInvite>()) text += fmt::format(":{}", x->invite_id);
    if (const auto* x = a.get_if<act::SocialCancelInvite>()) text += fmt::format(":{}", x->invite_id);
    if (const auto* x = a.get_if<act::SocialInvitePlayer>()) text += fmt::format(":{}", x->player_id);
    if (const auto* x = a.get_if<act::SocialKickMember>()) text += fmt::format(":{}", x->player_id);
    if (const auto* x = a.get_if<act::SocialPromoteMember>()) text += fmt::format(":{}", x->player_id);
    if (const auto* x = a.get_if<act::SocialSendFriendRequest>()) text += ":" + x->name;
    if (const auto* x = a.get_if<act::SocialAcceptFriendRequest>()) text += fmt::format(":{}", x->request_id);
    if (const auto* x = a.get_if<act::SocialDeclineFriendRequest>()) text += fmt::format(":{}", x->request_id);
    if (const auto* x = a.get_if<act::SocialRemoveFriend>()) text += fmt::format(":{}", x->friend_id);
    if (const auto* x = a.get_if<act::SocialSearchPlayers>()) text += ":" + x->query;
    if (const auto* x = a.get_if<act::SocialInviteToHideout>()) text += fmt::format(":{}", x->player_id);
    out.push_back(std::move(text));
  }
  return out;
}

// The social overlay over a probe root, fed a scene the test may change
// between frames.
class SocialBench {
 public:
  explicit SocialBench(SocialScene scene, gfx::Point size = ScreenHarness::kDefaultSize)
      : harness(size), scene_(std::move(scene)) {
    // The root lies under the overlay, so the stack holds two screens while the overlay is open
    // and one after it closes; tests tell closing by that size.
    ProbeOptions nothing_drawn;
    nothing_drawn.panel = {};
    harness.stack().enter_root(probe_root(nothing_drawn));
    // A fixed clock, so nothing the screen derives from the time varies between runs.
    auto overlay = std::make_unique<SocialScreen>([] { return kSocialFixtureNow; });
    // Taken before the move, as the stack owns the overlay afterwards. Use this pointer only while
    // the overlay is on the stack.
    screen = overlay.get();
    harness.stack().push_overlay(std::move(overlay));
    // The opening frame shows the screen the starting scene, against which later changes count,
    // such as a drop in health. Its queued actions are discarded.
    apply();
    harness.frame({});
  }

  // The scene, to change; the next frame reads it.
  SocialScene& scene() { return scene_; }
  void apply() {
    harness.social = scene_.social;
    harness.display_name = scene_.display_name;
    harness.roster = scene_.roster;
    // Points into the bench's own scene, null without a world. It is set anew before each bench
    // frame because a test may add or reset the world in between.
    harness.world_snapshot = scene_.world ? &*scene_.world : nullptr;
  }

  std::vector<std::string> frame(const FrameInput& input, float dt = ScreenHarness::kFrameDt) {
    apply();
    return described(harness.frame(input, dt));
  }
  std::vector<std::string> click(gfx::Point at) { return frame(FrameInput::click(at)); }
  std::vector<std::string> keys(std::vector<gfx::Key> keys) { return frame(FrameInput::press(std::move(keys))); }
  std::vector<std::string> type(std::u32string typed, float dt = ScreenHarness::kFrameDt) {
    FrameInput input;
    input.typed = std::move(typed);
    return frame(input, dt);
  }

  [[nodiscard]] gfx::Rect content() const { return social_content(harness.size()); }
  [[nodiscard]] screens::SocialInputs inputs() const {
    // Reads the scene as it is now, even if no frame has shown it to the screen yet. After a
    // change, run a frame before relying on the screen's half of these values.
    return {scene_.social ? &*scene_.social : nullptr,
            scene_.display_name,
            scene_.roster,
            screen->in_hideout(),
            screen->add_friend_active(),
            screen->leader_here()};
  }
  [[nodiscard]] screens::SocialPlacement placement() const {
    return {content(), screen->party_scroll(), screen->friends_scroll()};
  }
  [[nodiscard]] std::vector<SocialHitArea> areas() const {
    return screens::social_hit_areas(inputs(), placement());
  }
  // The centre of the first hit area of that action (in `column` when given);
  // fails the test without one.
  [[nodiscard]] gfx::Point centre_of(const SocialAction& action,
                                     std::optional<screens::SocialColumn> column = std::nullopt) const {
    // Areas follow scroll and scene, so a point found earlier may miss its control after either
    // changes. Without a column, the first match in either one wins.
    for (const SocialHitArea& area : areas()) {
      if (area.action == action && (!column || area.column == *column))
        return {area.rect.x + area.rect.w / 2.0f, area.rect.y + area.rect.h / 2.0f};
    }
    // The failure is not fatal: the test goes on with a default point, and later expectations may
    // fail as a consequence.
    ADD_FAILURE() << "no hit area for action kind " << static_cast<int>(action.kind) << " id " << action.id;
    return {};
  }
  [[nodiscard]] gfx::Point box_centre() const {
    const std::optional<float> y = screens::social_box_row_y(inputs(), placement());
    EXPECT_TRUE(y.has_value()) << "the box row is in view";
    // The fallback to 0 avoids reading an empty optional, since the expectation above records a
    // failure but does not stop.
    const gfx::Rect box = screens::social_box_rect(content(), y.value_or(0.0f));
    return {box.x + box.w / 2.0f, box.y + box.h / 2.0f};
  }

  ScreenHarness harness;
  SocialScreen* screen = nullptr;

 private:
  SocialScene scene_;
};

inline SocialAction action(SocialActionKind kind, std::uint64_t id = 0, std::string name = {}) {
  return SocialAction{kind, id, std::move(name)};
}

// Moves the keyboard highlight onto `entry` of the focused column with the
// arrow keys, one press at a time as a player would; answers whether it got
// there.
inline bool keys_onto(SocialBench& bench, const SocialAction& entry) {
  // Tab is never pressed here, so the caller must focus the right column first.
  const screens::SocialColumn column = bench.screen->focused_column();
  const std::size_t count = screens::social_entries(bench.inputs(), column).size();
  // From no highlight before the first of three entries, the third takes three Downs and is
  // recognised when presses is 3. If it is not, one more press follows, which the final return
  // checks.
  for (std::size_t presses = 0; presses <= count; ++presses) {
    if (bench.screen->highlighted() == entry) return true;
    // Read again each time, since every press runs a frame. An entry no longer listed ends the
    // walk at once.
    const std::vector<SocialAction> entries = screens::social_entries(bench.inputs(), column);
    const auto at = std::ranges::find(entries, entry);
    if (at == entries.end()) return false;
    const auto index = static_cast<std::size_t>(at - entries.begin());
    // On no control, the highlight stands before the entry at its place.
    const bool on = bench.screen->highlighted().has_value();
    // The place is known even with nothing highlighted. At place 0 with no highlight, entry 0
    // needs a Down; comparing places alone would choose Up.
    const std::size_t place = bench.screen->selected();
    (void)bench.keys({place < index || (!on && place == index) ? gfx::Key::Down : gfx::Key::Up});
  }
  return bench.screen->highlighted() == entry;
}

// The texts drawn, in order.
inline std::vector<gfx::RecordingCanvas::Text> texts(const gfx::RecordingCanvas& canvas) {
  return canvas.all<gfx::RecordingCanvas::Text>();
}

inline std::size_t count_text(const gfx::RecordingCanvas& canvas, std::string_view content) {
  std::size_t n = 0;
  // Only a whole text counts: "Invited" does not match a longer text containing it.
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) n += text.text == content ? 1 : 0;
  return n;
}

// The labels drawn on the row whose baseline is `baseline` between `left`
// and `right` (the row's buttons), left to right.
inline std::vector<std::string> labels_on_row(const gfx::RecordingCanvas& canvas, float baseline, float left,
                                              float right) {
  std::vector<std::pair<float, std::string>> found;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.baseline.x < left || text.baseline.x >= right) continue;
    // Button labels need not share the row's exact baseline. For a baseline of 200, those from 180
    // to 212 are kept, both ends included; horizontally, `right` itself is excluded.
    if (text.baseline.y < baseline - 20.0f || text.baseline.y > baseline + 12.0f) continue;
    found.emplace_back(text.baseline.x, text.text);
  }
  // Pairs sort by x first, so the result does not depend on the order of drawing; labels at the
  // same x fall back to alphabetical order.
  std::ranges::sort(found);
  std::vector<std::string> labels;
  for (auto& [x, label] : found) labels.push_back(std::move(label));
  return labels;
}

}  // namespace social_test
}  // namespace ferrow::test
