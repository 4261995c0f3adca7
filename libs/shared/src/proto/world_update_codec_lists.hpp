#pragma once

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/wire/codec.hpp"

// The delta snapshot's entity lists are encoded and decoded by two sources of
// their own (world_update_codec_lists0.cpp and 1.cpp); made with the
// snapshot, they made one of the largest compile steps of the library, and
// their decoders were most of it. Declared here, before any of those sources
// defines them, as a batch of sources needs.
#define FERROW_WORLD_UPDATE_CODEC_LIST(extern_or_nothing, List)            \
  namespace ferrow::wire {                                                 \
  extern_or_nothing template std::size_t encoded_size<List>(const List&);  \
  extern_or_nothing template void write_value<List>(Writer&, const List&); \
  extern_or_nothing template void read_value<List>(Reader&, List&);        \
  }
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::PlayerDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::EnemyDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::TurretDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::ProjectileDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::ThrowableDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::CorpseDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(extern, ferrow::proto::ParticleEmitterDeltaList)
