// Decoding of LZ4 frame streams. Standard frames go through liblz4's frame
// API; what liblz4 would decide differently from the link's rules is checked
// here first (it skips skippable frames and ignores declared dictionaries, the
// link refuses both), and legacy frames, which the frame API does not know,
// are decoded block by block. A frame whose only checksum is the content
// checksum is decoded with liblz4's checksum step skipped and its content
// hashed here with libxxhash, which is the faster XXH32.

#include <algorithm>
#include <cstring>
#include <memory>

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
// A body's output that outgrows the decoder's buffer continues in chunks,
// each allocated once: the first holds 64 KiB, each later one as much as all
// before it, at most 4 MiB, and never more than the limit leaves room for. So
// the output's memory stays within the limit plus one byte (and what the
// buffer held already) while it grows; the pieces are joined only at the end.
constexpr std::size_t kFirstChunk = std::size_t{64} * 1024;
constexpr std::size_t kLargestChunk = std::size_t{4} * 1024 * 1024;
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

struct DctxDeleter {
  void operator()(LZ4F_dctx* dctx) const { LZ4F_freeDecompressionContext(dctx); }
};
using DctxPtr = std::unique_ptr<LZ4F_dctx, DctxDeleter>;

struct HashStateDeleter {
  void operator()(XXH32_state_t* state) const { XXH32_freeState(state); }
};
using HashStatePtr = std::unique_ptr<XXH32_state_t, HashStateDeleter>;

// Where one body's content goes: the kept buffer first, then chunks once it
// is full. Memory is taken uninitialised, since every byte handed out is
// written before it is read.
class OutputBuffer {
 public:
  void start(std::size_t max_output) {
    max_output_ = max_output;
    produced_ = 0;
    kept_.used = 0;
    overflow_.clear();
  }

  // Writable room in one piece: the rest of the current area when it holds at
  // least `at_least` bytes, else a new chunk. Never more than the limit plus
  // one byte in all, so that content beyond the limit is seen rather than
  // silently cut; empty once that much is written.
  std::span<std::uint8_t> space(std::size_t at_least) {
    const std::size_t hard_cap = max_output_ + 1;
    if (produced_ >= hard_cap) return {};
    const std::size_t left = hard_cap - produced_;
    Area& area = current();
    const std::size_t free = area.capacity - area.used;
    if (free > 0 && free >= std::min(at_least, left)) {
      return {area.data.get() + area.used, std::min(free, left)};
    }
    const std::size_t growth = std::clamp(produced_, kFirstChunk, kLargestChunk);
    const std::size_t size = std::min(std::max(at_least, growth), left);
    Area fresh{std::make_unique_for_overwrite<std::uint8_t[]>(size), size, 0};
    if (kept_.capacity == 0 && overflow_.empty()) {
      kept_ = std::move(fresh);
    } else {
      overflow_.push_back(std::move(fresh));
    }
    return {current().data.get(), size};
  }

  // What is free of the current area, within the limit plus one byte; never allocates.
  std::span<std::uint8_t> free_now() {
    const std::size_t hard_cap = max_output_ + 1;
    if (produced_ >= hard_cap) return {};
    Area& area = current();
    return {area.data.get() + area.used, std::min(area.capacity - area.used, hard_cap - produced_)};
  }

  void commit(std::size_t size) {
    current().used += size;
    produced_ += size;
  }

  [[nodiscard]] std::size_t produced() const { return produced_; }

  // Frees the chunks of a body that was refused; the kept buffer stays.
  void abandon() { overflow_.clear(); }

  // The content in one piece. When it outgrew the kept buffer, the pieces are
  // joined into a buffer of its size, which is kept for the bodies after it
  // (the kept buffer never shrinks, so it ends at the largest body's size).
  std::span<const std::uint8_t> finish() {
    if (!overflow_.empty()) {
      const std::size_t size = std::max(produced_, kept_.capacity);
      Area joined{std::make_unique_for_overwrite<std::uint8_t[]>(size), size, 0};
      append(joined, kept_);
      for (const Area& chunk : overflow_) append(joined, chunk);
      kept_ = std::move(joined);
      overflow_.clear();
    }
    return {kept_.data.get(), kept_.used};
  }

 private:
  struct Area {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  static void append(Area& to, const Area& from) {
    if (from.used == 0) return;
    std::memcpy(to.data.get() + to.used, from.data.get(), from.used);
    to.used += from.used;
  }

  Area& current() { return overflow_.empty() ? kept_ : overflow_.back(); }

  Area kept_;
  std::vector<Area> overflow_;
  std::size_t produced_ = 0;
  std::size_t max_output_ = 0;
};

// What a decoder keeps from body to body.
struct Workspace {
  DctxPtr dctx;
  HashStatePtr hash;
  OutputBuffer output;
};

class FrameStreamDecoder {
 public:
  FrameStreamDecoder(Workspace& state, std::span<const std::uint8_t> input, std::size_t max_output)
      : state_(state), input_(input), max_output_(max_output) {}

  Result<void, std::string> run() {
    while (pos_ < input_.size()) {
      if (input_.size() - pos_ < kMagicSize) return refuse("input ends inside a frame magic number");
      const std::uint32_t magic = read_le32(input_.data() + pos_);
      Result<void, std::string> frame = decode_frame(magic);
      if (!frame.ok()) return frame;
    }
    return {};
  }

 private:
  Result<void, std::string> decode_frame(std::uint32_t magic) {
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
    if (state_.output.produced() > max_output())
      return refuse(fmt::format("content exceeds the limit of {} bytes", max_output()));
    return {};
  }

  std::size_t max_output() const { return max_output_; }

  // liblz4 checks block checksums and the frame's content size itself. When
  // the content checksum is the frame's only checksum, liblz4 skips it and
  // the content is hashed here as it is written. The history a linked block
  // needs is kept by liblz4 between calls (stableDst is not pledged), so the
  // output may move on to a new chunk between calls.
  Result<void, std::string> decode_standard_frame() {
    Result<std::uint8_t, std::string> flg = check_descriptor();
    if (!flg.ok()) return refuse(std::move(flg).error());
    if (auto made = ensure_decompression_context(); !made.ok()) return made;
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
      const std::span<std::uint8_t> room = state_.output.space(1);
      std::size_t dst_size = room.size();
      std::size_t src_size = input_.size() - pos_;
      const std::size_t hint =
          LZ4F_decompress(state_.dctx.get(), room.data(), &dst_size, input_.data() + pos_, &src_size, &options);
      if (LZ4F_isError(hint)) return refuse(LZ4F_getErrorName(hint));
      pos_ += src_size;
      if (hash_here && dst_size > 0) XXH32_update(state_.hash.get(), room.data(), dst_size);
      state_.output.commit(dst_size);
      if (auto within = check_limit(); !within.ok()) return within;
      if (hint == 0) return check_content(hash_here);  // the frame ended
      if (src_size == 0 && dst_size == 0) return refuse("input ends inside a frame");
    }
  }

  // The frame's last four bytes are its content checksum.
  Result<void, std::string> check_content(bool hash_here) const {
    if (!hash_here) return {};
    const std::uint32_t stored = read_le32(input_.data() + pos_ - kContentChecksumSize);
    if (XXH32_digest(state_.hash.get()) != stored) return refuse("ERROR_contentChecksum_invalid");
    return {};
  }

  // A legacy frame is a run of blocks, each a little-endian compressed size
  // and at most 8 MiB of content once decoded. It has no end mark: it ends
  // with the input, or where the next four bytes cannot be a block size
  // (larger than any 8 MiB block can compress to), which starts a new frame.
  Result<void, std::string> decode_legacy_frame() {
    pos_ += kMagicSize;
    const auto largest_block =
        static_cast<std::uint32_t>(LZ4_compressBound(static_cast<int>(kLegacyBlockMax)));
    while (pos_ < input_.size()) {
      if (input_.size() - pos_ < kLegacyBlockHeaderSize)
        return refuse("input ends inside a legacy block header");
      const std::uint32_t block_size = read_le32(input_.data() + pos_);
      if (block_size > largest_block) return {};
      pos_ += kLegacyBlockHeaderSize;
      if (input_.size() - pos_ < block_size) return refuse("input ends inside a legacy block");
      if (auto block = decode_legacy_block(input_.subspan(pos_, block_size)); !block.ok()) return block;
      pos_ += block_size;
    }
    return {};
  }

  // A block decodes into room no larger than the limit leaves (plus one byte,
  // to see content beyond it), in one piece: first into what is free of the
  // current area, and only when it may not have fitted there (or nothing was
  // free), again into a chunk of the full room.
  Result<void, std::string> decode_legacy_block(std::span<const std::uint8_t> block) {
    const std::size_t wanted = std::min(kLegacyBlockMax, max_output() - state_.output.produced() + 1);
    std::span<std::uint8_t> space = state_.output.free_now();
    int decoded = 0;
    bool fitted = false;
    if (!space.empty()) {
      decoded = decode_block_into(block, space.first(std::min(wanted, space.size())));
      fitted = decoded < 0 || space.size() >= wanted || static_cast<std::size_t>(decoded) < space.size();
    }
    if (!fitted) {
      space = state_.output.space(wanted);
      decoded = decode_block_into(block, space.first(std::min(wanted, space.size())));
    }
    if (decoded < 0) return refuse("corrupt legacy block");
    state_.output.commit(static_cast<std::size_t>(decoded));
    return check_limit();
  }

  // The bytes decoded, at most the room's size; negative when the block is corrupt.
  static int decode_block_into(std::span<const std::uint8_t> block, std::span<std::uint8_t> room) {
    const auto size = static_cast<int>(room.size());
    return LZ4_decompress_safe_partial(reinterpret_cast<const char*>(block.data()),
                                       reinterpret_cast<char*>(room.data()), static_cast<int>(block.size()),
                                       size, size);
  }

  Workspace& state_;
  std::span<const std::uint8_t> input_;
  std::size_t max_output_;
  std::size_t pos_ = 0;
};

}  // namespace

struct PayloadDecoder::State {
  Workspace lz4;
};

PayloadDecoder::PayloadDecoder() : state_(std::make_unique<State>()) {}
PayloadDecoder::~PayloadDecoder() = default;
PayloadDecoder::PayloadDecoder(PayloadDecoder&&) noexcept = default;
PayloadDecoder& PayloadDecoder::operator=(PayloadDecoder&&) noexcept = default;

Decoded PayloadDecoder::decode_lz4(std::span<const std::uint8_t> input, std::size_t max_output) {
  Workspace& lz4 = state_->lz4;
  lz4.output.start(max_output);
  Result<void, std::string> run = FrameStreamDecoder(lz4, input, max_output).run();
  if (!run.ok()) {
    lz4.output.abandon();
    return refuse(std::move(run).error());
  }
  return lz4.output.finish();
}

Result<std::vector<std::uint8_t>, std::string> decode_lz4_frames(std::span<const std::uint8_t> input,
                                                                 std::size_t max_output) {
  PayloadDecoder decoder;
  Decoded decoded = decoder.decode_lz4(input, max_output);
  if (!decoded.ok()) return refuse(std::move(decoded).error());
  return std::vector<std::uint8_t>(decoded.value().begin(), decoded.value().end());
}

}  // namespace ferrow::session
