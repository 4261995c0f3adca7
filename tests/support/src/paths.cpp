/*
 * Finds the test support directory, preferring the environment variable over the path compiled in.
 */
#include "ferrow/test_support/paths.hpp"

#include <cstdlib>

namespace ferrow::test {

std::filesystem::path support_dir() {
  const char* dir = std::getenv("FERROW_TEST_SUPPORT_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(FERROW_TEST_SUPPORT_DIR_DEFAULT);
}

}  // namespace ferrow::test
