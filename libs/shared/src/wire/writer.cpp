/*
 * Fills a presized buffer front to back and releases it only when exactly full.
 */
#include "ferrow/shared/wire/writer.hpp"

#include <fmt/format.h>

#include "ferrow/shared/error.hpp"

namespace ferrow::wire {

void Writer::write_string(std::string_view text) {
  write_count(text.size());
  write_bytes(text.data(), text.size());
}

void Writer::write_bytes(const void* bytes, std::size_t count) {
  // Compares with the room left, since position_ + count could wrap around.
  if (count > buffer_.size() - position_) {
    fatal(fmt::format("Wire writer overflow: {} bytes at {} of {}", count, position_, buffer_.size()));
  }
  // An empty view may hold a null pointer, which memcpy must not receive.
  if (count > 0) std::memcpy(buffer_.data() + position_, bytes, count);
  position_ += count;
}

std::vector<std::uint8_t> Writer::finish() && {
  if (position_ != buffer_.size()) {
    fatal(fmt::format("Wire writer underrun: {} of {} bytes written", position_, buffer_.size()));
  }
  return std::move(buffer_);
}

}  // namespace ferrow::wire
