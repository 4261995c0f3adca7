/*
 * Builds the HTTP requests that a client sends to the router service and reads the router's reply
 * to an instance request. The builders ending in _request check the base URL, then put together
 * the URL, bearer header and JSON body without sending anything. Their request_ counterparts pass
 * that result to send_service_request, which starts it or turns a build error into an already
 * finished failure. Once a reply has arrived, parse_instance_response turns it into a ticket
 * holding the address and token.
 */
#include "ferrow/session/account/router_api.hpp"
#include <utility>

#include <fmt/format.h>

#include "ferrow/session/account/service_request.hpp"

namespace ferrow::session::account {
namespace {

// The paths appended later start with '/', so a base ending in one or more slashes would otherwise
// give a doubled slash. The returned view points into the caller's text and must not outlive it.
std::string_view without_trailing_slashes(std::string_view url) {
  while (url.ends_with('/')) url.remove_suffix(1);
  return url;
}

Result<ServiceRequest> router_request(std::string_view router_url, std::string_view path,
                                      std::string_view access_token, JsonValue body) {
  // The check comes before the token is put in a header, so a URL that is_allowed_service_url
  // refuses ends in an error and no request carrying the token is made.
  if (!is_allowed_service_url(router_url)) return fail(std::string(kRouterUrlNotHttps));
  // The URL and the header are formatted into strings of their own, so the request doesn't depend
  // on the argument views after the return.
  return ServiceRequest{
      fmt::format("{}{}", without_trailing_slashes(router_url), path),
      {{"Authorization", fmt::format("Bearer {}", access_token)}, {"Content-Type", "application/json"}},
      std::move(body)};
}

Result<ServiceRequest> instance_request(std::string_view router_url, std::string_view access_token,
                                        JsonValue body) {
  return router_request(router_url, "/instance", access_token, std::move(body));
}

// Null stands for three cases alike: the reply is not an object, the key is absent, or its value
// is not a string. A non-null pointer points into reply and is valid only while reply lives
// unchanged.
const JsonValue* find_string_member(const JsonValue& reply, const char* key) {
  if (!reply.is_object()) return nullptr;
  const auto it = reply.find(key);
  return it != reply.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

Result<ServiceRequest> intro_status_request(std::string_view router_url, std::string_view access_token) {
  return router_request(router_url, "/intro-status", access_token, JsonValue::object());
}

Result<ServiceRequest> hideout_instance_request(std::string_view router_url, std::string_view access_token) {
  return instance_request(router_url, access_token, {{"instance_type", "hideout"}});
}

Result<ServiceRequest> match_instance_request(std::string_view router_url, std::string_view access_token,
                                              std::string_view map_type, bool custom_loadout) {
  return instance_request(router_url, access_token,
                          {{"instance_type", "match"},
                           {"loadout_type", custom_loadout ? "custom" : "starter"},
                           {"map_type", map_type}});
}

Result<ServiceRequest> intro_instance_request(std::string_view router_url, std::string_view access_token) {
  return instance_request(router_url, access_token, {{"instance_type", "intro"}});
}

Result<ServiceRequest> skip_tutorial_request(std::string_view router_url, std::string_view access_token) {
  return router_request(router_url, "/skip-tutorial", access_token, JsonValue::object());
}

Result<ServiceRequest> join_hideout_request(std::string_view router_url, std::string_view access_token,
                                            std::uint64_t leader_id) {
  return router_request(router_url, "/join-hideout", access_token,
                        {{"leader_id", static_cast<std::int64_t>(leader_id)}});
}

PendingJson request_intro_status(PlatformServices& platform, std::string_view router_url,
                                 std::string_view access_token) {
  return send_service_request(platform, intro_status_request(router_url, access_token));
}

PendingJson request_hideout_instance(PlatformServices& platform, std::string_view router_url,
                                     std::string_view access_token) {
  return send_service_request(platform, hideout_instance_request(router_url, access_token));
}

PendingJson request_match_instance(PlatformServices& platform, std::string_view router_url,
                                   std::string_view access_token, std::string_view map_type,
                                   bool custom_loadout) {
  return send_service_request(platform,
                              match_instance_request(router_url, access_token, map_type, custom_loadout));
}

PendingJson request_intro_instance(PlatformServices& platform, std::string_view router_url,
                                   std::string_view access_token) {
  return send_service_request(platform, intro_instance_request(router_url, access_token));
}

PendingJson request_skip_tutorial(PlatformServices& platform, std::string_view router_url,
                                  std::string_view access_token) {
  return send_service_request(platform, skip_tutorial_request(router_url, access_token));
}

PendingJson request_join_hideout(PlatformServices& platform, std::string_view router_url,
                                 std::string_view access_token, std::uint64_t leader_id) {
  return send_service_request(platform, join_hideout_request(router_url, access_token, leader_id));
}

// A missing address is reported ahead of a missing token, and either one discards the whole
// ticket.
Result<InstanceTicket> parse_instance_response(const JsonValue& reply) {
  const JsonValue* address = find_string_member(reply, "address");
  if (address == nullptr) return fail(std::string(kMissingAddress));
  InstanceTicket ticket{address->get<std::string>(), {}};
  // The second address is optional, and one that is not a string counts as absent. With address
  // "A" and ws_address "B" the ticket holds "A|B"; without ws_address it holds "A" alone.
  if (const JsonValue* ws_address = find_string_member(reply, "ws_address")) {
    ticket.address += '|';
    ticket.address += ws_address->get_ref<const std::string&>();
  }
  const JsonValue* token = find_string_member(reply, "token");
  if (token == nullptr) return fail(std::string(kMissingToken));
  ticket.token = token->get<std::string>();
  return ticket;
}

}  // namespace ferrow::session::account
