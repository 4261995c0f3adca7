#pragma once

#include <utility>

#include <optional>

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include "ferrow/platform/asio.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

using Strand = asio::strand<asio::io_context::executor_type>;

namespace detail {

template <class T>
asio::awaitable<std::optional<Result<T>>> wrap_result(asio::awaitable<Result<T>> task) {
  Result<T> result = co_await std::move(task);
  co_return std::optional<Result<T>>(std::move(result));
}

}  // namespace detail

// Runs `task` on `strand` and resumes the awaiting coroutine with its result
// (an exception thrown by the task is rethrown to the awaiting coroutine).
template <class T>
asio::awaitable<Result<T>> run_on(Strand strand, asio::awaitable<Result<T>> task) {
  // co_spawn hands a default-constructed value to a task that throws, so the
  // result travels as an optional.
  std::optional<Result<T>> result =
      co_await asio::co_spawn(strand, detail::wrap_result(std::move(task)), asio::use_awaitable);
  if (!result) co_return fail("Task ended without a result");
  co_return std::move(*result);
}

}  // namespace ferrow::platform
