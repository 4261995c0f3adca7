#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// What the account service and the instance router have in common: a POST of
// a JSON body with its headers to a base URL that is safe to send secrets to.
namespace ferrow::session::account {

// One JSON POST as the platform sends it.
struct ServiceRequest {
  std::string url;
  std::vector<JsonHeader> headers;  // sent in this order
  JsonValue body;
  friend bool operator==(const ServiceRequest&, const ServiceRequest&) = default;
};

// The requests carry passwords and bearer tokens, so a service is reached
// only over https, or over plain http to this machine's loopback interface
// (local test services). The scheme is read without regard to letter case;
// for plain http the authority must be exactly a loopback host with an
// optional port (no user part), so no other parser can read another host
// into it.
[[nodiscard]] bool is_allowed_service_url(std::string_view base_url);

// Hands a built request to the platform. A request that could not be built
// is not sent: its handle is finished at once with the build's error text.
[[nodiscard]] PendingJson send_service_request(PlatformServices& platform, Result<ServiceRequest> request);

}  // namespace ferrow::session::account
