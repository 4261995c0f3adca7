/*
 * Encodes the server's login answers and pings, packs encoded messages into bodies and reads a
 * client's connect request. A body is one byte for the compression followed by the message, plain
 * or as an LZ4 frame.
 */
#include <stdexcept>

#include <lz4frame.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/test_server.hpp"

namespace ferrow::tools {
namespace {

constexpr std::uint8_t kCompressionNone = 0;
constexpr std::uint8_t kCompressionLz4 = 1;

}  // namespace

Bytes encode_authenticated(std::uint64_t player_id, std::string_view server_version) {
  return proto::encode_server_message(
      proto::server_msg::Authenticated{player_id, std::string(server_version)});
}

Bytes encode_connection_rejected(std::string_view reason) {
  return proto::encode_server_message(proto::server_msg::ConnectionRejected{std::string(reason)});
}

Bytes encode_update_required(std::string_view min_client_version, std::string_view server_version,
                             std::string_view download) {
  return proto::encode_server_message(proto::server_msg::UpdateRequired{
      std::string(min_client_version), std::string(server_version), std::string(download)});
}

Bytes encode_server_ping(std::uint64_t value) {
  return proto::encode_server_message(proto::server_msg::Ping{value});
}

void append_body(Bytes& out, std::span<const std::uint8_t> message, Compression compression) {
  if (compression == Compression::None) {
    out.push_back(kCompressionNone);
    out.insert(out.end(), message.begin(), message.end());
    return;
  }
  LZ4F_preferences_t prefs{};
  // The frame then ends with a checksum of the uncompressed content, by which a decoder can notice
  // damage.
  prefs.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
  const std::size_t start = out.size();
  // Makes room for the worst case, so the frame is written straight into `out`. The bound depends
  // on the preferences, so both calls need the same ones.
  out.resize(start + 1 + LZ4F_compressFrameBound(message.size(), &prefs));
  out[start] = kCompressionLz4;
  const std::size_t size = LZ4F_compressFrame(out.data() + start + 1, out.size() - start - 1, message.data(),
                                              message.size(), &prefs);
  if (LZ4F_isError(size)) {
    // Cuts `out` back to its length on entry, so the caller's earlier bytes stay as they were.
    out.resize(start);
    throw std::runtime_error(LZ4F_getErrorName(size));
  }
  out.resize(start + 1 + size);
}

Bytes make_body(std::span<const std::uint8_t> message, Compression compression) {
  Bytes body;
  append_body(body, message, compression);
  return body;
}

// Gives nothing both for bytes that do not decode and for a valid message of another kind.
std::optional<ConnectRequest> parse_connect(std::span<const std::uint8_t> bytes) {
  auto message = proto::decode_client_message(bytes);
  if (!message.ok()) return std::nullopt;
  const auto* connect = std::get_if<proto::client_msg::Connect>(&message.value());
  if (connect == nullptr) return std::nullopt;
  return ConnectRequest{connect->client_version, connect->token};
}

}  // namespace ferrow::tools
