// What a network task costs besides the network: spawning it on the runtime,
// handing blocking work (a whole HTTPS exchange) to the blocking pool and
// back, polling the handle the way the frame loop does, and turning a typical
// reply into a JSON value.
#include <string>

#include <benchmark/benchmark.h>

#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/json_request.hpp"

namespace {

using ferrow::Result;
using ferrow::platform::Runtime;
namespace asio = ferrow::platform::asio;

asio::awaitable<Result<int>> immediate(int value) {
  co_return value;
}

asio::awaitable<Result<int>> through_blocking_pool(Runtime& runtime, int value) {
  auto work = [value] { return value + 1; };
  const int result = co_await runtime.run_blocking(std::move(work));
  co_return result;
}

template <class Handle>
int poll_until_taken(Handle& handle) {
  while (!handle.is_ready()) {
  }
  return handle.take()->value();
}

void BM_SpawnAndTake(benchmark::State& state) {
  const auto runtime = Runtime::create();
  for (auto _ : state) {
    auto handle = runtime->spawn(immediate(1));
    benchmark::DoNotOptimize(poll_until_taken(handle));
  }
}
BENCHMARK(BM_SpawnAndTake);

void BM_BlockingHandOff(benchmark::State& state) {
  const auto runtime = Runtime::create();
  for (auto _ : state) {
    auto handle = runtime->spawn(through_blocking_pool(*runtime, 1));
    benchmark::DoNotOptimize(poll_until_taken(handle));
  }
}
BENCHMARK(BM_BlockingHandOff);

void BM_InterpretSignInReply(benchmark::State& state) {
  std::string body = R"({"access_token":")" + std::string(600, 'a') +
                     R"(","display_name":"Player One","expires_in":3600,"guest":false,"roles":["player"]})";
  for (auto _ : state) {
    auto result = ferrow::session::interpret_json_reply(200, body);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_InterpretSignInReply);

void BM_InterpretErrorPage(benchmark::State& state) {
  const std::string body = "<!DOCTYPE html><html><body>" + std::string(20'000, 'x') + "</body></html>";
  for (auto _ : state) {
    auto result = ferrow::session::interpret_json_reply(502, body);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_InterpretErrorPage);

}  // namespace
