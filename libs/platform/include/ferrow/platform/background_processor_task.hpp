#pragma once

#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/background_processor.hpp"

namespace ferrow::platform {

// Starts the connection's background message processor on the runtime's
// workers and returns at once; nobody awaits it. It repeats the processor's
// turns, waits 1 ms on the runtime's timer whenever the queue is empty, and
// ends when its stop flag is set (or the runtime shuts down, which would
// otherwise wait for it forever).
void spawn_background_processor(Runtime& runtime, session::BackgroundMessageProcessor processor);

}  // namespace ferrow::platform
