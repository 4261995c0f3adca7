/*
 * Loads a developer-supplied Ed25519 public key from a small text file. read_dev_key_file()
 * returns the raw text and reports failures as IoError; decode_dev_public_key() then trims it,
 * decodes the base64 and has the key parsed, reporting failures as text. Trimming is by Unicode
 * whitespace, so a trailing line break or no-break space in the file does no harm.
 */
#include "ferrow/self_update/dev_key.hpp"

#include <cerrno>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unique_fd.hpp"
#include "utf8.hpp"

namespace ferrow::update {
namespace {

constexpr std::string_view kReadOp = "read dev public key file";

// The Unicode White_Space property.
bool is_unicode_whitespace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// The length of the last UTF-8 sequence of a valid text.
std::size_t last_sequence_length(std::string_view text) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte; the text must not be empty.
  // For "a" followed by U+00A0 (61 C2 A0), A0 is a continuation byte and C2 is not, so the length
  // is 2.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

}  // namespace

Result<std::string, IoError> read_dev_key_file(const std::filesystem::path& path) {
  // Non-blocking: opening a FIFO must not wait for a writer.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return fail(IoError::from_errno(std::string(kReadOp), errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return fail(IoError::from_errno(std::string(kReadOp), errno));
  // Checked on the open descriptor rather than on the path, so the answer concerns the very file
  // that is read below.
  if (!S_ISREG(status.st_mode)) return fail(IoError::custom(std::string(kReadOp), "not a regular file"));
  const auto too_long = [] {
    return IoError::custom(std::string(kReadOp), fmt::format("longer than {} bytes", kDevKeyFileMaxBytes));
  };
  // Refuses an oversized file before reading it. The size can still change afterwards, so the
  // bytes actually read are counted as well.
  if (static_cast<std::uint64_t>(status.st_size) > kDevKeyFileMaxBytes) return fail(too_long());
  // One byte more than the limit: filling it proves the file is too long without reading the rest.
  std::string text(kDevKeyFileMaxBytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(fd.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(IoError::from_errno(std::string(kReadOp), errno));
    }
    // End of file; a short read alone does not end the loop.
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kDevKeyFileMaxBytes) return fail(too_long());
  text.resize(filled);
  if (!utf8::is_valid(text))
    return fail(IoError::custom(std::string(kReadOp), "stream did not contain valid UTF-8"));
  return text;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  while (!text.empty()) {
    const std::optional<std::size_t> length = utf8::sequence_length(text);
    // An invalid sequence ends the trimming and stays in the text, where the base64 decoder
    // refuses it.
    if (!length || !is_unicode_whitespace(utf8::decode(text, *length))) break;
    text.remove_prefix(*length);
  }
  while (!text.empty()) {
    const std::size_t length = last_sequence_length(text);
    const std::string_view last = text.substr(text.size() - length);
    // The sequence found backwards must also be valid when read forwards, otherwise it is left in
    // place and not decoded.
    if (utf8::sequence_length(last) != length || !is_unicode_whitespace(utf8::decode(last, length))) break;
    text.remove_suffix(length);
  }
  return text;
}

Result<Ed25519PublicKey, std::string> decode_dev_public_key(std::string_view text) {
  Result<std::vector<std::uint8_t>, std::string> bytes = decode_base64_strict(trim_unicode_whitespace(text));
  if (!bytes.ok()) return Failure<std::string>{fmt::format("base64 decode: {}", bytes.error())};
  // Checked before parse() so that the message speaks of the decoded length; 44 base64 characters
  // ending in one "=" give 32 bytes.
  if (bytes->size() != kEd25519PublicKeyBytes) {
    return Failure<std::string>{fmt::format("expected 32 bytes, got {}", bytes->size())};
  }
  Result<Ed25519PublicKey, std::string> key = Ed25519PublicKey::parse(*bytes);
  if (!key.ok()) return Failure<std::string>{fmt::format("invalid ed25519 key: {}", key.error())};
  return std::move(key).value();
}

}  // namespace ferrow::update
