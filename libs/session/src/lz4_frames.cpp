// Decoding of LZ4 frame streams. Standard frames go through liblz4's frame
// API; what liblz4 would decide differently from the link's rules is checked
// here first (it skips skippable frames and ignores declared dictionaries, the
// link refuses both), and legacy frames, which the frame API does not know,
// are decoded block by block. A frame whose only checksum is the content
// checksum is decoded with liblz4's checksum step skipped and its content
// hashed here with libxxhash, which is the faster XXH32.
//
// The content is always written to one buffer of its final size: a body
// whose content does not fit the decoder's buffer is first counted (decoded
// and dropped, a standard frame piece by piece, a legacy block whole), then
// decoded again into a buffer of that size. Counting checks everything that
// decoding checks, in the same order, so both passes refuse a broken body at
// the same place and for the same reason. A body near the limit holds the
// limit once, never twice.

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <lz4.h>
#include <lz4frame.h>
#include <xxhash.h>

#include "ferrow/session/payload.hpp"

namespace ferrow::session {
namespace {

constexpr std::uint32_t kStandardMagic = 0x184D2204;
constexpr std::uint32_t kLegacyMagic = 0x184C2102;
constexpr std::uint32_t kSkippableMagicFirst = 0x184D2A50;
constexpr std::uint32_t kSkippableMagicLast = 0x184D2A5F;
constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kContentChecksumSize = 4;
constexpr std::size_t kLegacyBlockMax = std::size_t{8} * 1024 * 1024;
constexpr std::size_t kLegacyBlockHeaderSize = 4;
// The decoder's buffer starts at this size and grows to the largest body's
// content, in one allocation each time; counting discards into a scratch
// area of this size.
constexpr std::size_t kSmallestBuffer = std::size_t{64} * 1024;
constexpr XXH32_hash_t kChecksumSeed = 0;

// Frame descriptor bits (FLG and BD bytes).
constexpr std::uint8_t kFlgVersionShift = 6;
constexpr std::uint8_t kFlgSupportedVersion = 1;
constexpr std::uint8_t kFlgBlockChecksum = 0x10;
constexpr std::uint8_t kFlgContentChecksum = 0x04;
constexpr std::uint8_t kFlgReservedBit = 0x02;
constexpr std::uint8_t kFlgDictionaryId = 0x01;
constexpr std::uint8_t kBdReservedBits = 0x8F;
constexpr std::uint8_t kBdBlockSizeShift = 4;
constexpr std::uint8_t kBdBlockSizeMask = 0x07;
constexpr std::uint8_t kSmallestBlockSizeCode = 4;

// LZ4 block sequences (the block format): a token of two 4-bit lengths,
// literals, a 2-byte match offset; a length nibble of 15 continues in bytes
// up to one below 255.
constexpr unsigned kTokenLengthBits = 4;
constexpr std::size_t kLengthContinues = 15;
constexpr std::uint8_t kLengthByteContinues = 255;
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kOffsetSize = 2;

using Decoded = Result<std::span<const std::uint8_t>, std::string>;

Failure<std::string> refuse(std::string reason) {
  return Failure<std::string>{std::move(reason)};
}

std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool is_skippable(std::uint32_t magic) {
  return magic >= kSkippableMagicFirst && magic <= kSkippableMagicLast;
}

std::string limit_exceeded(std::size_t max_output) {
  return fmt::format("content exceeds the limit of {} bytes", max_output);
}

// The content size of one LZ4 block, read from its sequences without
// decoding it, or nothing when the sequences run past the block, a match
// reaches before the content's start, or the size passes `most`. A block
// that passes this may still be refused by the decoder itself.
std::optional<std::size_t> block_content_size(std::span<const std::uint8_t> block, std::size_t most) {
  std::size_t in = 0;
  std::size_t out = 0;
  const auto extended = [&](std::size_t length) -> std::optional<std::size_t> {
    if (length != kLengthContinues) return length;
    for (;;) {
      if (in >= block.size()) return std::nullopt;
      const std::uint8_t more = block[in++];
      length += more;
      if (length > most) return std::nullopt;
      if (more != kLengthByteContinues) return length;
    }
  };
  while (in < block.size()) {
    const std::uint8_t token = block[in++];
    const std::optional<std::size_t> literals = extended(token >> kTokenLengthBits);
    if (!literals || *literals > block.size() - in || *literals > most - out) return std::nullopt;
    in += *literals;
    out += *literals;
    if (in == block.size()) return out;  // the last sequence has literals only
    if (block.size() - in < kOffsetSize) return std::nullopt;
    const std::size_t offset = block[in] | (std::size_t{block[in + 1]} << 8);
    in += kOffsetSize;
    if (offset == 0 || offset > out) return std::nullopt;
    const std::optional<std::size_t> match = extended(token & ((1U << kTokenLengthBits) - 1));
    if (!match || *match + kMinMatch > most - out) return std::nullopt;
    out += *match + kMinMatch;
  }
  return std::nullopt;  // an empty block, or one that ends after a match
}

struct DctxDeleter {
  void operator()(LZ4F_dctx* dctx) const { LZ4F_freeDecompressionContext(dctx); }
};
using DctxPtr = std::unique_ptr<LZ4F_dctx, DctxDeleter>;

struct HashStateDeleter {
  void operator()(XXH32_state_t* state) const { XXH32_freeState(state); }
};
using HashStatePtr = std::unique_ptr<XXH32_state_t, HashStateDeleter>;

// Where one pass over a body puts its content: into one fixed area, which
// may prove too small, or nowhere (counting: each piece goes to a scratch
// area and is dropped). Either way never more than the limit plus one byte
// is taken, so that content beyond the limit is seen rather than cut.
class Output {
 public:
  static Output into(std::span<std::uint8_t> area, std::size_t max_output) {
    return Output(area, max_output, false);
  }
  static Output counting(std::span<std::uint8_t> scratch, std::size_t max_output) {
    return Output(scratch, max_output, true);
  }

  [[nodiscard]] bool counts_only() const { return counting_; }

  // Room to write the next piece into; empty when the area is full or the
  // limit plus one byte is reached.
  [[nodiscard]] std::span<std::uint8_t> room() const {
    const std::size_t hard_cap = max_output_ + 1;
    if (produced_ >= hard_cap) return {};
    const std::size_t left = hard_cap - produced_;
    if (counting_) return area_.first(std::min(area_.size(), left));
    return area_.subspan(produced_, std::min(area_.size() - produced_, left));
  }

  void commit(std::size_t size) { produced_ += size; }

  [[nodiscard]] std::size_t produced() const { return produced_; }
  [[nodiscard]] std::size_t max_output() const { return max_output_; }
  [[nodiscard]] bool within_limit() const { return produced_ <= max_output_; }
  // What the limit still allows, plus the one byte that shows content beyond it.
  [[nodiscard]] std::size_t allowed() const { return max_output_ + 1 - std::min(produced_, max_output_ + 1); }

 private:
  Output(std::span<std::uint8_t> area, std::size_t max_output, bool counting)
      : area_(area), max_output_(max_output), counting_(counting) {}

  std::span<std::uint8_t> area_;
  std::size_t max_output_;
  bool counting_;
  std::size_t produced_ = 0;
};

// How a pass ended when nothing was wrong with the input.
enum class Pass : std::uint8_t {
  Done,       // every frame decoded
  OutOfRoom,  // the area is full and more content follows
};

// What a decoder keeps from body to body: liblz4's context, the hash state,
// the buffer the content is decoded into (it never shrinks, so it ends at
// the largest body's size) and the scratch area of counting passes.
struct Workspace {
  DctxPtr dctx;
  HashStatePtr hash;
  std::unique_ptr<std::uint8_t[]> buffer;
  std::size_t capacity = 0;
  std::unique_ptr<std::uint8_t[]> scratch;

  std::span<std::uint8_t> buffer_area() { return {buffer.get(), capacity}; }

  std::span<std::uint8_t> scratch_area() {
    if (!scratch) scratch = std::make_unique_for_overwrite<std::uint8_t[]>(kSmallestBuffer);
    return {scratch.get(), kSmallestBuffer};
  }

  // Where a counting pass decodes one legacy block of `size` bytes, which
  // must be decoded whole: the scratch area, or for a larger block the
  // buffer, whose content a counting pass no longer needs, grown to the
  // block's size (at most 8 MiB, and never beyond the content counted).
  std::span<std::uint8_t> block_area(std::size_t size) {
    if (size <= kSmallestBuffer) return scratch_area().first(size);
    reserve(size);
    return buffer_area().first(size);
  }

  void release_buffer() {
    buffer.reset();
    capacity = 0;
  }

  // A buffer of at least `size` bytes in one allocation; the old one is freed
  // first, so the two never live at once.
  void reserve(std::size_t size) {
    if (size <= capacity && buffer) return;
    buffer.reset();
    capacity = 0;
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    capacity = size;
  }
};

class FrameStreamDecoder {
 public:
  FrameStreamDecoder(Workspace& state, std::span<const std::uint8_t> input, Output& output)
      : state_(state), input_(input), output_(output) {}

  Result<Pass, std::string> run() {
    while (pos_ < input_.size()) {
      if (input_.size() - pos_ < kMagicSize) return refuse("input ends inside a frame magic number");
      const std::uint32_t magic = read_le32(input_.data() + pos_);
      Result<Pass, std::string> frame = decode_frame(magic);
      if (!frame.ok() || frame.value() == Pass::OutOfRoom) return frame;
    }
    return Pass::Done;
  }

 private:
  Result<Pass, std::string> decode_frame(std::uint32_t magic) {
    if (magic == kStandardMagic) return decode_standard_frame();
    if (magic == kLegacyMagic) return decode_legacy_frame();
    if (is_skippable(magic))
      return refuse(fmt::format("skippable frame (magic number 0x{:08x}) not accepted", magic));
    return refuse(fmt::format("unknown frame magic number 0x{:08x}", magic));
  }

  // Checks what the frame API would accept but the link refuses, and what it
  // would report less clearly: the descriptor's version, reserved bits, block
  // size and dictionary flag. The header checksum is left to the frame API.
  // Gives the FLG byte.
  Result<std::uint8_t, std::string> check_descriptor() const {
    const std::size_t descriptor = pos_ + kMagicSize;
    if (input_.size() < descriptor + 2) return refuse("input ends inside a frame header");
    const std::uint8_t flg = input_[descriptor];
    const std::uint8_t bd = input_[descriptor + 1];
    if ((flg >> kFlgVersionShift) != kFlgSupportedVersion) {
      return refuse(fmt::format("unsupported frame version {}", flg >> kFlgVersionShift));
    }
    if ((flg & kFlgReservedBit) != 0 || (bd & kBdReservedBits) != 0)
      return refuse("reserved frame descriptor bits set");
    if ((flg & kFlgDictionaryId) != 0) return refuse("frame declares a dictionary, which is not supported");
    const unsigned block_size_code = (bd >> kBdBlockSizeShift) & kBdBlockSizeMask;
    if (block_size_code < kSmallestBlockSizeCode) {
      return refuse(fmt::format("invalid block maximum size code {}", block_size_code));
    }
    return flg;
  }

  Result<void, std::string> ensure_decompression_context() {
    if (state_.dctx) {
      LZ4F_resetDecompressionContext(state_.dctx.get());
      return {};
    }
    LZ4F_dctx* raw = nullptr;
    const LZ4F_errorCode_t code = LZ4F_createDecompressionContext(&raw, LZ4F_VERSION);
    if (LZ4F_isError(code)) return refuse(LZ4F_getErrorName(code));
    state_.dctx.reset(raw);
    return {};
  }

  Result<void, std::string> check_limit() const {
    if (!output_.within_limit()) return refuse(limit_exceeded(output_.max_output()));
    return {};
  }

  // liblz4 checks block checksums and the frame's content size itself. When
  // the content checksum is the frame's only checksum, liblz4 skips it and
  // the content is hashed here as it is written. The history a linked block
  // needs is kept by liblz4 between calls (stableDst is not pledged), so
  // counting may hand it the same scratch area on every call.
  Result<Pass, std::string> decode_standard_frame() {
    Result<std::uint8_t, std::string> flg = check_descriptor();
    if (!flg.ok()) return refuse(std::move(flg).error());
    if (auto made = ensure_decompression_context(); !made.ok()) return refuse(std::move(made).error());
    const bool hash_here =
        (flg.value() & kFlgContentChecksum) != 0 && (flg.value() & kFlgBlockChecksum) == 0;
    if (hash_here && !state_.hash) {
      state_.hash.reset(XXH32_createState());
      if (!state_.hash) throw std::bad_alloc();
    }
    if (hash_here) XXH32_reset(state_.hash.get(), kChecksumSeed);
    LZ4F_decompressOptions_t options{};
    options.skipChecksums = hash_here ? 1 : 0;
    for (;;) {
      const std::span<std::uint8_t> room = output_.room();
      std::size_t dst_size = room.size();
      std::size_t src_size = input_.size() - pos_;
      const std::size_t hint =
          LZ4F_decompress(state_.dctx.get(), room.data(), &dst_size, input_.data() + pos_, &src_size, &options);
      if (LZ4F_isError(hint)) return refuse(LZ4F_getErrorName(hint));
      pos_ += src_size;
      if (hash_here && dst_size > 0) XXH32_update(state_.hash.get(), room.data(), dst_size);
      output_.commit(dst_size);
      if (auto within = check_limit(); !within.ok()) return refuse(std::move(within).error());
      if (hint == 0) return check_content(hash_here);  // the frame ended
      if (src_size == 0 && dst_size == 0) {
        if (pos_ < input_.size() && room.empty()) return Pass::OutOfRoom;
        return refuse("input ends inside a frame");
      }
    }
  }

  // The frame's last four bytes are its content checksum.
  Result<Pass, std::string> check_content(bool hash_here) const {
    if (!hash_here) return Pass::Done;
    const std::uint32_t stored = read_le32(input_.data() + pos_ - kContentChecksumSize);
    if (XXH32_digest(state_.hash.get()) != stored) return refuse("ERROR_contentChecksum_invalid");
    return Pass::Done;
  }

  // A legacy frame is a run of blocks, each a little-endian compressed size
  // and at most 8 MiB of content once decoded. It has no end mark: it ends
  // with the input, or where the next four bytes cannot be a block size
  // (larger than any 8 MiB block can compress to), which starts a new frame.
  Result<Pass, std::string> decode_legacy_frame() {
    pos_ += kMagicSize;
    const auto largest_block =
        static_cast<std::uint32_t>(LZ4_compressBound(static_cast<int>(kLegacyBlockMax)));
    while (pos_ < input_.size()) {
      if (input_.size() - pos_ < kLegacyBlockHeaderSize)
        return refuse("input ends inside a legacy block header");
      const std::uint32_t block_size = read_le32(input_.data() + pos_);
      if (block_size > largest_block) return Pass::Done;
      if (input_.size() - pos_ - kLegacyBlockHeaderSize < block_size)
        return refuse("input ends inside a legacy block");
      Result<Pass, std::string> block =
          decode_legacy_block(input_.subspan(pos_ + kLegacyBlockHeaderSize, block_size));
      if (!block.ok() || block.value() == Pass::OutOfRoom) return block;
      pos_ += kLegacyBlockHeaderSize + block_size;
    }
    return Pass::Done;
  }

  // A block's content size is read from its sequences first, so that it is
  // decoded into room of exactly that size. A counting pass decodes it too,
  // into an area of its own: the sequences alone do not show every fault the
  // library finds, and a block that counting let pass would be refused only
  // later, by the decoding pass.
  Result<Pass, std::string> decode_legacy_block(std::span<const std::uint8_t> block) {
    const std::optional<std::size_t> size = block_content_size(block, kLegacyBlockMax);
    if (!size) return refuse("corrupt legacy block");
    if (*size >= output_.allowed()) return refuse(limit_exceeded(output_.max_output()));
    const std::span<std::uint8_t> room = output_.counts_only() ? state_.block_area(*size) : output_.room();
    if (room.size() < *size) return Pass::OutOfRoom;
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                            reinterpret_cast<char*>(room.data()), static_cast<int>(block.size()),
                                            static_cast<int>(*size));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != *size) return refuse("corrupt legacy block");
    output_.commit(*size);
    return Pass::Done;
  }

  Workspace& state_;
  std::span<const std::uint8_t> input_;
  Output& output_;
  std::size_t pos_ = 0;
};

Result<Pass, std::string> run_pass(Workspace& state, std::span<const std::uint8_t> input, Output& output) {
  return FrameStreamDecoder(state, input, output).run();
}

// The content size of a stream, checked as fully as decoding checks it, with
// nothing kept of the content. May grow the workspace's buffer to hold one
// legacy block.
Result<std::size_t, std::string> count_content(Workspace& state, std::span<const std::uint8_t> input,
                                               std::size_t max_output) {
  Output counter = Output::counting(state.scratch_area(), max_output);
  Result<Pass, std::string> counted = run_pass(state, input, counter);
  if (!counted.ok()) return refuse(std::move(counted).error());
  return counter.produced();
}

// A second pass decodes what the first counted: it cannot run out of room
// unless the input contradicts itself.
Result<std::size_t, std::string> decode_counted(Workspace& state, std::span<const std::uint8_t> input,
                                                std::span<std::uint8_t> area, std::size_t max_output) {
  Output output = Output::into(area, max_output);
  Result<Pass, std::string> pass = run_pass(state, input, output);
  if (!pass.ok()) return refuse(std::move(pass).error());
  if (pass.value() == Pass::OutOfRoom || output.produced() != area.size())
    return refuse("content differs from its count");
  return output.produced();
}

}  // namespace

struct PayloadDecoder::State {
  Workspace lz4;
};

PayloadDecoder::PayloadDecoder() : state_(std::make_unique<State>()) {}
PayloadDecoder::~PayloadDecoder() = default;
PayloadDecoder::PayloadDecoder(PayloadDecoder&&) noexcept = default;
PayloadDecoder& PayloadDecoder::operator=(PayloadDecoder&&) noexcept = default;

// Straight into the kept buffer; a body whose content outgrows it is counted,
// the buffer replaced by one of its size, and the body decoded again. So the
// content is never held twice, and bodies that fit cost one pass.
Decoded PayloadDecoder::decode_lz4(std::span<const std::uint8_t> input, std::size_t max_output) {
  Workspace& lz4 = state_->lz4;
  lz4.reserve(kSmallestBuffer);
  Output output = Output::into(lz4.buffer_area(), max_output);
  Result<Pass, std::string> first = run_pass(lz4, input, output);
  if (!first.ok()) return refuse(std::move(first).error());
  if (first.value() == Pass::Done) return std::span<const std::uint8_t>(lz4.buffer.get(), output.produced());

  const std::size_t kept = lz4.capacity;
  Result<std::size_t, std::string> size = count_content(lz4, input, max_output);
  if (!size.ok()) return refuse(std::move(size).error());
  // A little beyond the count, so that bodies that grow slowly are not each counted.
  lz4.reserve(std::max(size.value(), std::min(kept + kept / 2, max_output)));
  Result<std::size_t, std::string> decoded =
      decode_counted(lz4, input, lz4.buffer_area().first(size.value()), max_output);
  if (!decoded.ok()) return refuse(std::move(decoded).error());
  return std::span<const std::uint8_t>(lz4.buffer.get(), decoded.value());
}

// Counted first, then decoded into the result itself.
Result<std::vector<std::uint8_t>, std::string> decode_lz4_frames(std::span<const std::uint8_t> input,
                                                                 std::size_t max_output) {
  Workspace lz4;
  Result<std::size_t, std::string> size = count_content(lz4, input, max_output);
  if (!size.ok()) return refuse(std::move(size).error());
  lz4.release_buffer();  // a legacy block's, while counting: not held beside the content
  std::vector<std::uint8_t> content(size.value());
  Result<std::size_t, std::string> decoded = decode_counted(lz4, input, content, max_output);
  if (!decoded.ok()) return refuse(std::move(decoded).error());
  return content;
}

}  // namespace ferrow::session
