#include "ferrow/platform/http_client.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <curl/curl.h>
#include <fmt/format.h>

#include "ferrow/platform/runtime.hpp"
#include "ferrow/platform/trusted_ca.hpp"
#include "ferrow/session/json_request.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

#include "curl_url.hpp"

namespace ferrow::platform {
namespace {

using session::JsonHeader;
using session::JsonValue;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

constexpr std::string_view kHttpLogTarget = "client::http";
constexpr long kFirstSuccess = 200;
constexpr long kLastSuccess = 299;

void global_init_once() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)code;
}

// Scheme, host and port of a URL: what decides whether a redirect leaves the origin.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// The part's text, or libcurl's reason it has none.
Result<std::string> url_part_or_error(CURLU* url, CURLUPart part, unsigned int flags) {
  char* raw = nullptr;
  const CURLUcode code = curl_url_get(url, part, &raw, flags);
  const CurlString text(raw);
  if (code != CURLUE_OK) return fail(std::string(curl_url_strerror(code)));
  return std::string(text.get());
}

Result<Origin> parse_origin(const std::string& url) {
  const UrlHandle handle(curl_url());
  if (!handle) return fail(session::request_failed("out of memory"));
  if (const CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
    return fail(session::request_failed(fmt::format("invalid URL: {}", curl_url_strerror(code))));
  }
  auto scheme = url_part_or_error(handle.get(), CURLUPART_SCHEME, 0);
  auto host = url_part_or_error(handle.get(), CURLUPART_HOST, 0);
  auto port = url_part_or_error(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme.ok() || !host.ok() || host->empty())
    return fail(session::request_failed("invalid URL: no host"));
  return Origin{ascii_lower(*scheme), ascii_lower(*host), port.value_or("")};
}

Result<HeaderList> build_header_list(const std::vector<JsonHeader>& headers) {
  HeaderList list;
  const auto append = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list.release();
    list.reset(grown);
    return true;
  };
  bool ok = append("Content-Type: application/json");
  for (const JsonHeader& header : headers) {
    // "Name;" is how the library sends a header with an empty value.
    ok = ok && append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  ok = ok && append("Expect:");  // no 100-continue round trip before large bodies
  if (!ok) return fail(session::request_failed("out of memory"));
  return list;
}

struct Transfer {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
  const std::atomic<bool>* cancel = nullptr;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::size_t room = transfer.limit - transfer.body.size();
  if (bytes > room) {
    transfer.body.append(data, room);  // an error reply is still quoted from its start
    transfer.overflow = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<const Transfer*>(user);
  return transfer.cancel != nullptr && transfer.cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// curl's error buffer may hold what a server sent (a certificate's names, a
// status line): it is quoted as a server's text is. curl's table of texts,
// used when the buffer is empty, is curl's own words.
std::string describe(CURLcode code, const char* detail) {
  if (detail[0] == '\0') return std::string(curl_easy_strerror(code));
  return quoted_server_text(std::string_view(detail, strnlen(detail, CURL_ERROR_SIZE)));
}

bool is_success(long status) {
  return status >= kFirstSuccess && status <= kLastSuccess;
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// 301, 302 and 303 continue as GET without a body, as browsers do; 307 and 308 repeat the POST.
bool redirect_keeps_method(long status) {
  return status == 307 || status == 308;
}

std::uint16_t status_code(long status) {
  return static_cast<std::uint16_t>(std::clamp(status, 0L, 65535L));
}

void set_common_options(CURL* easy, const HttpClientOptions& options, curl_slist* headers, Transfer& transfer,
                        char* error_buffer, const std::optional<std::string>& trusted_ca) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, under our rules
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  if (trusted_ca) {
    // Handed over as read, so that curl never opens the file itself.
    curl_blob blob{const_cast<char*>(trusted_ca->data()), trusted_ca->size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
}

// The extra authorities' PEM text, when the options name a file.
Result<std::optional<std::string>> trusted_authorities(const HttpClientOptions& options) {
  if (!options.ca_file) return std::optional<std::string>();
  Result<std::string> pem = read_trusted_ca_file(*options.ca_file);
  if (!pem.ok()) {
    return fail(session::request_failed(fmt::format("the certificate authority file {} cannot be used: {}",
                                                    options.ca_file->string(), pem.error().message())));
  }
  return std::optional<std::string>(std::move(*pem));
}

// A server whose certificate fails its check (a name that is not the host's,
// an authority not trusted) is said in the log, not only to the caller.
void note_refused_certificate(const Origin& origin, std::string_view description) {
  FERROW_LOG_REPEATS(Warn, kHttpLogTarget, "HTTPS: the server's certificate failed its check",
                     {"host", quoted_server_text(origin.host)}, {"error", std::string(description)});
}

// The result of an exchange that failed after the reply's head had arrived.
Result<JsonValue> unreadable_body(long status, const Transfer& transfer, std::string description) {
  if (is_success(status)) {
    if (transfer.overflow) description = fmt::format("reply larger than {} bytes", transfer.limit);
    return fail(Error(std::move(description)).context(std::string(session::kParseFailed)));
  }
  // An error reply is only quoted: what arrived of an oversized one serves.
  return session::interpret_json_reply(status_code(status),
                                       transfer.overflow ? transfer.body : std::string());
}

}  // namespace

Result<JsonValue> perform_json_request(const HttpClientOptions& options, const std::string& url,
                                       const std::vector<JsonHeader>& headers, const JsonValue& body,
                                       const std::atomic<bool>* cancel) {
  FERROW_TRY_ASSIGN(const Origin origin, parse_origin(url));
  FERROW_TRY(session::validate_json_headers(headers));
  FERROW_TRY_ASSIGN(HeaderList header_list, build_header_list(headers));
  const std::string payload = session::serialize_json_body(body);

  FERROW_TRY_ASSIGN(const std::optional<std::string> trusted_ca, trusted_authorities(options));

  global_init_once();
  const EasyHandle easy(curl_easy_init());
  if (!easy) return fail(session::request_failed("could not create the HTTP client"));
  char error_buffer[CURL_ERROR_SIZE] = {};
  Transfer transfer;
  transfer.limit = options.max_reply_bytes;
  transfer.cancel = cancel;
  set_common_options(easy.get(), options, header_list.get(), transfer, error_buffer, trusted_ca);

  std::string current_url = url;
  bool post = true;
  for (int redirects = 0;; ++redirects) {
    curl_easy_setopt(easy.get(), CURLOPT_URL, current_url.c_str());
    if (post) {
      curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, payload.data());
      curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    } else {
      curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
    }
    transfer.body.clear();
    transfer.overflow = false;
    error_buffer[0] = '\0';

    const CURLcode code = curl_easy_perform(easy.get());
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
      if (code == CURLE_PEER_FAILED_VERIFICATION)
        note_refused_certificate(origin, describe(code, error_buffer));
      if (status <= 0) return fail(session::request_failed(describe(code, error_buffer)));
      return unreadable_body(status, transfer, describe(code, error_buffer));
    }

    char* location = nullptr;
    if (is_redirect(status)) curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location);
    if (location == nullptr) return session::interpret_json_reply(status_code(status), transfer.body);

    if (redirects >= kMaxRedirects) {
      return fail(session::request_failed(fmt::format("more than {} redirects", kMaxRedirects)));
    }
    std::string next_url(location);
    FERROW_TRY_ASSIGN(Origin next, parse_origin(next_url));
    if (origin.scheme == "https" && next.scheme != "https") {
      return fail(session::request_failed("refused a redirect from https to http"));
    }
    // Every request here carries a secret, in a header or in its body (a
    // password, a sign-in token): it may only ever go where it was sent.
    if (next != origin) return fail(session::request_failed("refused a redirect to another host"));
    post = post && redirect_keeps_method(status);
    current_url = std::move(next_url);
  }
}

asio::awaitable<Result<JsonValue>> json_request_task(Runtime& runtime, HttpClientOptions options,
                                                     std::string url, std::vector<JsonHeader> headers,
                                                     JsonValue body) {
  const std::atomic<bool>* cancel = &runtime.stop_flag();
  // Named, not a temporary of the co_await expression: GCC 12 destroys such
  // closure temporaries twice.
  auto exchange = [options = std::move(options), url = std::move(url), headers = std::move(headers),
                   body = std::move(body),
                   cancel] { return perform_json_request(options, url, headers, body, cancel); };
  Result<JsonValue> result = co_await runtime.run_blocking(std::move(exchange));
  co_return result;
}

}  // namespace ferrow::platform
