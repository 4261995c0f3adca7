#pragma once

#include <string>
#include <string_view>

#include "ferrow/self_update/crypto.hpp"
#include "ferrow/self_update/manifest.hpp"

// The constants of this build that self-update uses.
namespace ferrow::update {

inline constexpr std::string_view kCurrentVersion = "0.3.2";
inline constexpr std::string_view kRevision = "b57986a";
inline constexpr std::string_view kOsName = "linux";
inline constexpr Platform kRunningPlatform = Platform::LinuxX64;

// "vexholm-client/{version} ({os}+{revision})".
[[nodiscard]] std::string client_user_agent(std::string_view version = kCurrentVersion);

// The update channel's manifest ("latest.json" over HTTPS). Set at configure
// time by the CMake cache variable FERROW_UPDATE_MANIFEST_URL.
[[nodiscard]] std::string_view default_manifest_url();

// The Ed25519 public key that signs the channel's manifests, assembled at run
// time. Not a secret: it is set at configure time by the CMake cache variable
// FERROW_UPDATE_PUBLIC_KEY (64 hex digits, libs/self_update/CMakeLists.txt).
[[nodiscard]] Ed25519PublicKey::Bytes compiled_in_public_key();

}  // namespace ferrow::update
