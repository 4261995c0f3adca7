#include "ferrow/ui/ui_action.hpp"

#include <boost/preprocessor/repetition/repeat.hpp>

namespace ferrow::ui {

UiAction::UiAction(UiAction&&) noexcept = default;
UiAction& UiAction::operator=(UiAction&&) noexcept = default;
UiAction::~UiAction() = default;

template <class T>
UiAction::UiAction(std::in_place_type_t<T>, T&& action) : value_(std::in_place_type<T>, std::move(action)) {}

// One constructor for each of the kUiActionCount alternatives.
static_assert(kUiActionCount == 68, "the count below names every alternative");
#define FERROW_UI_ACTION_CONSTRUCTOR(z, index, unused)                                                  \
  template UiAction::UiAction(std::in_place_type_t<std::variant_alternative_t<index, UiActionVariant>>, \
                              std::variant_alternative_t<index, UiActionVariant>&&);
BOOST_PP_REPEAT(68, FERROW_UI_ACTION_CONSTRUCTOR, ~)
#undef FERROW_UI_ACTION_CONSTRUCTOR

}  // namespace ferrow::ui
