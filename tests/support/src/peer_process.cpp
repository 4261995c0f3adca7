/*
 * Starts a helper process for a test and learns its port from the first line it prints. The script
 * is written before the process starts, so that the process can read it.
 */
#include "ferrow/test_support/peer_process.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

namespace ferrow::test {
namespace {

constexpr std::chrono::seconds kStartTimeout{20};

// Changes only A to Z, whatever the locale.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace

// Header names match regardless of case, and repeated headers keep their order.
std::vector<std::string> header_values(const HeaderList& headers, std::string_view name) {
  std::vector<std::string> values;
  const std::string wanted = ascii_lower(name);
  for (const auto& [key, value] : headers) {
    if (ascii_lower(key) == wanted) values.push_back(value);
  }
  return values;
}

Result<StartedPeer> start_peer_process(const std::filesystem::path& script_path, const nlohmann::json& script,
                                       const std::vector<std::string>& argv) {
  {
    std::ofstream out(script_path);
    out << script.dump();
    // Checks the stream after writing, so a failed open is caught too.
    if (!out) return fail("could not write the peer's script");
  }
  FERROW_TRY_ASSIGN(ChildProcess process, ChildProcess::start(argv));
  FERROW_TRY_ASSIGN(const std::string line, process.read_line(kStartTimeout));
  unsigned port = 0;
  // Zero and values above 65535 are refused, so the cast to 16 bits below loses nothing.
  if (std::sscanf(line.c_str(), "PORT %u", &port) != 1 || port == 0 || port > 65535) {
    return fail(fmt::format("unexpected first line from the peer: {}", line));
  }
  return StartedPeer{std::move(process), static_cast<std::uint16_t>(port)};
}

}  // namespace ferrow::test
