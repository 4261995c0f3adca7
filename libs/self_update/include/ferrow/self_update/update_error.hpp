#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

// The error of the whole self-update: checks and installation return it up to
// the update gate, which alone logs it and decides what happens next.
namespace ferrow::update {

// An operating-system I/O failure: the operation that failed, errno (0 when the
// failure is our own, such as a write that accepted no bytes) and its text.
struct IoError {
  std::string op;
  int code = 0;
  std::string message;

  // An IoError from errno for `op`.
  [[nodiscard]] static IoError from_errno(std::string op, int code);
  [[nodiscard]] static IoError custom(std::string op, std::string message);

  // "{op}: {message} (os error {code})", or "{op}: {message}" without a code.
  [[nodiscard]] std::string display() const;
  // Os { op: "...", code: N, message: "..." } or Custom { op: "...", error: "..." }.
  [[nodiscard]] std::string debug() const;

  friend bool operator==(const IoError&, const IoError&) = default;
};

struct UpdateError {
  // Building the HTTPS client, sending the request or waiting for its head failed.
  struct Network {
    std::string message;
    friend bool operator==(const Network&, const Network&) = default;
  };
  // The response status is outside 200 to 299.
  struct HttpStatus {
    std::uint16_t status = 0;
    friend bool operator==(const HttpStatus&, const HttpStatus&) = default;
  };
  // The manifest body could not be read or is not a valid document.
  struct ManifestParse {
    std::string message;
    friend bool operator==(const ManifestParse&, const ManifestParse&) = default;
  };
  // No trusted key verifies the manifest's signature.
  struct SignatureInvalid {
    friend bool operator==(const SignatureInvalid&, const SignatureInvalid&) = default;
  };
  // The manifest's schema is newer than this client reads.
  struct ManifestTooNew {
    std::uint32_t found = 0;
    std::uint32_t max = 0;
    friend bool operator==(const ManifestTooNew&, const ManifestTooNew&) = default;
  };
  // The manifest's version text is not a version triple (the text itself).
  struct CurrentVersionInvalid {
    std::string text;
    friend bool operator==(const CurrentVersionInvalid&, const CurrentVersionInvalid&) = default;
  };
  // The download's digest differs from the manifest's.
  struct ChecksumMismatch {
    std::string expected;
    std::string actual;
    friend bool operator==(const ChecksumMismatch&, const ChecksumMismatch&) = default;
  };
  struct Io {
    IoError error;
    friend bool operator==(const Io&, const Io&) = default;
  };

  using Variant = std::variant<Network, HttpStatus, ManifestParse, SignatureInvalid, ManifestTooNew,
                               CurrentVersionInvalid, ChecksumMismatch, Io>;

  template <class V>
  requires std::is_constructible_v<Variant, V&&> UpdateError(V v)  // NOLINT(google-explicit-constructor)
      : value(std::move(v)) {}

  template <class V>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<V>(value);
  }
  template <class V>
  [[nodiscard]] const V* get() const {
    return std::get_if<V>(&value);
  }

  Variant value;

  friend bool operator==(const UpdateError&, const UpdateError&) = default;
};

// The error's debug rendering, the form it is logged in:
// SignatureInvalid, HttpStatus(404), Network("..."), ManifestTooNew { found: 2, max: 1 }.
[[nodiscard]] std::string debug_string(const UpdateError& error);

// Text in double quotes with quotes, backslashes and control characters
// escaped, cut after 256 characters (quoted_server_text).
[[nodiscard]] std::string debug_quoted(std::string_view text);

}  // namespace ferrow::update

template <>
struct fmt::formatter<ferrow::update::UpdateError> : fmt::formatter<std::string_view> {
  auto format(const ferrow::update::UpdateError& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(ferrow::update::debug_string(error), ctx);
  }
};
