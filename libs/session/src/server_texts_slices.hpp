// The bounding of a game-server message, compiled in four slices: each of
// server_texts_slice0.cpp to server_texts_slice3.cpp instantiates the field
// walks of a run of the message's alternatives, so that no one compile step
// holds the walks of the whole protocol (the world update's entity lists have
// two sources more). server_texts.cpp dispatches to the slices.
#pragma once

#include <utility>

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

#include "ferrow/session/server_texts.hpp"
#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session::server_texts_detail {

inline constexpr std::size_t kServerMessageSlices = 4;
inline constexpr std::size_t kServerMessageAlternatives = std::variant_size_v<proto::ServerMessage>;

// Slice s bounds the alternatives [kSliceBounds[s], kSliceBounds[s + 1]). The
// joined instance's snapshot and the world update walk the largest records of
// the protocol: the first slice holds the snapshot (after the two short
// replies before it), the second the update alone, and the other two share
// the rest.
inline constexpr std::array<std::size_t, kServerMessageSlices + 1> kSliceBounds{0, 3, 4, 23,
                                                                                kServerMessageAlternatives};
static_assert(
    std::is_same_v<std::variant_alternative_t<2, proto::ServerMessage>, proto::server_msg::InstanceJoined> &&
        std::is_same_v<std::variant_alternative_t<3, proto::ServerMessage>, proto::server_msg::WorldUpdate>,
    "the snapshot and the update slices hold those two alternatives");
template <std::size_t Slice>
inline constexpr std::size_t kSliceBegin = kSliceBounds[Slice];
template <std::size_t Slice>
inline constexpr std::size_t kSliceEnd = kSliceBounds[Slice + 1];

template <std::size_t Begin, std::size_t... Offsets>
void bound_alternatives(proto::ServerMessage& message, std::index_sequence<Offsets...>) {
  const std::size_t index = message.index();
  (void)((index == Begin + Offsets ? (bound(*std::get_if<Begin + Offsets>(&message), TextPlace{}), true)
                                   : false) ||
         ...);
}

// Bounds the texts of `message` when its alternative belongs to slice `Slice`;
// does nothing otherwise.
template <std::size_t Slice>
void bound_slice(proto::ServerMessage& message) {
  bound_alternatives<kSliceBegin<Slice>>(message,
                                         std::make_index_sequence<kSliceEnd<Slice> - kSliceBegin<Slice>>{});
}

// A world snapshot, which both the joined instance and a keyframe update
// hold, is walked and bounded by the first slice's source.
extern template bool walk<proto::WorldSnapshot, BoundedCheck>(const proto::WorldSnapshot&, TextPlace,
                                                              BoundedCheck&);
extern template void bound<proto::WorldSnapshot>(proto::WorldSnapshot&, TextPlace);

// The delta snapshot's entity lists, which only the world update holds, are
// walked and bounded by two sources of their own (server_texts_lists0.cpp and
// 1.cpp): with the update, they made the largest slice.
#define FERROW_SERVER_TEXTS_LIST(extern_or_nothing, List)                                          \
  extern_or_nothing template bool walk<List, BoundedCheck>(const List&, TextPlace, BoundedCheck&); \
  extern_or_nothing template void bound<List>(List&, TextPlace);
FERROW_SERVER_TEXTS_LIST(extern, proto::PlayerDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::EnemyDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::TurretDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::ProjectileDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::ThrowableDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::CorpseDeltaList)
FERROW_SERVER_TEXTS_LIST(extern, proto::ParticleEmitterDeltaList)

extern template void bound_slice<0>(proto::ServerMessage&);
extern template void bound_slice<1>(proto::ServerMessage&);
extern template void bound_slice<2>(proto::ServerMessage&);
extern template void bound_slice<3>(proto::ServerMessage&);
static_assert(kServerMessageSlices == 4, "one declaration and one source per slice");

}  // namespace ferrow::session::server_texts_detail
