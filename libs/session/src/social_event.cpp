/*
 * Expands the compiled-variant macros for SocialEvent, with 20 as alternative count.
 */
#include "ferrow/session/social_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

FERROW_COMPILED_VARIANT_MEMBERS(ferrow::session::SocialEvent)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::session::SocialEvent, 20)
