#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ferrow/session/account/account_api.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/form_field.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/wrapped_lines.hpp"

// The "ACCOUNT SETTINGS" overlay of a signed-in player: the display name,
// linking a Discord account, and a password for e-mail sign-in.
namespace ferrow::screens {

inline constexpr std::string_view kNameLength = "Name must be 3-20 characters";
inline constexpr std::string_view kNameCharacters = "Only letters, numbers, _ and - allowed";
inline constexpr std::string_view kFinishLinking = "Finish linking in your browser";
inline constexpr std::size_t kMinDisplayNameBytes = 3;
inline constexpr float kSettingsMessageSeconds = 3.0f;

namespace settings_status {
struct Idle {};
struct Pending {
  session::account::SettingsRequest request = session::account::SettingsRequest::DisplayName;
  session::PendingJson handle;
  std::string name;  // the display name sent, for a display-name change
};
struct Success {
  std::string message;
};
struct Error {
  std::string message;
};
}  // namespace settings_status

using SettingsStatus = std::variant<screens::settings_status::Idle, screens::settings_status::Pending,
                                    screens::settings_status::Success, screens::settings_status::Error>;

// The section that has the keyboard.
// What the keys act on: no section, the display-name entry, the password
// section, or LINK DISCORD (which takes Enter only).
enum class SettingsFocus : std::uint8_t { None = 0, DisplayName = 1, Password = 2, Link = 3 };

// Where the overlay lies in a window of a given logical size. The buttons
// never overlap: SET PASSWORD sits below the confirmation box and CLOSE
// below SET PASSWORD, also when the panel shrinks.
struct SettingsLayout {
  ui::PanelLayout panel;
  gfx::Rect save;
  gfx::Rect link;
  gfx::Rect set_password;
  gfx::Rect close;
  gfx::Rect name_area;      // the display-name entry's click area
  gfx::Rect password_area;  // the password entry's click area
  gfx::Rect confirm_area;   // the confirmation entry's click area
  float status_y = 0.0f;    // the status's first baseline
  gfx::Rect hint;           // the key hint's strip, under CLOSE
  // The status, wrapped to the panel's width: the panel grows down by its
  // lines as far as the window lets it, and a status longer still scrolls.
  ui::ScrolledText status;
};

// True for a display name of letters, numbers, "_" and "-" only.
[[nodiscard]] bool is_display_name_text(std::string_view name);

class AccountSettingsScreen final : public ui::Screen {
 public:
  // The display-name entry starts as the current display name.
  AccountSettingsScreen(std::string auth_url, std::string access_token, std::string display_name);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::AccountSettings; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  // Keys are read in update.
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  // Closed by Escape, its close box or CLOSE: its next update takes it off.
  [[nodiscard]] bool closing() const override { return close_requested_; }
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  void submit_display_name(session::PlatformServices* platform);
  void submit_password(session::PlatformServices* platform);
  void start_discord_link(session::PlatformServices* platform);

  // The layout for a status of `status_lines` lines shown; `status` is left empty.
  [[nodiscard]] static SettingsLayout layout(gfx::Point screen, gfx::Point pointer = {},
                                             bool left_pressed = false, std::size_t status_lines = 1);
  // The layout for the status the screen holds, set in `font` and scrolled as
  // the player left it.
  [[nodiscard]] SettingsLayout placed(const gfx::Font& font, gfx::Point screen, gfx::Point pointer = {},
                                      bool left_pressed = false) const;
  [[nodiscard]] const SettingsStatus& status() const { return status_; }
  [[nodiscard]] SettingsFocus focus() const { return focus_; }
  // The line under CLOSE that names the keys the focus takes.
  [[nodiscard]] std::string_view key_hint() const;
  [[nodiscard]] bool confirm_focused() const { return confirm_focused_; }
  [[nodiscard]] const std::string& display_name() const { return display_name_; }
  [[nodiscard]] const std::string& password() const { return password_; }
  [[nodiscard]] const std::string& confirm_password() const { return confirm_password_; }

  // Puts the overlay in a given focus and status at once, for previews.
  void preview(SettingsFocus focus, bool confirm_focused, std::string_view password, SettingsStatus status);

 private:
  void take_reply(ui::ScreenContext& ctx);
  // The typing of one stretch of the frame between two focus moves, into the
  // focused section; answers whether the form still takes typing.
  bool type_stretch(ui::ScreenContext& ctx, std::span<const gfx::TypedEvent> typed);
  // Up (-1) or Down (+1): the focus moves through the display name, LINK
  // DISCORD, the password and its confirmation, wrapping.
  void step_focus(int by);
  void lay_out_buttons(const SettingsLayout& layout, gfx::Point pointer);
  void set_success(std::string message);
  // The status's text and colour; no text while idle.
  [[nodiscard]] std::pair<std::string, gfx::Color> status_line() const;
  void type_into_focus(ui::ScreenContext& ctx);
  void draw_entry(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& box, std::string_view entry,
                  std::string_view placeholder, bool focused, bool masked) const;

  std::string auth_url_;
  std::string access_token_;
  std::string display_name_;
  std::string password_;
  std::string confirm_password_;
  ui::Button save_button_;
  ui::Button link_button_;
  ui::Button set_password_button_;
  ui::Button close_button_;
  SettingsStatus status_;
  // The status's lines, wrapped again only when it or its column changes.
  mutable ui::WrappedLines status_lines_;
  ui::account::Caret caret_;
  float clock_ = 0.0f;
  float message_timer_ = 0.0f;
  SettingsFocus focus_ = SettingsFocus::None;
  bool confirm_focused_ = false;
  // Escape with no section focused: the next update closes the screen.
  bool close_requested_ = false;
  // The first line of the status shown, while the status is the text it was
  // scrolled in.
  std::size_t status_first_ = 0;
  std::string scrolled_status_;
};

}  // namespace ferrow::screens
