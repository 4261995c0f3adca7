/*
 * Creates a uniquely named directory under the system's temporary path and removes it with its
 * contents when the object ends, ignoring removal errors.
 */
#include "ferrow/test_support/temp_dir.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "ferrow/shared/error.hpp"

namespace ferrow::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ferrow-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fatal("Failed to create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ferrow::test
