/*
 * Fetches one URL with libcurl's multi interface, driven by a loop on the calling thread, and
 * hands the body to the caller's handlers piece by piece. The URL and the user agent are checked
 * before a request is made. A Transfer on the stack of http_get is shared between the loop, which
 * enforces the deadlines, and the curl callbacks, which detect the end of the head, count bytes
 * and call the handlers. Whichever side stops the transfer records the reason there, and that
 * reason takes precedence over curl's own error code.
 */
#include <utility>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>
#include <sys/socket.h>

#include "ferrow/self_update/http_get.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/shared/loopback_host.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow::update {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kBufferBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLongestPoll{1000};
constexpr long kLowestFinalStatus = 200;
constexpr long kHighestSuccessStatus = 299;
constexpr long kHighestStatus = 999;

// Runs the global initialisation once per process; threads that arrive together wait for it to
// finish. It has to come before other libcurl calls, and repeated calls cost next to nothing.
void ensure_curl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) fatal("libcurl could not be initialised");
  });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  // curl allocated the text, so it is freed with curl_free once copied.
  const CurlString owned(raw);
  return std::string(owned.get());
}

// Sockets never leak into a program started with exec (the relaunch).
curl_socket_t open_cloexec_socket(void* /*user*/, curlsocktype /*purpose*/, curl_sockaddr* address) {
  // The flag is set as the socket is created, which leaves no moment in which another thread could
  // fork and exec with the descriptor still inheritable.
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The URL's scheme ("https" or "http") when the URL may be fetched.
Result<std::string, std::string> allowed_scheme(std::string_view url) {
  ensure_curl();
  const UrlPtr handle(curl_url());
  if (!handle) return Failure<std::string>{"out of memory"};
  // curl needs a terminated string, which a string_view does not promise.
  const std::string text(url);
  if (const CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
    return Failure<std::string>{fmt::format("invalid URL: {}", curl_url_strerror(rc))};
  }
  std::optional<std::string> scheme = url_part(handle.get(), CURLUPART_SCHEME);
  const std::optional<std::string> host = url_part(handle.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return Failure<std::string>{"invalid URL: no host"};
  if (*scheme == "https" || (*scheme == "http" && is_loopback_host(*host))) return std::move(*scheme);
  return Failure<std::string>{
      fmt::format("URL scheme `{}` is not allowed here: only https, or http to a loopback address", *scheme)};
}

// Borrows the limits, the handlers and the easy handle, so all three must outlive it. A callback
// that stops the transfer sets failure before it returns 0.
struct Transfer {
  CURL* easy = nullptr;
  const HttpLimits* limits = nullptr;
  const HttpHandlers* handlers = nullptr;
  Clock::time_point started;
  Clock::time_point body_started;
  Clock::time_point last_bytes;
  bool head_done = false;
  std::uint64_t received = 0;
  std::optional<HttpFailure> failure;

  // The head is complete: true when the body may follow.
  bool finish_head() {
    head_done = true;
    // Both clocks start before on_head runs, so time spent in that handler counts against the body
    // timeout.
    body_started = last_bytes = Clock::now();
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // Redirects end here too: curl does not follow them unless asked, so a 302 becomes a Status
    // failure. As on_head comes after this check, a consumer creates nothing for an error
    // response.
    if (code < kLowestFinalStatus || code > kHighestSuccessStatus) {
      const auto status = static_cast<std::uint16_t>(std::clamp(code, 0L, kHighestStatus));
      failure = HttpFailure{HttpFailure::Stage::Status, fmt::format("HTTP status {}", status), status};
      return false;
    }
    if (handlers->on_head && !handlers->on_head()) {
      failure = HttpFailure{HttpFailure::Stage::Consumer, "the response was refused", 0};
      return false;
    }
    return true;
  }

  // With a body timeout of 30 s and bytes arriving 20 s and 40 s after the head, the per-read
  // deadline moves to 50 s and then 70 s. Without per-read timing it stays at 30 s, whatever
  // arrives.
  [[nodiscard]] Clock::time_point deadline() const {
    if (!head_done) return started + limits->head_timeout;
    return (limits->body_timeout_per_read ? last_bytes : body_started) + limits->body_timeout;
  }
};

std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (transfer.head_done) return length;  // trailers
  const std::string_view line(data, length);
  // curl delivers one header line per call, and the blank line marks the end of a head. A 100
  // response followed by a 200 has two such lines; the status check below lets the first one pass.
  if (line != "\r\n" && line != "\n") return length;
  long code = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
  if (code > 0 && code < kLowestFinalStatus) return length;  // an interim response; the real head follows
  // A return value other than the length makes curl abort the transfer.
  return transfer.finish_head() ? length : 0;
}

std::size_t on_body_bytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Body bytes can arrive without a blank header line before them; the status check and on_head
  // must still come first.
  if (!transfer.head_done && !transfer.finish_head()) return 0;
  // Compares with the room left instead of adding, so the sum cannot overflow. With a limit of 100
  // and 90 received, 10 more bytes pass and 11 are refused as a whole, before on_body sees them.
  if (length >
      transfer.limits->max_body_bytes - std::min(transfer.received, transfer.limits->max_body_bytes)) {
    transfer.failure = HttpFailure{HttpFailure::Stage::Body,
                                   fmt::format("the response body is longer than the limit of {} bytes",
                                               transfer.limits->max_body_bytes),
                                   0};
    return 0;
  }
  transfer.received += length;
  transfer.last_bytes = Clock::now();
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data), length);
  if (transfer.handlers->on_body && !transfer.handlers->on_body(bytes)) {
    transfer.failure = HttpFailure{HttpFailure::Stage::Consumer, "the response body was refused", 0};
    return 0;
  }
  return length;
}

HttpFailure request_failure(std::string message) {
  return HttpFailure{HttpFailure::Stage::Request, std::move(message), 0};
}

// curl_easy_setopt is variadic and converts nothing, so T must be exactly the type the option
// expects. Numeric options need a long, hence 1L and not 1.
template <class T>
bool set(CURL* easy, CURLoption option, T value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

}  // namespace

// Rejects control characters except tab, above all CR and LF, which would begin a new header line.
// The cast matters where char is signed: a byte such as 0xC3 would be negative and count as below
// 0x20.
bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

// Applies the same URL rule as http_get without sending anything.
Result<void, std::string> check_update_url(std::string_view url) {
  Result<std::string, std::string> scheme = allowed_scheme(url);
  if (!scheme.ok()) return Failure<std::string>{std::move(scheme).error()};
  return {};
}

Result<void, HttpFailure> http_get(std::string_view url, std::string_view user_agent,
                                   const HttpLimits& limits, const HttpTrust& trust,
                                   const HttpHandlers& handlers) {
  ensure_curl();
  if (!is_valid_header_value(user_agent)) {
    return fail(request_failure("failed to build the HTTP client: invalid user-agent header value"));
  }
  Result<std::string, std::string> scheme = allowed_scheme(url);
  if (!scheme.ok()) return fail(request_failure(std::move(scheme).error()));
  // The scheme that passed the check becomes the one protocol curl may use, for the request and
  // for redirects alike.
  const std::string protocol = std::move(scheme).value();
  const std::string url_text(url);
  const std::string agent_text(user_agent);
  const std::string ca_file = trust.ca_file ? trust.ca_file->string() : std::string();

  const EasyPtr easy(curl_easy_init());
  const MultiPtr multi(curl_multi_init());
  if (!easy || !multi) return fail(request_failure("failed to build the HTTP client: out of memory"));

  Transfer transfer;
  transfer.easy = easy.get();
  transfer.limits = &limits;
  transfer.handlers = &handlers;
  std::array<char, CURL_ERROR_SIZE> error_text{};
  CURL* e = easy.get();
  // curl keeps the pointers to error_text and transfer, so both must stay in place during the
  // transfer. Without CURLOPT_SUPPRESS_CONNECT_HEADERS the blank line of a proxy's CONNECT reply
  // would be taken for the end of the real head. If no CA file is given, curl's default stays in
  // force.
  const bool configured =
      set(e, CURLOPT_URL, url_text.c_str()) && set(e, CURLOPT_PROTOCOLS_STR, protocol.c_str()) &&
      set(e, CURLOPT_REDIR_PROTOCOLS_STR, protocol.c_str()) &&
      set(e, CURLOPT_USERAGENT, agent_text.c_str()) && set(e, CURLOPT_NOSIGNAL, 1L) &&
      set(e, CURLOPT_BUFFERSIZE, kBufferBytes) && set(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
      set(e, CURLOPT_ERRORBUFFER, error_text.data()) &&
      set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.head_timeout.count())) &&
      set(e, CURLOPT_OPENSOCKETFUNCTION, &open_cloexec_socket) &&
      set(e, CURLOPT_HEADERFUNCTION, &on_header_line) && set(e, CURLOPT_HEADERDATA, &transfer) &&
      set(e, CURLOPT_WRITEFUNCTION, &on_body_bytes) && set(e, CURLOPT_WRITEDATA, &transfer) &&
      (ca_file.empty() || set(e, CURLOPT_CAINFO, ca_file.c_str()));
  if (!configured) return fail(request_failure("failed to build the HTTP client"));

  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
    return fail(request_failure("failed to build the HTTP client"));
  }
  transfer.started = Clock::now();
  int running = 1;
  while (true) {
    if (const CURLMcode mc = curl_multi_perform(multi.get(), &running); mc != CURLM_OK) {
      transfer.failure = request_failure(curl_multi_strerror(mc));
      break;
    }
    // Tested before the deadline, so a transfer that finishes just in time is not reported as
    // timed out.
    if (transfer.failure || running == 0) break;
    const Clock::time_point now = Clock::now();
    const Clock::time_point deadline = transfer.deadline();
    if (now >= deadline) {
      transfer.failure = transfer.head_done
                             ? HttpFailure{HttpFailure::Stage::Body,
                                           "operation timed out while reading the response body", 0}
                             : request_failure("operation timed out while waiting for the response");
      break;
    }
    // Rounded up so that a remaining 0.4 ms waits 1 ms instead of spinning with 0. The cap also
    // keeps the count within int. Socket activity ends the wait early.
    const auto wait = std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kLongestPoll);
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }

  CURLcode result = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  // Comes after the message loop, because the messages do not survive the removal, and before the
  // handles are cleaned up.
  curl_multi_remove_handle(multi.get(), e);

  // When a callback returned 0, curl reports just a write error; the recorded failure holds the
  // real cause.
  if (transfer.failure) return fail(std::move(*transfer.failure));
  if (result != CURLE_OK) {
    // curl's error buffer may hold what the server sent: quoted as a server's text is.
    const std::string_view buffered(error_text.data(), strnlen(error_text.data(), error_text.size()));
    std::string text =
        buffered.empty() ? std::string(curl_easy_strerror(result)) : quoted_server_text(buffered);
    return fail(HttpFailure{transfer.head_done ? HttpFailure::Stage::Body : HttpFailure::Stage::Request,
                            std::move(text), 0});
  }
  // curl can succeed without a complete head. on_head has not run then, so this must not pass as
  // success.
  if (!transfer.head_done) return fail(request_failure("the response ended before its head"));
  return {};
}

}  // namespace ferrow::update
