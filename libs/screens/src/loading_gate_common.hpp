#pragma once

#include <optional>
#include <string_view>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// What the loading gate's phases share between its sources.
namespace ferrow::screens::loading_gate {

inline constexpr std::string_view kGateLogTarget = "ferrow_client_lib::screen::loading_gate_screen";

// The failure label of a request the router refused for good.
inline constexpr std::string_view kHardRejectLabel = "resolve_hard_reject";

// A finished task that delivered nothing: its completer went away unfinished.
template <class T>
[[nodiscard]] bool ended_without_result(const std::optional<Result<T>>& result) {
  return !result || (!result->ok() && result->error().message() == session::kTaskEndedWithoutResult);
}

}  // namespace ferrow::screens::loading_gate
