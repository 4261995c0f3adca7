#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

// libcurl's URL parser, as the HTTP client, the WebSocket URL and the URL
// launcher use it.
namespace ferrow::platform {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// The part's text; none when the URL does not have it.
inline std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  const CURLUcode code = curl_url_get(url, part, &raw, 0);
  const CurlString text(raw);
  if (code != CURLUE_OK || raw == nullptr) return std::nullopt;
  return std::string(text.get());
}

// ASCII letters lowered; every other byte as it was.
inline std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace ferrow::platform
