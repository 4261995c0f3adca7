/*
 * Keeps a UiActionVariant in the raw bytes of UiAction, so the code that builds, moves and
 * destroys the variant is compiled here. Both constructors place it into storage_, value() hands
 * it back from there to the other members, and the destructor ends it by hand.
 */
#include "ferrow/ui/ui_action.hpp"

#include <new>

#include <boost/preprocessor/repetition/repeat.hpp>

namespace ferrow::ui {

static_assert(sizeof(UiActionVariant) == kUiActionBytes, "set kUiActionBytes to the variant's size");
static_assert(alignof(UiActionVariant) == kUiActionAlign, "set kUiActionAlign to the variant's alignment");

UiAction::UiAction(UiAction&& other) noexcept : origin_(other.origin_) {
  // The source keeps a live, moved-from variant, which its own destructor still ends.
  new (storage_) UiActionVariant(std::move(other.value()));
}

UiAction& UiAction::operator=(UiAction&& other) noexcept {
  value() = std::move(other.value());
  origin_ = other.origin_;
  return *this;
}

UiAction::~UiAction() {
  value().~UiActionVariant();
}

const UiActionVariant& UiAction::value() const {
  return *std::launder(reinterpret_cast<const UiActionVariant*>(storage_));
}

UiActionVariant& UiAction::value() {
  return *std::launder(reinterpret_cast<UiActionVariant*>(storage_));
}

std::uint8_t UiAction::tag() const {
  return static_cast<std::uint8_t>(value().index());
}

template <class T>
UiAction::UiAction(std::in_place_type_t<T>, T&& action) {
  new (storage_) UiActionVariant(std::in_place_type<T>, std::move(action));
}

void note_origin(std::span<UiAction> actions, ScreenOrigin origin) {
  for (UiAction& action : actions) {
    // Screen 0 means no origin yet; one set earlier stays.
    if (action.origin().screen == 0) action.set_origin(origin);
  }
}

// One constructor for each of the kUiActionCount alternatives.
static_assert(kUiActionCount == 68, "the count below names every alternative");
#define FERROW_UI_ACTION_CONSTRUCTOR(z, index, unused)                                                  \
  template UiAction::UiAction(std::in_place_type_t<std::variant_alternative_t<index, UiActionVariant>>, \
                              std::variant_alternative_t<index, UiActionVariant>&&);
// The repeat count must be a literal, since the preprocessor cannot read kUiActionCount; the
// assert above stops the build when the two differ.
BOOST_PP_REPEAT(68, FERROW_UI_ACTION_CONSTRUCTOR, ~)
#undef FERROW_UI_ACTION_CONSTRUCTOR

}  // namespace ferrow::ui
