// An instance's streaming as the game link delivers it: server messages one
// after the other (metadata, map and world-entity chunks, the end of the
// stream, tile changes), handled by the session as it handles them, which
// finishes the join and assembles the map when the streams complete.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow;
  session::SessionShared shared(std::make_shared<session::ClientEventBus>(),
                                [] { return session::MonotonicTime{}; });
  shared.join_controller().connect();
  wire::Reader reader(std::span(data, size));
  while (reader.remaining() > 0) {
    auto message = proto::read_server_message(reader);
    if (!message.ok()) break;
    shared.process_message(std::move(*message));
  }
  shared.join_controller().convergence_check();
  if (const auto map = shared.join_controller().map_data()) {
    FUZZ_CHECK(map->tiles.size() == map->width * map->height);
    FUZZ_CHECK(map->light.size() == map->tiles.size());
  }
  return 0;
}
