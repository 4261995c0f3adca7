#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/self_update/crypto.hpp"

// Test keys and the independent signer (tests/support/update/update_sign.py).
namespace ferrow::update::testing {

// RFC 8032, section 7.1, tests 1 and 2: secret seeds and public keys.
inline constexpr std::string_view kSeed1 = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
inline constexpr std::string_view kPublic1 =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
inline constexpr std::string_view kPublic1Base64 = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
inline constexpr std::string_view kSeed2 = "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb";
inline constexpr std::string_view kPublic2 =
    "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c";

[[nodiscard]] std::vector<std::uint8_t> from_hex(std::string_view hex);
[[nodiscard]] Ed25519PublicKey key_from_hex(std::string_view hex);

// Runs the signer with `seed` on `jobs` and gives its answers.
[[nodiscard]] nlohmann::json run_signer(std::string_view seed, const nlohmann::json& jobs);

struct SignedText {
  std::string canonical;  // the signer's own compact form of the manifest
  std::string signature;  // base64
};
[[nodiscard]] std::vector<SignedText> sign_manifests(std::string_view seed,
                                                     const std::vector<nlohmann::json>& manifests);
[[nodiscard]] SignedText sign_manifest(std::string_view seed, const nlohmann::json& manifest);

// SHA-256 of a file in lower-case hex, computed by the signer's side.
[[nodiscard]] std::string file_sha256(const std::filesystem::path& path);

// A release record with one LinuxX64 entry.
[[nodiscard]] nlohmann::json linux_manifest(const std::string& version,
                                            const std::string& url = "https://x/game",
                                            const std::string& sha256 = std::string(64, '0'),
                                            std::uint64_t size = 1000);

// {"manifest": ..., "signature": ...} as text.
[[nodiscard]] std::string document_text(const nlohmann::json& manifest, const std::string& signature);

}  // namespace ferrow::update::testing
