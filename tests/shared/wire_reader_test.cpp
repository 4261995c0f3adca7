/*
 * Checks the binary wire codec: the bytes that encode writes, the values that decode reads back
 * and the error that a bad body leaves. A Reader moves a cursor over the body and keeps the first
 * error, after which its reads give empty answers and the cursor stands still. Sample and the
 * variant Three are small types made for these tests, so that a hand-built body can aim an error
 * at one chosen field. The rest covers the cap on memory reserved for a claimed count, the sizes
 * of fixed forms and the validation of UTF-8.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::wire {
namespace {

using test::Bytes;

// The order in fields is the order on the wire: one byte for flag, a tag byte for maybe with two
// more bytes when it is set, then an eight-byte length and the bytes of name. The hand-built
// bodies below depend on it, so moving a line in fields breaks them.
struct Sample {
  static constexpr std::string_view kName = "Sample";
  bool flag = false;
  std::optional<std::uint16_t> maybe;
  std::string name;
  // S is a template parameter so that one list of fields can take both a const object and one that
  // is being filled.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("flag", s.flag);
    v("maybe", s.maybe);
    v("name", s.name);
  }
  friend bool operator==(const Sample&, const Sample&) = default;
};

using Three = std::variant<Unit<"A">, Newtype<"B", std::uint32_t>, Sample>;

template <class T>
WireError decode_error(const std::vector<std::uint8_t>& body) {
  auto result = decode<T>(body);
  EXPECT_FALSE(result.ok()) << "decoded " << test::to_hex(body);
  // EXPECT_FALSE records a failure but does not return, so this keeps error() from being called on
  // a success. The caller then compares against "decoded" and fails as well.
  if (result.ok()) return WireError::custom("decoded");
  return result.error();
}

TEST(WireReaderTest, FixedWidthValuesAreLittleEndian) {
  EXPECT_EQ(decode<std::uint16_t>(Bytes().u8(0x34).u8(0x12)).value(), 0x1234);
  EXPECT_EQ(decode<std::uint32_t>(test::from_hex("01 02 03 04")).value(), 0x04030201u);
  EXPECT_EQ(decode<std::uint64_t>(test::from_hex("08 07 06 05 04 03 02 01")).value(), 0x0102030405060708u);
  // Read from the low byte up this is 0xfffffffe, which is -2 in two's complement.
  EXPECT_EQ(decode<std::int32_t>(test::from_hex("fe ff ff ff")).value(), -2);
  // The bytes form 0x42480000, the IEEE 754 pattern of 50.0.
  EXPECT_EQ(decode<float>(test::from_hex("00 00 48 42")).value(), 50.0f);
  EXPECT_EQ(decode<double>(Bytes().f64(-0.25)).value(), -0.25);
  EXPECT_EQ(encode(std::int32_t{-2}), test::from_hex("fe ff ff ff"));
  EXPECT_EQ(encode(std::uint16_t{0x1234}), test::from_hex("34 12"));
}

TEST(WireReaderTest, EveryFloatBitPatternTravelsUnchanged) {
  // Two NaNs with payload bits, infinity, negative zero and the smallest subnormal: values that a
  // conversion through arithmetic or text could change. Both NaNs have the quiet bit set.
  for (const std::uint32_t bits : {0x7fc00001u, 0xffc12345u, 0x7f800000u, 0x80000000u, 0x00000001u}) {
    const auto body = Bytes().u32(bits).data();
    const float value = decode<float>(body).value();
    // NaN is unequal to itself, so the patterns are compared instead of the values.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), bits);
    EXPECT_EQ(encode(value), body);
  }
  const std::uint64_t nan64 = 0x7ff8000000000123u;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(decode<double>(Bytes().u64(nan64)).value()), nan64);
}

// what labels the case in a failure trace; text is the whole message and is compared exactly, not
// as a prefix.
struct ErrorCase {
  const char* what;
  std::vector<std::uint8_t> body;
  WireErrorKind kind;
  std::string text;
};

TEST(WireReaderTest, ErrorKindsAndTexts) {
  // Two leading bytes 1 and 0, or 0 and 0, carry a body past flag and an empty maybe, so the bytes
  // after them are read as name. A missing length prefix gives the full end of file text, while a
  // length of 5 with 3 bytes left gives "io error: " with nothing after it. UTF-8 indexes count
  // from the start of the string, not of the body: ab followed by ff fails at 2.
  const ErrorCase cases[] = {
      {"u16 cut short", test::from_hex("01 01 34"), WireErrorKind::Io, "io error: unexpected end of file"},
      {"empty body", {}, WireErrorKind::Io, "io error: unexpected end of file"},
      {"string prefix short", Bytes().u8(1).u8(0).raw(std::string_view("\x05\0\0\0\0\0\0", 7)),
       WireErrorKind::Io, "io error: unexpected end of file"},
      {"string longer than the rest", Bytes().u8(0).u8(0).u64(5).raw("abc"), WireErrorKind::Io, "io error: "},
      {"bad utf-8 byte", Bytes().u8(0).u8(0).str("ab\xff"), WireErrorKind::InvalidUtf8Encoding,
       "string is not valid utf8: invalid utf-8 sequence of 1 bytes from index 2"},
      {"utf-8 cut short", Bytes().u8(0).u8(0).str("a\xe2\x82"), WireErrorKind::InvalidUtf8Encoding,
       "string is not valid utf8: incomplete utf-8 byte sequence from index 1"},
      {"bool 2", Bytes().u8(2), WireErrorKind::InvalidBoolEncoding,
       "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {"option tag 2", Bytes().u8(1).u8(2), WireErrorKind::InvalidTagEncoding,
       "tag for enum is not valid, found 2"},
      {"option tag 255", Bytes().u8(0).u8(255), WireErrorKind::InvalidTagEncoding,
       "tag for enum is not valid, found 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WireError error = decode_error<Sample>(c.body);
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.text(), c.text);
  }
}

TEST(WireReaderTest, VariantIndexIsCheckedBeforeThePayload) {
  EXPECT_EQ(decode_error<Three>(Bytes().u32(3)).text(),
            "invalid value: integer `3`, expected variant index 0 <= i < 3");
  // Four more bytes follow that could serve as a payload, yet the error must still name the index.
  EXPECT_EQ(decode_error<Three>(Bytes().u32(4294967295u).u32(7)).text(),
            "invalid value: integer `4294967295`, expected variant index 0 <= i < 3");
  // Zero to three bytes cannot hold the four-byte index, so the answer must be the end of input
  // and not an index made from the bytes that are there.
  for (std::size_t size = 0; size < 4; ++size) {
    const std::vector<std::uint8_t> body(size, 0);
    EXPECT_EQ(decode_error<Three>(body), WireError::end_of_input());
  }
  // Index 1 is the Newtype, which adds nothing of its own to the wire: its payload is the bare
  // four bytes of 9.
  EXPECT_EQ(decode<Three>(Bytes().u32(1).u32(9)).value(), Three(Newtype<"B", std::uint32_t>{9}));
  EXPECT_EQ(decode<Three>(Bytes().u32(0)).value(), Three(Unit<"A">{}));
  // BoundedIndex<4> takes 0 to 3, and shares the width and the error text of a variant index.
  EXPECT_EQ(decode_error<BoundedIndex<4>>(Bytes().u32(4)).text(),
            "invalid value: integer `4`, expected variant index 0 <= i < 4");
}

TEST(WireReaderTest, TheFirstErrorStopsTheDecode) {
  // The bool fails; the optional tag after it would fail as well.
  const std::vector<std::uint8_t> body = Bytes().u8(7).u8(9).u64(0);
  // The Reader is made by hand here, instead of going through decode, so that its cursor and error
  // can be looked at after the failure.
  Reader reader(body);
  Sample sample;
  read_value(reader, sample);
  ASSERT_FALSE(reader.ok());
  EXPECT_EQ(reader.error()->kind(), WireErrorKind::InvalidBoolEncoding);
  EXPECT_EQ(reader.error()->byte(), 7);
  // The cursor stays after the failing byte and later reads return zero.
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.read_u32(), 0u);
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.error()->kind(), WireErrorKind::InvalidBoolEncoding);
  // Every other primitive gives its empty answer and leaves the first error.
  EXPECT_FALSE(reader.read_bool());
  EXPECT_FALSE(reader.read_option_tag());
  // A failed reader answers with the count itself, 3, which is one past the last valid index and
  // so cannot be taken for variant 0.
  EXPECT_EQ(reader.read_variant_index(3), 3u);
  // A count of zero leaves a loop over the list with nothing to do.
  EXPECT_EQ(reader.read_list_count(), 0u);
  EXPECT_FALSE(reader.charge(1));
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.error()->kind(), WireErrorKind::InvalidBoolEncoding);
}

TEST(WireReaderTest, TrailingBytesAreIgnored) {
  const std::vector<std::uint8_t> body = Bytes().u32(1).u32(9).raw("extra");
  Reader reader(body);
  const auto value = read<Three>(reader);
  ASSERT_TRUE(value.ok());
  // The body has 4 + 4 + 5 = 13 bytes and the value takes 8, which leaves the five letters unread.
  // decode below accepts leftover bytes too.
  EXPECT_EQ(reader.remaining(), 5u);
  EXPECT_EQ(decode<std::uint16_t>(test::from_hex("01 00 ff ff ff")).value(), 1);
}

TEST(WireReaderTest, EmptyStringIsEightZeroBytes) {
  // The eight bytes are the length prefix alone, with no terminator after it.
  EXPECT_EQ(encode(std::string()), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(decode<std::string>(std::vector<std::uint8_t>(8, 0)).value(), "");
  // Characters of two, three and four bytes have to pass the UTF-8 check and come back byte for
  // byte.
  EXPECT_EQ(decode<std::string>(Bytes().str("h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x98\x80")).value(),
            "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x98\x80");
}

TEST(WireReaderTest, MapKeepsTheLaterValueOfARepeatedKey) {
  // The count says three entries although there are two different keys: 1 to 5, 2 to 6, then 1 to
  // 7. The reader has to overwrite, since a plain insert or emplace would keep 5 for key 1.
  const auto body = Bytes().u64(3).u32(1).u32(5).u32(2).u32(6).u32(1).u32(7).data();
  EXPECT_EQ((decode<std::map<std::uint32_t, std::uint32_t>>(body).value()),
            (std::map<std::uint32_t, std::uint32_t>{{1, 7}, {2, 6}}));
  EXPECT_EQ((decode<std::unordered_map<std::uint32_t, std::uint32_t>>(body).value()),
            (std::unordered_map<std::uint32_t, std::uint32_t>{{1, 7}, {2, 6}}));
}

TEST(WireReaderTest, ReservationIsCappedAtOneMebibyte) {
  // The result is a number of elements: the claimed count, or 1048576 divided by the element size
  // if that is less. For 8-byte elements the cap is 131072, and for an element of 3 MiB it is 0,
  // as not even one fits.
  EXPECT_EQ(reservation_for(3, 8), 3u);
  EXPECT_EQ(reservation_for(std::uint64_t{1} << 40, 8), 131072u);
  EXPECT_EQ(reservation_for(std::numeric_limits<std::uint64_t>::max(), 1), 1048576u);
  EXPECT_EQ(reservation_for(std::uint64_t{1} << 40, 3 << 20), 0u);

  // A hostile count: the storage never holds more than the capped reservation,
  // and the decode ends at the end of the body.
  const std::vector<std::uint8_t> hostile = Bytes().u64(std::uint64_t{1} << 40).u64(1).u64(2).u64(3);
  Reader reader(hostile);
  std::vector<std::uint64_t> items;
  read_value(reader, items);
  ASSERT_FALSE(reader.ok());
  EXPECT_EQ(*reader.error(), WireError::end_of_input());
  // Three items are read before the body runs out, far below the cap, so the vector has no need to
  // grow past its first reservation.
  EXPECT_LE(items.capacity(), (std::size_t{1} << 20) / sizeof(std::uint64_t));

  const std::vector<std::uint8_t> hostile_strings = Bytes().u64(std::uint64_t{1} << 40).str("a");
  Reader strings(hostile_strings);
  std::vector<std::string> names;
  read_value(strings, names);
  EXPECT_FALSE(strings.ok());
  // Strings are measured by their size in memory, sizeof(std::string), and not by the eight bytes
  // that an empty one takes on the wire.
  EXPECT_LE(names.capacity() * sizeof(std::string), std::size_t{1} << 20);

  // An honest count reserves exactly.
  const std::vector<std::uint8_t> exact = Bytes().u64(3).u64(1).u64(2).u64(3);
  Reader honest(exact);
  // This is the vector that the hostile read used, so whatever that read left in it must be gone
  // afterwards.
  read_value(honest, items);
  ASSERT_TRUE(honest.ok());
  EXPECT_EQ(items, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(WireReaderTest, EncodingMeasuresFirstAndIsRepeatable) {
  const Sample sample{true, 513, "na\xc3\xafve"};
  const auto body = encode(sample);
  // The sample takes 1 + 1 + 2 + 8 + 6 = 18 bytes; the name has five characters, but one of them
  // is two bytes long. encoded_size must agree with what encode really writes.
  EXPECT_EQ(body.size(), encoded_size(sample));
  EXPECT_EQ(body, Bytes().u8(1).u8(1).u16(513).str("na\xc3\xafve").data());
  EXPECT_EQ(encode(sample), body);
  EXPECT_EQ(decode<Sample>(body).value(), sample);
}

TEST(WireReaderTest, TuplesAndFixedArraysHaveNoCount) {
  using Entry = std::tuple<std::uint16_t, std::uint16_t, std::uint8_t>;
  const std::vector<Entry> damage = {{1, 2, 3}, {65535, 0, 255}};
  // The leading 2 is the count of the vector. The tuples follow as 2 + 2 + 1 = 5 bytes apiece,
  // with no count and no padding.
  const auto body = Bytes().u64(2).u16(1).u16(2).u8(3).u16(65535).u16(0).u8(255).data();
  EXPECT_EQ(encode(damage), body);
  EXPECT_EQ(decode<std::vector<Entry>>(body).value(), damage);
  const std::array<std::optional<std::uint8_t>, 3> slots = {std::nullopt, 7, std::nullopt};
  // The length of an array is known from its type, so no count is written: an empty slot is a
  // single 00, and the set one is tag 01 and then 07.
  EXPECT_EQ(encode(slots), test::from_hex("00 01 07 00"));
  EXPECT_EQ((decode<std::array<std::optional<std::uint8_t>, 3>>(test::from_hex("00 01 07 00")).value()),
            slots);
  const std::vector<bool> flags = {true, false, true};
  EXPECT_EQ(decode<std::vector<bool>>(encode(flags)).value(), flags);
  // Flags in a list take a whole byte and pass the same check as a single bool, so the second one,
  // 3, is refused.
  EXPECT_EQ(decode<std::vector<bool>>(Bytes().u64(2).u8(1).u8(3)).error().text(),
            "invalid u8 while decoding bool, expected 0 or 1, found 3");
}

// A form claimed fixed is read from a run checked once for its size: the
// claim must be what the encoder writes for every value.
TEST(WireReaderTest, FixedSizesAreWhatTheEncoderWrites) {
  using Three = std::tuple<std::uint8_t, float, std::int64_t>;
  EXPECT_EQ(fixed_wire_size<bool>(), 1u);
  EXPECT_EQ(encoded_size(Three{1, 2.0f, -3}), fixed_wire_size<Three>());
  // 1 + 4 + 8, without the padding that such a tuple usually has in memory.
  EXPECT_EQ(fixed_wire_size<Three>(), 13u);
  EXPECT_EQ((fixed_wire_size<std::array<std::uint16_t, 3>>()), 6u);
  EXPECT_EQ((fixed_wire_size<Newtype<"Id", std::uint64_t>>()), 8u);
  // The bound does not change the size: a BoundedIndex is sent as a four-byte index.
  EXPECT_EQ((fixed_wire_size<BoundedIndex<5>>()), 4u);
  // A string, an optional value, a list, a table or a variant varies in size,
  // and so does anything holding one.
  EXPECT_EQ(fixed_wire_size<std::string>(), kNotFixed);
  EXPECT_EQ(fixed_wire_size<std::optional<std::uint8_t>>(), kNotFixed);
  EXPECT_EQ(fixed_wire_size<std::vector<std::uint8_t>>(), kNotFixed);
  EXPECT_EQ((fixed_wire_size<std::map<std::uint8_t, std::uint8_t>>()), kNotFixed);
  // After the index the payload is one or two bytes long, depending on the alternative.
  EXPECT_EQ((fixed_wire_size<std::variant<std::uint8_t, std::uint16_t>>()), kNotFixed);
  EXPECT_EQ((fixed_wire_size<std::tuple<std::uint8_t, std::string>>()), kNotFixed);
  // The number of slots is fixed, but an optional byte takes one byte when empty and two when set.
  EXPECT_EQ((fixed_wire_size<std::array<std::optional<std::uint8_t>, 2>>()), kNotFixed);
  EXPECT_EQ(fixed_wire_size<Sample>(), kNotFixed);
}

// expected is empty when the bytes are valid UTF-8.
struct Utf8Case {
  std::string bytes;
  std::optional<Utf8Failure> expected;
};

// The same verdicts as a strict validator: the index of the first bad byte,
// and how long the bad sequence is (none when the input ends inside it).
TEST(WireReaderTest, Utf8ValidationFindsTheFirstBadSequence) {
  // The length counts the bytes that could still begin a character. e2 82 28 gives 2 because e2 82
  // is a possible start, while ed a0 80 gives 1 because a0 may not follow ed. The same rule gives
  // 3 for f0 90 80 28, where just the last byte is wrong.
  const Utf8Case cases[] = {
      {"plain ascii", std::nullopt},
      {"h\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", std::nullopt},
      {"\x80", Utf8Failure{0, 1}},
      {"ab\xc0\x80", Utf8Failure{2, 1}},        // overlong lead
      {"\xc2\x41", Utf8Failure{0, 1}},          // second byte not a continuation
      {"\xe0\x80\x80", Utf8Failure{0, 1}},      // overlong three-byte form
      {"\xed\xa0\x80", Utf8Failure{0, 1}},      // surrogate
      {"\xe2\x82\x28", Utf8Failure{0, 2}},      // third byte bad
      {"\xf0\x90\x80\x28", Utf8Failure{0, 3}},  // fourth byte bad
      {"\xf4\x90\x80\x80", Utf8Failure{0, 1}},  // above U+10FFFF
      {"\xf5\x80\x80\x80", Utf8Failure{0, 1}},
      {"ok\xe2", Utf8Failure{2, std::nullopt}},
      {"\xf0\x9f\x98", Utf8Failure{0, std::nullopt}},
      {"\xe2\x28", Utf8Failure{0, 1}},  // a bad byte is found before the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        test::to_hex(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())));
    const auto result =
        validate_utf8(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(result, c.expected);
  }
}

// Long ASCII runs are checked two words and then a word at a time: a bad
// byte, a valid sequence or a sequence cut off by the end is found at every
// position in the run, including both sides of every word boundary and of
// the sixty-four-byte blocks.
TEST(WireReaderTest, Utf8ValidationFindsSequencesAtEveryPlaceInAnAsciiRun) {
  // 140 is two blocks of sixty-four bytes and twelve more, so the sequence passes through whole
  // blocks and through the remainder. The loop includes kRun itself, where after is empty and the
  // sequence ends the text.
  constexpr std::size_t kRun = 140;
  for (std::size_t at = 0; at <= kRun; ++at) {
    SCOPED_TRACE(at);
    const std::string before(at, 'a');
    // before and after add up to kRun at each step, so the length of the text stays the same while
    // the sequence moves.
    const std::string after(kRun - at, 'b');
    const auto check = [](const std::string& text) {
      return validate_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(check(before + "\x80" + after), (Utf8Failure{at, 1}));
    EXPECT_EQ(check(before + "\xc3\xa9" + after), std::nullopt);
    EXPECT_EQ(check(before + "\xf0\x9f\x98\x80" + after), std::nullopt);
    // after is left off because the sequence must meet the end of the input to count as cut off.
    // With a b behind it the result would be a bad sequence of length 2.
    EXPECT_EQ(check(before + "\xe2\x82"), (Utf8Failure{at, std::nullopt}));
  }
}

}  // namespace
}  // namespace ferrow::wire
