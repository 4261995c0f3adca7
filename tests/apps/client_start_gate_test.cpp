// The client program's start-up passes the update gate before its first
// screen: skipped on request, or after the channel says it is up to date.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ferrow/self_update/build_info.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/signing.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/test_support/update_peer.hpp"

namespace ferrow::app::client_start_gate_test {
namespace {

namespace fs = std::filesystem;
namespace signing = update::testing;

constexpr auto kLineWait = std::chrono::seconds(30);
constexpr int kMostLines = 200;
constexpr const char* kFirstScreen = "first screen entered";

fs::path client_program() {
  return ferrow::test::build_dir() / "apps" / "client" / "ferrow-client";
}

// Which of `wanted` the client's output shows, in the order of their first
// appearance, read until the first screen is entered.
std::vector<std::string> start_up_lines(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& wanted) {
  // The gate's events are informational: shown only when the filter asks.
  ::setenv("SPDLOG_LEVEL", "info", 1);
  auto child = ferrow::test::ChildProcess::start(argv);
  EXPECT_TRUE(child.ok()) << child.error().message();
  if (!child.ok()) return {};
  std::vector<std::string> seen;
  for (int i = 0; i < kMostLines; ++i) {
    auto line = child.value().read_line(kLineWait);
    if (!line.ok()) {
      ADD_FAILURE() << "the output ended before the first screen: " << line.error().message();
      break;
    }
    for (const std::string& text : wanted)
      if (line.value().find(text) != std::string::npos) seen.push_back(text);
    if (line.value().find(kFirstScreen) != std::string::npos) break;
  }
  return seen;  // the child is stopped here
}

TEST(ClientStartGate, SkipFlagGoesStraightToTheFirstScreen) {
  const std::vector<std::string> seen =
      start_up_lines({client_program().string(), "--skip-update-check"},
                     {"update check skipped (--skip-update-check)", "checking for updates", kFirstScreen});
  EXPECT_EQ(seen, (std::vector<std::string>{"update check skipped (--skip-update-check)", kFirstScreen}));
}

TEST(ClientStartGate, UpToDateChannelIsCheckedBeforeTheFirstScreen) {
  ferrow::test::update::ScratchDir scratch;
  const fs::path key = scratch.write("key.txt", std::string(signing::kPublic1Base64) + "\n");
  const nlohmann::json manifest = signing::linux_manifest(std::string(update::kCurrentVersion));
  const std::string signature = signing::sign_manifest(signing::kSeed1, manifest).signature;
  const fs::path routes = scratch.write(
      "routes.json",
      nlohmann::json{{"/latest.json", {{"body", signing::document_text(manifest, signature)}}}}.dump());
  const ferrow::test::update::UpdatePeer peer(routes);

  const std::vector<std::string> seen =
      start_up_lines({client_program().string(), "--update-channel-url", peer.url("/latest.json"),
                      "--dev-public-key", key.string()},
                     {"checking for updates", "client is up to date", kFirstScreen});
  EXPECT_EQ(seen, (std::vector<std::string>{"checking for updates", "client is up to date", kFirstScreen}));
}

}  // namespace
}  // namespace ferrow::app::client_start_gate_test
