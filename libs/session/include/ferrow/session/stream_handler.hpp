#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/result.hpp"

// The streams of an instance (its map and its world entities) each go to one
// stream handler; the registry routes metadata and chunks to them, counts the
// chunks and decides when every stream is complete.
namespace ferrow::session {

using proto::StreamDataType;

inline constexpr std::size_t kStreamDataTypeCount = proto::kStreamDataTypeNames.size();

// Collects one stream's chunks and builds its result.
class StreamHandler {
 public:
  virtual ~StreamHandler() = default;

  // Prepares for the chunks the metadata announces.
  virtual void on_metadata(const proto::StreamMetadata& metadata) = 0;
  // Stores what a chunk carries.
  virtual void on_chunk(const proto::StreamChunk& chunk) = 0;
  // Whether the handler has everything its metadata announced.
  [[nodiscard]] virtual bool is_complete() const = 0;
  // Readies the handler's result to be taken, or says why it cannot. Only the
  // cheap part happens here: whoever takes the result finishes building it
  // (see JoinController), so this never stalls the controller's readers.
  [[nodiscard]] virtual Status finalize() = 0;
};

class StreamHandlerRegistry {
 public:
  // A second handler for a type replaces (and drops) the first.
  void register_handler(StreamDataType type, std::unique_ptr<StreamHandler> handler);

  // Records the announced chunk count (a repeated metadata keeps the count of
  // chunks received so far) and hands the metadata to the type's handler.
  void on_metadata(const proto::StreamMetadata& metadata);
  // Counts the chunk for its type (every chunk, with or without metadata or
  // handler) and hands it to the type's handler.
  void on_chunk(const proto::StreamChunk& chunk);

  // False until StreamingComplete was accepted; then true when every handler
  // whose type received metadata reports complete.
  [[nodiscard]] bool all_complete() const;
  // Chunks received over chunks announced, at most 1; 0 without an announcement.
  [[nodiscard]] float progress(StreamDataType type) const;
  // Finalizes every handler whose type received metadata, map first; the
  // first failure is the result.
  [[nodiscard]] Status finalize_all();

  void set_streaming_complete() { streaming_complete_ = true; }
  [[nodiscard]] bool streaming_complete() const { return streaming_complete_; }
  // Forgets counts and StreamingComplete; the handlers and what they hold stay.
  void reset_counts();

  [[nodiscard]] StreamHandler* handler(StreamDataType type) const;
  // The type's handler when it is an H.
  template <class H>
  [[nodiscard]] H* handler_as(StreamDataType type) const {
    return dynamic_cast<H*>(handler(type));
  }
  [[nodiscard]] std::optional<std::uint64_t> expected_chunks(StreamDataType type) const;
  [[nodiscard]] std::uint64_t received_chunks(StreamDataType type) const;

 private:
  static std::size_t slot(StreamDataType type) { return static_cast<std::size_t>(type); }

  std::array<std::unique_ptr<StreamHandler>, kStreamDataTypeCount> handlers_;
  std::array<std::optional<std::uint64_t>, kStreamDataTypeCount> expected_chunks_;
  std::array<std::optional<std::uint64_t>, kStreamDataTypeCount> received_chunks_;
  bool streaming_complete_ = false;
};

}  // namespace ferrow::session
