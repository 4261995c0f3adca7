/*
 * Feeds LZ4 bodies to decode_payload and PayloadDecoder and compares the decoded bytes, or the
 * exact refusal text, with what is expected. Frames come from three sources: the lz4 command
 * (which must be on the path), liblz4, and bytes laid out by hand; many are then damaged at a
 * chosen offset so that one particular check has to catch them. decode_payload hands back bytes of
 * its own, while a PayloadDecoder keeps its buffer between calls, so several tests run one decoder
 * over a sequence of bodies. An AllocationCounter around some calls bounds the memory or heap
 * allocations they use.
 */
#include "ferrow/session/payload.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4frame.h>

#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/temp_dir.hpp"

namespace ferrow::session::payload_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The stream is flushed and closed by its destructor, so the file is complete on return, before
// lz4_command starts the program that reads it.
void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take the raw bytes; formatted extraction would skip those that look like
// whitespace.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compresses `content` with the lz4 command and the given options.
Bytes lz4_command(const Bytes& content, const std::string& options) {
  // Declared first, so it is destroyed only after read_file has built the returned bytes.
  const ferrow::test::TempDir dir;
  const auto in = dir.path() / "content.bin";
  const auto out = dir.path() / "content.lz4";
  write_file(in, content);
  // The options stay unquoted so that "-B4 -BD" reaches lz4 as two arguments, while the paths are
  // quoted to survive spaces. -f lets lz4 overwrite an existing output file.
  const std::string command = fmt::format("lz4 -q -f {} '{}' '{}'", options, in.string(), out.string());
  // A non-zero status covers a missing lz4 program too, and throwing ends the test here with the
  // command shown, not later with a puzzling decode error.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("lz4 failed: " + command);
  return read_file(out);
}

// Text that compresses well but spans several 64 KiB blocks.
Bytes sample_content(std::size_t size, unsigned seed = 1) {
  // A linear congruential generator picks the numbers, so the same size and seed give the same
  // bytes in each run. With seed 1 the first state is 1103527590: its upper half is 16838, and
  // 16838 % 97 = 57, while (state >> 8) % 13 = 10, so the text starts with "tile 57 door 10 ".
  Bytes bytes;
  bytes.reserve(size);
  unsigned state = seed;
  while (bytes.size() < size) {
    state = state * 1103515245U + 12345U;
    const std::string word = fmt::format("tile {} door {} ", (state >> 16) % 97, (state >> 8) % 13);
    for (char c : word) {
      // Cuts the last word short, so the result has exactly the requested size.
      if (bytes.size() == size) break;
      bytes.push_back(static_cast<std::uint8_t>(c));
    }
  }
  return bytes;
}

Bytes concat(const Bytes& a, const Bytes& b) {
  Bytes joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

// A standard frame made by liblz4 itself, with chosen frame parameters.
Bytes lz4_library_frame(const Bytes& content, const LZ4F_preferences_t& prefs) {
  // The bound is the worst case for these preferences, so compression cannot run out of room; the
  // vector is cut to the real size afterwards.
  Bytes out(LZ4F_compressFrameBound(content.size(), &prefs));
  const std::size_t size = LZ4F_compressFrame(out.data(), out.size(), content.data(), content.size(), &prefs);
  // liblz4 returns error codes through the same size_t as sizes, so this test must come before the
  // value is used as a length.
  if (LZ4F_isError(size)) throw std::runtime_error(LZ4F_getErrorName(size));
  out.resize(size);
  return out;
}

// Gives a text for either outcome, so it can be streamed into an assertion message without first
// asking which one it was. "<decoded>" matches no expected error, so comparing against it fails
// when a body is wrongly accepted.
std::string failure_of(const Result<Bytes, PayloadError>& result) {
  return result.ok() ? std::string("<decoded>") : result.error().text();
}

TEST(PayloadTest, UncompressedBodiesAreCopied) {
  const Bytes rest = {0x0C, 0x00, 0x00, 0x00, 0x07};
  auto decoded = decode_payload(kCompressionNone, rest);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), rest);
  // An empty body is valid without compression and decodes to empty content, not to an error.
  auto empty = decode_payload(kCompressionNone, {});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
}

TEST(PayloadTest, UnknownCompressionBytesAreRefusedWithoutLookingAtTheRest) {
  // The value 2 is the first after the LZ4 marker, and 0x0f shows that the text pads to two hex
  // digits. The rest passed below, {1, 2, 3}, is no LZ4 frame either, so the UnknownFlags kind
  // proves that the flag was judged first.
  const struct {
    std::uint8_t flags;
    const char* text;
  } cases[] = {{2, "unknown flags: 0x02"}, {0x0f, "unknown flags: 0x0f"}, {255, "unknown flags: 0xff"}};
  for (const auto& c : cases) {
    auto decoded = decode_payload(c.flags, Bytes{1, 2, 3});
    // The cast makes gtest print a number; a uint8_t would be streamed as a character.
    ASSERT_FALSE(decoded.ok()) << int(c.flags);
    EXPECT_EQ(decoded.error().kind(), PayloadError::Kind::UnknownFlags);
    EXPECT_EQ(decoded.error().text(), c.text);
  }
}

TEST(PayloadTest, FramesMadeByTheLz4CommandDecode) {
  // 300000 bytes fill five 64 KiB blocks or two 256 KiB blocks but only part of a 1 MiB or 4 MiB
  // one, so the cases cover frames of several blocks as well as of one.
  const Bytes content = sample_content(300'000);
  const struct {
    const char* name;
    std::string options;
  } cases[] = {
      {"default frame (4 MiB blocks, content checksum)", ""},
      {"64 KiB blocks", "-B4"},
      {"256 KiB blocks", "-B5"},
      {"1 MiB blocks", "-B6"},
      {"linked 64 KiB blocks", "-B4 -BD"},
      {"block checksums", "-B4 -BX"},
      {"declared content size", "--content-size"},
      {"no content checksum", "--no-frame-crc"},
      {"legacy frame", "-l"},
      {"highest compression", "-12 -B4"},
  };
  for (const auto& c : cases) {
    const Bytes frame = lz4_command(content, c.options);
    auto decoded = decode_payload(kCompressionLz4, frame);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << failure_of(decoded);
    EXPECT_EQ(decoded.value(), content) << c.name;
  }
}

TEST(PayloadTest, JoinedFramesDecodeToTheConcatenation) {
  // The parts differ in size and seed, so a dropped, repeated or swapped frame changes the result.
  // A legacy frame has no end mark: it stops at the end of the input or where the next frame's
  // magic number stands in place of a block size, which is what the cases with "-l" first depend
  // on.
  const Bytes first = sample_content(90'000, 1);
  const Bytes second = sample_content(70'000, 2);
  const struct {
    const char* name;
    std::string first_options;
    std::string second_options;
  } cases[] = {
      {"two standard frames", "-B4", "--content-size"},
      {"legacy then standard", "-l", "-B4"},
      {"standard then legacy", "-B4", "-l"},
      {"two legacy frames", "-l", "-l"},
  };
  for (const auto& c : cases) {
    const Bytes joined = concat(lz4_command(first, c.first_options), lz4_command(second, c.second_options));
    auto decoded = decode_payload(kCompressionLz4, joined);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << failure_of(decoded);
    EXPECT_EQ(decoded.value(), concat(first, second)) << c.name;
  }
}

TEST(PayloadTest, EmptyStreamsAndEmptyFrames) {
  // No bytes at all means a stream of zero frames, which is accepted.
  auto nothing = decode_payload(kCompressionLz4, {});
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing.value().empty());

  // This frame has a header and an end mark but no block between them, a different path from the
  // empty stream above.
  auto empty_frame = decode_payload(kCompressionLz4, lz4_command({}, ""));
  ASSERT_TRUE(empty_frame.ok()) << failure_of(empty_frame);
  EXPECT_TRUE(empty_frame.value().empty());
}

TEST(PayloadTest, RefusedFrames) {
  const Bytes content = sample_content(100'000);
  // 64 KiB blocks with a checksum on each, plus the content checksum that lz4 adds by default.
  // Most of the damaged inputs below start from this frame.
  const Bytes good = lz4_command(content, "-B4 -BX");
  const Bytes legacy = lz4_command(content, "-l");

  LZ4F_preferences_t with_dictionary{};
  // Only the header field is set; no dictionary is used to compress, so the declaration alone must
  // cause the refusal.
  with_dictionary.frameInfo.dictID = 1234;

  Bytes content_checksum_broken = good;
  // The content checksum is the last four bytes of the frame, so this leaves the blocks and their
  // own checksums intact.
  content_checksum_broken.back() ^= 0x01;

  // Without block checksums the content checksum is the frame's only check.
  Bytes only_content_checksum_broken = lz4_command(content, "-B4");
  only_content_checksum_broken.back() ^= 0x01;
  Bytes only_content_broken = lz4_command(content, "-B4");
  // The last 8 bytes are the end mark and the content checksum, so a byte 100 from the end lies in
  // the data of the last block. The expected error is the content checksum's, so the changed block
  // must still decompress; other sample content may need another offset or bit.
  only_content_broken[only_content_broken.size() - 100] ^= 0x20;

  Bytes block_data_broken = good;
  // The middle of the frame is block data, and the block's checksum has to catch the change before
  // the content checksum is reached.
  block_data_broken[good.size() / 2] ^= 0x55;

  Bytes header_checksum_broken = good;
  header_checksum_broken[6] ^= 0x01;  // magic (4), FLG, BD, then the header checksum

  // The magic number 0x184D2A50 in little-endian order, a length of 3, and three bytes of user
  // data. The LZ4 frame format lets decoders skip such a frame, but this one must refuse it, alone
  // or after a good frame.
  Bytes skippable = {0x50, 0x2A, 0x4D, 0x18, 0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC};

  // How the cut inputs are chosen: taking 8 bytes off the end removes the end mark and the content
  // checksum; keeping 5 bytes leaves the magic number and FLG without the rest of the header; the
  // stray 0x04, 0x22 are the first half of a standard magic number, so the decoder is looking for
  // another frame when the input ends. The unknown magic number reads 0x04030201 because the field
  // is little-endian.
  const struct {
    const char* name;
    Bytes input;
    std::string detail;  // expected description; empty: any
  } cases[] = {
      {"dictionary frame", lz4_library_frame(content, with_dictionary),
       "frame declares a dictionary, which is not supported"},
      {"content checksum mismatch", content_checksum_broken, "ERROR_contentChecksum_invalid"},
      {"content checksum mismatch, no block checksums", only_content_checksum_broken,
       "ERROR_contentChecksum_invalid"},
      {"content changed, no block checksums", only_content_broken, "ERROR_contentChecksum_invalid"},
      {"block checksum mismatch", block_data_broken, "ERROR_blockChecksum_invalid"},
      {"header checksum mismatch", header_checksum_broken, "ERROR_headerChecksum_invalid"},
      {"skippable frame alone", skippable, "skippable frame (magic number 0x184d2a50) not accepted"},
      {"skippable frame after a good one", concat(good, skippable),
       "skippable frame (magic number 0x184d2a50) not accepted"},
      {"unknown magic number", Bytes{0x01, 0x02, 0x03, 0x04, 0x00}, "unknown frame magic number 0x04030201"},
      {"stray bytes after a frame", concat(good, Bytes{0x04, 0x22}),
       "input ends inside a frame magic number"},
      {"frame cut before its end mark", Bytes(good.begin(), good.end() - 8), "input ends inside a frame"},
      {"frame cut inside its header", Bytes(good.begin(), good.begin() + 5),
       "input ends inside a frame header"},
      {"legacy frame cut inside a block", Bytes(legacy.begin(), legacy.end() - 3),
       "input ends inside a legacy block"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_payload(kCompressionLz4, c.input);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error().kind(), PayloadError::Kind::Decompression) << c.name;
    // text() is a fixed prefix followed by the detail; tests that call detail() compare the part
    // after the prefix.
    EXPECT_EQ(decoded.error().text(), "LZ4 decompression failed: " + c.detail) << c.name;
  }
}

TEST(PayloadTest, DescriptorRulesAreCheckedBeforeTheLibrary) {
  const Bytes good = lz4_command(sample_content(1000), "");
  // Offset 4 is FLG and offset 5 is BD. The version is the top two bits of FLG: 0x24 has 00, 0xA4
  // has 10, which is 2, and 0x66 has the valid 01 but sets reserved bit 1. In BD the block size
  // code is bits 4 to 6, valid from 4 to 7: 0x30 gives 3, 0x00 gives 0, and 0xF0 has the valid
  // code 7 but sets reserved bit 7.
  const struct {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
    const char* detail;
  } cases[] = {
      {"version 00", 4, 0x24, "unsupported frame version 0"},
      {"version 10", 4, 0xA4, "unsupported frame version 2"},
      {"reserved FLG bit", 4, 0x66, "reserved frame descriptor bits set"},
      {"reserved BD bit", 5, 0xF0, "reserved frame descriptor bits set"},
      {"block size code 3", 5, 0x30, "invalid block maximum size code 3"},
      {"block size code 0", 5, 0x00, "invalid block maximum size code 0"},
  };
  for (const auto& c : cases) {
    Bytes frame = good;
    // The header checksum is left as it was and no longer fits, so the expected detail appears
    // only if these rules are applied before that checksum is verified.
    frame[c.offset] = c.value;
    auto decoded = decode_payload(kCompressionLz4, frame);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error().detail(), c.detail) << c.name;
  }
}

TEST(PayloadTest, DeclaredContentSizeMustMatch) {
  const Bytes content = sample_content(5000);
  LZ4F_preferences_t prefs{};
  // A non-zero contentSize makes liblz4 write the 8-byte size field into the header; zero would
  // mean the size is unknown.
  prefs.frameInfo.contentSize = content.size();
  Bytes declared = lz4_library_frame(content, prefs);
  auto decoded = decode_payload(kCompressionLz4, declared);
  ASSERT_TRUE(decoded.ok()) << failure_of(decoded);
  EXPECT_EQ(decoded.value(), content);

  // A frame declaring 4999 bytes with 5000 of content: take the header of a
  // frame of 4999 bytes (same flags) and the blocks of the 5000-byte frame.
  const Bytes shorter(content.begin(), content.end() - 1);
  LZ4F_preferences_t shorter_prefs{};
  shorter_prefs.frameInfo.contentSize = shorter.size();
  const Bytes shorter_frame = lz4_library_frame(shorter, shorter_prefs);
  // Magic number, FLG and BD, content size, header checksum: 15 bytes.
  constexpr std::size_t kHeaderWithSize = 4 + 2 + 8 + 1;
  Bytes mismatched(shorter_frame.begin(), shorter_frame.begin() + kHeaderWithSize);
  // The borrowed header is consistent in itself, its checksum included, so the mismatch can only
  // show once the blocks have been decoded and counted.
  mismatched.insert(mismatched.end(), declared.begin() + kHeaderWithSize, declared.end());
  auto refused = decode_payload(kCompressionLz4, mismatched);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().detail(), "ERROR_frameSize_wrong");
}

TEST(PayloadTest, OutputBeyondTheLimitIsRefused) {
  const Bytes zeros(1'000'000, 0);  // 1 MB of zeros compresses to a few KB
  const struct {
    const char* name;
    std::string options;
  } cases[] = {{"standard frame", "-B4"}, {"legacy frame", "-l"}};
  // The limit is inclusive: the same frame is refused at 999999 and accepted at 1000000. Both
  // formats are tried because a legacy frame cannot declare its content size.
  for (const auto& c : cases) {
    const Bytes frame = lz4_command(zeros, c.options);
    // Keeps the test honest: the input is far below the limit, so a refusal can only concern the
    // decoded size.
    ASSERT_LT(frame.size(), 10'000U) << c.name;
    auto refused = decode_payload(kCompressionLz4, frame, 999'999);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().detail(), "content exceeds the limit of 999999 bytes") << c.name;
    auto exact = decode_payload(kCompressionLz4, frame, 1'000'000);
    ASSERT_TRUE(exact.ok()) << c.name << ": " << failure_of(exact);
    EXPECT_EQ(exact.value().size(), zeros.size()) << c.name;
  }
}

TEST(PayloadTest, DefaultLimitStopsAHostileFrameEarly) {
  // One byte past the limit, in a frame of well under the 2 MiB frame limit.
  const Bytes zeros(kMaxDecodedPayloadBytes + 1, 0);
  // Zeroed preferences select the library defaults, so the frame declares no content size and the
  // excess shows only while decoding.
  LZ4F_preferences_t prefs{};
  const Bytes frame = lz4_library_frame(zeros, prefs);
  ASSERT_LT(frame.size(), std::size_t{2} * 1024 * 1024);
  // No limit is passed, so this exercises the default argument.
  auto refused = decode_payload(kCompressionLz4, frame);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().detail(),
            fmt::format("content exceeds the limit of {} bytes", kMaxDecodedPayloadBytes));
}

TEST(PayloadTest, HostileFramesStayNearTheLimitInMemory) {
  // The limit is 32 MiB (ContentAtTheLimitIsHeldOnce adds blocks up to it), so 40 MiB leaves 8 MiB
  // for working memory. Holding the content twice, as when a full buffer is copied into a larger
  // one, would pass it.
  constexpr std::size_t kPeakAllowance = std::size_t{40} * 1024 * 1024;
  const Bytes zeros(kMaxDecodedPayloadBytes + 1, 0);
  const struct {
    const char* name;
    Bytes frame;
  } cases[] = {{"standard frame", lz4_library_frame(zeros, LZ4F_preferences_t{})},
               {"legacy frame", lz4_command(zeros, "-l")}};
  for (const auto& c : cases) {
    // Started after the inputs are built, so that the peak reflects the decode and not the making
    // of the frames.
    const ferrow::test::AllocationCounter counter;
    auto refused = decode_payload(kCompressionLz4, c.frame);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().detail(),
              fmt::format("content exceeds the limit of {} bytes", kMaxDecodedPayloadBytes))
        << c.name;
    EXPECT_LT(counter.peak_bytes(), kPeakAllowance) << c.name;
  }
}

// A legacy frame of the given blocks, each compressed alone.
Bytes legacy_frame(const std::vector<Bytes>& blocks) {
  // The legacy magic number 0x184C2102 in little-endian order. The lz4 command fills each legacy
  // block but the last with 8 MiB of content; this helper allows short blocks anywhere, which the
  // buffer growth tests need.
  Bytes frame = {0x02, 0x21, 0x4C, 0x18};
  for (const Bytes& content : blocks) {
    // LZ4_compressBound is the worst-case size, so the compression below always has room.
    Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(content.data()),
                                          reinterpret_cast<char*>(block.data()), static_cast<int>(content.size()),
                                          static_cast<int>(block.size()));
    if (size <= 0) throw std::runtime_error("LZ4_compress_default failed");
    // The block's compressed size goes first as four little-endian bytes: 300 (0x12C) becomes 2C
    // 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(size >> shift));
    frame.insert(frame.end(), block.begin(), block.begin() + size);
  }
  return frame;
}

// A legacy frame of one block given as it is.
Bytes legacy_frame_of_raw_block(const Bytes& block) {
  // The block is not checked or compressed, so a test can pass sequences that the library would
  // never write. Only the size field in front of it is made to fit.
  Bytes frame = {0x02, 0x21, 0x4C, 0x18};
  for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(block.size() >> shift));
  return concat(frame, block);
}

// Content right at the limit is held once while it is decoded, whichever way
// it arrives: one standard frame, or legacy blocks that alternate between one
// byte and 8 MiB (each large block finding the room left by the one before
// too small). A fresh decoder and the one-shot function alike.
TEST(PayloadTest, ContentAtTheLimitIsHeldOnce) {
  // 8 MiB above the 32 MiB limit; a second copy of the content would need 64 MiB.
  constexpr std::size_t kPeakAllowance = std::size_t{40} * 1024 * 1024;
  constexpr std::size_t kEightMiB = std::size_t{8} * 1024 * 1024;
  // Four blocks of 1 byte, three of 8 MiB and one of 8 MiB - 4 make 4 + 24 MiB + 8 MiB - 4 = 32
  // MiB, the limit to the byte. Changing one block size means adjusting the last.
  const Bytes one(1, 7);
  const Bytes large(kEightMiB, 0);
  const Bytes last(kEightMiB - 4, 0);  // the blocks add up to the limit exactly
  LZ4F_preferences_t four_mib{};
  four_mib.frameInfo.blockSizeID = LZ4F_max4MB;
  four_mib.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
  const struct {
    const char* name;
    Bytes frame;
  } cases[] = {
      {"standard frame, 64 KiB blocks", lz4_library_frame(Bytes(kMaxDecodedPayloadBytes, 0), LZ4F_preferences_t{})},
      {"standard frame, 4 MiB blocks", lz4_library_frame(Bytes(kMaxDecodedPayloadBytes, 0), four_mib)},
      {"legacy, 1 byte and 8 MiB in turn", legacy_frame({one, large, one, large, one, large, one, last})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner scope destroys this decoder and its buffer before the one-shot call is measured.
      PayloadDecoder decoder;
      const ferrow::test::AllocationCounter counter;
      auto decoded = decoder.decode(kCompressionLz4, c.frame);
      ASSERT_TRUE(decoded.ok()) << decoded.error().text();
      EXPECT_EQ(decoded.value().size(), kMaxDecodedPayloadBytes);
      EXPECT_LT(counter.peak_bytes(), kPeakAllowance);
    }
    const ferrow::test::AllocationCounter counter;
    auto owned = decode_payload(kCompressionLz4, c.frame);
    ASSERT_TRUE(owned.ok()) << failure_of(owned);
    EXPECT_EQ(owned.value().size(), kMaxDecodedPayloadBytes);
    EXPECT_LT(counter.peak_bytes(), kPeakAllowance);
  }
  // The legacy stream one block longer passes the limit and is refused within the same bound.
  const Bytes over = legacy_frame({one, large, one, large, one, large, one, large});
  const ferrow::test::AllocationCounter counter;
  // The temporary decoder is gone after this statement, so only the error may be read from the
  // result; decoded content could lie in the decoder's buffer.
  auto refused = PayloadDecoder().decode(kCompressionLz4, over);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().detail(),
            fmt::format("content exceeds the limit of {} bytes", kMaxDecodedPayloadBytes));
  EXPECT_LT(counter.peak_bytes(), kPeakAllowance);
}

// A legacy block's content size is read from its sequences before it is
// decoded; sequences that make no sense refuse the block.
TEST(PayloadTest, LegacyBlocksWhoseSequencesMakeNoSenseAreRefused) {
  // In a sequence the token's high half is the literal count and its low half the match length
  // less 4; 15 in either half means that more length bytes follow. So 0x50 promises five literals
  // where two remain, and 0xF0, 0xFF asks for another length byte that is not there. 0x10 is one
  // literal and a match: its two-byte offset is cut short, zero, or 5 when only one byte has been
  // produced. The last case lacks the closing sequence of literals.
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"literals past the block", {0x50, 'a', 'b'}},
      {"a length that runs past the block", {0xF0, 0xFF}},
      {"a match offset cut off", {0x10, 'a', 0x01}},
      {"a match offset of zero", {0x10, 'a', 0x00, 0x00, 0x00}},
      {"a match before the content's start", {0x10, 'a', 0x05, 0x00, 0x00}},
      {"a block that ends with a match", {0x10, 'a', 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The blocks here are a few bytes long, so the size fits the first byte of the field and the
    // other three stay zero.
    Bytes frame = {0x02, 0x21, 0x4C, 0x18, static_cast<std::uint8_t>(c.block.size()), 0x00, 0x00, 0x00};
    frame.insert(frame.end(), c.block.begin(), c.block.end());
    EXPECT_EQ(failure_of(decode_payload(kCompressionLz4, frame)), "LZ4 decompression failed: corrupt legacy block");
    EXPECT_FALSE(PayloadDecoder().decode(kCompressionLz4, frame).ok());
  }
  // A block the library made, with matches of earlier content, decodes.
  const Bytes content = sample_content(100'000);
  // Guards against a size count that is too strict: real blocks full of matches must pass it, and
  // the second block must be appended after the first.
  auto decoded = decode_payload(kCompressionLz4, legacy_frame({content, content}));
  ASSERT_TRUE(decoded.ok()) << failure_of(decoded);
  EXPECT_EQ(decoded.value(), concat(content, content));
}

// Bodies with a legacy block whose sequences give a size but that the library
// refuses, and a later fault. Whichever way a decoder meets the body (a fresh
// decoder counts it first once its content outgrows the buffer, a grown one
// decodes it at once, the one-shot function always counts first), it refuses
// the body at the refused block, for that block's reason.
TEST(PayloadTest, EveryDecoderRefusesABrokenStreamForTheSameReason) {
  // One literal, then a match of 100000 bytes that ends the content (the
  // last five bytes of a block must be literals), then no more literals.
  Bytes ends_in_a_match = {0x1F, 'a', 0x01, 0x00};
  // The match length is 15 from the token, 392 * 255 = 99960, 21 from the 0x15, and the minimum of
  // 4: 100000 in all. With the one literal the sequences count up to 100001 bytes, and the closing
  // 0x00 is a token without literals.
  ends_in_a_match.insert(ends_in_a_match.end(), 392, 0xFF);
  ends_in_a_match.insert(ends_in_a_match.end(), {0x15, 0x00});
  const struct {
    const char* name;
    Bytes body;  // the compression byte and the rest
  } cases[] = {
      {"found by fuzzing: a refused block, then bytes that start no frame",
       {0x01, 0x02, 0x21, 0x4C, 0x18, 0x21, 0x00, 0x00, 0x00, 0x62, 0x1E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x50, 0x73, 0x00, 0x00, 0x00, 0x03, 0x10, 0x00, 0x12, 0x02, 0x10, 0x00, 0x0B, 0x0F, 0x00, 0x11,
        0x09, 0x0A, 0x00, 0x42, 0x00, 0x65, 0xFB, 0x00, 0x32, 0x00, 0x44, 0x72, 0x6F, 0x6E, 0x65, 0x1D, 0x00,
        0x09, 0x2F, 0x00, 0x50, 0x72, 0x23, 0x02, 0x00, 0x9E, 0x00, 0x06, 0x08, 0x00, 0x80, 0x00, 0x00, 0x52,
        0x61, 0x69, 0x64, 0x65, 0x00, 0x00, 0x00, 0x44, 0x72, 0x6F, 0x6E, 0x65, 0x1D, 0x00, 0x09, 0x2F, 0x00,
        0x50, 0x72, 0x23, 0x02, 0x00, 0x00, 0x00}},
      {"found by fuzzing: an empty block with a match length, then a block cut off",
       {0x01, 0x02, 0x21, 0x4C, 0x18, 0x01, 0x00, 0x00, 0x00, 0x08, 0x0E, 0x00, 0x78, 0x00, 0x0E, 0x00, 0x00,
        0x01, 0x00, 0x31, 0x00, 0x1D, 0x00, 0x00, 0x00}},
      {"a refused block of 100001 bytes, then bytes that start no frame",
       concat(Bytes{kCompressionLz4}, concat(legacy_frame_of_raw_block(ends_in_a_match), {0xFF, 0xFF, 0xFF, 0xFF}))},
      {"100000 good bytes, a refused block, then a block cut off",
       concat(Bytes{kCompressionLz4},
              concat(legacy_frame({sample_content(100'000)}), {0x01, 0x00, 0x00, 0x00, 0x08, 0x10, 0x00, 0x00, 0x00, 0x10}))},
  };
  // Decoding 700000 bytes first leaves this decoder with a buffer well above the 100001 bytes of
  // the constructed refused block, so it takes the path without growth.
  PayloadDecoder grown;
  ASSERT_TRUE(grown.decode(kCompressionLz4, lz4_command(sample_content(700'000), "-B4")).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the compression byte; the span points into c.body, which outlives the calls below.
    const std::span<const std::uint8_t> rest = std::span(c.body).subspan(1);
    const std::string expected = "LZ4 decompression failed: corrupt legacy block";
    EXPECT_EQ(failure_of(decode_payload(c.body.front(), rest)), expected);
    auto fresh = PayloadDecoder().decode(c.body.front(), rest);
    EXPECT_EQ(fresh.ok() ? "<decoded>" : fresh.error().text(), expected);
    // The grown decoder is shared by the cases, so each refusal must also leave it fit for the
    // next body.
    auto again = grown.decode(c.body.front(), rest);
    EXPECT_EQ(again.ok() ? "<decoded>" : again.error().text(), expected);
  }
}

TEST(PayloadTest, OneDecoderDecodesAStreamOfBodies) {
  const Bytes small = sample_content(2'000, 1);
  const Bytes large = sample_content(700'000, 2);
  const Bytes medium = sample_content(90'000, 3);
  const struct {
    const char* name;
    Bytes content;
    Bytes frame;
  } bodies[] = {
      {"small, content checksum", small, lz4_command(small, "-B4")},
      {"large, linked blocks (grows the buffer)", large, lz4_command(large, "-B4 -BD")},
      {"medium, block checksums", medium, lz4_command(medium, "-B4 -BX")},
      {"medium, legacy", medium, lz4_command(medium, "-l")},
      {"large, 4 MiB blocks", large, lz4_command(large, "")},
      {"small, no checksum", small, lz4_command(small, "--no-frame-crc")},
  };
  // The order matters: a small body, then a large one that forces growth, then shorter ones that
  // must not show bytes left over from it.
  PayloadDecoder decoder;
  for (const auto& body : bodies) {
    auto decoded = decoder.decode(kCompressionLz4, body.frame);
    ASSERT_TRUE(decoded.ok()) << body.name << ": " << decoded.error().text();
    EXPECT_TRUE(std::ranges::equal(decoded.value(), body.content)) << body.name;
  }
  // Once the buffer has grown, the same bodies again take nothing from the heap.
  for (const auto& body : bodies) {
    const ferrow::test::AllocationCounter counter;
    auto decoded = decoder.decode(kCompressionLz4, body.frame);
    // Read before the assertions, since gtest and the comparison messages may allocate themselves.
    const std::size_t allocations = counter.count();
    ASSERT_TRUE(decoded.ok()) << body.name << ": " << decoded.error().text();
    EXPECT_TRUE(std::ranges::equal(decoded.value(), body.content)) << body.name;
    EXPECT_EQ(allocations, 0U) << body.name;
  }
}

TEST(PayloadTest, ADecoderKeepsCheckingAfterSkippingLibraryChecksums) {
  const Bytes content = sample_content(100'000);
  const Bytes content_checksum_only = lz4_command(content, "-B4");
  Bytes block_broken = lz4_command(content, "-B4 -BX");
  block_broken[block_broken.size() / 2] ^= 0x55;
  Bytes content_broken = content_checksum_only;
  content_broken.back() ^= 0x01;

  // One decoder goes through the whole sequence, so an accepted frame must not leave it in a state
  // where a later checksum goes unchecked. Fresh decoders would not show that.
  PayloadDecoder decoder;
  ASSERT_TRUE(decoder.decode(kCompressionLz4, content_checksum_only).ok());
  auto block_refused = decoder.decode(kCompressionLz4, block_broken);
  ASSERT_FALSE(block_refused.ok());
  EXPECT_EQ(block_refused.error().detail(), "ERROR_blockChecksum_invalid");
  auto content_refused = decoder.decode(kCompressionLz4, content_broken);
  ASSERT_FALSE(content_refused.ok());
  EXPECT_EQ(content_refused.error().detail(), "ERROR_contentChecksum_invalid");
  // A refusal leaves the decoder fit for the next body.
  auto again = decoder.decode(kCompressionLz4, content_checksum_only);
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_TRUE(std::ranges::equal(again.value(), content));
}

TEST(PayloadTest, ADecoderTakesContentExactlyAtTheDefaultLimit) {
  const Bytes at_limit(kMaxDecodedPayloadBytes, 0);
  const Bytes over_limit(kMaxDecodedPayloadBytes + 1, 0);
  const Bytes at_frame = lz4_library_frame(at_limit, LZ4F_preferences_t{});
  const Bytes over_frame = lz4_library_frame(over_limit, LZ4F_preferences_t{});
  PayloadDecoder decoder;
  // The second round starts with a grown buffer and directly after a refusal, so both the
  // accepting and the refusing side are tried in that state as well.
  for (int round = 0; round < 2; ++round) {
    auto exact = decoder.decode(kCompressionLz4, at_frame);
    ASSERT_TRUE(exact.ok()) << round << ": " << exact.error().text();
    EXPECT_EQ(exact.value().size(), kMaxDecodedPayloadBytes);
    // Runs before the next decode call, which may reuse the buffer that this value refers to.
    EXPECT_TRUE(std::ranges::all_of(exact.value(), [](std::uint8_t b) { return b == 0; }));
    auto over = decoder.decode(kCompressionLz4, over_frame);
    ASSERT_FALSE(over.ok()) << round;
    EXPECT_EQ(over.error().detail(),
              fmt::format("content exceeds the limit of {} bytes", kMaxDecodedPayloadBytes));
  }
}

TEST(PayloadTest, ADecoderHandsBackUncompressedBodiesUncopied) {
  const Bytes rest = {0x0C, 0x00, 0x00, 0x00, 0x07};
  PayloadDecoder decoder;
  auto decoded = decoder.decode(kCompressionNone, rest);
  ASSERT_TRUE(decoded.ok());
  // Equal pointers show that the value is a view of the caller's bytes, so they must outlive it.
  // decode_payload copies them instead.
  EXPECT_EQ(decoded.value().data(), rest.data());
  EXPECT_EQ(decoded.value().size(), rest.size());
}

TEST(PayloadTest, LegacyBlockThatDecodesToNothing) {
  // The LZ4 marker, the legacy magic, a one-byte block, and that block: a
  // sequence of no literals and no match.
  const Bytes body = {kCompressionLz4, 0x02, 0x21, 0x4C, 0x18, 0x01, 0x00, 0x00, 0x00, 0x00};
  // A decoded size of zero is a valid outcome here and must not be taken for a failed block.
  auto from_body = decode_payload(body.front(), std::span(body).subspan(1));
  ASSERT_TRUE(from_body.ok()) << failure_of(from_body);
  EXPECT_TRUE(from_body.value().empty());
}

}  // namespace
}  // namespace ferrow::session::payload_test
