// End to end: a copy of the probe program updates itself from the loopback
// channel, relaunches with the same arguments and then runs as the new version.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/self_update/install.hpp"
#include "ferrow/test_support/signing.hpp"

#include "peer_fixture.hpp"

#ifndef FERROW_UPDATE_PROBE
#error "FERROW_UPDATE_PROBE must be defined by the build"
#endif

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::update::read_file;
using ::testing::HasSubstr;

// Each test gets its own copy of the probe program, a key file and a temporary directory inside
// the fixture's private directory. A test calls publish() first, because the peer has no update
// routes before that, then run(), and finally compares the output, the report, the executable and
// the requests the peer saw.
class SelfUpdateProbe : public testing::PeerTest {
 protected:
  SelfUpdateProbe() {
    fs::create_directories(dir() / "bin");
    fs::create_directories(tmp());
    // The update overwrites the program it runs from, so a copy is used. The built probe stays as
    // it was and serves as the reference for an unchanged executable.
    fs::copy_file(FERROW_UPDATE_PROBE, game());
    // Mode 0750 leaves out execute for others on purpose: the successful update is expected to end
    // at 0751, which shows that the old mode is kept and execute is added.
    fs::permissions(game(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    key_file_ =
        test::update::ScratchDir::write_into(dir(), "dev.key", std::string(testing::kPublic1Base64) + "\n");
    // The signer measures the next build, so the hash and size in the manifest follow whatever the
    // build produced.
    const json digest =
        testing::run_signer(testing::kSeed1, json::array({{{"file_digest", FERROW_UPDATE_PROBE_NEXT}}}));
    next_sha256_ = digest[0]["sha256"];
    next_size_ = digest[0]["size"];
  }

  [[nodiscard]] fs::path game() const { return dir() / "bin" / "game"; }
  [[nodiscard]] fs::path tmp() const { return dir() / "tmp"; }
  [[nodiscard]] fs::path report() const { return dir() / "report.json"; }

  // Publishes a manifest offering the next version; `edit` changes it after signing.
  void publish(const std::string& sha256, const std::function<void(json&)>& edit = nullptr) {
    // The size is the real one in every manifest, so a test that passes a wrong hash fails on the
    // hash alone.
    json manifest = testing::linux_manifest("1.0.0", url("/game-next"), sha256, next_size_);
    // The signature is taken before the edit runs. With the order swapped, the edited manifest
    // would carry a matching signature and the tampering test would test nothing.
    const std::string signature = testing::sign_manifest(testing::kSeed1, manifest).signature;
    if (edit) edit(manifest);
    set_routes({{"/latest.json", {{"body", testing::document_text(manifest, signature)}}},
                {"/game-next", {{"body_file", FERROW_UPDATE_PROBE_NEXT}}}});
  }

  // This list is both what the probe is started with and what the relaunched version must report.
  // The argument with a space would show up any splitting or joining on the way.
  [[nodiscard]] std::vector<std::string> argv() const {
    return {game().string(),     "--update-channel-url",
            url("/latest.json"), "--dev-public-key",
            key_file_.string(),  "--report",
            report().string(),   "alpha",
            "two words"};
  }

  // TMPDIR points into the private directory, so a test can plant leftovers there and afterwards
  // require it to be empty.
  test::update::ProgramRun run() const {
    return test::update::run_program(argv(), {"TMPDIR=" + tmp().string()});
  }

  [[nodiscard]] std::vector<std::string> requested_paths() const {
    std::vector<std::string> out;
    for (const json& request : requests()) out.push_back(request["path"]);
    return out;
  }

  fs::path key_file_;
  std::string next_sha256_;
  std::uint64_t next_size_ = 0;
};

TEST_F(SelfUpdateProbe, UpdatesItselfAndRelaunchesWithTheSameArguments) {
  publish(next_sha256_);
  test::update::ScratchDir::write_into(tmp(), "vexholm-update-1.bin", "left over");

  const test::update::ProgramRun result = run();
  ASSERT_TRUE(result.exited) << result.out << result.err;
  ASSERT_EQ(result.status, 0) << result.out << result.err;

  // The relaunch is an exec, which keeps the standard output open, so one capture holds the text
  // of the old and of the new version.
  EXPECT_THAT(result.out, HasSubstr("update applied; restarting"));
  EXPECT_THAT(result.out, HasSubstr("client is up to date")) << "the relaunched version checks again";
  const json written = json::parse(read_file(report()));
  EXPECT_EQ(written["version"], "1.0.0");
  EXPECT_EQ(written["argv"].get<std::vector<std::string>>(), argv());
  // Comparing inside EXPECT_TRUE keeps gtest from printing two whole executables when they differ.
  EXPECT_TRUE(read_file(game()) == read_file(FERROW_UPDATE_PROBE_NEXT)) << "the executable is the new build";
  EXPECT_EQ(fs::status(game()).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_exec);
  // The relaunched gate cleared both the old leftover and the download that installed it.
  EXPECT_TRUE(fs::is_empty(tmp()));
  // The second manifest request comes from the relaunched version. No second download follows,
  // because 1.0.0 is not newer than itself.
  EXPECT_THAT(requested_paths(), ::testing::ElementsAre("/latest.json", "/game-next", "/latest.json"));
}

TEST_F(SelfUpdateProbe, TamperedManifestLeavesTheExecutableAndExitsOne) {
  // The signature still belongs to the manifest with the old address, so verification has to fail.
  publish(next_sha256_,
          [](json& manifest) { manifest["platforms"]["LinuxX64"]["url"] = "https://evil.example/g"; });

  const test::update::ProgramRun result = run();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out,
              HasSubstr("UPDATE MANIFEST SIGNATURE VERIFICATION FAILED. Refusing to launch to prevent "
                        "running a tampered binary."));
  EXPECT_EQ(
      result.err,
      "Update gate: refusing to launch: UPDATE MANIFEST SIGNATURE VERIFICATION FAILED. Refusing to launch "
      "to prevent running a tampered binary.\n");
  EXPECT_TRUE(read_file(game()) == read_file(FERROW_UPDATE_PROBE)) << "the executable is untouched";
  EXPECT_FALSE(fs::exists(report())) << "the program did not launch";
  // The download route is absent: the refusal comes before any request for the new build.
  EXPECT_THAT(requested_paths(), ::testing::ElementsAre("/latest.json"));
}

TEST_F(SelfUpdateProbe, FailedInstallationLaunchesTheOldBuild) {
  // Sixty-four f's have the shape of a SHA-256 but do not match the file. The manifest is signed
  // with this value, so it passes the signature check and the failure comes only after the
  // download.
  publish(std::string(64, 'f'));

  const test::update::ProgramRun result = run();
  ASSERT_TRUE(result.exited);
  // Unlike a bad signature, a failed installation is not fatal: the old build, 0.3.2, goes on to
  // launch, writes its report and exits with 0.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("apply_update failed; leaving old binary in place"));
  EXPECT_THAT(result.out, HasSubstr("ChecksumMismatch"));
  EXPECT_EQ(json::parse(read_file(report()))["version"], "0.3.2");
  EXPECT_TRUE(read_file(game()) == read_file(FERROW_UPDATE_PROBE));
  EXPECT_TRUE(fs::is_empty(tmp())) << "the failed download was removed";
}

}  // namespace
}  // namespace ferrow::update
