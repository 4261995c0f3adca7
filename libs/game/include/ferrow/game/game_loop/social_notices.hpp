#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/session/social_event.hpp"
#include "ferrow/session/toast_event.hpp"

// The notices the player sees for social events and for party members killed
// in a raid.
namespace ferrow::game {

// Notice kinds of the social notices.
inline constexpr std::uint32_t kNotificationMemberKilled = 4;
inline constexpr std::uint32_t kNotificationSocialError = 9;
inline constexpr std::uint32_t kNotificationFriendOnline = 12;
inline constexpr std::uint32_t kNotificationFriendOffline = 13;
inline constexpr std::uint32_t kNotificationPartyInfo = 14;
inline constexpr std::uint32_t kNotificationPartyLeft = 15;
inline constexpr std::uint32_t kNotificationPartyKicked = 16;
inline constexpr std::uint32_t kNotificationPartyDisbanded = 17;
inline constexpr std::uint32_t kNotificationFriendRequestSent = 18;
inline constexpr std::uint32_t kNotificationFriendAccepted = 19;
inline constexpr std::uint32_t kNotificationFriendRemoved = 21;
inline constexpr std::uint32_t kNotificationDeclined = 22;
inline constexpr std::uint32_t kNotificationFriendRequest = 23;
inline constexpr std::uint32_t kNotificationPartyInvite = 24;
inline constexpr std::uint32_t kNotificationMemberJoined = 29;
inline constexpr std::uint32_t kNotificationMemberLeft = 30;

// The notice of one social event, or none; `own_name` is the signed-in
// display name. A party update tells of joining only when the player came
// into that party (from none or from another one) and does not lead it; a
// move from another party with others in it names that party too ("You left
// the party with ..."), also when the player leads the new one.
// Names from the social server are bounded for display.
[[nodiscard]] std::optional<session::toast_event::Show> social_notice(const session::SocialEvent& event,
                                                                      const std::optional<std::string>& own_name);

// The notice that the party member `name` has been killed.
[[nodiscard]] session::toast_event::Show member_killed_notice(std::string_view name);

}  // namespace ferrow::game
