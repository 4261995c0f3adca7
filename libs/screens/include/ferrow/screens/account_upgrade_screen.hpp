#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/form_field.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/screen.hpp"

// The "SECURE YOUR ACCOUNT" overlay: a guest picks a callsign and a password
// and the account service turns the guest account into a named one.
namespace ferrow::screens {

inline constexpr std::string_view kCallsignLength = "Username must be 3-32 characters";
inline constexpr std::size_t kMinCallsignBytes = 3;

namespace upgrade_state {
struct Idle {};
// The upgrade request in flight; the form waits for its answer.
struct Pending {
  session::PendingJson request;
};
struct Upgraded {
  std::string access_token;
  std::string callsign;
};
struct Failed {
  std::string message;
};
}  // namespace upgrade_state

using UpgradeState = std::variant<screens::upgrade_state::Idle, screens::upgrade_state::Pending,
                                  screens::upgrade_state::Upgraded, screens::upgrade_state::Failed>;

// Where the form lies in a window of a given logical size.
struct UpgradeLayout {
  ui::PanelLayout panel;
  gfx::Rect create;
  gfx::Rect cancel;
  gfx::Rect callsign;
  gfx::Rect password;
  gfx::Rect confirm;
  gfx::Rect failure;  // where a failure message wraps
  gfx::Rect hint;     // the key hint's strip at the panel's bottom
};

class AccountUpgradeScreen final : public ui::Screen {
 public:
  // The callsign entry starts as the current display name.
  AccountUpgradeScreen(std::string auth_url, std::string access_token, std::string display_name);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::AccountUpgrade; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  // Pops itself in the frame the upgrade succeeds.
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  // Escape closes the form, except while the upgrade request is in flight.
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  // Escape while the request was in flight: the form closes once its answer is in.
  [[nodiscard]] bool closing() const override { return close_when_answered_; }
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  void submit(session::PlatformServices* platform);

  [[nodiscard]] static UpgradeLayout layout(gfx::Point screen, gfx::Point pointer = {},
                                            bool left_pressed = false);
  [[nodiscard]] const UpgradeState& state() const { return state_; }
  [[nodiscard]] const std::string& callsign() const { return callsign_; }
  [[nodiscard]] const std::string& password() const { return password_; }

  // Puts the form in a given state at once, for previews.
  void preview(std::string_view password, UpgradeState state);

 private:
  [[nodiscard]] bool accepts_input() const;
  void take_reply();
  void edit_form(ui::ScreenContext& ctx);

  std::string auth_url_;
  std::string access_token_;
  std::string callsign_;
  std::string password_;
  std::string confirm_password_;
  ui::Button create_button_;
  ui::Button cancel_button_;
  UpgradeState state_;
  ui::account::Caret caret_;
  float clock_ = 0.0f;
  std::uint8_t focus_ = 0;  // 0 callsign, 1 password, 2 confirmation
  bool close_when_answered_ = false;
};

}  // namespace ferrow::screens
