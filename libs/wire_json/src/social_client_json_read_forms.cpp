/*
 * Instantiates the JSON reading of the social client message.
 */
#include "ferrow/shared/proto/social.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::SocialClientMessage)
