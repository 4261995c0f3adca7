/*
 * Decides which base URLs may receive a service request and hands built requests to the platform.
 * An https URL is accepted whatever its host, while plain http is accepted only when its authority
 * is a loopback host, where the traffic stays on the machine. send_service_request does not repeat
 * that check, so builders must call is_allowed_service_url first.
 */
#include "ferrow/session/account/service_request.hpp"
#include <utility>

#include <algorithm>
#include <cstddef>

#include "ferrow/shared/loopback_host.hpp"

namespace ferrow::session::account {
namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kAuthorityEnd = "/?#";
constexpr std::size_t kMaxPortDigits = 5;

bool scheme_is(std::string_view scheme, std::string_view expected) {
  return std::equal(scheme.begin(), scheme.end(), expected.begin(), expected.end(), [](char a, char b) {
    // Only the letters of scheme are lowered, so expected must be given in lower case: "HTTPS"
    // matches "https".
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

bool is_port(std::string_view digits) {
  return !digits.empty() && digits.size() <= kMaxPortDigits &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "host" or "host:port", where host is a loopback name or address.
bool is_loopback_authority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view port_part;
  // The bracketed form is split first because its host may itself contain colons; "[h]:80" gives
  // host "[h]", brackets kept, and port part ":80".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    port_part = authority.substr(close + 1);
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port_part = authority.substr(colon);
  }
  if (!port_part.empty() && !(port_part.front() == ':' && is_port(port_part.substr(1)))) return false;
  return is_loopback_host(host);
}

}  // namespace

bool is_allowed_service_url(std::string_view base_url) {
  const std::size_t scheme_end = base_url.find(kSchemeEnd);
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view scheme = base_url.substr(0, scheme_end);
  const std::string_view rest = base_url.substr(scheme_end + kSchemeEnd.size());
  if (scheme_is(scheme, "https")) return true;
  if (!scheme_is(scheme, "http")) return false;
  return is_loopback_authority(rest.substr(0, rest.find_first_of(kAuthorityEnd)));
}

PendingJson send_service_request(PlatformServices& platform, Result<ServiceRequest> request) {
  // A build error becomes a finished PendingJson, so callers get it through the same object as a
  // sent request's reply.
  if (!request.ok()) return PendingJson::finished(fail(std::move(request).error()));
  ServiceRequest built = std::move(request).value();
  return platform.spawn_json_request(std::move(built.url), std::move(built.headers), std::move(built.body));
}

}  // namespace ferrow::session::account
