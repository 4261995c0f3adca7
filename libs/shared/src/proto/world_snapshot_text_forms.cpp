/*
 * Generates the debug text forms of WorldSnapshot in their own source.
 */
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

#include "forms_split.hpp"

FERROW_WIRE_TEXT_FORMS(ferrow::proto::WorldSnapshot)
