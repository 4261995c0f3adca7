/*
 * Provides the bound_part<1> instantiation that server_texts_parts.hpp declares extern.
 */
#include "server_texts_parts.hpp"

namespace ferrow::session::server_texts_detail {

template void bound_part<1>(proto::ServerMessage&);

}  // namespace ferrow::session::server_texts_detail
