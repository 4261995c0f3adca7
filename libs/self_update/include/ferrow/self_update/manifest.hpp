#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/shared/result.hpp"

// The update channel's document: a release record and an Ed25519 signature over
// the record's compact form. The channel may lay the published document out
// freely; only the values it carries are signed.
namespace ferrow::update {

// The platform keys of a release, in declaration order; the compact form lists
// platforms in this order (not alphabetically).
enum class Platform : std::uint8_t { LinuxX64 = 0, WindowsX64 = 1, MacOsX64 = 2, MacOsArm64 = 3 };

inline constexpr std::array<Platform, 4> kAllPlatforms = {Platform::LinuxX64, Platform::WindowsX64,
                                                          Platform::MacOsX64, Platform::MacOsArm64};

// "LinuxX64", "WindowsX64", "MacOsX64", "MacOsArm64".
[[nodiscard]] std::string_view platform_key(Platform platform);
// The platform whose key text is exactly `key` (case-sensitive).
[[nodiscard]] std::optional<Platform> platform_from_key(std::string_view key);

// One platform's executable.
struct ArtifactInfo {
  std::string url;
  std::string sha256;  // 64 hex digits as published (either case)
  std::uint64_t size = 0;

  friend bool operator==(const ArtifactInfo&, const ArtifactInfo&) = default;
};

using PlatformMap = std::map<Platform, ArtifactInfo>;

// The release record that the signature covers.
struct UpdateManifest {
  std::uint32_t manifest_version = 0;
  std::string version;
  std::string git_sha;
  std::string released_at;
  PlatformMap platforms;

  friend bool operator==(const UpdateManifest&, const UpdateManifest&) = default;
};

struct SignedManifest {
  UpdateManifest manifest;
  std::string signature;  // standard base64 of the 64-byte signature

  friend bool operator==(const SignedManifest&, const SignedManifest&) = default;
};

// Reads the channel's whole reply. Every record may be an object (keys in any
// order, unknown keys skipped, a repeated key rejected) or an array of its field
// values in declaration order. The error text names the problem and ends with
// "at line L column C" (1-based; columns count bytes).
[[nodiscard]] Result<SignedManifest, std::string> read_signed_manifest(std::string_view body);

// The compact form that the signature covers: no whitespace, fields in
// declaration order, platforms in `Platform` order. Equal records give equal bytes.
[[nodiscard]] std::string serialize_update_manifest(const UpdateManifest& manifest);

}  // namespace ferrow::update
