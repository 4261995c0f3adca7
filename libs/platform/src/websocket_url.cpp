/*
 * Splits a ws or wss URL into the host, port, Host header and request target a connection needs,
 * using libcurl's URL parser, and reports each rejection with the same prefix.
 */
#include "ferrow/platform/websocket_url.hpp"

#include <memory>

#include <boost/asio/ip/address.hpp>
#include <curl/curl.h>
#include <fmt/format.h>

#include "ferrow/platform/asio.hpp"

#include "curl_url.hpp"

namespace ferrow::platform {
namespace {

Error invalid(std::string_view why) {
  return Error(fmt::format("Invalid social server URL: {}", why));
}

}  // namespace

// Expects IPv6 without brackets, the form parse_websocket_url leaves in host; "[::1]" is not
// accepted.
bool is_ip_literal(std::string_view host) {
  boost::system::error_code ec;
  (void)asio::ip::make_address(std::string(host), ec);
  return !ec;
}

Result<WebSocketUrl> parse_websocket_url(std::string_view url) {
  const UrlHandle handle(curl_url());
  if (!handle) return fail(invalid("out of memory"));
  const std::string text(url);
  // The flag lets the parser accept schemes libcurl itself may not support, so the scheme test
  // below does the restricting.
  if (const CURLUcode code =
          curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
      code != CURLUE_OK) {
    return fail(invalid(curl_url_strerror(code)));
  }
  // The parser keeps schemes in lower case.
  const std::string scheme = url_part(handle.get(), CURLUPART_SCHEME).value_or("");
  if (scheme != "ws" && scheme != "wss") return fail(invalid("the scheme must be ws or wss"));
  if (url_part(handle.get(), CURLUPART_USER) || url_part(handle.get(), CURLUPART_PASSWORD)) {
    return fail(invalid("user credentials are not allowed"));
  }
  std::string host = url_part(handle.get(), CURLUPART_HOST).value_or("");
  if (host.empty()) return fail(invalid("no host"));

  WebSocketUrl parsed;
  parsed.secure = scheme == "wss";
  const std::optional<std::string> port = url_part(handle.get(), CURLUPART_PORT);
  parsed.port = port ? *port : std::string(parsed.secure ? kDefaultWssPort : kDefaultWsPort);
  parsed.host_header = port ? fmt::format("{}:{}", host, *port) : host;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  parsed.host = std::move(host);
  parsed.target = url_part(handle.get(), CURLUPART_PATH).value_or("/");
  if (parsed.target.empty()) parsed.target = "/";
  // The parser returns the query without its question mark, so it is put back.
  if (const auto query = url_part(handle.get(), CURLUPART_QUERY)) parsed.target += "?" + *query;
  return parsed;
}

}  // namespace ferrow::platform
