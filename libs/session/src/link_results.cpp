#include "ferrow/session/link_results.hpp"
#include <utility>

#include <nlohmann/json.hpp>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/transport_handle.hpp"

namespace ferrow::session {
namespace {

// A failure's text is a reason a screen shows whole: a long message's bound.
template <class T>
std::optional<Result<T>> with_bounded_failure(std::optional<Result<T>> taken) {
  if (!taken.has_value() || taken->ok()) return taken;
  return Result<T>(fail(bounded_display_text(taken->error().message(), TextKind::Description)));
}

}  // namespace

std::optional<Result<JsonValue>> take_reply(PendingJson& pending) {
  return with_bounded_failure(pending.take());
}

std::optional<Result<TransportPtr>> take_connection(PendingTransport& pending) {
  return with_bounded_failure(pending.take());
}

void close_untaken(const TransportPtr& transport) {
  if (transport != nullptr) transport->disconnect();
}

}  // namespace ferrow::session
