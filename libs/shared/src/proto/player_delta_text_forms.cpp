/*
 * Expands the shared text-forms macro for PlayerDelta in its own source.
 */
#include "forms_split.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

FERROW_WIRE_TEXT_FORMS(ferrow::proto::PlayerDelta)
