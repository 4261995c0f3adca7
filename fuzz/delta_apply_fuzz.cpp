// A baseline and a delta, as two world updates one after the other: the
// delta is applied onto the baseline as the session's snapshot store applies
// it (a delta first, or alone, meets a baseline of its own instance), and the
// result must encode and decode again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace ferrow;

void check_round_trip(const proto::WorldSnapshot& snapshot) {
  const auto encoded = proto::encode_world_snapshot(snapshot);
  wire::Reader reader(encoded);
  auto again = proto::decode_world_snapshot(reader);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(proto::encode_world_snapshot(*again) == encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wire::Reader reader(std::span(data, size));
  auto first = proto::decode_world_update(reader);
  if (!first.ok()) return 0;
  auto second = proto::decode_world_update(reader);

  proto::WorldSnapshot baseline;
  const proto::DeltaWorldSnapshot* delta = nullptr;
  if (const auto* keyframe = std::get_if<proto::world_update::Keyframe>(&*first)) {
    baseline = keyframe->value;
    if (second.ok()) {
      if (const auto* next = std::get_if<proto::world_update::Delta>(&*second)) delta = &next->value;
    }
  } else {
    delta = &std::get<proto::world_update::Delta>(*first).value;
    baseline.instance_id = delta->instance_id;
  }
  if (delta == nullptr) return 0;

  // A delta that merges one entity twice is refused; the store drops it too.
  const Result<proto::WorldSnapshot> applied = proto::apply_world_delta(baseline, *delta);
  if (applied.ok()) check_round_trip(applied.value());

  session::SessionShared store(std::make_shared<session::ClientEventBus>(),
                               [] { return session::MonotonicTime{}; });
  (void)store.resolve_snapshot(proto::world_update::Keyframe{baseline});
  if (const session::ResolvedSnapshot resolved = store.resolve_snapshot(proto::world_update::Delta{*delta})) {
    check_round_trip(*resolved);
  }
  return 0;
}
