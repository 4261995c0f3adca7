#include "ferrow/shared/proto/menu_state.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/wire/codec.hpp"

FERROW_COMPILED_VARIANT_MEMBERS(ferrow::proto::MenuState)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::MenuState, 14)

namespace ferrow::proto {

Result<MenuState, wire::WireError> decode_menu_state(wire::Reader& reader) {
  return wire::read<MenuState>(reader);
}

std::string_view menu_state_name(const MenuState& state) {
  return std::visit([](const auto& alt) -> std::string_view { return std::decay_t<decltype(alt)>::kName; },
                    state);
}

}  // namespace ferrow::proto
