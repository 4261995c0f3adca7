/*
 * Sorts each session event by its variant type and turns it into screen state that later frames
 * age and draw. on_client_event visits the outer variant, then the inner one, and reports whether
 * the event was taken. Notices go on to show_toast, which picks chat, card or world text by kind
 * number, and pings go to place_ping. Texts without a position of their own, and the jam lights,
 * use local_player_pos, which the update step sets from the snapshot.
 */
#include <utility>

#include <cmath>
#include <variant>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/session/client_event.hpp"

// What the game screen does with the events the session passes on: chat,
// notices, pings, the party and combat feedback.
namespace ferrow::game {
namespace {

// Inherits the call operator of each lambda, so std::visit picks one by the event's type. A
// generic lambda in the set is chosen only when no other takes the type exactly.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Notice kinds shown as chat system lines and as cards; every other kind
// becomes a world text.
bool is_chat_notice(std::uint32_t kind) {
  return kind == 4 || kind == 8 || (kind >= 12 && kind <= 31);
}
// Together with the chat kinds this covers 0 to 35 except 7, so 7 and anything from 36 up become
// world texts.
bool is_card_notice(std::uint32_t kind) {
  return kind <= 3 || kind == 5 || kind == 6 || (kind >= 9 && kind <= 11) || (kind >= 32 && kind <= 35);
}

// World notices: white, two seconds, rising, seen through fog.
constexpr float kWorldToastSeconds = 2.0f;
// Negative because up is towards smaller y, the same way world_toast stacks.
constexpr float kWorldToastRise = -0.8f;
constexpr float kWorldToastStep = 0.4f;          // tiles each stacked notice climbs
constexpr float kWorldToastNearSquared = 0.25f;  // texts closer than half a tile stack
constexpr std::uint8_t kWorldToastStyle = 9;
// The two lights a jammed weapon flashes.
constexpr VfxKind kJamSpark{0};
constexpr VfxKind kJamSmoke{4};

}  // namespace

// Narrowing the kind loses nothing, as chat kinds end at 31 and card kinds at 35. A world text
// carries the title only; the body is not shown there.
void GameScreen::show_toast(const Toast& toast) {
  const std::uint32_t kind = toast.notification.kind.value();
  const proto::Notification& note = toast.notification;
  if (is_chat_notice(kind)) {
    std::optional<std::string_view> detail;
    if (note.body) detail = *note.body;
    chat.push_system_line(static_cast<std::uint8_t>(kind), note.title, detail);
  } else if (is_card_notice(kind)) {
    std::optional<session::DisplayText> body;
    if (note.body) body = *note.body;
    toast_cards.push(static_cast<std::uint8_t>(kind), note.title, body);
  } else {
    world_toast(toast);
  }
}

void GameScreen::world_toast(const Toast& toast) {
  // Falls back to the player's last known position; with neither, the notice is dropped.
  std::optional<Vec2> at = toast.position ? toast.position : local_player_pos;
  if (!at) return;
  // Counts the texts already near the spot, measured from the spot itself. With one there and y =
  // 10, the new text starts at 10 - 0.4 = 9.6.
  std::size_t near = 0;
  for (const ui::WorldText& text : world_texts.texts()) {
    const float dx = text.x - at->x;
    const float dy = text.y - at->y;
    if (std::fma(dx, dx, dy * dy) < kWorldToastNearSquared) ++near;
  }
  ui::WorldText text;
  text.text = toast.notification.title;
  text.x = at->x;
  text.y = at->y - kWorldToastStep * static_cast<float>(near);
  text.r = 1.0f;
  text.g = 1.0f;
  text.b = 1.0f;
  text.remaining = kWorldToastSeconds;
  text.lifetime = kWorldToastSeconds;
  text.rise = kWorldToastRise;
  text.always_visible = true;
  text.kind = kWorldToastStyle;
  world_texts.push(std::move(text));
}

void GameScreen::place_ping(const proto::server_msg::PingPlaced& ping) {
  // A player has one ping at a time. Removing the old one before the size check means that
  // replacing it in a full list pushes out nobody else's.
  std::erase_if(ping_list, [&](const ui::Ping& p) { return p.player_id == ping.player_id; });
  // New pings go to the back, so the front is the oldest.
  if (ping_list.size() >= kMaxPings) ping_list.erase(ping_list.begin());
  ping_list.push_back(ui::Ping{ping.player_id, ping.position, kPingSeconds, ping.slot,
                               static_cast<std::uint8_t>(ping.kind.value())});
}

bool GameScreen::on_client_event(const session::ClientEvent& event) {
  const Overloaded info{
      [&](const session::info_event::ChatReceived& chat_in) {
        ui::ChatLine line;
        line.sender = chat_in.sender_name;
        line.text = chat_in.text;
        line.channel = chat_in.channel == 0 ? ui::ChatChannel::Say : ui::ChatChannel::ServerGlobal;
        // Only channel 0 is also spoken in the world, and only when the message says where.
        if (chat_in.channel == 0 && chat_in.position) {
          world_texts.push_speech(chat_in.sender_name, chat_in.text, chat_in.flag ? 1 : 0,
                                  chat_in.position->x, chat_in.position->y);
        }
        chat.push_line(std::move(line));
        return true;
      },
      [&](const session::info_event::SocialChatReceived& social) {
        ui::ChatLine line;
        line.sender = social.chat.from_name;
        line.text = social.chat.content;
        // With no catch-all here, a new chat target won't compile until it is given a channel.
        line.channel =
            std::visit(Overloaded{[](const proto::chat_target::Direct&) { return ui::ChatChannel::Direct; },
                                  [](const proto::chat_target::Party&) { return ui::ChatChannel::Party; },
                                  [](const proto::chat_target::Global&) { return ui::ChatChannel::Global; }},
                       social.chat.target);
        chat.push_line(std::move(line));
        return true;
      },
      [&](const session::info_event::RosterUpdated& update) {
        roster = update.roster;
        return true;
      },
      [&](const session::info_event::PingPlaced& placed) {
        place_ping(placed.ping);
        return true;
      },
      [&](const session::info_event::RegionEntered& entered) {
        // The message's third field is the reveal flag.
        if (entered.suppress_banner) pending_region_reveals.push_back(entered.region_id);
        return true;
      },
      [](const auto&) { return false; },
  };
  const Overloaded combat{
      [&](const session::combat_feedback::PlayerDamaged& damaged) {
        // Flashes restart at full rather than add up. While this one lasts, update counts it as
        // combat, which keeps the chat awake and closes the players panel.
        if (damaged.health_lost > 0.0f) health_hit_flash = kHealthHitFlash;
        if (damaged.shield_lost > 0.0f) shield_hit_flash = kShieldHitFlash;
        if (damaged.armor_lost > 0.0f) armor_hit_flash = kArmorHitFlash;
        return true;
      },
      [&](const session::combat_feedback::ShieldRechargeStarted&) {
        shield_recharge_flash = kShieldRechargeFlash;
        return true;
      },
      [&](const session::combat_feedback::WeaponJammed&) {
        jam_flash = kJamFlash;
        if (local_player_pos) {
          const std::uint64_t seed = std::bit_cast<std::uint32_t>(low_health_time);
          auto timed = timed_lights.borrow_mut();
          timed->lights.spawn(kJamSpark, std::nullopt, seed, local_player_pos->x, local_player_pos->y, 0.0f);
          // The next seed, so the two lights don't share one; the 64-bit type keeps the addition
          // from wrapping.
          timed->lights.spawn(kJamSmoke, std::nullopt, seed + 1, local_player_pos->x, local_player_pos->y,
                              0.0f);
        }
        return true;
      },
  };
  return std::visit(Overloaded{
                        [&](const session::InfoEvent& e) { return std::visit(info, e); },
                        [&](const session::CombatFeedbackEvent& e) { return std::visit(combat, e); },
                        [&](const session::ToastEvent& e) {
                          // The event must hold a Show, since std::get throws on any other
                          // alternative.
                          show_toast(std::get<session::toast_event::Show>(e));
                          return true;
                        },
                        [](const auto&) { return false; },
                    },
                    event);
}

}  // namespace ferrow::game
