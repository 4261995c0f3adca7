#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/social_highlight.hpp"
#include "ferrow/screens/social_rows.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::screens {

// The overlay's panel.
inline constexpr float kSocialPanelWidth = 960.0f;
inline constexpr float kSocialPanelHeight = 680.0f;
// How long a notice shows, and when it starts to fade.
inline constexpr double kSocialNoticeSecs = 2.5;
inline constexpr double kSocialNoticeFadeStart = 2.0;
// The add-friend box: its longest text before an append, and the quiet time
// before a typed name goes out as a search.
inline constexpr std::size_t kFriendNameAppendLimit = 31;
inline constexpr float kSearchDebounceSecs = 0.3f;
inline constexpr std::size_t kMinSearchBytes = 2;
// Pixels a column scrolls per wheel unit.
inline constexpr float kSocialWheelStep = 30.0f;

inline constexpr std::string_view kSocialOffline = ui::kSocialOffline;
// What the title bar says while a link that was up is down: the lists stay as
// the social server last sent them.
inline constexpr std::string_view kSocialLinkLost = "Link lost - reconnecting; lists may be out of date";
inline constexpr std::string_view kSocialLinkEnded = "Social service offline; lists may be out of date";
// The status once the social server took a friend request, and when it
// refused one without saying why.
inline constexpr std::string_view kFriendRequestSent = "Friend request sent";
inline constexpr std::string_view kFriendRequestRefused = "Friend request refused";

// The largest scroll of a column whose rows reach `height` below its top, in
// a panel drawn at `scale`.
[[nodiscard]] float social_scroll_limit(float height, float scale);

// What the title bar says of the link: kSocialLinkLost while a link that was
// up is down and the session tries again, kSocialLinkEnded once it no longer
// does; none while connected and before the first link.
[[nodiscard]] std::optional<std::string_view> social_link_line(const session::SocialSnapshot* social);

// The action that waits for the confirmation dialog.
struct SocialConfirm {
  SocialAction action;
  friend bool operator==(const SocialConfirm&, const SocialConfirm&) = default;
};

// Seconds since the Unix epoch, for the expiry of sent invites.
using UnixClock = std::function<std::uint64_t()>;

// The SOCIAL overlay: the party column (members, instance players to invite,
// invites received and sent) and the friends column (online and offline
// friends, requests, the add-friend box with its player search). It keeps no
// social data: every frame it reads the frame's social snapshot, roster and
// display name, and asks for every change through queued actions.
class SocialScreen final : public OverlayScreen {
 public:
  // `unix_now` reads the wall clock; the system clock when unset.
  explicit SocialScreen(UnixClock unix_now = {});

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Social; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  // Its close box, Escape or O asked it to close; the next update does.
  [[nodiscard]] bool closing() const override { return close_requested_; }

  // Queues the action's requests and sets the notice; with no social
  // snapshot or a link that is not connected, queues nothing and says so.
  // Answers whether it queued.
  bool queue_social_action(ui::ScreenContext& ctx, const SocialAction& action);

  [[nodiscard]] const std::optional<std::string>& notice() const { return notice_; }
  [[nodiscard]] const std::optional<ui::ConfirmDialog>& confirm_dialog() const { return dialog_; }
  [[nodiscard]] const std::optional<SocialConfirm>& pending_confirm() const { return pending_confirm_; }
  [[nodiscard]] const std::string& add_friend_text() const { return add_friend_text_; }
  [[nodiscard]] bool add_friend_active() const { return add_friend_active_; }
  // The keyboard highlight's place in the focused column: the entry it is on,
  // or while it is on no control, the entry a step down reaches.
  [[nodiscard]] std::size_t selected() const { return highlight_.place(); }
  // The control the keyboard highlight is on; none while it is on none.
  [[nodiscard]] const std::optional<SocialAction>& highlighted() const { return highlight_.control(); }
  // The row the highlight's band is on; none while it is on nothing.
  [[nodiscard]] const std::optional<SocialRowKey>& highlighted_row() const { return highlight_.row(); }
  [[nodiscard]] SocialColumn focused_column() const { return focused_; }
  [[nodiscard]] float party_scroll() const { return party_scroll_; }
  [[nodiscard]] float friends_scroll() const { return friends_scroll_; }
  [[nodiscard]] bool in_hideout() const { return in_hideout_; }
  [[nodiscard]] bool leader_here() const { return leader_here_; }

 private:
  [[nodiscard]] SocialInputs inputs(const ui::ScreenContext& ctx) const;
  [[nodiscard]] SocialPlacement placement(const gfx::Rect& content) const;
  void watch_notice();
  [[nodiscard]] bool lost_health(const ui::ScreenContext& ctx);
  void scroll(const ui::ScreenContext& ctx, const ui::PanelLayout& layout);
  void edit_box(ui::ScreenContext& ctx, float dt);
  void handle_click(ui::ScreenContext& ctx, const ui::PanelLayout& layout, bool box_counts_active);
  // A click on a control the keys reach too puts the highlight there, in
  // that control's column.
  void highlight_clicked(const ui::ScreenContext& ctx, const SocialHitArea& area);
  void press(ui::ScreenContext& ctx, const SocialAction& action);
  // The question was answered: the action it asked about, or nothing.
  void answer_dialog(ui::ScreenContext& ctx);
  // Opens the dialog that confirms `action`, naming whom or what it acts on.
  void open_confirm(ui::ScreenContext& ctx, const SocialAction& action);
  void navigate(const ui::ScreenContext& ctx, float vertical);
  // Moves the highlight with the focused column's lists when they changed
  // (SocialHighlight::follow).
  void follow_highlight(const ui::ScreenContext& ctx);
  // Gives the keys the other column, its highlight at its start.
  void switch_column(const ui::ScreenContext& ctx);
  // Scrolls the focused column just far enough to show the highlight's row.
  void keep_selection_in_view(const ui::ScreenContext& ctx);
  // Enter (`key`) on the selected entry.
  void activate(ui::ScreenContext& ctx, const ui::InputAction& key);
  void submit_box(ui::ScreenContext& ctx);
  void leave_box(ui::ScreenContext& ctx);
  void set_notice(std::string_view text);
  // Lets the next invite go once the social server lists the last one as
  // sent (or its player joined).
  void watch_invite(const ui::ScreenContext& ctx);
  // The status says what the social server answered a friend request: an
  // answer that came while the screen is open.
  void watch_friend_request(const ui::ScreenContext& ctx);

  UnixClock unix_now_;
  StationFrame frame_;
  gfx::Point pointer_{};  // where update last saw the pointer
  std::optional<SocialConfirm> pending_confirm_;
  std::string add_friend_text_;
  std::string last_query_;
  std::optional<std::string> notice_;
  double notice_time_ = 0.0;
  std::optional<ui::ConfirmDialog> dialog_;
  ui::RequestLatch invite_;
  std::uint64_t invite_target_ = 0;  // whom the pending invite went to
  // The number of the social server's last friend request answer this screen
  // has seen; none before it saw a social snapshot.
  std::optional<std::uint64_t> friend_answer_seen_;
  std::optional<float> last_health_;
  SocialHighlight highlight_;
  // What the keyboard lists were made of when the highlight was last placed:
  // while it stays the same, so do the lists, and the highlight is where it
  // was without walking them.
  struct EntrySource {
    std::optional<session::SocialSnapshot> social;
    std::vector<proto::RosterEntry> roster;
    std::optional<std::string> local_name;
    bool in_hideout = false;
    bool leader_here = false;
    [[nodiscard]] bool matches(const SocialInputs& inputs) const;
  };
  std::optional<EntrySource> entry_source_;
  AxisPress nav_press_;
  double clock_ = 0.0;
  float party_scroll_ = 0.0f;
  float friends_scroll_ = 0.0f;
  float search_debounce_ = 0.0f;
  SocialColumn focused_ = SocialColumn::Party;
  bool add_friend_active_ = false;
  bool close_requested_ = false;
  // The hideout buttons' condition, worked out in update from the world
  // snapshot and used by both drawing and presses.
  bool in_hideout_ = false;
  // In a hideout the party leader is in too, the leader's own: decides
  // between "Join" and "Leave Hideout".
  bool leader_here_ = false;
};

}  // namespace ferrow::screens
