#include "ferrow/shared/wire/reader.hpp"

#include <cstring>

namespace ferrow::wire {

namespace {

constexpr std::uint8_t kAsciiLimit = 0x80;
// Eight bytes are checked for ASCII at once: none has its high bit set.
constexpr std::size_t kAsciiWordBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kHighBitOfEachByte = 0x8080808080808080ULL;
// Long runs go two words at a time first: one test of both words' bits.
constexpr std::size_t kAsciiPairBytes = 2 * kAsciiWordBytes;
// Longer runs (message-sized texts) go a cache line at a time before that:
// eight words folded pairwise into one test.
constexpr std::size_t kAsciiBlockBytes = 4 * kAsciiPairBytes;

std::uint64_t load_word(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, kAsciiWordBytes);
  return word;
}

// True when none of the sixty-four bytes at `bytes` has its high bit set.
bool ascii_block(const std::uint8_t* bytes) {
  const std::uint64_t first = load_word(bytes) | load_word(bytes + kAsciiWordBytes);
  const std::uint64_t second = load_word(bytes + 2 * kAsciiWordBytes) | load_word(bytes + 3 * kAsciiWordBytes);
  const std::uint64_t third = load_word(bytes + 4 * kAsciiWordBytes) | load_word(bytes + 5 * kAsciiWordBytes);
  const std::uint64_t fourth = load_word(bytes + 6 * kAsciiWordBytes) | load_word(bytes + 7 * kAsciiWordBytes);
  return (((first | second) | (third | fourth)) & kHighBitOfEachByte) == 0;
}

// True when none of the sixteen bytes at `bytes` has its high bit set.
bool ascii_pair(const std::uint8_t* bytes) {
  return ((load_word(bytes) | load_word(bytes + kAsciiWordBytes)) & kHighBitOfEachByte) == 0;
}

// The length of the sequence a lead byte starts: 1 for ASCII, 2 to 4, or 0
// for a byte that cannot start a sequence (a continuation byte, the overlong
// leads 0xC0 and 0xC1, and 0xF5 and above).
constexpr std::size_t sequence_width(std::uint8_t lead) {
  if (lead < kAsciiLimit) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

constexpr bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The allowed range of the second byte, which rules out overlong forms,
// surrogates and code points above U+10FFFF.
constexpr bool second_byte_ok(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return is_continuation(second);
  }
}

}  // namespace

std::optional<Utf8Failure> validate_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t index = 0;
  const std::size_t size = bytes.size();
  while (index < size) {
    // Runs of ASCII, the common case, eight words, two words and then a word at a time.
    while (size - index >= kAsciiBlockBytes && ascii_block(bytes.data() + index)) index += kAsciiBlockBytes;
    while (size - index >= kAsciiPairBytes && ascii_pair(bytes.data() + index)) index += kAsciiPairBytes;
    while (size - index >= kAsciiWordBytes) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + index, kAsciiWordBytes);
      if ((word & kHighBitOfEachByte) != 0) break;
      index += kAsciiWordBytes;
    }
    if (index == size) break;
    const std::uint8_t lead = bytes[index];
    if (lead < kAsciiLimit) {
      ++index;
      continue;
    }
    const std::size_t width = sequence_width(lead);
    if (width == 0) return Utf8Failure{index, 1};
    // Byte k of the sequence (k = 1 .. width-1): missing means the input ends
    // inside the sequence; a bad byte makes the bad sequence k bytes long.
    for (std::size_t k = 1; k < width; ++k) {
      if (index + k >= size) return Utf8Failure{index, std::nullopt};
      const std::uint8_t byte = bytes[index + k];
      const bool good = k == 1 ? second_byte_ok(lead, byte) : is_continuation(byte);
      if (!good) return Utf8Failure{index, static_cast<std::uint8_t>(k)};
    }
    index += width;
  }
  return std::nullopt;
}

void Reader::fail_end_of_input() {
  fail(WireError::end_of_input());
}

void Reader::fail_over_budget() {
  fail(WireError::over_budget(budget_));
}

void Reader::fail_bool(std::uint8_t byte) {
  fail(WireError::invalid_bool(byte));
}

void Reader::fail_tag(std::uint8_t tag) {
  fail(WireError::invalid_tag(tag));
}

void Reader::fail_variant_index(std::uint32_t index, std::uint32_t count) {
  fail(WireError::invalid_variant_index(index, count));
}

// Every element takes a byte at least: a count beyond the bytes left ends at
// the end of the input, however it is read.
void Reader::fail_list_count(std::uint64_t count) {
  if (!ok()) return;
  if (count > remaining()) {
    fail(WireError::end_of_input());
  } else {
    fail(WireError::too_many_elements(count, kMaxListElements));
  }
}

SharedSlab* Reader::next_slab(std::size_t bytes, std::size_t alignment) {
  if (bytes + alignment > kSlabBytes / kSlabValueShare) return nullptr;
  if (!charge(sizeof(SharedSlab) + kSlabBytes)) return nullptr;
  slab_ = SlabRef(SharedSlab::create(kSlabBytes));
  return slab_.get();
}

void Reader::read_string(std::string& out) {
  const std::uint64_t length = read_count();
  if (!ok()) return;
  if (length > remaining()) {
    fail(WireError::length_exceeds_input());
    return;
  }
  const auto bytes = std::span<const std::uint8_t>(data_ + position_, static_cast<std::size_t>(length));
  if (const auto failure = validate_utf8(bytes)) {
    fail(WireError::invalid_utf8(*failure));
    return;
  }
  // Short strings live inside the string object.
  if (bytes.size() > out.capacity() && !charge(bytes.size() + 1)) return;
  out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  position_ += bytes.size();
}

}  // namespace ferrow::wire
