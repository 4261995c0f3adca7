#pragma once

// Precompiled for the client application: Asio and the QUIC stack are heavy.
#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include "ferrow/platform/quic/quic_asio.hpp"
