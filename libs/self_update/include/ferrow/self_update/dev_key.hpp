#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "ferrow/self_update/crypto.hpp"
#include "ferrow/self_update/update_error.hpp"
#include "ferrow/shared/result.hpp"

// The developer's key file: the standard base64 of one 32-byte Ed25519 public
// key, surrounding white space ignored.
namespace ferrow::update {

// A key file is a few dozen bytes; anything longer is refused unread.
inline constexpr std::size_t kDevKeyFileMaxBytes = 4096;

// Reads a regular file of at most kDevKeyFileMaxBytes as UTF-8 text. Devices,
// pipes and directories are refused without blocking.
[[nodiscard]] Result<std::string, IoError> read_dev_key_file(const std::filesystem::path& path);

// Trims Unicode white space, decodes strict base64, checks for 32 bytes and a
// point that decompresses. The reason texts: "base64 decode: {}",
// "expected 32 bytes, got {}", "invalid ed25519 key: {}".
[[nodiscard]] Result<Ed25519PublicKey, std::string> decode_dev_public_key(std::string_view text);

// The text without Unicode white space at either end.
[[nodiscard]] std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace ferrow::update
