#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/mission_ui.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::screens {

// Which list the screen shows, fixed when it is made.
enum class MissionScreenMode : std::uint8_t {
  Terminal = 0,  // the operations terminal: every mission
  Tracker = 1,   // the P key's tracker: the accepted missions only
};

// The sections of the list; their order is the order on screen.
enum class MissionListKind : std::uint8_t {
  ReadyToTurnIn = 0,
  Available = 1,
  InProgress = 2,
  Completed = 3,
};

struct MissionListEntry {
  std::string name;
  MissionListKind kind = MissionListKind::Available;
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
  friend bool operator==(const MissionListEntry&, const MissionListEntry&) = default;
};

struct MissionListSection {
  std::size_t start = 0;  // the index of its first row
  MissionListKind kind = MissionListKind::Available;
  friend bool operator==(const MissionListSection&, const MissionListSection&) = default;
};

// Where the list and the detail pane lie for one window size.
struct MissionsLayout {
  ui::PanelLayout panel;
  float list_x = 0.0f;
  float list_top = 0.0f;
  float list_bottom = 0.0f;
  float detail_x = 0.0f;
  float detail_width = 0.0f;
  // The detail pane's scrolled view, under the name and badge and above the
  // rule over the buttons.
  gfx::Rect detail_view;
  gfx::Point action_button{};
  gfx::Point track_button{};
};

// The missions overlay: the missions the server lists in sections, the
// selected one's objectives and rewards, and the buttons that accept, turn
// in or abandon it and choose the mission the in-game tracker follows.
class MissionsTerminalScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 680.0f;
  static constexpr float kRowHeight = 28.0f;
  static constexpr float kHeaderHeight = 22.0f;
  static constexpr float kViewHeight = 480.0f;
  static constexpr float kListWidth = 280.0f;
  // A row's hit rectangle starts this far above its position and its
  // highlight ends this far below it.
  static constexpr float kRowRise = 5.0f;
  static constexpr float kRowDrop = 24.0f;

  // A row lying wholly inside the list area, and its hit rectangle.
  struct RowSlot {
    std::size_t row = 0;
    float y = 0.0f;  // the row's position; its text baseline is 14 lower
    gfx::Rect rect;
  };

  explicit MissionsTerminalScreen(MissionScreenMode mode);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::MissionsTerminal; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  // Takes a missions state (any other state is dropped): rebuilds the
  // sections, keeps the selected mission where it still is.
  void apply_missions(const proto::MenuState& state);
  // The action button's label, style and enabled flag for the selection.
  void set_action_label();
  // Moves the selection by the navigation axis, or at once for an arrow press.
  void step_selection(const ui::ScreenContext& ctx, float vertical, bool pressed);
  // The Track button's label for the selection and the tracked mission.
  void set_track_label(std::uint8_t tracked);
  // Queues the selected entry's message for the action button, one until
  // the menu answers; abandoning asks first.
  void act_on_selection(ui::ScreenContext& ctx);
  // The abandon question, while it is open.
  [[nodiscard]] const std::optional<ui::ConfirmDialog>& abandon_dialog() const { return abandon_dialog_; }
  // Selects `row` (clamped) and keeps it in view; the detail pane of another
  // mission starts at its top.
  void select(std::size_t row);
  // The keys the screen takes, as its hint names them: the arrows, Enter for
  // the action button, T for Track, and the closing keys.
  [[nodiscard]] std::string key_hint() const;

  [[nodiscard]] MissionScreenMode mode() const { return mode_; }
  [[nodiscard]] const std::optional<proto::menu_state::Missions>& missions() const { return missions_; }
  [[nodiscard]] const std::vector<MissionListEntry>& entries() const { return entries_; }
  [[nodiscard]] const std::vector<MissionListSection>& sections() const { return sections_; }
  [[nodiscard]] const ListCursor& cursor() const { return cursor_; }
  [[nodiscard]] const ui::Button& action_button() const { return action_button_; }
  [[nodiscard]] const ui::Button& track_button() const { return track_button_; }
  // The wait for the first missions state, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }
  // Whether the Track button is drawn and clickable.
  [[nodiscard]] bool track_shown() const { return track_shown_; }
  [[nodiscard]] const std::vector<RowSlot>& row_slots() const { return row_slots_; }
  // How far the detail pane is scrolled, and the height of what it holds as
  // last drawn.
  [[nodiscard]] float detail_scroll() const { return detail_scroll_; }
  [[nodiscard]] float detail_height() const { return detail_height_; }
  // The selected entry; null when the selection is out of range.
  [[nodiscard]] const MissionListEntry* selected_entry() const;
  // Where the list, the detail pane and the buttons lie in a laid-out panel.
  [[nodiscard]] static MissionsLayout layout_for(const ui::PanelLayout& panel);

 private:
  // What the detail pane shows of the selection, wrapped once per selection,
  // state and width.
  struct ObjectiveLines {
    std::vector<std::string> lines;
    bool completed = false;
    std::optional<float> fraction;
  };
  struct Detail {
    std::size_t row = 0;
    float width = 0.0f;
    std::vector<std::string> description;
    std::vector<ObjectiveLines> objectives;
    std::vector<proto::Reward> joined;  // every step's rewards, in step order
  };

  void rebuild_entries();
  void keep_selected_in_view();
  // The top of row `row` below the list's top, before scrolling.
  [[nodiscard]] float row_offset(std::size_t row) const;
  [[nodiscard]] std::size_t sections_through(std::size_t row) const;
  void rebuild_rows(const MissionsLayout& layout);
  void handle_press(ui::ScreenContext& ctx, const MissionsLayout& layout);
  void send_request(ui::ScreenContext& ctx, proto::ClientMessage message);
  // The Track button's request for the selected mission.
  void track_selection(ui::ScreenContext& ctx) const;
  // What a key on the button labelled `label` does to the selection.
  [[nodiscard]] std::string key_meaning(std::string_view label) const;
  // The abandon question was answered: abandon, or stay.
  void answer_abandon_dialog(ui::ScreenContext& ctx);
  [[nodiscard]] const Detail& detail(const gfx::Font& font, float width) const;

  // What the detail pane's view shows of its parts: one that does not lie
  // wholly inside it is left out and counted. A view that is not drawing
  // only counts.
  struct DetailView {
    float top = 0.0f;
    float bottom = 0.0f;
    std::size_t hidden = 0;
    bool drawing = true;
    bool shows(float from, float to);
  };
  // Scrolls the detail pane by a wheel movement, within what it holds.
  void scroll_detail(float wheel);
  // Another mission's detail starts at its top.
  void follow_selection_in_detail();

  void draw_list(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout) const;
  void draw_scrolled_heading(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout) const;
  void draw_detail(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout) const;
  float draw_detail_body(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout,
                         const MissionListEntry& entry, DetailView& view,
                         std::optional<RewardTooltip>& tooltip) const;
  float draw_objectives(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout,
                        const Detail& detail, float y, DetailView& view) const;
  float draw_rewards(ui::DrawContext& ctx, const gfx::Font& font, const MissionsLayout& layout,
                     const MissionListEntry& entry, float y, DetailView& view,
                     std::optional<RewardTooltip>& tooltip) const;

  // What the player chose when no state came: ask again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);

  MissionScreenMode mode_;
  StationMenuRequest menu_;
  ReplyWait wait_;
  StationFrame frame_;
  std::optional<proto::menu_state::Missions> missions_;
  std::vector<MissionListEntry> entries_;
  std::vector<MissionListSection> sections_;
  ListCursor cursor_{kRowHeight, kViewHeight};
  std::vector<RowSlot> row_slots_;
  ui::Button action_button_;
  ui::Button track_button_;
  bool track_shown_ = false;
  mutable std::optional<Detail> detail_;
  float detail_scroll_ = 0.0f;
  std::optional<proto::MissionId> detail_mission_;  // whose detail the scroll belongs to
  // What the detail pane held when last drawn, from its view's top, and the
  // view's height as the last update laid it out.
  mutable float detail_height_ = 0.0f;
  float last_detail_view_ = 0.0f;
  gfx::Point pointer_{};
  ui::RequestLatch request_;
  double now_ = 0.0;
  std::optional<ui::ConfirmDialog> abandon_dialog_;
  proto::MissionId abandon_id_{};
};

}  // namespace ferrow::screens
