#pragma once

#include <memory>

#include "ferrow/session/platform_services.hpp"

namespace ferrow::platform {

// A runner over the process-wide oneTBB pool (one thread per hardware thread).
[[nodiscard]] std::unique_ptr<session::ParallelRunner> make_parallel_runner();

}  // namespace ferrow::platform
