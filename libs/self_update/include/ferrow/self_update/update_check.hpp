#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/self_update/crypto.hpp"
#include "ferrow/self_update/http_get.hpp"
#include "ferrow/self_update/manifest.hpp"
#include "ferrow/self_update/update_error.hpp"
#include "ferrow/self_update/version.hpp"
#include "ferrow/shared/result.hpp"

// One pass over the update channel: fetch the signed manifest, prove its
// signature, refuse a schema that is too new, and say whether a strictly newer
// version exists for the running platform. Blocking; logs nothing; no retries.
namespace ferrow::update {

// The inputs of one check; read-only once built.
struct UpdateCheckRequest {
  std::string manifest_url;
  std::vector<Ed25519PublicKey> trusted_keys;  // tried in order
  std::string user_agent;
  VersionTriple current_version;
  std::optional<Platform> platform;
};

// The highest manifest schema this client reads.
inline constexpr std::uint32_t kMaxManifestVersion = 1;

struct UpToDate {
  friend bool operator==(const UpToDate&, const UpToDate&) = default;
};
struct UpdateAvailable {
  UpdateManifest manifest;
  ArtifactInfo artifact;  // the running platform's entry
  friend bool operator==(const UpdateAvailable&, const UpdateAvailable&) = default;
};
using UpdateCheck = std::variant<UpToDate, UpdateAvailable>;

using CheckResult = Result<UpdateCheck, UpdateError>;

// How the manifest is fetched. The defaults are the client's; tests shorten
// the limits and add their private CA.
struct ManifestFetchSettings {
  HttpLimits limits{std::chrono::seconds(10), std::chrono::seconds(10), false, 1024 * 1024};
  HttpTrust trust;
};

// GET the manifest and read it: Network (no response head in time, bad URL or
// user agent), HttpStatus (not 2xx; the body is not read) or ManifestParse (the
// body could not be read in time, is too long, or is not a valid document).
[[nodiscard]] Result<SignedManifest, UpdateError> fetch_signed_manifest(
    std::string_view manifest_url, std::string_view user_agent, const ManifestFetchSettings& settings = {});

// A copy of the manifest when one of the keys signed its compact form, else
// SignatureInvalid (also for no keys, undecodable or wrong-length signatures).
[[nodiscard]] Result<UpdateManifest, UpdateError> verify_manifest_signature(
    const SignedManifest& document, std::span<const Ed25519PublicKey> trusted_keys);

// Decides on an already fetched document (everything after the fetch).
[[nodiscard]] CheckResult check_signed_manifest(const SignedManifest& document,
                                                const UpdateCheckRequest& request);

[[nodiscard]] CheckResult check_for_update(const UpdateCheckRequest& request,
                                           const ManifestFetchSettings& settings = {});

}  // namespace ferrow::update
