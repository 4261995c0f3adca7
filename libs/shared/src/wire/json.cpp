/*
 * Reads JSON text into a document and writes documents back, without rounding fractional numbers
 * through a double. parse_json drives DomBuilder with the parser's events, and numbers the parser
 * reports as floats are stored by json_number as binary nodes carrying their original text.
 * dump_json walks the tree and copies that text out unchanged. Code that looks at a node must
 * therefore try json_number_text before going by the node's type.
 */
#include "ferrow/shared/wire/json.hpp"

#include <vector>

#include "ferrow/shared/error.hpp"

namespace ferrow::wire {

namespace {

// The binary subtype that marks a number kept as text. A parsed document
// never holds binary values otherwise (JSON text has no binary form).
constexpr std::uint8_t kNumberTextSubtype = 0x4e;

// Builds a document from the parser's events, keeping float numbers as text
// and refusing duplicate keys.
class DomBuilder {
 public:
  using string_t = Json::string_t;

  bool null() { return place(Json(nullptr)); }
  bool boolean(bool value) { return place(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
  // Keeps the source text, so 1.10 is written back as 1.10. Integers too large for 64 bits also
  // arrive here and keep all their digits.
  bool number_float(Json::number_float_t /*value*/, const string_t& text) { return place(json_number(text)); }
  bool string(string_t& value) { return place(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }
  bool start_object(std::size_t /*size*/) { return open(Json::object()); }
  bool start_array(std::size_t /*size*/) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(string_t& name) {
    // Assigning through parent[key_] in put would silently replace the earlier value, so a
    // repeated name has to be caught here. Returning false stops the parse, and parse_json reports
    // error_.
    if (open_.back()->contains(name)) {
      error_ = fmt::format("duplicate key \"{}\"", name);
      return false;
    }
    key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& ex) {
    error_ = ex.what();
    return false;
  }

  [[nodiscard]] Json& root() { return root_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  // Puts a value where the document stands and returns where it went.
  Json* put(Json value) {
    // No open container means that this value is the whole document.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // Creates the member as null, then fills it. The address stays good for open(), which may go
    // on to add children to it.
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool place(Json value) {
    put(std::move(value));
    return true;
  }
  bool open(Json container) {
    // The container is stored first and its final address is pushed, so that later values land in
    // the document and not in a temporary.
    open_.push_back(put(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  // The containers being filled, outermost first. A container never moves
  // while it is open: only its own members are added to.
  std::vector<Json*> open_;
  // One slot is enough for nested objects: put uses the outer key when the inner container opens,
  // before an inner key can overwrite it.
  string_t key_;
  std::string error_;
};

void dump_string(std::string& out, const std::string& text) {
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A negative indent writes everything on one line. With indent 2, {"a":[1]} puts "a" after 2
// spaces, 1 after 4, the closing bracket after 2 and the closing brace after none.
void dump_node(std::string& out, const Json& node, int indent, int depth) {
  const auto newline = [&](int level) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * level), ' ');
  };
  // Has to come before the final branch, where the library would print a binary node as an object
  // of bytes and subtype.
  if (const auto text = json_number_text(node)) {
    out += *text;
  } else if (node.is_object()) {
    if (node.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    for (const auto& [key, value] : node.items()) {
      if (!first) out += ',';
      first = false;
      newline(depth + 1);
      dump_string(out, key);
      out += indent < 0 ? ":" : ": ";
      dump_node(out, value, indent, depth + 1);
    }
    newline(depth);
    out += '}';
  } else if (node.is_array()) {
    if (node.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& value : node) {
      if (!first) out += ',';
      first = false;
      newline(depth + 1);
      dump_node(out, value, indent, depth + 1);
    }
    newline(depth);
    out += ']';
  } else if (node.is_string()) {
    dump_string(out, node.get_ref<const std::string&>());
  } else {
    out += node.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

template <class T>
std::string shortest_text(T value) {
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // A failed conversion gives an empty string, since the end pointer cannot be used as a text end
  // then.
  std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
  // "-0" would read back as the integer 0.
  if (text == "-0") text = "-0.0";
  return text;
}

}  // namespace

void bounded_index_out_of_range(std::uint32_t value, std::uint32_t count) {
  fatal(fmt::format("BoundedIndex {} is not below {}", value, count));
}

Json json_number(std::string_view text) {
  return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()), kNumberTextSubtype);
}

// The view points into the node's own bytes, so it is valid only while the node lives unchanged. A
// binary node with another subtype, or none, is not a number.
std::optional<std::string_view> json_number_text(const Json& node) {
  if (!node.is_binary()) return std::nullopt;
  const auto& bytes = node.get_binary();
  if (!bytes.has_subtype() || bytes.subtype() != kNumberTextSubtype) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string dump_json(const Json& document, int indent) {
  std::string out;
  dump_node(out, document, indent, 0);
  return out;
}

Result<Json> parse_json(std::string_view text) {
  DomBuilder builder;
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& ex) {
    // Syntax errors do not come this way: DomBuilder::parse_error records them and returns false,
    // which leads to the check below.
    return fail(fmt::format("Invalid JSON: {}", ex.what()));
  }
  if (!parsed) return fail(fmt::format("Invalid JSON: {}", builder.error()));
  return std::move(builder.root());
}

std::string float_text(float value) {
  return shortest_text(value);
}
std::string float_text(double value) {
  return shortest_text(value);
}

void JsonReader::fail(std::string_view message) {
  // Only the first failure is kept, with the path at that moment; later ones are dropped.
  if (error_.empty()) error_ = fmt::format("{}: {}", path_, message);
}

std::string_view JsonReader::type_name(const Json& node) {
  // Number texts are binary nodes, so the switch alone would call them "binary data".
  if (json_number_text(node)) return "a number with a fraction or exponent";
  switch (node.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "binary data";
  }
}

}  // namespace ferrow::wire
