/*
 * Expands the shared codec-forms macro for PlayerSnapshot in its own source.
 */
#include "forms_split.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/codec.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::PlayerSnapshot)
