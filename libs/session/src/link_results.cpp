#include "ferrow/session/link_results.hpp"
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/transport_handle.hpp"

namespace ferrow::session {
namespace {

// A failure's texts are reasons a screen shows whole: each text of its chain
// keeps a long message's bound by itself, so the client's own words around a
// server's reason ("HTTP 401") never push the end of that reason out.
Error bounded_error(const Error& error) {
  const std::vector<std::string>& chain = error.chain();  // outermost first
  Error bounded(bounded_display_text(chain.back(), TextKind::Description));
  for (auto outer = std::next(chain.rbegin()); outer != chain.rend(); ++outer)
    bounded.context(bounded_display_text(*outer, TextKind::Description));
  return bounded;
}

template <class T>
std::optional<Result<T>> with_bounded_failure(std::optional<Result<T>> taken) {
  if (!taken.has_value() || taken->ok()) return taken;
  return Result<T>(fail(bounded_error(taken->error())));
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
