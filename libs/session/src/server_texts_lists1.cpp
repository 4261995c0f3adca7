/*
 * Instantiates the text walks and bounds for the throwable, corpse and particle emitter lists.
 */
#include "server_texts_slices.hpp"

namespace ferrow::session::server_texts_detail {

FERROW_SERVER_TEXTS_LIST(, proto::ThrowableDeltaList)
FERROW_SERVER_TEXTS_LIST(, proto::CorpseDeltaList)
FERROW_SERVER_TEXTS_LIST(, proto::ParticleEmitterDeltaList)

}  // namespace ferrow::session::server_texts_detail
