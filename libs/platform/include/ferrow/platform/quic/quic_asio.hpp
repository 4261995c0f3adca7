#pragma once

// The parts of Boost.Asio the game link uses beyond the runtime's.
#include <chrono>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "ferrow/platform/asio.hpp"

namespace ferrow::platform::quic {

using Clock = std::chrono::steady_clock;
// One connection and everything that touches it run on one strand.
using Strand = asio::strand<asio::io_context::executor_type>;
using Udp = asio::ip::udp;

}  // namespace ferrow::platform::quic
