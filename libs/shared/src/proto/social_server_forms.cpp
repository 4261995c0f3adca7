/*
 * Expands the codec and text form macros for SocialServerMessage in its own source.
 */
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

#include "forms_split.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::SocialServerMessage)
FERROW_WIRE_TEXT_FORMS(ferrow::proto::SocialServerMessage)
