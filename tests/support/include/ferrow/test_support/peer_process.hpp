#pragma once

#include <utility>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/shared/result.hpp"
#include "ferrow/test_support/child_process.hpp"

namespace ferrow::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The values of every header named `name` (case-insensitive), in order.
[[nodiscard]] std::vector<std::string> header_values(const HeaderList& headers, std::string_view name);

// A scripted test peer that has announced its port.
struct StartedPeer {
  ChildProcess process;
  std::uint16_t port = 0;
};

// Writes `script` as JSON to `script_path`, runs `argv` (which names that
// file) and reads the peer's first line, "PORT <n>".
[[nodiscard]] Result<StartedPeer> start_peer_process(const std::filesystem::path& script_path,
                                                     const nlohmann::json& script,
                                                     const std::vector<std::string>& argv);

}  // namespace ferrow::test
