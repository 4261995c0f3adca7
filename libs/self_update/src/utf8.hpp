#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ferrow::update::utf8 {

// The next sequence of a non-empty text: its length when complete, else the
// length of its maximal invalid prefix (at least 1).
struct Scan {
  std::size_t length = 1;
  bool complete = false;
};
[[nodiscard]] Scan scan(std::string_view bytes);

// The length of the valid UTF-8 sequence at the start of `bytes`, or nothing.
[[nodiscard]] std::optional<std::size_t> sequence_length(std::string_view bytes);

[[nodiscard]] bool is_valid(std::string_view bytes);

// The code point of the valid sequence at the start of `bytes` of length `length`.
[[nodiscard]] char32_t decode(std::string_view bytes, std::size_t length);

}  // namespace ferrow::update::utf8
