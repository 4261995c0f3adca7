/*
 * Expands the shared JSON-read-forms macro for PlayerSnapshot in its own source.
 */
#include "forms_split.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/json.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::PlayerSnapshot)
