/*
 * Decides whether a signed manifest offers a newer build for this platform. check_for_update
 * downloads and parses the document, then passes it to check_signed_manifest, which needs no
 * network access. The signature is checked before the manifest's format version, platforms or
 * release version are looked at, and the decision then uses the manifest that verification
 * returned.
 */
#include "ferrow/self_update/update_check.hpp"

namespace ferrow::update {

Result<SignedManifest, UpdateError> fetch_signed_manifest(std::string_view manifest_url,
                                                          std::string_view user_agent,
                                                          const ManifestFetchSettings& settings) {
  std::string body;
  const HttpHandlers handlers{
      .on_head = nullptr,
      .on_body =
          [&body](std::span<const std::uint8_t> bytes) {
            body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return true;
          },
  };
  Result<void, HttpFailure> fetched =
      http_get(manifest_url, user_agent, settings.limits, settings.trust, handlers);
  if (!fetched.ok()) {
    HttpFailure failure = std::move(fetched).error();
    // A refused status keeps its number, and a failure while receiving or consuming the body
    // counts as a bad manifest. Request failures leave the switch and become Network.
    switch (failure.stage) {
      case HttpFailure::Stage::Status: return fail(UpdateError::HttpStatus{failure.status});
      case HttpFailure::Stage::Body:
      case HttpFailure::Stage::Consumer: return fail(UpdateError::ManifestParse{std::move(failure.message)});
      case HttpFailure::Stage::Request: break;
    }
    return fail(UpdateError::Network{std::move(failure.message)});
  }
  Result<SignedManifest, std::string> document = read_signed_manifest(body);
  if (!document.ok()) return fail(UpdateError::ManifestParse{std::move(document).error()});
  return std::move(document).value();
}

Result<UpdateManifest, UpdateError> verify_manifest_signature(
    const SignedManifest& document, std::span<const Ed25519PublicKey> trusted_keys) {
  if (trusted_keys.empty()) return fail(UpdateError::SignatureInvalid{});
  // The signature is checked against a fresh serialization of the parsed manifest, not the bytes
  // received. A change in the serializer's output would therefore make existing signatures fail.
  const std::string message = serialize_update_manifest(document.manifest);
  const Result<std::vector<std::uint8_t>, std::string> signature = decode_base64_strict(document.signature);
  // The fixed-size span below requires exactly this many bytes, so the length must be checked
  // before it is built.
  if (!signature.ok() || signature->size() != kEd25519SignatureBytes)
    return fail(UpdateError::SignatureInvalid{});
  const std::span<const std::uint8_t, kEd25519SignatureBytes> fixed(signature->data(),
                                                                    kEd25519SignatureBytes);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(message.data()),
                                            message.size());
  // One matching key is enough, so several keys can be trusted at the same time.
  for (const Ed25519PublicKey& key : trusted_keys) {
    if (key.verify_strict(bytes, fixed)) return document.manifest;
  }
  return fail(UpdateError::SignatureInvalid{});
}

CheckResult check_signed_manifest(const SignedManifest& document, const UpdateCheckRequest& request) {
  FERROW_TRY_ASSIGN(UpdateManifest manifest, verify_manifest_signature(document, request.trusted_keys));
  // A format newer than this client knows is reported before its platforms or version are
  // interpreted.
  if (manifest.manifest_version > kMaxManifestVersion) {
    return fail(UpdateError::ManifestTooNew{manifest.manifest_version, kMaxManifestVersion});
  }
  // An unknown platform, or one the manifest does not list, is an ordinary "up to date" result,
  // not an error. Both tests precede version parsing, so a malformed version goes unreported in
  // these cases.
  if (!request.platform) return UpdateCheck{UpToDate{}};
  const auto entry = manifest.platforms.find(*request.platform);
  if (entry == manifest.platforms.end()) return UpdateCheck{UpToDate{}};
  const Result<VersionTriple, std::string> offered = parse_version_triple(manifest.version);
  if (!offered.ok()) return fail(UpdateError::CurrentVersionInvalid{offered.error()});
  // An equal or lower version counts as up to date, so a downgrade is never offered.
  if (*offered <= request.current_version) return UpdateCheck{UpToDate{}};
  // entry points into manifest.platforms, so the artifact is copied out before the manifest is
  // moved.
  ArtifactInfo artifact = entry->second;
  return UpdateCheck{UpdateAvailable{std::move(manifest), std::move(artifact)}};
}

CheckResult check_for_update(const UpdateCheckRequest& request, const ManifestFetchSettings& settings) {
  FERROW_TRY_ASSIGN(const SignedManifest document,
                    fetch_signed_manifest(request.manifest_url, request.user_agent, settings));
  return check_signed_manifest(document, request);
}

}  // namespace ferrow::update
