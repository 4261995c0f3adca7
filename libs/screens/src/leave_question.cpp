#include "ferrow/screens/leave_question.hpp"

#include <string>
#include <string_view>

#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/leave_stake.hpp"

namespace ferrow::screens {
namespace {

// What leaving asks, and what it says is at stake: the raid the player is
// in, the guest account itself, or both.
struct LeaveTexts {
  std::string_view title;
  std::string_view raid;   // in a raid
  std::string_view guest;  // as a guest
  std::string_view confirm;
};
constexpr LeaveTexts kLogOutTexts{
    "Log Out", "You are in a raid. Logging out leaves it: your kit and everything you carry there are lost.",
    "You are playing as a guest, with no password: once you log out, this account, its storage and its "
    "progress can never be reached again.",
    "LOG OUT"};
constexpr LeaveTexts kExitTexts{
    "Exit Game", "You are in a raid. Exiting leaves it: your kit and everything you carry there are lost.",
    "You are playing as a guest, with no password: once you exit, this account, its storage and its "
    "progress can never be reached again.",
    "EXIT GAME"};
// What the guest's question offers before leaving: the account made secure.
constexpr std::string_view kSecureAccount = "SECURE ACCOUNT";

std::string leave_message(const LeaveTexts& texts, const ui::LeaveStake& stake) {
  std::string message;
  if (stake.raid) message = texts.raid;
  if (stake.guest) {
    if (!message.empty()) message += ' ';
    message += texts.guest;
  }
  return message;
}

// The account upgrade opens only with the account service and the account's
// token and name (as the game loop opens it).
bool can_secure(const ui::ScreenContext& ctx) {
  return ctx.auth_url.has_value() && ctx.access_token.has_value() && ctx.display_name.has_value();
}

}  // namespace

std::optional<ui::ConfirmDialog> leave_question(LeaveBy by, const ui::ScreenContext& ctx) {
  const ui::LeaveStake stake = ui::leave_stake(ctx);
  if (!stake.any()) return std::nullopt;
  const LeaveTexts& texts = by == LeaveBy::LogOut ? kLogOutTexts : kExitTexts;
  std::optional<ui::ConfirmDialog> question;
  question.emplace(std::string(texts.title), leave_message(texts, stake), std::string(texts.confirm),
                   ui::ButtonStyle::Red);
  if (stake.guest && can_secure(ctx)) question->offer(std::string(kSecureAccount), ui::ButtonStyle::Green);
  return question;
}

}  // namespace ferrow::screens
