/*
 * Expands the compiled-variant macros for ScreenRequest here, covering move, destroy, copy and its
 * alternatives.
 */
#include "ferrow/ui/screen_factory.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::ui::ScreenRequest)
FERROW_COMPILED_VARIANT_COPY(ferrow::ui::ScreenRequest)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::ui::ScreenRequest, 25)
