#pragma once

#include <optional>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// The results of the platform's requests and connection attempts, taken as
// the client keeps them. A failure's text may quote a server (an error
// reply's words, a redirect's host, a closing peer's reason), so it is
// bounded for showing as it is taken: a screen shows and logs it as it is.
namespace ferrow::session {

// Nothing while the request runs; then its reply, or its failure with each
// text of its chain bounded as a long message: a server's reason keeps its
// whole bound behind the client's "HTTP 401".
[[nodiscard]] std::optional<Result<JsonValue>> take_reply(PendingJson& pending);
// The same for a connection attempt.
[[nodiscard]] std::optional<Result<TransportPtr>> take_connection(PendingTransport& pending);
// Closes a connection that was made but is not taken up; nothing for none.
void close_untaken(const TransportPtr& transport);

}  // namespace ferrow::session
