#include "ferrow/session/client_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/menu_state.hpp"

// The menu states it holds have their members compiled with the menu state.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::MenuState)

// Copying and comparing an event are in client_event_copy.cpp and
// client_event_compare.cpp: each on its own is a large compile step.
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::session::ClientEventVariant)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::session::ClientEventVariant, 17)
// The notices and the station menu events, two of the groups an event holds.
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::session::InfoEvent)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::session::InfoEvent, 13)
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::session::MenuEvent)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::session::MenuEvent, 6)

namespace ferrow::session {

std::string_view client_event_name(const ClientEvent& event) {
  if (const auto* info = std::get_if<InfoEvent>(&event)) return kInfoEventNames[info->index()];
  if (std::holds_alternative<session::client_event::PartyStateUpdated>(event)) return "PartyStateUpdated";
  if (const auto* combat = std::get_if<CombatFeedbackEvent>(&event))
    return kCombatFeedbackNames[combat->index()];
  if (const auto* menu = std::get_if<MenuEvent>(&event)) return kMenuEventNames[menu->index()];
  if (const auto* toast = std::get_if<ToastEvent>(&event)) return kToastEventNames[toast->index()];
  // The other variants (0 to 11) are named by their index.
  return kClientEventNames[event.index()];
}

}  // namespace ferrow::session
