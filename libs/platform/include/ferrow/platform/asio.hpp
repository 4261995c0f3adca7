#pragma once

// Boost.Asio as the client uses it. <utility> must come first: the coroutine
// headers of Boost 1.74 use std::exchange without including it.
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ferrow::platform {
namespace asio = boost::asio;
}  // namespace ferrow::platform
