/*
 * Compiles the members of the MenuState variant and instantiates copy_menu for its alternatives,
 * then offers decoding from a reader and a name lookup for the state held.
 */
#include "ferrow/shared/proto/menu_state.hpp"

#include <boost/preprocessor/repetition/repeat.hpp>

#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/wire/codec.hpp"

FERROW_COMPILED_VARIANT_MEMBERS(ferrow::proto::MenuState)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::MenuState, 14)

// The copies of each state, beside the variant's own copy that uses them (the
// header asserts the count of 14).
template <class Menu>
Menu ferrow::proto::copy_menu(const Menu& menu) {
  return menu;
}
#define FERROW_COPY_MENU(z, index, unused)                                                       \
  template std::variant_alternative_t<index, ferrow::proto::MenuState> ferrow::proto::copy_menu( \
      const std::variant_alternative_t<index, ferrow::proto::MenuState>&);
// Instantiates copy_menu for indices 0 to 13. The template's body is in this source, so other
// sources link to these instances.
BOOST_PP_REPEAT(14, FERROW_COPY_MENU, ~)
#undef FERROW_COPY_MENU

namespace ferrow::proto {

Result<MenuState, wire::WireError> decode_menu_state(wire::Reader& reader) {
  return wire::read<MenuState>(reader);
}

std::string_view menu_state_name(const MenuState& state) {
  // The name comes from the alternative's type, so the payload is not read.
  return std::visit([](const auto& alt) -> std::string_view { return std::decay_t<decltype(alt)>::kName; },
                    state);
}

}  // namespace ferrow::proto
