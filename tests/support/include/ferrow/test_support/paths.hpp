#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ferrow::test {

// tests/support in the source tree: test peers, fixtures and scripts.
inline std::filesystem::path support_dir() {
  const char* dir = std::getenv("FERROW_TEST_SUPPORT_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(FERROW_TEST_SUPPORT_DIR_DEFAULT);
}

// Debian's python3 (the peers use Debian's python3 packages, not a user's environment).
inline std::string python() { return "/usr/bin/python3"; }

}  // namespace ferrow::test
