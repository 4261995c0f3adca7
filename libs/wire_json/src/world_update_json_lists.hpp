#pragma once

#include "ferrow/shared/proto/world_update.hpp"

#include "json_forms.hpp"

// The delta snapshot's entity lists are read in two sources of their own
// (world_update_json_lists0.cpp and 1.cpp); read with the snapshot, they made
// one of the largest compile steps of the library. Declared here, before any
// of those sources defines them, as a batch of sources needs.
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::PlayerDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::EnemyDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::TurretDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::ProjectileDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::ThrowableDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::CorpseDeltaList)
FERROW_WIRE_JSON_EXTERN_READ_FORMS(ferrow::proto::ParticleEmitterDeltaList)
