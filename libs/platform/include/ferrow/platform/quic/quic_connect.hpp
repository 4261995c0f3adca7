#pragma once

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/quic/connection.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/platform/quic/quic_transport.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

struct QuicConnectOptions {
  // Where the progress lines go ("QuicTransport: ..."); two handshake
  // failures go to `err`.
  std::ostream* out = nullptr;  // none: standard output
  std::ostream* err = nullptr;  // none: standard error
  // From the start of the attempt until the QUIC handshake completes.
  std::chrono::milliseconds handshake_limit = std::chrono::seconds(3);
  // How long the authentication reply may take once the handshake is done, so
  // a server that never answers cannot hold the attempt forever.
  std::chrono::milliseconds auth_reply_limit = std::chrono::seconds(10);
  quic::TransportSettings transport{};
  // How the link's socket hands datagrams to the system; Single forces the
  // one-call-per-datagram path the batched calls fall back to.
  quic::DatagramCalls datagram_calls = quic::DatagramCalls::Batched;
  // The runtime's stop flag: the link ends itself when it turns true.
  const std::atomic<bool>* stop_flag = nullptr;
};

// Opens the game link to `server_address` ("host:port", the host a name or
// an IP address; only the first address it resolves to is tried), completes
// the QUIC handshake (TLS 1.3, ALPN "ferrow", server name "localhost", the
// certificate not verified), authenticates with the client version and
// `token` (never logged), opens the control stream, sends Ping 0 and starts
// the link's four tasks. `executor` runs the connection (on a strand of it):
// the runtime's link_executor().
asio::awaitable<Result<std::shared_ptr<QuicTransport>>> quic_connect_task(
    std::string server_address, std::string token, asio::io_context::executor_type executor,
    QuicConnectOptions options = {});

// The game link's connect operation for DesktopPlatformOptions::connect_instance.
[[nodiscard]] InstanceConnector quic_instance_connector(QuicConnectOptions options = {});

}  // namespace ferrow::platform
