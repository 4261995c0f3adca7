/*
 * Serialises an update manifest as compact JSON with no whitespace between tokens. write_value is
 * an overload set that appends to one string: text, integers and the platform map have their own
 * versions, and the template walks a record's field list and calls back into the set. With fields
 * in list order and platforms in map order, equal manifests give identical bytes.
 */
#include <array>
#include <charconv>

#include "ferrow/self_update/manifest.hpp"

#include "manifest_fields.hpp"

namespace ferrow::update {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Apart from the quote and the backslash, bytes from 0x20 up are copied as they are, so UTF-8 text
// and `/` stay unescaped. Control bytes without a short escape get four hex digits: 0x1F ends in
// 001f.
void write_string(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHexDigits[byte >> 4]);
          out.push_back(kHexDigits[byte & 0x0F]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void write_value(std::string& out, const std::string& text) {
  write_string(out, text);
}

void write_value(std::string& out, std::uint64_t number) {
  // The largest 64-bit value has 20 digits, so the buffer cannot run out and the error code needs
  // no test.
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), result.ptr);
}

// Without this overload a std::uint32_t would match the record template exactly and fail to
// compile for lack of a field list.
void write_value(std::string& out, std::uint32_t number) {
  write_value(out, std::uint64_t{number});
}

template <class Record>
void write_value(std::string& out, const Record& record);

void write_value(std::string& out, const PlatformMap& platforms) {
  out.push_back('{');
  bool first = true;
  // std::map keeps its keys in ascending `Platform` order.
  for (const auto& [platform, artifact] : platforms) {
    if (!first) out.push_back(',');
    first = false;
    write_string(out, platform_key(platform));
    out.push_back(':');
    write_value(out, artifact);
  }
  out.push_back('}');
}

template <class Record>
void write_value(std::string& out, const Record& record) {
  out.push_back('{');
  bool first = true;
  fields::for_each_field<Record>([&](const auto& field) {
    if (!first) out.push_back(',');
    first = false;
    write_string(out, field.name);
    out.push_back(':');
    write_value(out, record.*(field.member));
  });
  out.push_back('}');
}

}  // namespace

std::string serialize_update_manifest(const UpdateManifest& manifest) {
  std::string out;
  write_value(out, manifest);
  return out;
}

}  // namespace ferrow::update
