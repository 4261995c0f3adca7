// Decoding of LZ4 frame streams. Standard frames go through liblz4's frame
// API; what liblz4 would decide differently from the link's rules is checked
// here first (it skips skippable frames and ignores declared dictionaries, the
// link refuses both), and legacy frames, which the frame API does not know,
// are decoded block by block.

#include <algorithm>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <lz4.h>
#include <lz4frame.h>

#include "ferrow/client_lib/payload.hpp"

namespace ferrow::client {
namespace {

constexpr std::uint32_t kStandardMagic = 0x184D2204;
constexpr std::uint32_t kLegacyMagic = 0x184C2102;
constexpr std::uint32_t kSkippableMagicFirst = 0x184D2A50;
constexpr std::uint32_t kSkippableMagicLast = 0x184D2A5F;
constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kLegacyBlockMax = std::size_t{8} * 1024 * 1024;
constexpr std::size_t kLegacyBlockHeaderSize = 4;
// The output is kept as a run of chunks, each allocated once: the first holds
// 64 KiB, each later one as much as all before it, at most 4 MiB, and never
// more than the limit leaves room for. So the output's memory stays within the
// limit plus one byte while it grows, and no buffer is copied before the end.
constexpr std::size_t kFirstChunk = std::size_t{64} * 1024;
constexpr std::size_t kLargestChunk = std::size_t{4} * 1024 * 1024;

// Frame descriptor bits (FLG and BD bytes).
constexpr std::uint8_t kFlgVersionShift = 6;
constexpr std::uint8_t kFlgSupportedVersion = 1;
constexpr std::uint8_t kFlgReservedBit = 0x02;
constexpr std::uint8_t kFlgDictionaryId = 0x01;
constexpr std::uint8_t kBdReservedBits = 0x8F;
constexpr std::uint8_t kBdBlockSizeShift = 4;
constexpr std::uint8_t kBdBlockSizeMask = 0x07;
constexpr std::uint8_t kSmallestBlockSizeCode = 4;

using Bytes = std::vector<std::uint8_t>;
using Decoded = Result<Bytes, std::string>;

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

class FrameStreamDecoder {
 public:
  FrameStreamDecoder(std::span<const std::uint8_t> input, std::size_t max_output)
      : input_(input), max_output_(max_output) {}

  Decoded run() {
    while (pos_ < input_.size()) {
      if (input_.size() - pos_ < kMagicSize) return refuse("input ends inside a frame magic number");
      const std::uint32_t magic = read_le32(input_.data() + pos_);
      Result<void, std::string> frame = decode_frame(magic);
      if (!frame.ok()) return refuse(std::move(frame).error());
    }
    return joined_output();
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
  Result<void, std::string> check_descriptor() const {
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
    return {};
  }

  Result<void, std::string> ensure_decompression_context() {
    if (dctx_) {
      LZ4F_resetDecompressionContext(dctx_.get());
      return {};
    }
    LZ4F_dctx* raw = nullptr;
    const LZ4F_errorCode_t code = LZ4F_createDecompressionContext(&raw, LZ4F_VERSION);
    if (LZ4F_isError(code)) return refuse(LZ4F_getErrorName(code));
    dctx_.reset(raw);
    return {};
  }

  // The room left in the last chunk, after adding a chunk when it is full.
  // The chunks together hold at most one byte more than the limit allows, so
  // that content beyond the limit is seen rather than silently cut.
  std::span<std::uint8_t> free_space() {
    if (chunks_.empty() || chunk_used_ == chunks_.back().size()) {
      const std::size_t hard_cap = max_output_ + 1;
      const std::size_t wanted = std::clamp(produced_, kFirstChunk, kLargestChunk);
      const std::size_t size = std::min(wanted, hard_cap - std::min(produced_, hard_cap));
      if (size == 0) return {};
      chunks_.emplace_back(size);
      chunk_used_ = 0;
    }
    return std::span<std::uint8_t>(chunks_.back()).subspan(chunk_used_);
  }

  void commit(std::size_t size) {
    chunk_used_ += size;
    produced_ += size;
  }

  // The content in one buffer; a single chunk is handed over as it is.
  Bytes joined_output() {
    if (chunks_.size() == 1) {
      Bytes only = std::move(chunks_.front());
      only.resize(produced_);
      return only;
    }
    Bytes joined;
    joined.reserve(produced_);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      const std::size_t used = i + 1 == chunks_.size() ? chunk_used_ : chunks_[i].size();
      joined.insert(joined.end(), chunks_[i].begin(), chunks_[i].begin() + static_cast<std::ptrdiff_t>(used));
    }
    return joined;
  }

  Result<void, std::string> check_limit() const {
    if (produced_ > max_output_)
      return refuse(fmt::format("content exceeds the limit of {} bytes", max_output_));
    return {};
  }

  Result<void, std::string> decode_standard_frame() {
    if (auto checked = check_descriptor(); !checked.ok()) return checked;
    if (auto made = ensure_decompression_context(); !made.ok()) return made;
    LZ4F_decompressOptions_t options{};
    for (;;) {
      const std::span<std::uint8_t> room = free_space();
      std::size_t dst_size = room.size();
      std::size_t src_size = input_.size() - pos_;
      const std::size_t hint =
          LZ4F_decompress(dctx_.get(), room.data(), &dst_size, input_.data() + pos_, &src_size, &options);
      if (LZ4F_isError(hint)) return refuse(LZ4F_getErrorName(hint));
      pos_ += src_size;
      commit(dst_size);
      if (auto within = check_limit(); !within.ok()) return within;
      if (hint == 0) return {};  // the frame ended, checksums and content size verified
      if (src_size == 0 && dst_size == 0) return refuse("input ends inside a frame");
    }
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

  // A block decodes into a buffer no larger than the room the limit leaves
  // (plus one byte, to see content beyond it), which joins the output.
  Result<void, std::string> decode_legacy_block(std::span<const std::uint8_t> block) {
    const std::size_t room = std::min(kLegacyBlockMax, max_output_ - produced_ + 1);
    Bytes scratch(room);
    const int decoded = LZ4_decompress_safe_partial(
        reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(scratch.data()),
        static_cast<int>(block.size()), static_cast<int>(room), static_cast<int>(room));
    if (decoded < 0) return refuse("corrupt legacy block");
    const auto size = static_cast<std::size_t>(decoded);
    if (produced_ + size > max_output_) {
      return refuse(fmt::format("content exceeds the limit of {} bytes", max_output_));
    }
    if (size == 0) return {};
    // The block's buffer becomes the next chunk, so it is never copied.
    if (!chunks_.empty()) chunks_.back().resize(chunk_used_);
    scratch.resize(size);
    chunks_.push_back(std::move(scratch));
    chunk_used_ = size;
    produced_ += size;
    return {};
  }

  std::span<const std::uint8_t> input_;
  std::size_t max_output_;
  std::size_t pos_ = 0;
  std::vector<Bytes> chunks_;
  std::size_t chunk_used_ = 0;  // bytes written to the last chunk
  std::size_t produced_ = 0;
  DctxPtr dctx_;
};

}  // namespace

Result<std::vector<std::uint8_t>, std::string> decode_lz4_frames(std::span<const std::uint8_t> input,
                                                                 std::size_t max_output) {
  return FrameStreamDecoder(input, max_output).run();
}

}  // namespace ferrow::client
