/*
 * Runs a test peer that takes its routes from a JSON file and logs requests to another, both in
 * the scratch directory, so tests steer and observe it through files alone.
 */
#include "peer_fixture.hpp"

#include <fstream>
#include <sstream>

namespace ferrow::update::testing {

PeerTest::PeerTest(bool tls) {
  // Gives the peer a valid, empty route file before it starts.
  set_routes(nlohmann::json::object());
  std::optional<std::filesystem::path> tls_dir;
  if (tls) {
    tls_dir = scratch_.path() / "tls";
    std::filesystem::create_directory(*tls_dir);
  }
  peer_ = std::make_unique<test::update::UpdatePeer>(scratch_.path() / "routes.json", tls_dir,
                                                     scratch_.path() / "requests.log");
}

void PeerTest::set_routes(const nlohmann::json& routes) const {
  // Written beside and renamed: the peer never reads half a file.
  const std::filesystem::path next = scratch_.path() / "routes.json.next";
  std::ofstream(next) << routes.dump();
  std::filesystem::rename(next, scratch_.path() / "routes.json");
}

std::vector<nlohmann::json> PeerTest::requests() const {
  std::vector<nlohmann::json> out;
  std::istringstream lines(test::update::read_file(scratch_.path() / "requests.log"));
  // The log holds one JSON value per line; parse throws on a malformed one.
  for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace ferrow::update::testing
