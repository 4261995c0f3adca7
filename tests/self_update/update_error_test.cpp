/*
 * Fixes the exact text of update errors, in the debug form that goes through debug_string() and
 * fmt, and in the display form of I/O errors. Other tests and logs match on parts of this text, so
 * a changed rendering shows up here first.
 */
#include "ferrow/self_update/update_error.hpp"

#include <cerrno>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ferrow::update {
namespace {

TEST(UpdateError, DebugRenderings) {
  // A manifest's text the update server chose: escaped and cut.
  const std::string long_parse_error = "bad \xc2\x9b\xe2\x80\xae" + std::string(100'000, 'm');
  // The cut counts characters before escaping: "bad " and the two escaped characters make 6, which
  // leaves 250 of the 256 for the m's. The ellipsis stands after the closing quote, so cut text
  // can be told from text that ends in one.
  const std::string long_rendering =
      R"(ManifestParse("bad \u{9b}\u{202e})" + std::string(256 - 6, 'm') + "\"…)";
  const struct {
    UpdateError error;
    std::string rendering;
  } cases[] = {
      {UpdateError::SignatureInvalid{}, "SignatureInvalid"},
      {UpdateError::HttpStatus{404}, "HttpStatus(404)"},
      {UpdateError::ManifestTooNew{2, 1}, "ManifestTooNew { found: 2, max: 1 }"},
      {UpdateError::Network{"connect \"x\"\\ failed\n"}, R"(Network("connect \"x\"\\ failed\n"))"},
      {UpdateError::ManifestParse{"tab\there\x01\x7f"}, R"(ManifestParse("tab\there\u{1}\u{7f}"))"},
      {UpdateError::CurrentVersionInvalid{"0.4.0-beta"}, R"(CurrentVersionInvalid("0.4.0-beta"))"},
      {UpdateError::ChecksumMismatch{"ab", "cd"}, R"(ChecksumMismatch { expected: "ab", actual: "cd" })"},
      {UpdateError::Io{IoError::from_errno("rename", ENOENT)},
       R"(Io(Os { op: "rename", code: 2, message: "No such file or directory" }))"},
      {UpdateError::Io{IoError::custom("write download file", "failed to write whole buffer")},
       R"(Io(Custom { op: "write download file", error: "failed to write whole buffer" }))"},
      {UpdateError::ManifestParse{long_parse_error}, long_rendering},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(debug_string(c.error), c.rendering);
    EXPECT_EQ(fmt::format("{}", c.error), c.rendering);
  }
}

TEST(IoError, DisplayText) {
  // An error from errno ends with its number; a custom one has none to show.
  EXPECT_EQ(IoError::from_errno("open", EACCES).display(), "open: Permission denied (os error 13)");
  EXPECT_EQ(IoError::custom("write", "failed to write whole buffer").display(),
            "write: failed to write whole buffer");
}

}  // namespace
}  // namespace ferrow::update
