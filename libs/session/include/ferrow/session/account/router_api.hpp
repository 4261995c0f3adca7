#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// The instance router: where a signed-in player's hideout, match or training
// zone runs, and with which one-time token to connect there.
namespace ferrow::session::account {

// The built requests (account/service_request.hpp, which reads the whole JSON
// library: a screen that only names a reply does not).
struct ServiceRequest;

// Refusal of a base URL that would carry the bearer token in the clear; nothing is sent.
inline constexpr std::string_view kRouterUrlNotHttps = "Instance router URL must use https";
inline constexpr std::string_view kMissingAddress = "Missing 'address' in response";
inline constexpr std::string_view kMissingToken = "Missing 'token' in response";

// Where to connect: the game server's address ("address", or
// "address|ws_address") and the one-time connect token, both passed on as
// they came (empty texts included).
struct InstanceTicket {
  std::string address;
  std::string token;
  friend bool operator==(const InstanceTicket&, const InstanceTicket&) = default;
};

// ---- Requests. The base URL loses every trailing "/"; the headers are
// Authorization ("Bearer {token}", also for an empty token), then
// Content-Type. Each fails with kRouterUrlNotHttps when the base URL is not
// allowed (is_allowed_service_url).

// "/intro-status", {}.
[[nodiscard]] Result<ServiceRequest> intro_status_request(std::string_view router_url,
                                                          std::string_view access_token);
// "/instance", {"instance_type": "hideout"}.
[[nodiscard]] Result<ServiceRequest> hideout_instance_request(std::string_view router_url,
                                                              std::string_view access_token);
// "/instance", {"instance_type": "match", "loadout_type": "custom" or
// "starter", "map_type": the map template name as given}.
[[nodiscard]] Result<ServiceRequest> match_instance_request(std::string_view router_url,
                                                            std::string_view access_token,
                                                            std::string_view map_type, bool custom_loadout);
// "/instance", {"instance_type": "intro"}.
[[nodiscard]] Result<ServiceRequest> intro_instance_request(std::string_view router_url,
                                                            std::string_view access_token);
// "/skip-tutorial", {}.
[[nodiscard]] Result<ServiceRequest> skip_tutorial_request(std::string_view router_url,
                                                           std::string_view access_token);
// "/join-hideout", {"leader_id": the id's 64 bits read as a signed integer},
// as the router reads it (an id of 2^63 or more is written negative).
[[nodiscard]] Result<ServiceRequest> join_hideout_request(std::string_view router_url,
                                                          std::string_view access_token,
                                                          std::uint64_t leader_id);

// The same requests, sent. A refused base URL gives a handle that is already
// finished with kRouterUrlNotHttps.
[[nodiscard]] PendingJson request_intro_status(PlatformServices& platform, std::string_view router_url,
                                               std::string_view access_token);
[[nodiscard]] PendingJson request_hideout_instance(PlatformServices& platform, std::string_view router_url,
                                                   std::string_view access_token);
[[nodiscard]] PendingJson request_match_instance(PlatformServices& platform, std::string_view router_url,
                                                 std::string_view access_token, std::string_view map_type,
                                                 bool custom_loadout);
[[nodiscard]] PendingJson request_intro_instance(PlatformServices& platform, std::string_view router_url,
                                                 std::string_view access_token);
[[nodiscard]] PendingJson request_skip_tutorial(PlatformServices& platform, std::string_view router_url,
                                                std::string_view access_token);
[[nodiscard]] PendingJson request_join_hideout(PlatformServices& platform, std::string_view router_url,
                                               std::string_view access_token, std::uint64_t leader_id);

// The ticket of an instance reply: a string "address" (with "|" and a string
// "ws_address" after it when there is one) and a string "token". Fails with
// kMissingAddress or kMissingToken; other members are ignored.
[[nodiscard]] Result<InstanceTicket> parse_instance_response(const JsonValue& reply);

}  // namespace ferrow::session::account
