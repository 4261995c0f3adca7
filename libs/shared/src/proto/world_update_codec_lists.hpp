#pragma once

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_delta.hpp"

#include "forms_split.hpp"

// The delta snapshot's entity lists are encoded and decoded by two sources of
// their own (world_update_codec_lists0.cpp and 1.cpp); made with the
// snapshot, they made one of the largest compile steps of the library, and
// their decoders were most of it. Declared here, before any of those sources
// defines them, as a batch of sources needs.
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::PlayerDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::EnemyDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::TurretDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::ProjectileDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::ThrowableDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::CorpseDeltaList)
FERROW_WIRE_CODEC_FORMS_AS(extern, ferrow::proto::ParticleEmitterDeltaList)
