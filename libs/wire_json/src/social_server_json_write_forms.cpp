/*
 * Instantiates the JSON rendering of the social server message.
 */
#include "ferrow/shared/proto/social.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::SocialServerMessage)
