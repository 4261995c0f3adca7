/*
 * Routes stream metadata and chunks to the handler registered for their data type, and keeps
 * expected and received chunk counts per type. Metadata sets the expected count and each chunk
 * raises the received one, even when no handler is registered. Progress, completion and finalizing
 * then read those same per-type slots.
 */
#include "ferrow/session/stream_handler.hpp"
#include <utility>

#include <algorithm>
#include <limits>

namespace ferrow::session {

void StreamHandlerRegistry::register_handler(StreamDataType type, std::unique_ptr<StreamHandler> handler) {
  handlers_[slot(type)] = std::move(handler);
}

void StreamHandlerRegistry::on_metadata(const proto::StreamMetadata& metadata) {
  const std::size_t i = slot(metadata.data_type);
  if (i >= kStreamDataTypeCount) return;
  expected_chunks_[i] = metadata.total_chunks;
  // Chunks may be counted before their metadata arrives, so a count that has already started is
  // kept.
  if (!received_chunks_[i]) received_chunks_[i] = 0;
  if (handlers_[i]) handlers_[i]->on_metadata(metadata);
}

void StreamHandlerRegistry::on_chunk(const proto::StreamChunk& chunk) {
  const std::size_t i = slot(chunk.data_type);
  if (i >= kStreamDataTypeCount) return;
  const std::uint64_t received = received_chunks_[i].value_or(0);
  // The count stops at the largest value instead of wrapping to 0.
  if (received < std::numeric_limits<std::uint64_t>::max()) received_chunks_[i] = received + 1;
  if (handlers_[i]) handlers_[i]->on_chunk(chunk);
}

bool StreamHandlerRegistry::all_complete() const {
  if (!streaming_complete_) return false;
  for (std::size_t i = 0; i < kStreamDataTypeCount; ++i) {
    // A type that lacks a handler or has had no metadata does not hold up completion.
    if (handlers_[i] && expected_chunks_[i] && !handlers_[i]->is_complete()) return false;
  }
  return true;
}

float StreamHandlerRegistry::progress(StreamDataType type) const {
  const std::size_t i = slot(type);
  const std::uint64_t expected = expected_chunks_[i].value_or(0);
  if (expected == 0) return 0.0f;
  // Capping at the expected count keeps the result at or below 1: 12 received of 10 gives 1.0.
  const std::uint64_t received = std::min(received_chunks_[i].value_or(0), expected);
  return static_cast<float>(received) / static_cast<float>(expected);
}

Status StreamHandlerRegistry::finalize_all() {
  for (std::size_t i = 0; i < kStreamDataTypeCount; ++i) {
    if (!handlers_[i] || !expected_chunks_[i]) continue;
    FERROW_TRY(handlers_[i]->finalize());
  }
  return {};
}

// Handlers stay registered; only the counts and the completion flag are cleared.
void StreamHandlerRegistry::reset_counts() {
  expected_chunks_.fill(std::nullopt);
  received_chunks_.fill(std::nullopt);
  streaming_complete_ = false;
}

StreamHandler* StreamHandlerRegistry::handler(StreamDataType type) const {
  return handlers_[slot(type)].get();
}

std::optional<std::uint64_t> StreamHandlerRegistry::expected_chunks(StreamDataType type) const {
  return expected_chunks_[slot(type)];
}

std::uint64_t StreamHandlerRegistry::received_chunks(StreamDataType type) const {
  return received_chunks_[slot(type)].value_or(0);
}

}  // namespace ferrow::session
