#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/screens/screen_notice.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The ready check every party member sees once the leader started a party
// drop: the map, the drop target, the members with their ready marks and the
// time left. Members choose a loadout and ready up; the leader may cancel and
// anyone may leave. The server's events close it: a cancel at once, a launch
// once the player has seen everyone ready (the launch's frame and a moment
// after it, unless the move to the raid takes the screen first); when they
// never come, the screen gives up 15 s after the countdown ran out.
class PartyReadyScreen final : public OverlayScreen {
 public:
  struct Member {
    std::string name;
    std::uint64_t player_id = 0;
    bool ready = false;
  };

  static constexpr float kDesignWidth = 500.0f;
  // The key hint has a strip of its own under the buttons.
  static constexpr float kBaseHeight = 360.0f;
  // The panel grows by one member row per member shown beyond the second.
  static constexpr float kHeightBeforeRows = 320.0f;
  static constexpr float kMemberPitch = 30.0f;
  static constexpr std::size_t kMaxRows = 8;
  static constexpr std::uint32_t kMaxCountdown = 600;
  static constexpr float kGiveUpSeconds = 15.0f;
  static constexpr double kLeaveInterval = 2.0;
  static constexpr std::uint8_t kNoticeToastKind = kScreenNoticeKind;
  static constexpr std::string_view kTimedOutNotice = "Party drop timed out";
  // How long the launched check stays, its input ignored.
  static constexpr float kLaunchHoldSeconds = 1.0f;

  // The party drop as announced; `own_id` is 0 when the local player is unknown.
  PartyReadyScreen(MapTemplate map, std::uint64_t leader_id, std::uint64_t own_id, std::vector<Member> members,
                   std::uint32_t countdown_secs, proto::DropTarget drop_target,
                   std::optional<std::string> region_label);
  // The same from the announcement itself.
  PartyReadyScreen(const proto::server_msg::PartyDropInitiated& drop, std::uint64_t own_id);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::PartyReady; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  // The panel for a window of `screen` size; its height follows the rows shown.
  [[nodiscard]] ui::PanelLayout layout(gfx::Point screen) const;
  // The member rows drawn: at most kMaxRows, the last one a "+{} more" line
  // when there are more members than rows.
  [[nodiscard]] std::size_t rows_shown() const;
  // The seconds left as both the header and the bar show them: whole
  // seconds, cut down.
  [[nodiscard]] std::uint32_t seconds_left() const;

  [[nodiscard]] const std::vector<Member>& members() const { return members_; }
  [[nodiscard]] bool is_leader() const { return is_leader_; }
  [[nodiscard]] bool loadout_chosen() const { return loadout_chosen_; }
  [[nodiscard]] bool ready_sent() const { return ready_sent_; }
  [[nodiscard]] std::uint8_t use_starter() const { return use_starter_; }
  [[nodiscard]] float countdown() const { return countdown_; }
  [[nodiscard]] std::optional<std::uint64_t> launch_value() const { return launch_value_; }
  [[nodiscard]] bool launching() const { return launching_; }
  [[nodiscard]] const ui::Button& ready_button() const { return ready_; }
  [[nodiscard]] const ui::Button& leave_button() const { return leave_; }
  [[nodiscard]] const ui::Button& own_loadout_button() const { return own_loadout_; }
  [[nodiscard]] const ui::Button& starter_button() const { return starter_; }

 private:
  [[nodiscard]] static bool weapon_equipped(const ui::ScreenContext& ctx);
  void send_ready(ui::ScreenContext& ctx);
  // Leave (a member) or cancel (the leader), at most once per kLeaveInterval.
  void send_leave(ui::ScreenContext& ctx);
  void place_buttons(const ui::PanelLayout& layout);
  void handle_click(ui::ScreenContext& ctx);
  [[nodiscard]] ui::PanelSpec panel_spec() const;

  std::optional<std::uint64_t> launch_value_;
  proto::DropTarget drop_target_;
  std::vector<Member> members_;
  ui::Button ready_;
  ui::Button leave_;
  ui::Button own_loadout_;
  ui::Button starter_;
  std::optional<std::string> region_label_;
  std::uint64_t leader_id_ = 0;
  float countdown_ = 0.0f;
  float countdown_total_ = 0.0f;
  bool is_leader_ = false;
  bool loadout_chosen_ = false;
  bool ready_sent_ = false;
  bool cancelled_ = false;
  bool launching_ = false;
  std::uint8_t use_starter_ = 2;
  MapTemplate map_template_ = MapTemplate::Hideout;
  // Seconds since the countdown ran out, and since the launch.
  float overdue_ = 0.0f;
  float launched_for_ = 0.0f;
  double elapsed_ = 0.0;
  std::optional<double> last_leave_;
  gfx::Point pointer_{};
};

}  // namespace ferrow::screens
