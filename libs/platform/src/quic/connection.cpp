/*
 * Runs one QUIC connection, client or server, on top of ngtcp2 and GnuTLS, and offers its streams
 * to coroutines on one strand. Datagrams enter through receive(), where ngtcp2's callbacks fill
 * the stream buffers and wake waiting coroutines; flush() turns queued chunks into packets and
 * hands them to the sender. Nothing here takes a lock, so calls have to stay on the strand. A
 * connection must be made, then started; reading a datagram sends nothing until the next flush().
 * Failure, local close, peer close and timeout all end in mark_closed(), which keeps the first
 * reason and wakes the waiters.
 */
#include "ferrow/platform/quic/connection.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include "ferrow/platform/quic/packet_protection.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow::platform::quic {
namespace {

// Room for the packets of one flush, handed to the sender as one batch.
constexpr std::size_t kPacketBufferSize = 128 * 1024;
// QUIC version 1 wants at least 8 bytes in the destination id a client makes up for its first
// packet, and allows 20 at most; this length serves for both of the client's ids and for the
// server's own.
constexpr std::size_t kConnectionIdLength = 18;
// Chunks offered to one write call. Chunks beyond that wait for a later call, and unsent_vec()
// then holds the end of the stream back as well.
constexpr std::size_t kMaxVecPerWrite = 16;
// Caps a single burst: with 16 bursts, one flush can write up to 1,024 packets.
constexpr std::size_t kMaxPacketsPerFlush = 64;
// Bursts (of a send quantum each) one flush writes at most while pacing lets them go at once.
constexpr std::size_t kMaxBurstsPerFlush = 16;
constexpr std::uint8_t kTlsAlertNone = 0;
// How often a connection looks whether the runtime is shutting down.
constexpr auto kStopPollInterval = std::chrono::milliseconds(100);
// The expiry timer is not armed (or armed for never).
constexpr ngtcp2_tstamp kNotArmed = UINT64_MAX;
constexpr const char* kStreamClosedForSending = "stream closed for sending";
// The most bytes of a reason a close sends: its frame must fit in one packet
// of the smallest path QUIC allows (1,200 bytes), or no close is sent at all.
constexpr std::size_t kMaxCloseReasonBytes = 1024;

// Timestamps for ngtcp2 and the deadlines of timer_ both come from Clock, so an expiry that ngtcp2
// returns can be turned straight into a timer deadline.
ngtcp2_tstamp now_ns() {
  return static_cast<ngtcp2_tstamp>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Must not see kNotArmed: as a signed count it would become -1 ns, a moment long past, and the
// timer would fire at once. arm_timer() returns before the conversion in that case.
Clock::time_point to_time_point(ngtcp2_tstamp ts) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ts)));
}

bool random_bytes(std::uint8_t* dest, std::size_t size) {
  return gnutls_rnd(GNUTLS_RND_RANDOM, dest, size) == 0;
}

Result<ngtcp2_cid> random_cid() {
  ngtcp2_cid cid{};
  cid.datalen = kConnectionIdLength;
  if (!random_bytes(cid.data, cid.datalen)) return fail("Failed to make a connection id");
  return cid;
}

// At most kMaxCloseReasonBytes of `reason`, cut before a character.
std::string_view sendable_reason(std::string_view reason) {
  if (reason.size() <= kMaxCloseReasonBytes) return reason;
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kContinuation = 0x80;
  // reason[size] is the first byte cut off, and it exists because the reason is longer than the
  // limit. With a three-byte character at offsets 1022 to 1024, bytes 1024 and 1023 are
  // continuations, so the cut moves back to 1022 and drops the whole character.
  std::size_t size = kMaxCloseReasonBytes;
  while (size > 0 && (static_cast<unsigned char>(reason[size]) & kContinuationMask) == kContinuation) --size;
  return reason.substr(0, size);
}

// The close's kind, code and reason; the reason, which the peer chose, is
// quoted and bounded: it reaches the log.
std::string app_or_transport(const ngtcp2_connection_close_error& ccerr) {
  // Borrows the bytes that ccerr points to, so the text has to be built before their owner goes
  // away.
  const std::string_view reason(reinterpret_cast<const char*>(ccerr.reason), ccerr.reasonlen);
  const char* kind =
      ccerr.type == NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION ? "application" : "transport";
  if (reason.empty()) return fmt::format("{} error {}", kind, ccerr.error_code);
  return fmt::format("{} error {}: {}", kind, ccerr.error_code, quoted_server_text(reason));
}

}  // namespace

// --- construction ---

Connection::Connection(Strand strand, TlsSession tls, Path path, DatagramSender sender)
    : strand_(strand),
      tls_(std::move(tls)),
      local_(path.local),
      remote_(path.remote),
      sender_(std::move(sender)),
      timer_(strand, Clock::time_point::max()),
      changed_(std::make_shared<AsyncSignal>(strand)),
      readable_(strand),
      packet_(kPacketBufferSize),
      armed_expiry_(kNotArmed) {
  outgoing_.reserve(kMaxPacketsPerFlush);
  // GnuTLS keeps a pointer to conn_ref_, and ngtcp2's TLS helpers reach the connection through it.
  // conn_ is still null here, which is why the reference holds a lookup function and not the
  // connection itself. The object must not move afterwards.
  conn_ref_.get_conn = &Connection::get_conn;
  conn_ref_.user_data = this;
  gnutls_session_set_ptr(tls_.get(), &conn_ref_);
}

// conn_ is null when init_client() or init_server() failed before creating it. The keys are
// dropped while the pointer still names a live connection, hence before ngtcp2_conn_del(); this
// also covers a connection that was never marked closed.
Connection::~Connection() {
  if (conn_ == nullptr) return;
  packet_protection::drop_keys_of(conn_);
  ngtcp2_conn_del(conn_);
}

// Returns an idle connection: nothing goes out before start(). If the setup fails, the shared
// pointer destroys the half-built object.
Result<std::shared_ptr<Connection>> Connection::make_client(Strand strand, TlsSession tls, Path path,
                                                            const ConnectionOptions& options,
                                                            DatagramSender sender) {
  std::shared_ptr<Connection> connection(
      new Connection(std::move(strand), std::move(tls), path, std::move(sender)));
  FERROW_TRY(connection->init_client(options));
  return connection;
}

// Takes only the header of the client's first packet, for its ids and version. The datagram itself
// still has to go through receive() for the handshake to begin.
Result<std::shared_ptr<Connection>> Connection::make_server(Strand strand, TlsSession tls, Path path,
                                                            const ConnectionOptions& options,
                                                            const ngtcp2_pkt_hd& initial,
                                                            DatagramSender sender) {
  std::shared_ptr<Connection> connection(
      new Connection(std::move(strand), std::move(tls), path, std::move(sender)));
  FERROW_TRY(connection->init_server(options, initial));
  return connection;
}

void Connection::init_common(ngtcp2_settings& settings, ngtcp2_transport_params& params,
                             const ConnectionOptions& options) {
  const TransportSettings& transport = options.transport;
  ngtcp2_settings_default(&settings);
  // Comes from the same clock as the timestamps passed later, since ngtcp2 measures its timeouts
  // from here and expects time not to run backwards.
  settings.initial_ts = now_ns();
  // Fixed windows: no auto-tuning beyond the announced sizes.
  settings.max_window = transport.connection_receive_window;
  settings.max_stream_window = transport.stream_receive_window;

  ngtcp2_transport_params_default(&params);
  params.initial_max_streams_bidi = transport.max_remote_bidi_streams;
  params.initial_max_streams_uni = transport.max_remote_uni_streams;
  // "Local" and "remote" name the side that opened the stream. Both get the same window, so a
  // reader has equal room whichever side opened it.
  params.initial_max_stream_data_bidi_local = transport.stream_receive_window;
  params.initial_max_stream_data_bidi_remote = transport.stream_receive_window;
  params.initial_max_stream_data_uni = transport.stream_receive_window;
  params.initial_max_data = transport.connection_receive_window;
  // ngtcp2 counts durations in nanoseconds and count() converts nothing, so the option has to be
  // in nanoseconds too; the same goes for keep_alive.
  params.max_idle_timeout = static_cast<ngtcp2_duration>(transport.idle_timeout.count());
  // What the receive buffers hold; the peer sends nothing larger.
  params.max_udp_payload_size = kMaxDatagramPayload;
  if (options.path_payload > 0) {
    // A path of known size (loopback): its datagrams are used once the
    // handshake is done, without probing for them.
    settings.max_tx_udp_payload_size = std::min(options.path_payload, kMaxDatagramPayload);
    // Without this, ngtcp2 would hold datagrams at 1,200 bytes until path discovery raised the
    // size, and discovery is switched off on the next line. write_burst() still keeps to 1,200
    // until the handshake is done.
    settings.no_tx_udp_payload_size_shaping = 1;
    settings.no_pmtud = 1;
  }
  // Without pacing, flush() neither reports send times nor checks the expiry between bursts, and
  // posts itself again for whatever is left. The threshold of 1 makes an acknowledgement due after
  // a single packet instead of waiting for more.
  if (options.same_host) {
    paced_ = false;
    settings.ack_thresh = 1;
    settings.cc_algo = NGTCP2_CC_ALGO_BBR;
  }

  remote_bidi_ = options.remote_bidi;
  remote_uni_ = options.remote_uni;
  stop_flag_ = options.stop_flag;
}

Status Connection::init_client(const ConnectionOptions& options) {
  ngtcp2_settings settings;
  ngtcp2_transport_params params;
  init_common(settings, params, options);
  // The server has not chosen an id yet, so the client invents the first destination id; both
  // sides derive the keys of the Initial packets from it.
  FERROW_TRY_ASSIGN(const ngtcp2_cid dcid, random_cid());
  FERROW_TRY_ASSIGN(const ngtcp2_cid scid, random_cid());
  const ngtcp2_callbacks cbs = callbacks(false);
  const ngtcp2_path p = path();
  // The last argument comes back as user_data in the callbacks, which cast it to Connection, so
  // the object has to stay at this address.
  if (const int rv = ngtcp2_conn_client_new(&conn_, &dcid, &scid, &p, NGTCP2_PROTO_VER_V1, &cbs, &settings,
                                            &params, nullptr, this);
      rv != 0) {
    return fail(fmt::format("Failed to create QUIC connection: {}", ngtcp2_strerror(rv)));
  }
  // Has to be set before the first packet is read or written, because the crypto callbacks take
  // the TLS session from it.
  ngtcp2_conn_set_tls_native_handle(conn_, tls_.get());
  ngtcp2_conn_set_keep_alive_timeout(conn_,
                                     static_cast<ngtcp2_duration>(options.transport.keep_alive.count()));
  return {};
}

Status Connection::init_server(const ConnectionOptions& options, const ngtcp2_pkt_hd& initial) {
  ngtcp2_settings settings;
  ngtcp2_transport_params params;
  init_common(settings, params, options);
  // The client compares this echoed id with the one it sent first and gives up the handshake if
  // they differ.
  params.original_dcid = initial.dcid;
  FERROW_TRY_ASSIGN(const ngtcp2_cid scid, random_cid());
  const ngtcp2_callbacks cbs = callbacks(true);
  const ngtcp2_path p = path();
  // The client's source id becomes the destination of the packets sent from here, while the fresh
  // scid is the id the client will address from now on.
  if (const int rv = ngtcp2_conn_server_new(&conn_, &initial.scid, &scid, &p, initial.version, &cbs,
                                            &settings, &params, nullptr, this);
      rv != 0) {
    return fail(fmt::format("Failed to create QUIC connection: {}", ngtcp2_strerror(rv)));
  }
  ngtcp2_conn_set_tls_native_handle(conn_, tls_.get());
  ngtcp2_conn_set_keep_alive_timeout(conn_,
                                     static_cast<ngtcp2_duration>(options.transport.keep_alive.count()));
  return {};
}

// The result points into local_ and remote_ and copies nothing, so it is valid only while this
// object lives. receive() passes the same pair for each datagram, so ngtcp2 sees no change of
// address.
ngtcp2_path Connection::path() {
  ngtcp2_path p{};
  p.local.addr = local_.data();
  p.local.addrlen = static_cast<ngtcp2_socklen>(local_.size());
  p.remote.addr = remote_.data();
  p.remote.addrlen = static_cast<ngtcp2_socklen>(remote_.size());
  return p;
}

ngtcp2_callbacks Connection::callbacks(bool server) {
  ngtcp2_callbacks cbs{};
  if (server) {
    cbs.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
  } else {
    cbs.client_initial = ngtcp2_crypto_client_initial_cb;
    cbs.recv_retry = ngtcp2_crypto_recv_retry_cb;
  }
  cbs.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
  // update_key makes AEAD contexts that encrypt and decrypt later receive and
  // delete_crypto_aead_ctx ends. These four therefore have to be replaced together, while header
  // masks and the handshake stay with ngtcp2's own helpers.
  cbs.encrypt = packet_protection::encrypt;
  cbs.decrypt = packet_protection::decrypt;
  cbs.hp_mask = ngtcp2_crypto_hp_mask_cb;
  cbs.update_key = packet_protection::update_key;
  cbs.delete_crypto_aead_ctx = packet_protection::delete_aead_ctx;
  cbs.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
  cbs.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
  cbs.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
  cbs.rand = &Connection::on_rand;
  cbs.get_new_connection_id = &Connection::on_get_new_connection_id;
  cbs.handshake_completed = &Connection::on_handshake_completed;
  cbs.recv_stream_data = &Connection::on_recv_stream_data;
  cbs.stream_open = &Connection::on_stream_open;
  cbs.stream_close = &Connection::on_stream_close;
  cbs.stream_reset = &Connection::on_stream_reset;
  cbs.stream_stop_sending = &Connection::on_stream_stop_sending;
  cbs.acked_stream_data_offset = &Connection::on_acked_stream_data_offset;
  // One handler serves both kinds: a coroutine waiting in open_stream() simply tries again and
  // waits on if its own kind is still blocked.
  cbs.extend_max_local_streams_bidi = &Connection::on_extend_max_local_streams;
  cbs.extend_max_local_streams_uni = &Connection::on_extend_max_local_streams;
  cbs.extend_max_stream_data = &Connection::on_extend_max_stream_data;
  return cbs;
}

// --- network side ---

void Connection::start() {
  // A second call would start another timer loop waiting on the same timer_.
  if (started_) return;
  started_ = true;
  // The coroutine holds a shared pointer, so a started connection stays alive until it is closed
  // and the loop has ended, even when its user lets go of it.
  asio::co_spawn(strand_, run_timer(shared_from_this()), asio::detached);
  if (stop_flag_ != nullptr) asio::co_spawn(strand_, watch_stop(shared_from_this()), asio::detached);
  // For a client this writes the first handshake packet. It also arms the timer, which until then
  // is set to never.
  flush();
}

void Connection::receive(std::span<const std::uint8_t> datagram) {
  if (closed_) return;
  const ngtcp2_path p = path();
  ngtcp2_pkt_info info{};
  const int rv = ngtcp2_conn_read_pkt(conn_, &p, &info, datagram.data(), datagram.size(), now_ns());
  // Replies and acknowledgements are left to the next flush(), so several datagrams can be read
  // first and answered together.
  if (rv == 0) return;
  // The peer has closed. QUIC forbids sending in this state, so the connection ends without a
  // close packet of its own.
  if (rv == NGTCP2_ERR_DRAINING) {
    mark_closed(peer_close_reason());
  } else if (rv == NGTCP2_ERR_DROP_CONN || rv == NGTCP2_ERR_CLOSING) {
    mark_closed(describe_liberr(rv));
  } else {
    fail_with(rv);
  }
}

bool Connection::has_unsent(const Stream& stream) const {
  if (stream.tx_error || stream.closed) return false;
  // A requested end counts as unsent even with no bytes left: a stream finished without data has
  // sent 0 of 0 bytes and still needs a packet to carry its end.
  return stream.tx_sent < stream.tx_written || (stream.fin_requested && !stream.fin_sent);
}

// With streams 0, 4 and 8 and 4 served last, the order tried is 8, 0, 4. The id in `after` need
// not exist any more. When nothing is sendable the id is -1, which write_burst() passes on to
// write packets without stream data.
std::pair<StreamId, Connection::Stream*> Connection::next_sendable(StreamId after,
                                                                   const std::vector<StreamId>& skipped) {
  auto usable = [&](const std::pair<const StreamId, Stream>& entry) {
    return has_unsent(entry.second) &&
           std::find(skipped.begin(), skipped.end(), entry.first) == skipped.end();
  };
  // Round robin: the streams after the one served last, then from the start.
  for (auto it = streams_.upper_bound(after); it != streams_.end(); ++it) {
    if (usable(*it)) return {it->first, &it->second};
  }
  for (auto it = streams_.begin(); it != streams_.end() && it->first <= after; ++it) {
    if (usable(*it)) return {it->first, &it->second};
  }
  return {-1, nullptr};
}

// tx_base is the stream offset of the first chunk still kept. With tx_base 100, chunks of 50 and
// 30 bytes and tx_sent 120, the first entry starts 20 bytes into its chunk and has 30 left, the
// second is whole, and covered reaches 180. Chunks already sent but not yet acknowledged are
// passed over.
std::size_t Connection::unsent_vec(Stream& stream, std::span<ngtcp2_vec> vec, bool& fin_offered) const {
  std::size_t count = 0;
  std::uint64_t chunk_start = stream.tx_base;
  // Starts at tx_sent so that a stream with no bytes left can still offer its end, with no entries
  // at all.
  std::uint64_t covered = stream.tx_sent;
  for (const std::shared_ptr<const Bytes>& shared : stream.tx_chunks) {
    const Bytes& chunk = *shared;
    const std::uint64_t chunk_end = chunk_start + chunk.size();
    if (chunk_end > stream.tx_sent) {
      if (count == vec.size()) break;
      const auto from = static_cast<std::size_t>(std::max(stream.tx_sent, chunk_start) - chunk_start);
      // The QUIC stack only reads from the vector's bytes.
      vec[count].base = const_cast<std::uint8_t*>(chunk.data()) + from;
      vec[count].len = chunk.size() - from;
      covered = chunk_end;
      ++count;
    }
    chunk_start = chunk_end;
  }
  // If the vector filled up before the last chunk, covered stays below tx_written and the end is
  // not offered; otherwise the stream would end too early for the peer.
  fin_offered = stream.fin_requested && covered == stream.tx_written;
  return count;
}

// A negative count means no frame of this stream went into the packet. ngtcp2 may take less than
// it was offered, and then the end was not sent either: with 3,000 bytes offered and 1,150 taken,
// fin_sent stays false.
void Connection::account_sent(Stream& stream, ngtcp2_ssize taken, bool fin_offered) {
  if (taken < 0) return;
  stream.tx_sent += static_cast<std::uint64_t>(taken);
  if (fin_offered && stream.tx_sent == stream.tx_written) stream.fin_sent = true;
}

void Connection::flush() {
  if (closed_ || conn_ == nullptr) return;
  // The packets written below carry the pending window updates, so wait_buffered() need not flush
  // for them again.
  credit_unsent_ = false;
  bool progressed = false;
  bool more = false;
  // Nothing in flight: the peer waits for this flush's first packet, which
  // then goes out alone, while the rest of the burst is still being sealed.
  bool lead_alone = bytes_in_flight() == 0;
  for (std::size_t burst = 0; burst < kMaxBurstsPerFlush; ++burst) {
    const ngtcp2_tstamp ts = now_ns();
    more = write_burst(ts, lead_alone, progressed);
    lead_alone = false;
    // A write error inside the burst has already closed the connection; ngtcp2 must not be asked
    // for more.
    if (closed_) return;
    // Tells ngtcp2 when this burst left, from which it works out when the next may go. That moment
    // is part of the expiry checked below.
    if (paced_) ngtcp2_conn_update_pkt_tx_time(conn_, ts);
    // When pacing already allows the next burst, it goes out now rather
    // than after a round through the expiry timer.
    if (!more || (paced_ && ngtcp2_conn_get_expiry(conn_) > now_ns())) break;
  }
  // Unpaced, no timer comes back for what the last burst left: the rest goes
  // out after whatever else waits on the strand.
  if (more && !paced_) asio::post(strand_, [self = shared_from_this()] { self->flush(); });
  // When pacing cut the flush short, the expiry includes the moment the next burst may go, so this
  // timer carries the sending on.
  arm_timer();
  // Wakes write_shared() and finish() once per flush, after their counters have moved.
  if (progressed) changed_->notify_all();
}

// ngtcp2 can refuse, for instance while an earlier update is unconfirmed; the connection then
// stays open and only the call fails. The flush sends what is pending under the new keys.
Status Connection::update_keys() {
  if (closed_) return fail("connection closed");
  if (const int rv = ngtcp2_conn_initiate_key_update(conn_, now_ns()); rv != 0) {
    return fail(fmt::format("Failed to update keys: {}", ngtcp2_strerror(rv)));
  }
  flush();
  return {};
}

std::uint64_t Connection::bytes_in_flight() const {
  if (conn_ == nullptr) return 0;
  ngtcp2_conn_stat stat{};
  ngtcp2_conn_get_conn_stat(conn_, &stat);
  return stat.bytes_in_flight;
}

// Returns true when it stopped at the packet limit, so that more may be waiting, and false when
// ngtcp2 had nothing further to write or the connection failed.
bool Connection::write_burst(ngtcp2_tstamp ts, bool lead_alone, bool& progressed) {
  // Until the handshake is done every datagram stays at QUIC's 1,200 bytes;
  // then the path's size, raised by discovery or known from the start.
  const std::size_t path_payload = ngtcp2_conn_get_path_max_tx_udp_payload_size(conn_);
  const std::size_t max_payload = std::min(
      handshake_completed_ ? path_payload : std::min<std::size_t>(path_payload, NGTCP2_MAX_UDP_PAYLOAD_SIZE),
      packet_.size());
  // A quantum of 12,000 bytes with 1,200-byte packets gives 10 packets. A quantum smaller than one
  // packet would give 0, and the lower bound of 1 keeps the sending from stalling.
  const std::size_t max_packets =
      std::clamp<std::size_t>(ngtcp2_conn_get_send_quantum(conn_) / max_payload, 1, kMaxPacketsPerFlush);
  // Streams that cannot go further in this burst. The list lasts for one burst only, so a stream
  // blocked now is tried again in the next.
  std::vector<StreamId> skipped;
  std::array<ngtcp2_vec, kMaxVecPerWrite> vec{};
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info info{};

  std::size_t packets = 0;
  while (packets < max_packets) {
    // The write below is made even when no stream is sendable: acknowledgements, handshake data,
    // window updates and retransmissions go out that way, and so does a packet begun in an earlier
    // round.
    auto [stream_id, stream] = next_sendable(last_sent_stream_, skipped);
    std::size_t vec_count = 0;
    bool fin_offered = false;
    // Lets ngtcp2 leave a packet open when it still has room, so frames of several small streams
    // can share it.
    std::uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
    if (stream != nullptr) {
      vec_count = unsent_vec(*stream, vec, fin_offered);
      if (fin_offered) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
    }
    // With 16,000-byte packets, eight leave 3,072 of the 131,072 bytes, too few for a ninth, so
    // the batch goes out and the buffer starts over. While a packet is being filled
    // outgoing_bytes_ does not change, so the test gives the same answer and `out` stays put, as
    // ngtcp2 requires.
    if (packet_.size() - outgoing_bytes_ < max_payload) send_packets();
    std::uint8_t* const out = packet_.data() + outgoing_bytes_;
    ngtcp2_ssize taken = -1;
    const ngtcp2_ssize written = ngtcp2_conn_writev_stream(conn_, &ps.path, &info, out, max_payload, &taken,
                                                           flags, stream_id, vec.data(), vec_count, ts);
    if (written < 0 && stream != nullptr) {
      if (written == NGTCP2_ERR_WRITE_MORE) {
        // The packet has room for more: account what went in and go on filling it.
        account_sent(*stream, taken, fin_offered);
        progressed = true;
        last_sent_stream_ = stream_id;
        // Rounds that only add to a packet do not count towards max_packets. Skipping a stream
        // that gave nothing, or has nothing left, is what keeps this loop from running forever.
        if (taken <= 0 || !has_unsent(*stream)) skipped.push_back(stream_id);
        continue;
      }
      if (written == NGTCP2_ERR_STREAM_DATA_BLOCKED) {
        skipped.push_back(stream_id);  // waits for flow-control credit
        continue;
      }
      if (written == NGTCP2_ERR_STREAM_SHUT_WR || written == NGTCP2_ERR_STREAM_NOT_FOUND) {
        // The error takes the stream out of has_unsent(), and progressed makes flush() wake the
        // writer that has to see it.
        stream->tx_error = kStreamClosedForSending;
        progressed = true;
        skipped.push_back(stream_id);
        continue;
      }
    }
    // Errors that concern one stream were dealt with above; what gets here ends the whole
    // connection. The packets already sealed go out first.
    if (written < 0) {
      send_packets();
      fail_with(static_cast<int>(written));
      return false;
    }
    if (stream != nullptr && taken >= 0) {
      account_sent(*stream, taken, fin_offered);
      progressed = true;
      last_sent_stream_ = stream_id;
    }
    // Nothing is left to send, or congestion control allows no more for now.
    if (written == 0) break;
    // Refers to bytes in packet_ without copying them, so the batch must be handed over before
    // that part of the buffer is written again.
    outgoing_.emplace_back(out, static_cast<std::size_t>(written));
    outgoing_bytes_ += static_cast<std::size_t>(written);
    ++packets;
    if (lead_alone && packets == 1) send_packets();
  }
  send_packets();
  return packets == max_packets;
}

// The buffer is reused as soon as sender_ returns, so the sender must have sent or copied the
// bytes by then.
void Connection::send_packets() {
  if (!outgoing_.empty()) sender_(outgoing_);
  outgoing_.clear();
  outgoing_bytes_ = 0;
}

void Connection::arm_timer() {
  // Moving a waited-on timer wakes its waiter through the strand, so the
  // timer is only ever moved earlier. When the connection's expiry moved
  // later instead, the timer fires early, finds nothing due and is set again.
  const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(conn_);
  if (expiry >= armed_expiry_) return;
  // Setting the deadline aborts the wait in run_timer(), which then simply waits again for the new
  // one.
  armed_expiry_ = expiry;
  timer_.expires_at(to_time_point(expiry));
}

asio::awaitable<void> Connection::run_timer(std::shared_ptr<Connection> self) {
  while (!closed_) {
    boost::system::error_code ec;
    co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    // Has to come before the check for an aborted wait, since mark_closed() cancels the timer and
    // causes the same error as a new deadline.
    if (closed_) break;
    if (ec == asio::error::operation_aborted) continue;  // re-armed
    // Disarmed before on_expiry(), whose flush arms the timer again. If armed_expiry_ kept the
    // moment just passed, later expiries would all compare as not earlier and arm_timer() would
    // never set the timer again.
    timer_.expires_at(Clock::time_point::max());
    armed_expiry_ = kNotArmed;
    on_expiry();
  }
  (void)self;
}

// Holds the connection like run_timer() does. Closing does not cancel this wait, so the object can
// outlive its close by up to one poll interval.
asio::awaitable<void> Connection::watch_stop(std::shared_ptr<Connection> self) {
  asio::steady_timer poll(strand_);
  while (!closed_) {
    if (stopping()) {
      close(0, "client shutdown");
      break;
    }
    poll.expires_after(kStopPollInterval);
    boost::system::error_code ec;
    co_await poll.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  (void)self;
}

// Loss detection, delayed acknowledgements, keep-alive and pacing all come due through this one
// expiry. ngtcp2 only notes what is due; flush() writes it and arms the timer for the next moment.
// Firing early does no harm.
void Connection::on_expiry() {
  const int rv = ngtcp2_conn_handle_expiry(conn_, now_ns());
  if (rv == 0) {
    flush();
    return;
  }
  // After the idle timeout the peer is taken to have dropped its state as well, so no close packet
  // is sent.
  if (rv == NGTCP2_ERR_IDLE_CLOSE) {
    mark_closed("timed out");
  } else {
    fail_with(rv);
  }
}

// --- closing ---

std::string Connection::describe_liberr(int liberr) const {
  const std::uint8_t alert = conn_ != nullptr ? ngtcp2_conn_get_tls_alert(conn_) : kTlsAlertNone;
  // The alert says more than ngtcp2's general crypto error: alert 42 gives a text that starts with
  // "TLS alert 42" and goes on with its GnuTLS name.
  if (liberr == NGTCP2_ERR_CRYPTO && alert != kTlsAlertNone) {
    const char* name = gnutls_alert_get_strname(static_cast<gnutls_alert_description_t>(alert));
    return fmt::format("TLS alert {} ({})", alert, name != nullptr ? name : "unknown");
  }
  if (liberr == NGTCP2_ERR_HANDSHAKE_TIMEOUT) return "handshake timed out";
  return ngtcp2_strerror(liberr);
}

std::string Connection::peer_close_reason() const {
  ngtcp2_connection_close_error ccerr;
  ngtcp2_connection_close_error_default(&ccerr);
  ngtcp2_conn_get_connection_close_error(conn_, &ccerr);
  return fmt::format("closed by peer ({})", app_or_transport(ccerr));
}

void Connection::send_close_packet(const ngtcp2_connection_close_error& ccerr) {
  // The close packet is written at the start of packet_, over packets still waiting there, so
  // those have to leave first.
  send_packets();
  ngtcp2_path_storage ps;
  ngtcp2_path_storage_zero(&ps);
  ngtcp2_pkt_info info{};
  const ngtcp2_ssize written = ngtcp2_conn_write_connection_close(conn_, &ps.path, &info, packet_.data(),
                                                                  packet_.size(), &ccerr, now_ns());
  // If no close packet could be written, nothing is sent and the callers still mark the connection
  // closed.
  if (written > 0) {
    const std::span<const std::uint8_t> packet(packet_.data(), static_cast<std::size_t>(written));
    sender_(DatagramBatch(&packet, 1));
  }
}

void Connection::fail_with(int liberr) {
  if (closed_) return;
  const std::string reason = describe_liberr(liberr);
  // In these two states the closing is already under way, and a further close packet has no place.
  if (liberr != NGTCP2_ERR_CLOSING && liberr != NGTCP2_ERR_DRAINING) {
    ngtcp2_connection_close_error ccerr;
    ngtcp2_connection_close_error_default(&ccerr);
    ngtcp2_connection_close_error_set_transport_error_liberr(&ccerr, liberr, nullptr, 0);
    send_close_packet(ccerr);
  }
  mark_closed(reason);
}

void Connection::close(std::uint64_t app_error_code, std::string_view reason) {
  if (closed_ || conn_ == nullptr) return;
  // Only a view into the caller's text, which ccerr goes on pointing to; it is last read when the
  // close reason is formatted below. The local reason is therefore cut to the same length as the
  // one sent.
  const std::string_view sent = sendable_reason(reason);
  ngtcp2_connection_close_error ccerr;
  ngtcp2_connection_close_error_default(&ccerr);
  ngtcp2_connection_close_error_set_application_error(
      &ccerr, app_error_code, reinterpret_cast<const std::uint8_t*>(sent.data()), sent.size());
  if (ngtcp2_conn_is_in_closing_period(conn_) == 0 && ngtcp2_conn_is_in_draining_period(conn_) == 0) {
    send_close_packet(ccerr);
  }
  // Set before mark_closed(), which runs the close callback, so that the callback already sees it.
  closed_locally_ = true;
  mark_closed(fmt::format("closed locally ({})", app_or_transport(ccerr)));
}

// Sends nothing: the peer learns of the end only through its own timeout.
void Connection::abandon(std::string reason) {
  mark_closed(std::move(reason));
}

void Connection::mark_closed(std::string reason) {
  // The first reason wins. Later calls change nothing and do not run the callback again.
  if (closed_) return;
  closed_ = true;
  close_reason_ = std::move(reason);
  // Keys no handle took by now never will.
  if (conn_ != nullptr) packet_protection::drop_keys_of(conn_);
  // conn_ is kept until the destructor, because readers may still drain bytes already received,
  // and give_credit() uses it when they do.
  timer_.cancel();
  changed_->notify_all();
  readable_.notify_all();
  // Runs last, when the closed state is complete and the waiters are notified. Moving it out of
  // the member also frees what it captured once it has run.
  if (auto callback = std::move(on_closed_)) callback();
}

// --- application side ---

Connection::Stream* Connection::find(StreamId id) {
  // The pointer is good only until the stream is erased, which can happen while a coroutine is
  // suspended. That is why the loops below look the stream up again after every wait.
  auto it = streams_.find(id);
  return it == streams_.end() ? nullptr : &it->second;
}

Error Connection::stream_failure(StreamId id) const {
  // A closed connection explains the failure better than the stream, so its reason comes first.
  if (closed_) return Error(close_reason_);
  return Error(fmt::format("stream {} is closed", id));
}

// Gives true once the handshake is done, false when the deadline passes with the connection still
// open, and an error when it closed first. Unlike run_timer(), the coroutines on this side hold no
// reference to the connection; the caller has to keep it alive until they finish.
asio::awaitable<Result<bool>> Connection::wait_handshake(Clock::time_point deadline) {
  for (;;) {
    if (handshake_completed_) co_return true;
    if (closed_) co_return fail(close_reason_);
    if (Clock::now() >= deadline) co_return false;
    co_await changed_->wait_until(deadline);
  }
}

asio::awaitable<Result<StreamId>> Connection::open_stream(bool bidi) {
  for (;;) {
    if (closed_) co_return fail(close_reason_);
    StreamId id = -1;
    const int rv = bidi ? ngtcp2_conn_open_bidi_stream(conn_, &id, nullptr)
                        : ngtcp2_conn_open_uni_stream(conn_, &id, nullptr);
    if (rv == 0) {
      // ngtcp2 calls on_stream_open() only for streams the peer opens, so the entry of a local
      // stream is created here.
      streams_[id];
      co_return id;
    }
    // Being blocked by the peer's stream limit is the one failure worth waiting out;
    // on_extend_max_local_streams() wakes this loop when the limit rises.
    if (rv != NGTCP2_ERR_STREAM_ID_BLOCKED) co_return fail(ngtcp2_strerror(rv));
    co_await changed_->wait();  // until the peer allows more streams
  }
}

asio::awaitable<Result<StreamId>> Connection::open_bidi_stream() {
  return open_stream(true);
}
asio::awaitable<Result<StreamId>> Connection::open_uni_stream() {
  return open_stream(false);
}

// The queue is checked before closed_, so streams the peer opened before the close are still
// handed out.
asio::awaitable<Result<StreamId>> Connection::accept_from(std::deque<StreamId>& queue) {
  for (;;) {
    if (!queue.empty()) {
      const StreamId id = queue.front();
      queue.pop_front();
      co_return id;
    }
    if (closed_) co_return fail(close_reason_);
    co_await changed_->wait();
  }
}

asio::awaitable<Result<StreamId>> Connection::accept_bidi_stream() {
  return accept_from(pending_bidi_);
}
asio::awaitable<Result<StreamId>> Connection::accept_uni_stream() {
  return accept_from(pending_uni_);
}

void Connection::ignore_new_uni_streams() {
  // Set first, so that on_stream_open() discards later streams. The loop then releases those
  // waiting in the queue; streams already accepted are not touched.
  remote_uni_ = RemoteStreams::Ignore;
  for (const StreamId id : pending_uni_) release(id);
  pending_uni_.clear();
}

asio::awaitable<Status> Connection::write(StreamId id, Bytes data) {
  auto shared = std::make_shared<const Bytes>(std::move(data));
  co_return co_await write_shared(id, std::move(shared));
}

// Succeeds once the bytes are in packets, not once the peer has acknowledged them. The chunk is
// shared, so the same bytes can be queued on several streams without a copy, and ngtcp2 reads from
// it until they are acknowledged.
asio::awaitable<Status> Connection::write_shared(StreamId id, std::shared_ptr<const Bytes> data) {
  Stream* stream = find(id);
  if (stream == nullptr || closed_) co_return fail(stream_failure(id));
  if (stream->tx_error) co_return fail(*stream->tx_error);
  if (stream->fin_requested) co_return fail("stream already finished");
  // A stream the peer stopped, whose reset is already acknowledged, is
  // closed without an error of its own: nothing written to it would go out.
  if (stream->closed) co_return fail(kStreamClosedForSending);
  if (!data || data->empty()) co_return Status{};
  stream->tx_written += data->size();
  // Each writer waits for its own end offset. After writes of 500 and 300 bytes the targets are
  // 500 and 800; with 600 bytes sent, the first returns and the second waits on.
  const std::uint64_t target = stream->tx_written;
  stream->tx_chunks.push_back(std::move(data));
  flush();
  for (;;) {
    stream = find(id);
    if (stream == nullptr || closed_) co_return fail(stream_failure(id));
    // Checked before tx_error, so a write whose bytes all went out succeeds even if the peer
    // stopped the stream afterwards.
    if (stream->tx_sent >= target) co_return Status{};
    if (stream->tx_error) co_return fail(*stream->tx_error);
    co_await changed_->wait();
  }
}

asio::awaitable<Status> Connection::finish(StreamId id) {
  Stream* stream = find(id);
  if (stream == nullptr || closed_) co_return fail(stream_failure(id));
  if (stream->closed && !stream->fin_sent) co_return fail(kStreamClosedForSending);
  // From here on write_shared() refuses new data, so tx_written is final and marks where the
  // stream ends. Calling finish() again after the end was sent returns at once.
  stream->fin_requested = true;
  flush();
  for (;;) {
    stream = find(id);
    if (stream == nullptr || closed_) co_return fail(stream_failure(id));
    if (stream->fin_sent) co_return Status{};
    if (stream->tx_error) co_return fail(*stream->tx_error);
    co_await changed_->wait();
  }
}

void Connection::give_credit(StreamId id, std::size_t count) {
  if (count == 0 || conn_ == nullptr) return;
  (void)ngtcp2_conn_extend_max_stream_offset(conn_, id, count);
  // Bytes count against both the stream's and the connection's window. The connection's share is
  // returned even when the stream is already gone, or the window shared by all streams would
  // slowly shrink. The updates themselves leave with the next flush.
  ngtcp2_conn_extend_max_offset(conn_, count);
}

void Connection::append_received(Stream& stream, std::span<const std::uint8_t> data) {
  // The consumed bytes at the front are dropped only when the buffer would
  // otherwise grow: moving the unread rest (usually part of one frame) then
  // costs less than the copy a larger buffer would make, and no more than
  // that is ever moved.
  if (stream.rx_head > 0 && stream.rx.size() + data.size() > stream.rx.capacity()) {
    // With a capacity of 4,096, 4,000 bytes held, 3,900 of them consumed and 200 arriving, the 100
    // unread bytes move to the front and the buffer ends at 300 without growing.
    stream.rx.erase(stream.rx.begin(), stream.rx.begin() + static_cast<std::ptrdiff_t>(stream.rx_head));
    stream.rx_head = 0;
  }
  stream.rx.insert(stream.rx.end(), data.begin(), data.end());
}

void Connection::consume(StreamId id, Stream& stream, std::size_t count) {
  stream.rx_head += count;
  // An empty buffer starts over at once and keeps its storage, so nothing has to be moved later.
  // The caller must not pass more than the unread bytes.
  if (stream.rx_head == stream.rx.size()) {
    stream.rx.clear();
    stream.rx_head = 0;
  }
  give_credit(id, count);
}

asio::awaitable<Status> Connection::read_exact(StreamId id, std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    Stream* stream = find(id);
    if (stream == nullptr) co_return fail(stream_failure(id));
    const std::size_t available = stream->rx.size() - stream->rx_head;
    if (available > 0) {
      const std::size_t take = std::min(available, out.size() - filled);
      std::memcpy(out.data() + filled, stream->rx.data() + stream->rx_head, take);
      filled += take;
      // The credit goes out with the flush below for every piece taken, so a read larger than the
      // receive window can complete: the peer may send on while `out` is still being filled.
      consume(id, *stream, take);
      flush();
      continue;
    }
    // Reached only when the buffer is empty, so bytes that came before an end, a reset or a close
    // are delivered first. Bytes already copied by a read that fails are consumed all the same.
    if (stream->rx_fin) {
      co_return fail(fmt::format("stream finished early ({} of {} bytes read)", filled, out.size()));
    }
    if (stream->rx_reset) co_return fail(fmt::format("stream reset by peer (error {})", *stream->rx_reset));
    if (closed_ || stream->closed) co_return fail(stream_failure(id));
    co_await readable_.wait();
  }
  co_return Status{};
}

// Gives a view into the stream's buffer and consumes nothing. Arriving data can move or reallocate
// that buffer, so the view must be used before the strand runs other work. A count above the
// stream's receive window can never be met, as the peer gets new credit only for consumed bytes.
asio::awaitable<Result<std::span<const std::uint8_t>>> Connection::wait_buffered(StreamId id,
                                                                                 std::size_t count) {
  for (;;) {
    Stream* stream = find(id);
    if (stream == nullptr) co_return fail(stream_failure(id));
    const std::size_t available = stream->rx.size() - stream->rx_head;
    if (available >= count) co_return std::span<const std::uint8_t>(stream->rx.data() + stream->rx_head, count);
    if (stream->rx_fin) {
      co_return fail(fmt::format("stream finished early ({} of {} bytes read)", available, count));
    }
    if (stream->rx_reset) co_return fail(fmt::format("stream reset by peer (error {})", *stream->rx_reset));
    if (closed_ || stream->closed) co_return fail(stream_failure(id));
    // The reader caught up: the credit of what it consumed goes out now.
    if (credit_unsent_) flush();
    co_await readable_.wait();
  }
}

void Connection::consume_buffered(StreamId id, std::size_t count) {
  Stream* stream = find(id);
  if (stream == nullptr) return;
  // Asking for more than is buffered consumes just what is there, so the credit never exceeds the
  // bytes received.
  consume(id, *stream, std::min(count, stream->rx.size() - stream->rx_head));
  // Sent with the next flush: at the latest when the reader waits again, and
  // with the acknowledgement of the next datagrams before that, rather than
  // a flush for every message read out of one batch.
  credit_unsent_ = true;
}

asio::awaitable<Status> Connection::skip_exact(StreamId id, std::uint64_t count) {
  std::uint64_t skipped = 0;
  while (skipped < count) {
    Stream* stream = find(id);
    if (stream == nullptr) co_return fail(stream_failure(id));
    const std::size_t available = stream->rx.size() - stream->rx_head;
    if (available > 0) {
      // The minimum is taken in 64 bits and is never above available, so the narrowing loses
      // nothing even for a count beyond size_t.
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(available, count - skipped));
      skipped += take;
      consume(id, *stream, take);
      flush();
      continue;
    }
    if (stream->rx_fin)
      co_return fail(fmt::format("stream finished early ({} of {} bytes read)", skipped, count));
    if (stream->rx_reset) co_return fail(fmt::format("stream reset by peer (error {})", *stream->rx_reset));
    if (closed_ || stream->closed) co_return fail(stream_failure(id));
    co_await readable_.wait();
  }
  co_return Status{};
}

asio::awaitable<Result<Bytes>> Connection::read_to_end(StreamId id, std::size_t limit,
                                                       Clock::time_point deadline) {
  Bytes out;
  for (;;) {
    Stream* stream = find(id);
    if (stream == nullptr) co_return fail(stream_failure(id));
    const std::size_t available = stream->rx.size() - stream->rx_head;
    if (available > 0) {
      // Checked before copying, and a reply of exactly the limit passes: with a limit of 100 and
      // 60 bytes read, 40 more are accepted and 41 fail.
      if (out.size() + available > limit) co_return fail(fmt::format("reply longer than {} bytes", limit));
      out.insert(out.end(), stream->rx.begin() + static_cast<std::ptrdiff_t>(stream->rx_head),
                 stream->rx.end());
      consume(id, *stream, available);
      flush();
      continue;
    }
    // Only a proper end of stream yields the bytes; after a reset, a close or the deadline, what
    // was collected is dropped. The deadline counts only while nothing is buffered.
    if (stream->rx_fin) co_return out;
    if (stream->rx_reset) co_return fail(fmt::format("stream reset by peer (error {})", *stream->rx_reset));
    if (closed_ || stream->closed) co_return fail(stream_failure(id));
    if (Clock::now() >= deadline) co_return fail("no reply in time");
    co_await readable_.wait_until(deadline);
  }
}

void Connection::release(StreamId id) {
  Stream* stream = find(id);
  if (stream == nullptr) return;
  // The entry goes away once the stream is both released and closed: here if it closed before,
  // otherwise in on_stream_close(). Data and an end already queued for sending are still sent.
  stream->released = true;
  stream->discard = true;
  const std::size_t unread = stream->rx.size() - stream->rx_head;
  stream->rx.clear();
  stream->rx_head = 0;
  // Nobody will read these bytes, but they still occupy the connection's window, so their credit
  // is returned.
  give_credit(id, unread);
  if (!closed_ && !stream->closed && !stream->rx_fin && !stream->rx_reset) {
    (void)ngtcp2_conn_shutdown_stream_read(conn_, id, 0);
  }
  if (stream->closed) streams_.erase(id);
  flush();
}

// Drops what is buffered and lets on_recv_stream_data() discard what still arrives. Unlike
// release(), it keeps the entry, so the stream can still be written to and still needs a
// release().
void Connection::stop_reading(StreamId id, std::uint64_t app_error_code) {
  Stream* stream = find(id);
  if (stream == nullptr || closed_) return;
  (void)ngtcp2_conn_shutdown_stream_read(conn_, id, app_error_code);
  stream->discard = true;
  const std::size_t unread = stream->rx.size() - stream->rx_head;
  stream->rx.clear();
  stream->rx_head = 0;
  give_credit(id, unread);
  flush();
}

// --- callbacks ---

ngtcp2_conn* Connection::get_conn(ngtcp2_crypto_conn_ref* ref) {
  return static_cast<Connection*>(ref->user_data)->conn_;
}

// The stream callbacks run inside a call into ngtcp2, which must not be asked to write packets
// from there. They only change state and wake waiters, and leave the flushing to the code outside.
int Connection::on_recv_stream_data(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id, std::uint64_t,
                                    const std::uint8_t* data, std::size_t datalen, void* user_data, void*) {
  auto* self = static_cast<Connection*>(user_data);
  Stream& stream = self->streams_[stream_id];
  // Discarded bytes are credited on arrival; otherwise streams nobody reads would use up the
  // connection's window.
  if (stream.discard) {
    self->give_credit(stream_id, datalen);
  } else {
    append_received(stream, std::span<const std::uint8_t>(data, datalen));
  }
  // The end can come with no bytes of its own, so it is recorded apart from the data, and readers
  // are woken in either case.
  if ((flags & NGTCP2_STREAM_DATA_FLAG_FIN) != 0) stream.rx_fin = true;
  self->readable_.notify_all();
  return 0;
}

int Connection::on_stream_open(ngtcp2_conn*, std::int64_t stream_id, void* user_data) {
  auto* self = static_cast<Connection*>(user_data);
  Stream& stream = self->streams_[stream_id];
  const bool bidi = ngtcp2_is_bidi_stream(stream_id) != 0;
  const RemoteStreams policy = bidi ? self->remote_bidi_ : self->remote_uni_;
  if (policy == RemoteStreams::Ignore) {
    // Marked as though the application had already let go of it: its data is credited and dropped,
    // and the entry disappears when the stream closes.
    stream.discard = true;
    stream.released = true;
  } else {
    (bidi ? self->pending_bidi_ : self->pending_uni_).push_back(stream_id);
    self->changed_->notify_all();
  }
  return 0;
}

int Connection::on_stream_close(ngtcp2_conn*, std::uint32_t flags, std::int64_t stream_id,
                                std::uint64_t app_error_code, void* user_data, void*) {
  auto* self = static_cast<Connection*>(user_data);
  auto it = self->streams_.find(stream_id);
  if (it == self->streams_.end()) return 0;
  Stream& stream = it->second;
  stream.closed = true;
  // A stream that closed with an error code before its end arrived looks like a reset to its
  // reader; an end or reset seen earlier is kept.
  if (!stream.rx_fin && !stream.rx_reset && (flags & NGTCP2_STREAM_CLOSE_FLAG_APP_ERROR_CODE_SET) != 0) {
    stream.rx_reset = app_error_code;
  }
  // Spelled out here because has_unsent() returns false for any stream marked closed, as this one
  // has just been.
  if (stream.tx_sent < stream.tx_written || (stream.fin_requested && !stream.fin_sent)) {
    stream.tx_error = "stream closed before everything was sent";
  }
  // A stream not yet released keeps its entry, so that a reader can still take the bytes left in
  // the buffer.
  if (stream.released) self->streams_.erase(it);
  self->changed_->notify_all();
  self->readable_.notify_all();
  return 0;
}

int Connection::on_stream_reset(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t,
                                std::uint64_t app_error_code, void* user_data, void*) {
  auto* self = static_cast<Connection*>(user_data);
  if (Stream* stream = self->find(stream_id)) {
    stream->rx_reset = app_error_code;
    self->readable_.notify_all();
  }
  return 0;
}

int Connection::on_stream_stop_sending(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t app_error_code,
                                       void* user_data, void*) {
  auto* self = static_cast<Connection*>(user_data);
  if (Stream* stream = self->find(stream_id)) {
    // With tx_error set the stream is no longer sendable, so flush() passes over its remaining
    // chunks, and waiting writers fail with this text.
    stream->tx_error = fmt::format("stopped by peer (error {})", app_error_code);
    self->changed_->notify_all();
  }
  return 0;
}

int Connection::on_acked_stream_data_offset(ngtcp2_conn*, std::int64_t stream_id, std::uint64_t offset,
                                            std::uint64_t datalen, void* user_data, void*) {
  auto* self = static_cast<Connection*>(user_data);
  Stream* stream = self->find(stream_id);
  if (stream == nullptr) return 0;
  const std::uint64_t acked = offset + datalen;
  // A chunk is freed only when all of it is acknowledged, since ngtcp2 reads the same memory again
  // to retransmit. With tx_base 100, chunks of 50 and 30 and 160 acknowledged, the first goes,
  // tx_base becomes 150, and the second, ending at 180, stays.
  while (!stream->tx_chunks.empty() && stream->tx_base + stream->tx_chunks.front()->size() <= acked) {
    stream->tx_base += stream->tx_chunks.front()->size();
    stream->tx_chunks.pop_front();
  }
  return 0;
}

int Connection::on_extend_max_local_streams(ngtcp2_conn*, std::uint64_t, void* user_data) {
  static_cast<Connection*>(user_data)->changed_->notify_all();
  return 0;
}

// Needs no action: a blocked stream is skipped for one burst only, so the next flush offers its
// data again.
int Connection::on_extend_max_stream_data(ngtcp2_conn*, std::int64_t, std::uint64_t, void*, void*) {
  return 0;
}

int Connection::on_handshake_completed(ngtcp2_conn*, void* user_data) {
  auto* self = static_cast<Connection*>(user_data);
  // Besides releasing wait_handshake(), this lets write_burst() use the path's full datagram size.
  self->handshake_completed_ = true;
  self->changed_->notify_all();
  return 0;
}

void Connection::on_rand(std::uint8_t* dest, std::size_t destlen, const ngtcp2_rand_ctx*) {
  (void)random_bytes(dest, destlen);
}

// Supplies the further ids that ngtcp2 announces to the peer, each with a stateless reset token.
// The token must be unpredictable, as whoever knows it can end the connection, so a failure of the
// random source is reported to ngtcp2 as an error.
int Connection::on_get_new_connection_id(ngtcp2_conn*, ngtcp2_cid* cid, std::uint8_t* token,
                                         std::size_t cidlen, void*) {
  if (!random_bytes(cid->data, cidlen) || !random_bytes(token, NGTCP2_STATELESS_RESET_TOKENLEN)) {
    return NGTCP2_ERR_CALLBACK_FAILURE;
  }
  cid->datalen = cidlen;
  return 0;
}

}  // namespace ferrow::platform::quic
