/*
 * Covers the pieces a restart is built from: the command assembled from the current arguments, the
 * lossy UTF-8 conversion, the lookup of the running executable with its arguments, and the exec
 * itself. The exec cases use gtest death tests, because a relaunch that fails ends the process it
 * runs in.
 */
#include "ferrow/self_update/relaunch.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ferrow/test_support/update_peer.hpp"

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;

TEST(RelaunchCommand, SameArgumentsUnderTheNewProgramName) {
  struct Case {
    std::vector<std::string> current;
    std::vector<std::string> argv;
  };
  // Only the first argument is replaced; the rest pass through untouched, including one with a
  // space and an empty one. An empty list still gains an argv[0], so {} becomes {"/opt/game"}.
  const Case cases[] = {
      {{"./old-name"}, {"/opt/game"}},
      {{}, {"/opt/game"}},
      {{"./old-name", "--direct", "two words", ""}, {"/opt/game", "--direct", "two words", ""}},
  };
  for (const Case& c : cases) {
    const LaunchCommand command = relaunch_command("/opt/game", c.current);
    EXPECT_EQ(command.program, fs::path("/opt/game"));
    EXPECT_EQ(command.argv, c.argv);
  }
}

TEST(Utf8Lossy, EachInvalidSequenceBecomesOneReplacement) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string r = "\xEF\xBF\xBD";
  // One replacement covers a maximal valid prefix: F0 9F 98 lacks just its last byte and gives
  // one, while E0 80 80 already fails at its second byte and gives three. The "a\xFF" literal is
  // split because the hex escape would otherwise take the b as another digit.
  const Case cases[] = {
      {"/opt/game", "/opt/game"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xE2\x86", r},              // cut sequence
      {"\xE0\x80\x80", r + r + r},  // overlong: no valid prefix
      {"\xED\xA0\x80", r + r + r},  // surrogate
      {"\xF0\x9F\x98", r},          // one maximal prefix
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text);
}

TEST(CurrentProcess, ExecutableAndArguments) {
  const Result<fs::path, IoError> exe = current_exe();
  ASSERT_TRUE(exe.ok()) << exe.error().display();
  // This is the file name of the test binary itself, so renaming the build target breaks the test.
  EXPECT_EQ(exe->filename(), "ferrow_self_update_tests");
  EXPECT_TRUE(exe->is_absolute());

  const Result<std::vector<std::string>, IoError> args = current_process_args();
  ASSERT_TRUE(args.ok());
  ASSERT_FALSE(args->empty());
  EXPECT_THAT((*args)[0], ::testing::EndsWith("ferrow_self_update_tests"));
}

TEST(RelaunchDeathTest, ExecFailureIsReportedAndEndsWithStatusOne) {
  const test::update::ScratchDir dir;
  // The mode set below is 0600: the file exists but has no execute bit, so exec reports a
  // permission error instead of a missing file.
  const fs::path not_executable = dir.write("game", "#!/bin/sh\n");
  fs::permissions(not_executable, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  // The pattern is a regular expression matched against the child's stderr. Anchors at both ends
  // make this message the whole output.
  EXPECT_EXIT(relaunch(dir.path() / "removed"), ::testing::ExitedWithCode(1),
              "^self-update restart exec failed for " + (dir.path() / "removed").string() +
                  ": No such file or directory \\(os error 2\\)\n$");
  EXPECT_EXIT(relaunch(not_executable), ::testing::ExitedWithCode(1),
              "^self-update restart exec failed for " + not_executable.string() + ": Permission denied");
}

}  // namespace
}  // namespace ferrow::update
