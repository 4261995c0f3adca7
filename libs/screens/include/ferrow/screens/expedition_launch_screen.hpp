#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/screens/screen_notice.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/missions.hpp"
#include "ferrow/shared/proto/station_menus.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/wrapped_lines.hpp"

namespace ferrow::screens {

// The steps of an expedition launch, in order.
enum class LaunchStep : std::uint8_t {
  SelectLocation,
  SelectLoadout,
  AwaitingStarterLoadout,
  AwaitingCustomLoadout,
  LoadoutFailed,
  LoadoutReady,
  AwaitingParty,
};

// The drop-pod terminal of the hideout: the player picks a destination (a
// mission, a special operation or a permanent location), then a loadout, and
// is launched into a match, through the drop-zone picker, as a party drop or
// with a map key. The chosen destination is kept by identity, so a new menu
// state that reorders or shrinks the lists never launches another one.
class ExpeditionLaunchScreen final : public OverlayScreen {
 public:
  static constexpr float kLocationWidth = 800.0f;
  static constexpr float kLocationHeight = 600.0f;
  static constexpr float kLoadoutWidth = 700.0f;
  static constexpr float kLoadoutHeight = 450.0f;
  // The location list scrolls inside a view of this height, from its first
  // card's top, and shows only the rows whose card lies wholly inside it; a
  // scroll bar beside the cards tells when it hides some.
  static constexpr float kRowPitch = 110.0f;
  static constexpr float kListView = 480.0f;
  // The list's first heading, below the content's top: the view's top then
  // stays under the panel's title rule.
  static constexpr float kListTop = 10.0f;
  // The loadout options likewise start this far below the content's top.
  static constexpr float kLoadoutTop = 10.0f;
  // A row's card, from its name's baseline.
  static constexpr float kCardAbove = 30.0f;
  static constexpr float kCardHeight = 105.0f;
  // A loadout failure stays at least kFailureSeconds, and a longer reason as
  // long as it takes to read: kReadingCharacters characters a second.
  static constexpr float kFailureSeconds = 3.0f;
  static constexpr float kReadingCharacters = 15.0f;
  static constexpr std::uint8_t kNoticeToastKind = kScreenNoticeKind;
  static constexpr std::string_view kGoneNotice = "Location no longer available";
  static constexpr std::string_view kLeaderOnlyNotice = "Only the party leader can launch";

  // The identity of a destination: a mission, a map key or a permanent location.
  using EntryId = std::variant<proto::MissionId, std::uint64_t, MapTemplate>;

  // One row of the location list as laid out this frame: the baseline of
  // its name, and whether it lies wholly inside the list's view.
  struct RowPlace {
    float baseline = 0.0f;
    bool visible = false;
  };

  ExpeditionLaunchScreen() = default;

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::ExpeditionLaunch; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  // Chooses the entry at `index` of the combined order (missions, special
  // operations, permanent locations); nothing beyond the last.
  void select_location(std::size_t index);
  // Takes a new drop-pod state: the lists replaced, the highlight clamped, and
  // a chosen destination found again (or, when it is gone, the location step
  // with a notice).
  void apply_menu_state(const proto::menu_state::DropPod& state);

  [[nodiscard]] LaunchStep step() const { return step_; }
  [[nodiscard]] std::size_t selected() const { return selected_; }
  [[nodiscard]] std::size_t nav_index() const { return nav_index_; }
  [[nodiscard]] std::size_t entry_count() const { return entry_count_; }
  [[nodiscard]] std::uint8_t loadout_option() const { return loadout_option_; }
  [[nodiscard]] std::optional<MapTemplate> map_template() const { return map_template_; }
  [[nodiscard]] const std::optional<std::string>& map_type() const { return map_type_; }
  [[nodiscard]] const std::optional<proto::client_msg::LaunchMapKey>& key_reference() const {
    return key_reference_;
  }
  [[nodiscard]] const std::optional<std::string>& failure_text() const { return failure_text_; }
  // How long a loadout failure with `reason` stays before the choice comes back.
  [[nodiscard]] static float failure_seconds(std::string_view reason);
  [[nodiscard]] bool custom_loadout() const { return custom_loadout_; }
  [[nodiscard]] float scroll() const { return scroll_; }
  [[nodiscard]] const proto::menu_state::DropPod& lists() const { return lists_; }

  // The rows of the location list for a panel at `layout` at the current
  // scroll, in the combined order.
  [[nodiscard]] std::vector<RowPlace> location_rows(const ui::PanelLayout& layout) const;
  // The panels of both steps: their layout records, and their layouts for a
  // window of `screen` size.
  [[nodiscard]] static ui::PanelSpec location_panel();
  [[nodiscard]] static ui::PanelSpec loadout_panel();
  [[nodiscard]] static ui::PanelLayout location_layout(gfx::Point screen);
  [[nodiscard]] static ui::PanelLayout loadout_layout(gfx::Point screen);
  // The two loadout options' cards in a loadout panel: "Drop with your gear"
  // (0) and "Standard Issue" (1); a click on a card chooses its option.
  [[nodiscard]] static gfx::Rect loadout_card(const ui::PanelLayout& layout, std::size_t option);

  // The loadout failure's box at the bottom of a loadout panel at `layout`,
  // and its reason set in `font`, scrolled as the player left it: the box
  // grows up to the Standard Issue card for the reason's lines; a reason
  // longer still scrolls.
  struct FailurePlace {
    gfx::Rect box;
    ui::ScrolledText reason;
  };
  [[nodiscard]] FailurePlace failure_place(const ui::PanelLayout& layout, const gfx::Font& font) const;

 private:
  struct Availability {
    bool own_gear = false;
    bool starter = false;
  };
  [[nodiscard]] static Availability availability(const ui::ScreenContext& ctx);

  void update_location_step(ui::ScreenContext& ctx);
  void update_loadout_step(const ui::ScreenContext& ctx);
  // A click on a location's card, and on a loadout's.
  void click_location(const ui::ScreenContext& ctx);
  void click_loadout(ui::ScreenContext& ctx);
  // The frame's number keys at the location and at the loadout step, taken
  // with the first digit's action.
  void choose_location_by_number(ui::ScreenContext& ctx);
  void choose_loadout_by_number(ui::ScreenContext& ctx);
  ui::ScreenTransition launch(ui::ScreenContext& ctx);
  // A new screen at this one's loadout choice, with its lists and destination:
  // where the drop-zone picker goes back to.
  [[nodiscard]] std::unique_ptr<ui::Screen> loadout_choice() const;
  void choose(std::size_t index);
  void request_loadout(ui::ScreenContext& ctx, bool own_gear);
  void move_highlight(float vertical, double now);
  void close(ui::ScreenContext& ctx) const;
  void flush_notice(ui::ScreenContext& ctx);
  [[nodiscard]] std::optional<EntryId> entry_id(std::size_t index) const;
  [[nodiscard]] std::optional<std::size_t> find_entry(const EntryId& id) const;
  // The height of the whole location list, headings included.
  [[nodiscard]] float list_height() const;
  void scroll_by_wheel(float wheel);
  // Scrolls the loadout failure's reason as the frame's input asks; a scroll
  // shows the failure its whole time again.
  void scroll_failure(const ui::ScreenContext& ctx);
  // Whether this frame's keys take the player back from the failure to the
  // choice: a key other than the modifiers, the function keys, E (which
  // closes the terminal) and, while the reason scrolls, Up and Down. A click
  // does too (handle_clicks).
  [[nodiscard]] bool leaves_failure(const ui::ScreenContext& ctx);
  void leave_failure();
  // A press of `key` that continues the key burst that left the failure: the
  // choice does not take it.
  [[nodiscard]] bool continues_leaving_burst(const ui::ScreenContext& ctx, gfx::Key key) const;
  [[nodiscard]] static ui::TextColumn failure_column();
  // The server is preparing the chosen loadout.
  [[nodiscard]] bool awaiting_loadout() const;
  void keep_in_view(std::size_t index);

  void draw_location_panel(ui::DrawContext& ctx, const gfx::Font& font) const;
  void draw_loadout_panel(ui::DrawContext& ctx, const gfx::Font& font, Availability available) const;

  double nav_repeat_delay_ = ListCursor::kRepeatDelay;
  int nav_held_ = 0;  // the direction the navigation axis was last held
  bool nav_wrap_ = true;
  std::size_t nav_index_ = 0;
  double last_nav_time_ = -std::numeric_limits<double>::infinity();
  std::size_t entry_count_ = 0;
  proto::menu_state::DropPod lists_;
  std::optional<std::string> map_type_;
  LaunchStep step_ = LaunchStep::SelectLocation;
  std::size_t selected_ = 0;
  std::uint8_t loadout_option_ = 0;
  AxisPress loadout_press_;
  std::optional<proto::client_msg::LaunchMapKey> key_reference_;
  std::optional<std::string> failure_text_;
  float failure_countdown_ = 0.0f;
  float failure_seconds_ = kFailureSeconds;
  // The key that left the failure and the frame its burst began in.
  std::optional<gfx::Key> leaving_key_;
  std::optional<std::uint64_t> leaving_burst_;
  // The frame's input went to leaving the failure: handle_input takes none of it.
  bool input_taken_ = false;
  // The frame's number keys have chosen: they choose once a frame, where
  // the first of them was typed.
  bool numbers_taken_ = false;
  std::size_t failure_first_ = 0;
  // The failure reason's lines, wrapped again only when it or its column changes.
  mutable ui::WrappedLines failure_lines_;
  bool menu_requested_ = false;
  // The keys pressed while the loadout was being prepared, against what its
  // answer brings: the launch, the drop-zone picker, the choice again.
  AnswerSettle settle_;
  bool custom_loadout_ = false;
  std::optional<MapTemplate> map_template_;
  // The destination chosen from the list, kept across new states.
  std::optional<EntryId> chosen_;
  std::optional<std::string_view> pending_notice_;
  float scroll_ = 0.0f;
  gfx::Point pointer_{};
  // The last availability seen by update, for drawing.
  Availability available_{false, true};
};

}  // namespace ferrow::screens
