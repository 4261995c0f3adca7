#pragma once

// Parsed once for the whole library: the records, messages and drawing
// contexts most of its sources use.
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
