/*
 * Drives the update installer against a local peer and real files in a scratch directory, then
 * reads the results back from disk. ApplyUpdate covers the whole path: serve() publishes a body
 * and returns its digest, then apply_update downloads it, compares the digest and replaces the
 * executable. InstallVerifiedCopy starts later, from a descriptor that is already open, to reach
 * failures that come after the download. The other tests call the helpers directly: size cap,
 * clean-up, temporary names, permission bits and progress. The failure cases check that the old
 * executable survives and that no half-finished files stay behind.
 */
#include "ferrow/self_update/install.hpp"

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "peer_fixture.hpp"
#include "ferrow/test_support/signing.hpp"

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::update::read_file;
using namespace std::chrono_literals;

// The set-user and set-group bits are part of the result, so MakeExecutable can see whether
// set_gid survived.
fs::perms mode_of(const fs::path& path) {
  return fs::status(path).permissions();
}

// Bare names, one level deep. Directory iteration has no defined order, so the sort is what lets a
// caller compare with a fixed list. Subdirectories are listed too.
std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Keeps bin and downloads apart, so a copy left beside the executable and a download left behind
// can be told from each other.
class ApplyUpdate : public testing::PeerTest {
 protected:
  ApplyUpdate() {
    fs::create_directories(dir() / "bin");
    fs::create_directories(downloads());
    std::ofstream(exe()) << kOldExecutable;
    // The old mode is 0700. The install test expects 0711 afterwards, so it can see that execute
    // bits were added.
    fs::permissions(exe(), fs::perms::owner_all);
    settings_.directory = downloads();
    // Generous for a loaded machine; the stall cases shorten them.
    settings_.head_timeout = 10s;
    settings_.read_timeout = 10s;
  }

  [[nodiscard]] fs::path exe() const { return dir() / "bin" / "game"; }
  [[nodiscard]] fs::path downloads() const { return dir() / "downloads"; }

  // Serves `body` at /game.bin (with `route` settings) and gives its digest.
  std::string serve(const std::string& body, json route = json::object()) {
    // Each call overwrites the same file, and set_routes replaces the whole table, so just the
    // latest body can be fetched.
    const fs::path file = dir() / "artifact";
    // The temporary stream closes at the end of this statement, so the hash below and the peer
    // both see the full body.
    std::ofstream(file, std::ios::binary) << body;
    route["body_file"] = file.string();
    set_routes({{"/game.bin", route}});
    // try_emplace leaves a digest that is already known alone, so the failure loop, which serves
    // one body many times, hashes it once.
    auto [known, added] = digests_.try_emplace(body);
    if (added) known->second = testing::file_sha256(file);
    return known->second;
  }

  // The size is the declared one and need not match the body; several tests pass a different
  // number.
  Result<void, UpdateError> apply(const std::string& sha256, std::uint64_t size) {
    const ArtifactInfo artifact{url("/game.bin"), sha256, size};
    return apply_update(artifact, request_, progress_, exe(), settings_);
  }

  // Contents alone would not be enough: a failed install could leave the old text in place and
  // still drop a stray copy next to it.
  void expect_untouched() const {
    EXPECT_EQ(read_file(exe()), kOldExecutable);
    EXPECT_EQ(entries(dir() / "bin"), std::vector<fs::path>{"game"})
        << "no copy is left beside the executable";
  }

  static constexpr const char* kOldExecutable = "old executable";
  UpdateCheckRequest request_{"", {}, "vexholm-client/0.3.2 (linux+b57986a)", {0, 3, 2}, Platform::LinuxX64};
  SharedProgress progress_{0};
  DownloadSettings settings_;
  std::map<std::string, std::string> digests_;  // of the bodies served so far
};

TEST_F(ApplyUpdate, InstallsTheVerifiedDownloadOverTheExecutable) {
  std::string body;
  // Numbered lines make the text differ from place to place, so a lost or swapped chunk shows. The
  // loop ends once the body has 300000 bytes, far above the 1000 declared below.
  for (int i = 0; body.size() < 300000; ++i) body += "chunk " + std::to_string(i) + "\n";
  const std::string digest = serve(body);
  std::string upper = digest;
  // An upper-case digest must be accepted as equal. The cast to unsigned char is needed because
  // toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const Result<void, UpdateError> applied = apply(upper, 1000);
  ASSERT_TRUE(applied.ok()) << debug_string(applied.error());

  EXPECT_EQ(read_file(exe()), body);
  // 0711 is the old 0700 plus execute for group and others.
  EXPECT_EQ(mode_of(exe()), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  EXPECT_EQ(entries(dir() / "bin"), std::vector<fs::path>{"game"});
  // The download stays, private and executable, until the next start clears it.
  const std::vector<fs::path> left = entries(downloads());
  ASSERT_EQ(left.size(), 1U);
  // The digits come from the clock, so the name is matched by pattern.
  EXPECT_THAT(left[0].string(), ::testing::MatchesRegex("vexholm-update-[0-9]+\\.bin"));
  EXPECT_EQ(read_file(downloads() / left[0]), body);
  EXPECT_EQ(mode_of(downloads() / left[0]), fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::owner_exec | fs::perms::group_exec |
                                                fs::perms::others_exec);
  // A body longer than the declared size is no failure; the progress shows it.
  EXPECT_EQ(progress_.snapshot(), (DownloadProgress{body.size(), 1000}));
  // The last logged request is the download itself, which has to carry the caller's user agent.
  EXPECT_EQ(requests().back()["user_agent"], request_.user_agent);
}

TEST_F(ApplyUpdate, EmptyBodyIsACompleteDownload) {
  const std::string digest = serve("");
  ASSERT_EQ(digest, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const Result<void, UpdateError> applied = apply(digest, 5000);
  ASSERT_TRUE(applied.ok()) << debug_string(applied.error());
  EXPECT_EQ(read_file(exe()), "");
  // The total stays at its initial 0 instead of the declared 5000, because it is stored along with
  // a chunk. The extra parentheses stop the macro from splitting the braces at the comma.
  EXPECT_EQ(progress_.snapshot(), (DownloadProgress{0, 0})) << "no chunk, no progress stored";
}

TEST_F(ApplyUpdate, FailuresLeaveNoDownloadAndTheOldExecutable) {
  const std::string body(200000, 'n');
  enum class Kind { Mismatch, Status, Network };
  // Padded is the right digest with a blank on each side. It must fail as a mismatch, so digests
  // are not trimmed before they are compared.
  enum class Digest { OfBody, Wrong, Padded };
  struct Case {
    const char* name;
    json route;
    Digest digest;
    Kind kind;
    std::string artifact_url;  // "" : the peer's /game.bin
    // The defaults let a case shorten just the wait it is about. The stalled head sets this one to
    // 300ms; the stalled body must repeat 10s here to reach read_timeout.
    std::chrono::milliseconds head_timeout = 10s;
    std::chrono::milliseconds read_timeout = 10s;
  };
  const Case cases[] = {
      {"digest differs", json::object(), Digest::Wrong, Kind::Mismatch, ""},
      {"digest with blanks around", json::object(), Digest::Padded, Kind::Mismatch, ""},
      {"404", {{"status", 404}}, Digest::OfBody, Kind::Status, ""},
      {"connection cut mid-body", {{"mode", "cut"}, {"after", 70000}}, Digest::OfBody, Kind::Network, ""},
      {"body stalls",
       {{"mode", "stall_body"}, {"after", 70000}},
       Digest::OfBody,
       Kind::Network,
       "",
       10s,
       300ms},
      {"head never comes", {{"mode", "stall_head"}}, Digest::OfBody, Kind::Network, "", 300ms},
      {"not https", json::object(), Digest::OfBody, Kind::Network, "ftp://127.0.0.1/game.bin"},
      {"no host", json::object(), Digest::OfBody, Kind::Network, "https:///"},
  };
  // The cases share one fixture. That works because a failed update leaves the executable and the
  // download directory as they were for the next case.
  for (const Case& c : cases) {
    const std::string digest = serve(body, c.route);
    const std::string sha = c.digest == Digest::OfBody   ? digest
                            : c.digest == Digest::Padded ? " " + digest + " "
                                                         : std::string(64, 'a');
    const ArtifactInfo artifact{c.artifact_url.empty() ? url("/game.bin") : c.artifact_url, sha, body.size()};
    // Set again for each case, or the 300ms of a stall case would carry over to the next one.
    settings_.head_timeout = c.head_timeout;
    settings_.read_timeout = c.read_timeout;
    const Result<void, UpdateError> applied = apply_update(artifact, request_, progress_, exe(), settings_);
    ASSERT_FALSE(applied.ok()) << c.name;
    const UpdateError& error = applied.error();
    switch (c.kind) {
      case Kind::Mismatch: {
        const auto* mismatch = error.get<UpdateError::ChecksumMismatch>();
        ASSERT_NE(mismatch, nullptr) << c.name << ": " << debug_string(error);
        // The error reports the expected digest in lower case but otherwise as given, so the
        // padded one keeps its blanks.
        EXPECT_EQ(mismatch->expected, ascii_lower(sha)) << c.name;
        EXPECT_EQ(mismatch->actual, digest) << c.name;
        break;
      }
      case Kind::Status: EXPECT_EQ(error, UpdateError(UpdateError::HttpStatus{404})) << c.name; break;
      case Kind::Network:
        EXPECT_TRUE(error.is<UpdateError::Network>()) << c.name << ": " << debug_string(error);
        break;
    }
    EXPECT_TRUE(entries(downloads()).empty()) << c.name;
    expect_untouched();
  }
}

TEST_F(ApplyUpdate, EndlessBodyStopsAtTheCap) {
  // The peer keeps sending, so the end has to come from the client. With a declared size of 1 the
  // limit is download_size_cap(1), not one byte.
  serve("", {{"mode", "endless"}});
  const Result<void, UpdateError> applied = apply(std::string(64, '0'), 1);
  ASSERT_FALSE(applied.ok());
  EXPECT_TRUE(applied.error().is<UpdateError::Network>()) << debug_string(applied.error());
  // Nothing past the cap reached the disk.
  EXPECT_LE(progress_.snapshot().downloaded, download_size_cap(1));
  // The error kind alone could also mean an early connection failure. Getting within 64 KiB of the
  // cap shows that the cap is what ended the transfer.
  EXPECT_GT(progress_.snapshot().downloaded, download_size_cap(1) - 65536);
  EXPECT_TRUE(entries(downloads()).empty());
  expect_untouched();
}

TEST_F(ApplyUpdate, UnwritableDownloadDirectoryIsAnIoError) {
  const std::string digest = serve("new");
  // This directory is never created, and the updater must not create it either: ENOENT has to come
  // back to the caller.
  settings_.directory = dir() / "missing";
  const Result<void, UpdateError> applied = apply(digest, 3);
  ASSERT_FALSE(applied.ok());
  const auto* io = applied.error().get<UpdateError::Io>();
  ASSERT_NE(io, nullptr) << debug_string(applied.error());
  EXPECT_EQ(io->error.code, ENOENT);
  expect_untouched();
}

TEST(DownloadSizeCap, WellAboveTheDeclaredSizeAndSaturating) {
  EXPECT_GE(download_size_cap(0), 64ULL << 20);
  EXPECT_GE(download_size_cap(100ULL << 20), 200ULL << 20);
  // Any margin added to the largest 64-bit size would wrap round to a small cap, so the result
  // must stay at the maximum.
  EXPECT_EQ(download_size_cap(~0ULL), ~0ULL);
}

class InstallVerifiedCopy : public ::testing::Test {
 protected:
  InstallVerifiedCopy() {
    fs::create_directories(scratch_.path() / "bin");
    std::ofstream(exe()) << "old";
    // Mode 0540 has no write bit for the owner. The install must still succeed and give the new
    // file the same mode.
    fs::permissions(exe(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);
    std::ofstream(source_path()) << "new contents";
    // The fixture owns this descriptor and closes it in the destructor, so install_verified_copy
    // must leave it open.
    source_ = ::open(source_path().c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~InstallVerifiedCopy() override { ::close(source_); }

  [[nodiscard]] fs::path exe() const { return scratch_.path() / "bin" / "game"; }
  [[nodiscard]] fs::path source_path() const { return scratch_.path() / "download"; }

  // Belongs to the text "new contents" written in the constructor; change one and the other has to
  // follow.
  static constexpr const char* kNewDigest =
      "6a5f63424a0c878f3b23b7a85dd453523605762e73f536f968f874e57f565d7e";
  test::update::ScratchDir scratch_;
  int source_ = -1;
};

TEST_F(InstallVerifiedCopy, CopiesWithTheExecutablesPermissions) {
  const Result<void, UpdateError> installed = install_verified_copy(source_, kNewDigest, exe());
  ASSERT_TRUE(installed.ok()) << debug_string(installed.error());
  EXPECT_EQ(read_file(exe()), "new contents");
  EXPECT_EQ(mode_of(exe()), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);
  EXPECT_EQ(entries(scratch_.path() / "bin"), std::vector<fs::path>{"game"});
}

// One descriptor serves all three calls. The second call gets past the digest check only if
// copying starts at the beginning of the file again, not at the offset where the first call
// stopped.
TEST_F(InstallVerifiedCopy, NothingChangesWhenTheCopyCannotBeTrustedOrPlaced) {
  // The download changed after its digest was checked.
  const Result<void, UpdateError> changed = install_verified_copy(source_, std::string(64, 'f'), exe());
  ASSERT_FALSE(changed.ok());
  EXPECT_TRUE(changed.error().is<UpdateError::ChecksumMismatch>());
  EXPECT_EQ(read_file(exe()), "old");
  EXPECT_EQ(entries(scratch_.path() / "bin"), std::vector<fs::path>{"game"});

  // The rename cannot replace a directory: the copy is removed again.
  fs::create_directories(scratch_.path() / "bin" / "dir-exe" / "inside");
  const Result<void, UpdateError> renamed =
      install_verified_copy(source_, kNewDigest, scratch_.path() / "bin" / "dir-exe");
  ASSERT_FALSE(renamed.ok());
  EXPECT_TRUE(renamed.error().is<UpdateError::Io>()) << debug_string(renamed.error());
  EXPECT_TRUE(fs::is_directory(scratch_.path() / "bin" / "dir-exe" / "inside"));
  EXPECT_EQ(entries(scratch_.path() / "bin"), (std::vector<fs::path>{"dir-exe", "game"}));

  // The parent directory does not exist, so there is no place to put the copy.
  const Result<void, UpdateError> missing =
      install_verified_copy(source_, kNewDigest, scratch_.path() / "no" / "game");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().is<UpdateError::Io>());
}

TEST(StaleUpdateFiles, RemovesOnlyPrefixSuffixFiles) {
  const test::update::ScratchDir dir;
  // The middle part may be empty or hold any text; digits are not required.
  const char* removed[] = {"vexholm-update-123.bin", "vexholm-update-.bin", "vexholm-update-any text.bin"};
  // Near misses: no suffix, something after the suffix, another prefix, something before the
  // prefix, and a byte that is not valid UTF-8.
  const char* kept[] = {"vexholm-update-123", "vexholm-update-123.bin.part", "other-update-1.bin",
                        "xvexholm-update-1.bin", "vexholm-update-\xff.bin"};
  for (const char* name : removed) dir.write(name, "x");
  for (const char* name : kept) dir.write(name, "x");
  // The name matches, but a directory must be left alone.
  fs::create_directories(dir.path() / "vexholm-update-dir.bin");

  remove_stale_update_files(dir.path());

  std::vector<fs::path> expected = {"vexholm-update-dir.bin"};
  for (const char* name : kept) expected.emplace_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(dir.path()), expected);
  remove_stale_update_files(dir.path() / "missing");  // does nothing, reports nothing
}

TEST(UpdateTempPath, NanosecondNamesJoinedWithOneSlash) {
  using std::chrono::system_clock;
  // This compiles only where system_clock counts in nanoseconds, since a finer duration does not
  // convert implicitly to a coarser one.
  const system_clock::time_point at{std::chrono::nanoseconds(1700000000123456789LL)};
  EXPECT_EQ(update_file_name(at), "vexholm-update-1700000000123456789.bin");
  // One day before the epoch would give a negative count, so it is clamped to 0.
  EXPECT_EQ(update_file_name(system_clock::time_point{} - std::chrono::hours(24)), "vexholm-update-0.bin");
  EXPECT_EQ(update_temp_path("/var/tmp", at).string(), "/var/tmp/vexholm-update-1700000000123456789.bin");
  EXPECT_EQ(update_temp_path("/var/tmp/", at).string(), "/var/tmp/vexholm-update-1700000000123456789.bin");
}

TEST(UpdateTempPath, TemporaryDirectoryFromTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer from
  // getenv.
  const std::string restore = saved != nullptr ? saved : "";
  struct Case {
    const char* value;  // nullptr: unset
    const char* dir;
  };
  const Case cases[] = {{"/some/where", "/some/where"}, {nullptr, "/tmp"}, {"", "/tmp"}};
  for (const Case& c : cases) {
    if (c.value != nullptr) {
      ::setenv("TMPDIR", c.value, 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    // EXPECT rather than ASSERT: a failure must not return before TMPDIR is restored below.
    EXPECT_EQ(temp_dir().string(), c.dir);
  }
  if (saved != nullptr) {
    ::setenv("TMPDIR", restore.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

TEST(MakeExecutable, AddsExecuteForEveryoneAndKeepsTheRest) {
  const test::update::ScratchDir dir;
  const fs::path file = dir.write("f", "x");
  // Mode 02600 has to become 02711; a plain overwrite with 0711 would lose set_gid.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_gid,
                  fs::perm_options::replace);
  ASSERT_TRUE(make_executable(file).ok());
  EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_gid |
                               fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  const Result<void, IoError> missing = make_executable(dir.path() / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(SharedProgress, SumsChunksSaturating) {
  SharedProgress progress(10);
  progress.add_chunk(4, 10);
  // 4 plus the largest 64-bit value would wrap to 3; the sum must stop at the maximum. The total
  // is replaced, not added: 10 becomes 12.
  progress.add_chunk(~0ULL, 12);
  EXPECT_EQ(progress.snapshot(), (DownloadProgress{~0ULL, 12}));
}

}  // namespace
}  // namespace ferrow::update
