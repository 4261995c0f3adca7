#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "ferrow/shared/result.hpp"

// A PEM file of certificate authorities trusted besides the system's (the
// loopback world's private authority, a test's). The client checks it at
// start and the links read it again when they set up TLS, each time without
// waiting on it: a named pipe in its place never holds a thread.
namespace ferrow::platform {

// The system's whole bundle of authorities is about 200 KB.
inline constexpr std::size_t kTrustedCaFileMaxBytes = std::size_t{4} << 20U;

// The file's PEM text: a regular file of at most kTrustedCaFileMaxBytes that
// holds at least one certificate, and nothing after them that does not
// parse. Else why not: the file's own fault (read_regular_file's reasons),
// "empty", "holds no PEM certificate" or "what follows certificate N does not
// parse".
[[nodiscard]] Result<std::string> read_trusted_ca_file(const std::filesystem::path& path);

}  // namespace ferrow::platform
