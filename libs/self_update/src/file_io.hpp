#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ferrow/self_update/update_error.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::update {

// Writes every byte, continuing after partial writes and retrying on EINTR; a
// write that accepts nothing fails with "failed to write whole buffer".
[[nodiscard]] Result<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes,
                                              const std::string& op);

}  // namespace ferrow::update
