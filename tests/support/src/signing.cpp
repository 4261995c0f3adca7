/*
 * Produces signed update manifests for tests by handing the signing work to a Python script.
 * Callers build a manifest, have it signed, then wrap manifest and signature into one document.
 * Failures to run the script or parse a key become exceptions, so a test stops there.
 */
#include "ferrow/test_support/signing.hpp"

#include <stdexcept>

#include "ferrow/test_support/paths.hpp"
#include "ferrow/test_support/update_peer.hpp"

namespace ferrow::update::testing {

// Reads two digits per byte: "0aff" gives 10 and 255. A last unpaired digit is not read, and a
// pair that does not start as hex makes std::stoi throw.
std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

Ed25519PublicKey key_from_hex(std::string_view hex) {
  Result<Ed25519PublicKey, std::string> key = Ed25519PublicKey::parse(from_hex(hex));
  if (!key.ok()) throw std::runtime_error("test key does not parse: " + key.error());
  return std::move(key).value();
}

nlohmann::json run_signer(std::string_view seed, const nlohmann::json& jobs) {
  const nlohmann::json request = {{"seed", std::string(seed)}, {"jobs", jobs}};
  const test::update::ProgramRun run = test::update::run_program(
      {test::python(), (test::support_dir() / "update" / "update_sign.py").string()}, {}, request.dump());
  // The status is looked at once the program is known to have exited.
  if (!run.exited || run.status != 0) throw std::runtime_error("the signer failed: " + run.err);
  return nlohmann::json::parse(run.out);
}

// Signs the whole batch in one program run. Results follow the order of the answers, so callers
// match them to manifests by position.
std::vector<SignedText> sign_manifests(std::string_view seed, const std::vector<nlohmann::json>& manifests) {
  nlohmann::json jobs = nlohmann::json::array();
  for (const nlohmann::json& manifest : manifests) jobs.push_back({{"manifest", manifest}});
  const nlohmann::json answers = run_signer(seed, jobs);
  std::vector<SignedText> out;
  for (const nlohmann::json& answer : answers) out.push_back({answer["canonical"], answer["signature"]});
  return out;
}

SignedText sign_manifest(std::string_view seed, const nlohmann::json& manifest) {
  return sign_manifests(seed, {manifest}).front();
}

std::string file_sha256(const std::filesystem::path& path) {
  // The request form needs a seed, though a SHA-256 digest does not depend on it.
  return run_signer(kSeed1, nlohmann::json::array({{{"file_digest", path.string()}}}))[0]["sha256"];
}

nlohmann::json linux_manifest(const std::string& version, const std::string& url, const std::string& sha256,
                              std::uint64_t size) {
  return {{"manifest_version", 1},
          {"version", version},
          {"git_sha", "abc1234"},
          {"released_at", "2025-06-01"},
          {"platforms", {{"LinuxX64", {{"url", url}, {"sha256", sha256}, {"size", size}}}}}};
}

// Nests the manifest as a JSON object, not as quoted text.
std::string document_text(const nlohmann::json& manifest, const std::string& signature) {
  return nlohmann::json{{"manifest", manifest}, {"signature", signature}}.dump();
}

}  // namespace ferrow::update::testing
