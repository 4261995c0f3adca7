// The bounding of a game-server message, compiled in four parts: each of
// server_texts_quarter0.cpp to server_texts_quarter3.cpp instantiates the
// field walks of a quarter of the message's alternatives, so that no one
// compile step holds the walks of the whole protocol. server_texts.cpp
// dispatches to the parts.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include "ferrow/session/server_texts.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session::server_texts_detail {

inline constexpr std::size_t kServerMessageParts = 4;
inline constexpr std::size_t kServerMessageAlternatives = std::variant_size_v<proto::ServerMessage>;

// The alternatives [begin, end) of part `Part`.
template <std::size_t Part>
inline constexpr std::size_t kPartBegin = kServerMessageAlternatives * Part / kServerMessageParts;
template <std::size_t Part>
inline constexpr std::size_t kPartEnd = kServerMessageAlternatives * (Part + 1) / kServerMessageParts;

template <std::size_t Begin, std::size_t... Offsets>
void bound_alternatives(proto::ServerMessage& message, std::index_sequence<Offsets...>) {
  const std::size_t index = message.index();
  (void)((index == Begin + Offsets ? (bound(*std::get_if<Begin + Offsets>(&message), TextPlace{}), true) : false) ||
         ...);
}

// Bounds the texts of `message` when its alternative belongs to part `Part`;
// does nothing otherwise.
template <std::size_t Part>
void bound_part(proto::ServerMessage& message) {
  bound_alternatives<kPartBegin<Part>>(message, std::make_index_sequence<kPartEnd<Part> - kPartBegin<Part>>{});
}

extern template void bound_part<0>(proto::ServerMessage&);
extern template void bound_part<1>(proto::ServerMessage&);
extern template void bound_part<2>(proto::ServerMessage&);
extern template void bound_part<3>(proto::ServerMessage&);
static_assert(kServerMessageParts == 4, "one declaration and one source per part");

}  // namespace ferrow::session::server_texts_detail
