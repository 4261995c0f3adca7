#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "ferrow/shared/result.hpp"

// Reading a small file the client is pointed at (a certificate authority
// file, a key file) without waiting on it: a named pipe without a writer, a
// terminal or a device would hold the reading thread for as long as it likes.
namespace ferrow {

// The whole text of the regular file `path`, opened without blocking, at most
// `max_bytes` long. Anything else is refused at once with a short reason: the
// system's ("No such file or directory", "Permission denied"), "a directory",
// "a named pipe", "a device", "a socket" (each followed by ", not a regular
// file"), or "longer than N bytes".
[[nodiscard]] Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace ferrow
