/*
 * Parses the text of a signed manifest into its record types and stops at the first error. An
 * overload set named read_value does the work: strings, integers and the platform map have their
 * own versions, and the template handles records by walking their field lists and calling
 * read_value again per member. Recursion is therefore only as deep as the record types nest;
 * unknown members go to the iterative skip_value. Each overload expects the cursor on the first
 * byte of its value, whitespace already skipped, and leaves it just past the value on success.
 */
#include <array>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "ferrow/self_update/manifest.hpp"

#include "json_cursor.hpp"
#include "manifest_fields.hpp"

namespace ferrow::update {
namespace {

using json::Cursor;
using json::ReadError;
using json::ReadResult;
using json::ReadStatus;
using json::ValueKind;

// Fails with "invalid type: {what was found}, expected {expected}" at the value.
ReadStatus invalid_type(Cursor& cursor, std::string_view expected) {
  // Taken first because describing a scalar moves the cursor past it, and the error has to point
  // at where the value began.
  const std::size_t at = cursor.offset();
  FERROW_TRY_ASSIGN(const std::string found, cursor.describe_value());
  return fail(cursor.error_at(at, fmt::format("invalid type: {}, expected {}", found, expected)));
}

ReadStatus read_value(Cursor& cursor, std::string& out) {
  if (cursor.next_kind() != ValueKind::String) return invalid_type(cursor, "a string");
  FERROW_TRY_ASSIGN(out, cursor.read_string());
  return {};
}

// Accepts plain digits that fit Unsigned: for u32, 4294967295 passes and 4294967296 is out of
// range. `1.0` and `1e3` are refused as floating point although their values are whole, and a
// minus sign is refused even on `-0`.
template <class Unsigned>
ReadStatus read_unsigned(Cursor& cursor, Unsigned& out, std::string_view type_name) {
  if (cursor.next_kind() != ValueKind::Number) return invalid_type(cursor, type_name);
  const std::size_t at = cursor.offset();
  FERROW_TRY_ASSIGN(const json::NumberToken number, cursor.read_number());
  if (!number.integral) {
    return fail(cursor.error_at(at, fmt::format("invalid type: floating point `{}`, expected {}",
                                                json::clip_for_message(number.text), type_name)));
  }
  // from_chars reports overflow through ec rather than wrapping, and the end test below demands
  // that the whole token was used.
  const auto [end, ec] = std::from_chars(number.text.data(), number.text.data() + number.text.size(), out);
  if (number.negative || ec != std::errc() || end != number.text.data() + number.text.size()) {
    return fail(cursor.error_at(at, fmt::format("invalid value: integer `{}`, expected {}",
                                                json::clip_for_message(number.text), type_name)));
  }
  return {};
}

ReadStatus read_value(Cursor& cursor, std::uint32_t& out) {
  return read_unsigned(cursor, out, "u32");
}
ReadStatus read_value(Cursor& cursor, std::uint64_t& out) {
  return read_unsigned(cursor, out, "u64");
}

// Declared ahead because the platform map reader calls it for ArtifactInfo. The non-template
// overloads win for the types they match exactly, which leaves the records to this one.
template <class Record>
ReadStatus read_value(Cursor& cursor, Record& out);

// Matching is exact, case included, and an unknown key is reported at its opening quote. The names
// in the message are typed out by hand and have to be kept in step with platform_key.
ReadStatus read_platform_key(Cursor& cursor, Platform& out) {
  const std::size_t at = cursor.offset();
  FERROW_TRY_ASSIGN(const std::string key, cursor.read_string());
  const std::optional<Platform> platform = platform_from_key(key);
  if (!platform) {
    return fail(cursor.error_at(
        at, fmt::format(
                "unknown variant `{}`, expected one of `LinuxX64`, `WindowsX64`, `MacOsX64`, `MacOsArm64`",
                json::clip_for_message(key))));
  }
  out = *platform;
  return {};
}

// `platforms`: an object only; a repeated key replaces the earlier entry.
ReadStatus read_value(Cursor& cursor, PlatformMap& out) {
  if (cursor.next_kind() != ValueKind::Object) return invalid_type(cursor, "a map");
  cursor.advance();
  // Drops whatever out held before, so the result comes from this object alone; an empty object
  // gives an empty map.
  out.clear();
  cursor.skip_whitespace();
  if (!cursor.at_end() && cursor.peek() == '}') {
    cursor.advance();
    return {};
  }
  while (true) {
    cursor.skip_whitespace();
    if (cursor.at_end()) return fail(cursor.error("EOF while parsing an object"));
    if (cursor.peek() != '"') return fail(cursor.error("key must be a string"));
    Platform platform{};
    FERROW_TRY(read_platform_key(cursor, platform));
    cursor.skip_whitespace();
    FERROW_TRY(cursor.expect(':', "`:`", "EOF while parsing an object"));
    cursor.skip_whitespace();
    ArtifactInfo artifact;
    FERROW_TRY(read_value(cursor, artifact));
    out.insert_or_assign(platform, std::move(artifact));
    cursor.skip_whitespace();
    if (cursor.at_end()) return fail(cursor.error("EOF while parsing an object"));
    if (cursor.peek() == '}') {
      cursor.advance();
      return {};
    }
    FERROW_TRY(cursor.expect(',', "`,` or `}`", "EOF while parsing an object"));
    cursor.skip_whitespace();
    // Checked here because the top of the loop would report the brace as `key must be a string`.
    if (!cursor.at_end() && cursor.peek() == '}') return fail(cursor.error("trailing comma"));
  }
}

// Reads the value of field `index` of `record`.
template <class Record>
ReadStatus read_field(Cursor& cursor, Record& record, std::size_t index) {
  // Turns a run-time index into a typed access: the lambda is instantiated for each field type,
  // and only the call whose position equals index reads anything. The others leave status
  // untouched.
  ReadStatus status;
  std::size_t i = 0;
  fields::for_each_field<Record>([&](const auto& field) {
    if (i++ == index) status = read_value(cursor, record.*(field.member));
  });
  return status;
}

// Gives the position in declaration order, or nullopt for a key the record does not have, whose
// value read_object_form then skips.
template <class Record>
std::optional<std::size_t> field_index(std::string_view key) {
  std::optional<std::size_t> found;
  std::size_t i = 0;
  fields::for_each_field<Record>([&](const auto& field) {
    if (!found && field.name == key) found = i;
    ++i;
  });
  return found;
}

template <class Record>
std::string_view field_name(std::size_t index) {
  std::string_view name;
  std::size_t i = 0;
  fields::for_each_field<Record>([&](const auto& field) {
    if (i++ == index) name = field.name;
  });
  return name;
}

// Members may come in any order. Unknown ones are skipped but must still be well-formed, known
// ones may appear only once, and all listed fields are required. For ArtifactInfo,
// `{"url":"a","size":5}` is read to the end and then fails with missing field `sha256`.
template <class Record>
ReadStatus read_object_form(Cursor& cursor, Record& out) {
  constexpr std::size_t kCount = fields::kFieldCount<Record>;
  std::array<bool, kCount> seen{};
  cursor.advance();  // '{'
  cursor.skip_whitespace();
  bool first = true;
  while (true) {
    cursor.skip_whitespace();
    if (cursor.at_end()) return fail(cursor.error("EOF while parsing an object"));
    if (cursor.peek() == '}' && first) {
      cursor.advance();
      break;
    }
    if (cursor.peek() != '"') return fail(cursor.error("key must be a string"));
    const std::size_t key_at = cursor.offset();
    FERROW_TRY_ASSIGN(const std::string key, cursor.read_string());
    cursor.skip_whitespace();
    FERROW_TRY(cursor.expect(':', "`:`", "EOF while parsing an object"));
    cursor.skip_whitespace();
    if (const std::optional<std::size_t> index = field_index<Record>(key)) {
      // The cursor is already on the value by now, so the saved offset is needed to point at the
      // repeated key.
      if (seen[*index]) return fail(cursor.error_at(key_at, fmt::format("duplicate field `{}`", key)));
      seen[*index] = true;
      FERROW_TRY(read_field(cursor, out, *index));
    } else {
      FERROW_TRY(cursor.skip_value());
    }
    first = false;
    cursor.skip_whitespace();
    if (cursor.at_end()) return fail(cursor.error("EOF while parsing an object"));
    if (cursor.peek() == '}') {
      cursor.advance();
      break;
    }
    FERROW_TRY(cursor.expect(',', "`,` or `}`", "EOF while parsing an object"));
    cursor.skip_whitespace();
    if (!cursor.at_end() && cursor.peek() == '}') return fail(cursor.error("trailing comma"));
  }
  // Walks the list in declaration order, so the first absent field is the one named. offset() - 1
  // is the closing brace, which was just consumed.
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!seen[i]) {
      return fail(
          cursor.error_at(cursor.offset() - 1, fmt::format("missing field `{}`", field_name<Record>(i))));
    }
  }
  return {};
}

// Fields come by position, and exactly kCount of them: `["a","b"]` for ArtifactInfo stops at the
// bracket with invalid length 2. There are no names here, so reordering a field list changes what
// such an array means.
template <class Record>
ReadStatus read_array_form(Cursor& cursor, Record& out) {
  constexpr std::size_t kCount = fields::kFieldCount<Record>;
  const auto too_short = [&](std::size_t present) {
    return cursor.error(fmt::format("invalid length {}, expected struct {} with {} elements", present,
                                    fields::RecordFields<Record>::kName, kCount));
  };
  cursor.advance();  // '['
  for (std::size_t i = 0; i < kCount; ++i) {
    cursor.skip_whitespace();
    if (cursor.at_end()) return fail(cursor.error("EOF while parsing a list"));
    if (cursor.peek() == ']') return fail(too_short(i));
    if (i > 0) {
      FERROW_TRY(cursor.expect(',', "`,` or `]`", "EOF while parsing a list"));
      cursor.skip_whitespace();
      if (!cursor.at_end() && cursor.peek() == ']') return fail(cursor.error("trailing comma"));
    }
    FERROW_TRY(read_field(cursor, out, i));
  }
  cursor.skip_whitespace();
  if (cursor.at_end()) return fail(cursor.error("EOF while parsing a list"));
  if (cursor.peek() == ']') {
    cursor.advance();
    return {};
  }
  // All fields are filled by now, so a further element is an error. Stepping over the comma makes
  // the message point at that element, or at the bracket after a trailing comma.
  if (cursor.peek() == ',') {
    cursor.advance();
    cursor.skip_whitespace();
    if (!cursor.at_end() && cursor.peek() == ']') return fail(cursor.error("trailing comma"));
  }
  return fail(cursor.error("trailing characters"));
}

template <class Record>
ReadStatus read_value(Cursor& cursor, Record& out) {
  // The choice is made afresh for each record, so an object may hold a record written as an array
  // and the reverse.
  switch (cursor.next_kind()) {
    case ValueKind::Object: return read_object_form(cursor, out);
    case ValueKind::Array: return read_array_form(cursor, out);
    default: return invalid_type(cursor, fmt::format("struct {}", fields::RecordFields<Record>::kName));
  }
}

}  // namespace

// These names are the keys of `platforms` in both directions: the writer emits them and
// platform_from_key compares against them, so changing one changes the format.
std::string_view platform_key(Platform platform) {
  switch (platform) {
    case Platform::LinuxX64: return "LinuxX64";
    case Platform::WindowsX64: return "WindowsX64";
    case Platform::MacOsX64: return "MacOsX64";
    case Platform::MacOsArm64: return "MacOsArm64";
  }
  return "";
}

// Searches kAllPlatforms through platform_key, which keeps the mapping in one place. A platform
// absent from that list is not recognised even if platform_key names it.
std::optional<Platform> platform_from_key(std::string_view key) {
  for (const Platform platform : kAllPlatforms) {
    if (platform_key(platform) == key) return platform;
  }
  return std::nullopt;
}

// Whitespace may surround the record, but anything else after it fails as trailing characters. The
// error comes back as text with its line and column filled in. The signature is only read into its
// field here, not compared with anything.
Result<SignedManifest, std::string> read_signed_manifest(std::string_view body) {
  Cursor cursor(body);
  SignedManifest manifest;
  cursor.skip_whitespace();
  ReadStatus status = read_value(cursor, manifest);
  if (status.ok()) {
    cursor.skip_whitespace();
    if (!cursor.at_end()) status = fail(cursor.error("trailing characters"));
  }
  if (!status.ok()) return Failure<std::string>{status.error().text()};
  return manifest;
}

}  // namespace ferrow::update
