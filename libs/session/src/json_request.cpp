#include "ferrow/session/json_request.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::session {
namespace {

constexpr std::uint16_t kFirstSuccess = 200;
constexpr std::uint16_t kLastSuccess = 299;

bool is_token_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_forbidden_value_char(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A header name as it may appear in an error text: printable ASCII kept, the rest escaped.
std::string printable(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out.push_back(ch);
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  return out;
}

// nlohmann's texts start with "[json.exception.parse_error.101] "; the rest reads well alone.
std::string without_exception_tag(std::string_view text) {
  if (text.starts_with("[json.exception.")) {
    if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// nlohmann's texts of a parse error name the token it stopped at, as the
// server sent it, between single quotes: "...; last read: '<token>'" (maybe
// followed by "; expected ..."), "number overflow parsing '<token>'". The
// token is kept as a quoted, bounded excerpt; the parser's own words around it
// are kept up to kParserWordsChars characters each, so that a text which names
// the token another way, or holds other bytes of the reply, stays bounded too.
constexpr std::string_view kLastRead = "; last read: '";
constexpr std::size_t kParserWordsChars = 200;

std::string parser_words(std::string_view text) {
  return bounded_display_text(text, kParserWordsChars);
}

std::string parse_error_text(std::string_view message, std::string_view token) {
  std::size_t at = std::string_view::npos;
  if (!token.empty()) {
    const std::string named = "'" + std::string(token) + "'";
    at = message.find(named);
  }
  if (at == std::string_view::npos) {
    // No token to quote: only the words before "last read" are the parser's.
    return parser_words(message.substr(0, message.find(kLastRead)));
  }
  std::string out = parser_words(message.substr(0, at));
  append_quoted_server_text(out, token);
  out += parser_words(message.substr(at + token.size() + 2));
  return out;
}

// Builds the DOM from parser events, refusing to nest deeper than a limit
// before anything deeper is allocated.
class DepthLimitedBuilder {
 public:
  using json = JsonValue;

  explicit DepthLimitedBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool value) { return put(json(value)); }
  bool number_integer(json::number_integer_t value) { return put(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return put(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) { return put(json(value)); }
  bool string(json::string_t& value) { return put(json(std::move(value))); }
  bool binary(json::binary_t&) {
    error_ = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) { return open(json::object()); }
  bool key(json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string& last_token, const nlohmann::detail::exception& error) {
    error_ = parse_error_text(without_exception_tag(error.what()), last_token);
    return false;
  }

  [[nodiscard]] json take_root() { return std::move(root_); }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  json* place(json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  bool put(json value) {
    place(std::move(value));
    return true;
  }

  bool open(json container) {
    if (stack_.size() >= max_depth_) {
      error_ = fmt::format("nesting deeper than {} arrays or objects", max_depth_);
      return false;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  std::size_t max_depth_;
  json root_;
  std::vector<json*> stack_;
  std::string key_;
  std::string error_;
};

bool holds_string(const JsonValue& object, const std::string& key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string();
}

// The first kErrorBodyQuoteChars characters of a server's text, each control
// character made a space (no "…": the detail reads as the text's beginning).
std::string detail_text(std::string_view text) {
  return bounded_display_text(utf8::first_scalars(text, kErrorBodyQuoteChars), kErrorBodyQuoteChars);
}

// The detail of an error reply, bounded here where it is made: it is shown
// and logged, and the server chose it.
std::string error_detail(std::string_view trimmed) {
  if (const auto parsed = parse_json_text(trimmed); parsed.ok() && parsed->is_object() && !parsed->empty()) {
    for (const std::string key : {"error", "message"}) {
      if (holds_string(*parsed, key)) return detail_text(parsed->at(key).get_ref<const std::string&>());
    }
  }
  return detail_text(trimmed);
}

}  // namespace

Error request_failed(std::string description) {
  return Error(std::move(description)).context(std::string(kRequestFailed));
}

std::string serialize_json_body(const JsonValue& body) {
  // Objects keep their keys in std::map order: ascending bytes.
  return body.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

Status validate_json_headers(std::span<const JsonHeader> headers) {
  for (const JsonHeader& header : headers) {
    const bool name_ok = !header.name.empty() &&
                         std::all_of(header.name.begin(), header.name.end(),
                                     [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
    if (!name_ok)
      return fail(request_failed(fmt::format("invalid header name \"{}\"", printable(header.name))));
    const bool value_ok = std::none_of(header.value.begin(), header.value.end(), [](char c) {
      return is_forbidden_value_char(static_cast<unsigned char>(c));
    });
    if (!value_ok) return fail(request_failed(fmt::format("invalid value for header \"{}\"", header.name)));
  }
  return {};
}

Result<JsonValue> parse_json_text(std::string_view text, std::size_t max_depth) {
  DepthLimitedBuilder builder(max_depth);
  try {
    if (!JsonValue::sax_parse(text, &builder, JsonValue::input_format_t::json, true)) {
      return fail(builder.error());
    }
  } catch (const std::exception& e) {
    // Only the parser's own words: a token of the reply it names is cut off.
    return fail(parse_error_text(without_exception_tag(e.what()), {}));
  }
  return builder.take_root();
}

Result<JsonValue> interpret_json_reply(std::uint16_t status, std::string_view body) {
  if (status >= kFirstSuccess && status <= kLastSuccess) {
    auto parsed = parse_json_text(body);
    if (!parsed.ok()) return fail(std::move(parsed).error().context(std::string(kParseFailed)));
    return parsed;
  }
  const std::string text = utf8::decode_lossy(body);
  const std::string_view trimmed = utf8::trim_whitespace(text);
  const std::string head = fmt::format("HTTP {}", status);
  if (trimmed.empty()) return fail(head);
  return fail(Error(error_detail(trimmed)).context(head));
}

}  // namespace ferrow::session
