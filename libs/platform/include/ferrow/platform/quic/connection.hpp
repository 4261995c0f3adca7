#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include "ferrow/platform/quic/async_signal.hpp"
#include "ferrow/platform/quic/datagram_io.hpp"
#include "ferrow/platform/quic/tls.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform::quic {

using StreamId = std::int64_t;
using Bytes = std::vector<std::uint8_t>;

// The QUIC transport parameters an endpoint announces.
struct TransportSettings {
  std::chrono::nanoseconds keep_alive = std::chrono::seconds(5);
  std::chrono::nanoseconds idle_timeout = std::chrono::seconds(30);
  std::uint64_t max_remote_bidi_streams = 1000;
  std::uint64_t max_remote_uni_streams = 1000;
  std::uint64_t stream_receive_window = 1'048'576;
  std::uint64_t connection_receive_window = 2'097'152;
};

// What happens to a stream the peer opens: queued until the application
// accepts it, or ignored (its data is dropped and its flow-control credit
// handed back at once, so ignored streams never stall the connection).
enum class RemoteStreams : std::uint8_t { Accept, Ignore };

struct ConnectionOptions {
  TransportSettings transport{};
  RemoteStreams remote_bidi = RemoteStreams::Accept;
  RemoteStreams remote_uni = RemoteStreams::Accept;
  // When set, the connection closes itself soon after the flag turns true
  // (the runtime is shutting down), so nothing of it outlives the runtime.
  const std::atomic<bool>* stop_flag = nullptr;
  // The datagram payload the path is known to carry (known_path_payload);
  // 0: it is discovered, starting from 1,200 bytes.
  std::size_t path_payload = 0;
  // The peer is on this host (is_same_host): no queue lies between the
  // endpoints for pacing to protect and acknowledgements cost nothing, so
  // packets go out as fast as the congestion window allows, without a timer
  // between bursts, and each one is acknowledged at once instead of after the
  // acknowledgement delay.
  bool same_host = false;
};

// One QUIC connection (ngtcp2 with GnuTLS) and its streams, driven on one
// strand. The network side feeds it datagrams and lets it send through a
// callback; the application side uses coroutines that suspend until the
// stream or the connection can go on. Every member must be called on the
// strand. Data given to `write` stays buffered until the peer acknowledges
// it; received data is buffered only up to the flow-control windows, whose
// credit returns when the application reads (or drops) it.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Sends datagrams to the peer, in order; never waits (a datagram that
  // cannot be sent now is lost, and QUIC sends its contents again).
  using DatagramSender = std::function<void(DatagramBatch)>;
  struct Path {
    Udp::endpoint local;
    Udp::endpoint remote;
  };

  [[nodiscard]] static Result<std::shared_ptr<Connection>> make_client(Strand strand, TlsSession tls,
                                                                       Path path,
                                                                       const ConnectionOptions& options,
                                                                       DatagramSender sender);
  // A server connection for the client whose first Initial packet `initial`
  // was accepted by ngtcp2_accept.
  [[nodiscard]] static Result<std::shared_ptr<Connection>> make_server(Strand strand, TlsSession tls,
                                                                       Path path,
                                                                       const ConnectionOptions& options,
                                                                       const ngtcp2_pkt_hd& initial,
                                                                       DatagramSender sender);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // --- network side ---
  // Starts the expiry timer; a client sends its first Initial packet.
  void start();
  // Feeds one received datagram. Call flush() after a batch of them.
  void receive(std::span<const std::uint8_t> datagram);
  // Writes whatever can be sent now and re-arms the expiry timer.
  void flush();
  // Called once, on the strand, when the connection has ended.
  void set_on_closed(std::function<void()> callback) { on_closed_ = std::move(callback); }

  // --- state ---
  [[nodiscard]] bool handshake_completed() const { return handshake_completed_; }
  [[nodiscard]] bool is_closed() const { return closed_; }
  // Why the connection ended ("closed by peer (...)", "timed out", ...).
  [[nodiscard]] const std::string& close_reason() const { return close_reason_; }
  // Whether this end closed the connection (`close`): its streams' ends are
  // then the client's own doing, not the server's.
  [[nodiscard]] bool closed_locally() const { return closed_locally_; }
  [[nodiscard]] const Strand& strand() const { return strand_; }
  // Notified on every change of the connection or its streams, and when it
  // ends; other waiters of the strand may share it.
  [[nodiscard]] const std::shared_ptr<AsyncSignal>& signal() const { return changed_; }
  // True once the runtime asked everything to stop.
  [[nodiscard]] bool stopping() const { return stop_flag_ != nullptr && stop_flag_->load(); }
  // Bytes sent and neither acknowledged nor declared lost yet.
  [[nodiscard]] std::uint64_t bytes_in_flight() const;
  // Moves the packets from now on to the next generation of keys (QUIC key
  // update; the peer follows). Fails before the handshake is confirmed or
  // while the previous update is still under way.
  Status update_keys();

  // --- application side (coroutines on the strand) ---
  // True once the handshake completed, false when `deadline` passed first;
  // an error when the connection ended.
  asio::awaitable<Result<bool>> wait_handshake(Clock::time_point deadline);
  asio::awaitable<Result<StreamId>> open_bidi_stream();
  asio::awaitable<Result<StreamId>> open_uni_stream();
  asio::awaitable<Result<StreamId>> accept_bidi_stream();
  asio::awaitable<Result<StreamId>> accept_uni_stream();
  // From now on, unidirectional streams not yet accepted are ignored.
  void ignore_new_uni_streams();
  // Completes once the stream took all of `data` (handed to the QUIC stack,
  // which keeps it until acknowledged).
  asio::awaitable<Status> write(StreamId id, Bytes data);
  // The same for bytes the caller shares rather than hands over: the
  // connection holds its reference until the peer acknowledged them, and the
  // bytes must not change before (a caller may reuse the buffer once it holds
  // the only reference again).
  asio::awaitable<Status> write_shared(StreamId id, std::shared_ptr<const Bytes> data);
  // Ends the sending side; completes once the end was handed over.
  asio::awaitable<Status> finish(StreamId id);
  // Fills `out` completely from the stream.
  asio::awaitable<Status> read_exact(StreamId id, std::span<std::uint8_t> out);
  // The next `count` bytes of the stream where the connection holds them,
  // once they are all there; valid until the coroutine yields or the bytes
  // are consumed (consume_buffered), whichever comes first. `count` must fit
  // the stream's receive window, or the bytes never all arrive.
  asio::awaitable<Result<std::span<const std::uint8_t>>> wait_buffered(StreamId id, std::size_t count);
  // Drops the next `count` bytes the stream holds (after wait_buffered).
  // Their flow-control credit goes out with the next flush, at the latest
  // when a wait_buffered has to wait.
  void consume_buffered(StreamId id, std::size_t count);
  // Reads and drops exactly `count` bytes without holding them.
  asio::awaitable<Status> skip_exact(StreamId id, std::uint64_t count);
  // Everything up to the end of the peer's sending side, at most `limit`
  // bytes; fails when more arrive or `deadline` passes first.
  asio::awaitable<Result<Bytes>> read_to_end(StreamId id, std::size_t limit,
                                             Clock::time_point deadline = Clock::time_point::max());
  // The application is done with the stream: unread and later data is dropped.
  void release(StreamId id);
  // Asks the peer to stop sending on the stream (STOP_SENDING with the code)
  // and drops what still arrives.
  void stop_reading(StreamId id, std::uint64_t app_error_code);
  // Closes the connection with an application error code and reason; the
  // reason's first 1,024 bytes are sent (a character is never cut).
  void close(std::uint64_t app_error_code, std::string_view reason);
  // Ends the connection without telling the peer (nothing was agreed yet).
  void abandon(std::string reason);

 private:
  struct Stream {
    // receiving side: unread bytes are rx[rx_head..]
    Bytes rx;
    std::size_t rx_head = 0;
    bool rx_fin = false;
    std::optional<std::uint64_t> rx_reset;
    bool discard = false;   // nobody reads it
    bool released = false;  // the application is done with it
    // sending side, in stream offsets
    std::deque<std::shared_ptr<const Bytes>> tx_chunks;  // not yet acknowledged, from tx_base on
    std::uint64_t tx_base = 0;
    std::uint64_t tx_written = 0;
    std::uint64_t tx_sent = 0;
    bool fin_requested = false;
    bool fin_sent = false;
    std::optional<std::string> tx_error;
    bool closed = false;  // the QUIC stack has closed it
  };

  Connection(Strand strand, TlsSession tls, Path path, DatagramSender sender);
  Status init_client(const ConnectionOptions& options);
  Status init_server(const ConnectionOptions& options, const ngtcp2_pkt_hd& initial);
  void init_common(ngtcp2_settings& settings, ngtcp2_transport_params& params,
                   const ConnectionOptions& options);
  [[nodiscard]] ngtcp2_path path();

  asio::awaitable<void> run_timer(std::shared_ptr<Connection> self);
  asio::awaitable<void> watch_stop(std::shared_ptr<Connection> self);
  void arm_timer();
  // Writes up to one send quantum of packets and hands them to the sender;
  // true when it stopped at the quantum with more possibly to send.
  // `lead_alone`: the first packet is handed to the sender on its own, at once.
  bool write_burst(ngtcp2_tstamp ts, bool lead_alone, bool& progressed);
  void send_packets();
  void on_expiry();

  [[nodiscard]] bool has_unsent(const Stream& stream) const;
  std::pair<StreamId, Stream*> next_sendable(StreamId after, const std::vector<StreamId>& skipped);
  // The stream's unsent bytes as vectors; `fin_offered` when they reach the end
  // the application asked for.
  std::size_t unsent_vec(Stream& stream, std::span<ngtcp2_vec> vec, bool& fin_offered) const;
  void account_sent(Stream& stream, ngtcp2_ssize taken, bool fin_offered);
  // Appends received bytes to the stream's buffer.
  static void append_received(Stream& stream, std::span<const std::uint8_t> data);
  void consume(StreamId id, Stream& stream, std::size_t count);
  void give_credit(StreamId id, std::size_t count);
  Stream* find(StreamId id);
  [[nodiscard]] Error stream_failure(StreamId id) const;
  asio::awaitable<Result<StreamId>> accept_from(std::deque<StreamId>& queue);
  asio::awaitable<Result<StreamId>> open_stream(bool bidi);

  void fail_with(int liberr);
  void send_close_packet(const ngtcp2_connection_close_error& ccerr);
  void mark_closed(std::string reason);
  [[nodiscard]] std::string describe_liberr(int liberr) const;
  [[nodiscard]] std::string peer_close_reason() const;

  // ngtcp2 callbacks
  static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* ref);
  static int on_recv_stream_data(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id,
                                 std::uint64_t offset, const std::uint8_t* data, std::size_t datalen,
                                 void* user_data, void*);
  static int on_stream_open(ngtcp2_conn*, std::int64_t stream_id, void* user_data);
  static int on_stream_close(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id,
                             std::uint64_t app_error_code, void* user_data, void*);
  static int on_stream_reset(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t final_size,
                             std::uint64_t app_error_code, void* user_data, void*);
  static int on_stream_stop_sending(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t app_error_code,
                                    void* user_data, void*);
  static int on_acked_stream_data_offset(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t offset,
                                         std::uint64_t datalen, void* user_data, void*);
  static int on_extend_max_local_streams(ngtcp2_conn*, std::uint64_t max_streams, void* user_data);
  static int on_extend_max_stream_data(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t max_data,
                                       void* user_data, void*);
  static int on_handshake_completed(ngtcp2_conn*, void* user_data);
  static void on_rand(std::uint8_t* dest, std::size_t destlen, const ngtcp2_rand_ctx* rand_ctx);
  static int on_get_new_connection_id(ngtcp2_conn*, ngtcp2_cid* cid, std::uint8_t* token, std::size_t cidlen,
                                      void* user_data);
  static ngtcp2_callbacks callbacks(bool server);

  Strand strand_;
  TlsSession tls_;
  Udp::endpoint local_;
  Udp::endpoint remote_;
  DatagramSender sender_;
  ngtcp2_crypto_conn_ref conn_ref_{};
  ngtcp2_conn* conn_ = nullptr;
  asio::steady_timer timer_;
  std::shared_ptr<AsyncSignal> changed_;
  // Wakes only the readers of streams (received data, a stream's end, the
  // connection's end), so a datagram's data does not wake every other waiter
  // of the strand as well.
  AsyncSignal readable_;
  const std::atomic<bool>* stop_flag_ = nullptr;
  std::map<StreamId, Stream> streams_;
  std::deque<StreamId> pending_bidi_;
  std::deque<StreamId> pending_uni_;
  RemoteStreams remote_bidi_ = RemoteStreams::Accept;
  RemoteStreams remote_uni_ = RemoteStreams::Accept;
  StreamId last_sent_stream_ = -1;
  Bytes packet_;
  // Packets written into packet_ and not yet handed to the sender.
  std::vector<std::span<const std::uint8_t>> outgoing_;
  std::size_t outgoing_bytes_ = 0;
  // When the expiry timer is set to fire (UINT64_MAX: never).
  ngtcp2_tstamp armed_expiry_ = 0;
  // Bursts are spread out by the pacing timer (not on a same-host path).
  bool paced_ = true;
  // Credit was handed to ngtcp2 by consume_buffered and no flush sent it yet.
  bool credit_unsent_ = false;
  bool handshake_completed_ = false;
  bool closed_ = false;
  bool closed_locally_ = false;
  bool started_ = false;
  std::string close_reason_;
  std::function<void()> on_closed_;
};

}  // namespace ferrow::platform::quic
