#pragma once

#include <filesystem>
#include <string>

namespace ferrow::test {

// tests/support in the source tree: test peers, fixtures and scripts.
std::filesystem::path support_dir();

// Debian's python3 (the peers use Debian's python3 packages, not a user's environment).
inline std::string python() { return "/usr/bin/python3"; }

}  // namespace ferrow::test
