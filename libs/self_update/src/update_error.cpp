/*
 * Builds I/O errors and renders update errors as text. An IoError with a nonzero code came from
 * the system and one with code 0 carries a custom message; display and debug both choose their
 * format by that code. debug_string picks a format for the alternative held in an UpdateError, and
 * the message texts it prints pass through debug_quoted.
 */
#include "ferrow/self_update/update_error.hpp"

#include <cstring>

#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow::update {
namespace {

// Merges several lambdas into one callable by inheriting their call operators, so std::visit picks
// one by the alternative's type. With no catch-all lambda in debug_string, an alternative left
// unhandled fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Deduces the base types from the lambdas, whose types cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

IoError IoError::from_errno(std::string op, int code) {
  return IoError{std::move(op), code, std::strerror(code)};
}

IoError IoError::custom(std::string op, std::string message) {
  return IoError{std::move(op), 0, std::move(message)};
}

std::string IoError::display() const {
  // Code 2 on "read the command line" ends in "(os error 2)"; a custom error has no such suffix.
  if (code == 0) return fmt::format("{}: {}", op, message);
  return fmt::format("{}: {} (os error {})", op, message, code);
}

std::string IoError::debug() const {
  // Doubled braces in the format string print as single literal braces.
  if (code == 0)
    return fmt::format("Custom {{ op: {}, error: {} }}", debug_quoted(op), debug_quoted(message));
  return fmt::format("Os {{ op: {}, code: {}, message: {} }}", debug_quoted(op), code, debug_quoted(message));
}

std::string debug_quoted(std::string_view text) {
  // The texts an update error carries come from the update server too (a
  // manifest that does not parse, a checksum it names): quoted and bounded
  // as every server text is.
  return quoted_server_text(text);
}

std::string debug_string(const UpdateError& error) {
  using E = UpdateError;
  return std::visit(
      Overloaded{
          [](const E::Network& e) { return fmt::format("Network({})", debug_quoted(e.message)); },
          [](const E::HttpStatus& e) { return fmt::format("HttpStatus({})", e.status); },
          [](const E::ManifestParse& e) { return fmt::format("ManifestParse({})", debug_quoted(e.message)); },
          [](const E::SignatureInvalid&) { return std::string("SignatureInvalid"); },
          [](const E::ManifestTooNew& e) {
            return fmt::format("ManifestTooNew {{ found: {}, max: {} }}", e.found, e.max);
          },
          [](const E::CurrentVersionInvalid& e) {
            return fmt::format("CurrentVersionInvalid({})", debug_quoted(e.text));
          },
          [](const E::ChecksumMismatch& e) {
            return fmt::format("ChecksumMismatch {{ expected: {}, actual: {} }}", debug_quoted(e.expected),
                               debug_quoted(e.actual));
          },
          [](const E::Io& e) { return fmt::format("Io({})", e.error.debug()); },
      },
      error.value);
}

}  // namespace ferrow::update
