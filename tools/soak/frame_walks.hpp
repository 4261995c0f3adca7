#pragma once

#include <string>

namespace ferrow::app {
struct MainState;
}

// What the client's frame walks that could grow with time in a raid: the
// game screen's lists and the world entity store's, counted once a period so
// that a frame cost that grows can be told from a list that grows.
namespace ferrow::tools::soak {

// One line of the counts at `minute`; without a game screen, says so.
[[nodiscard]] std::string frame_walks_line(const app::MainState& state, double minute);

}  // namespace ferrow::tools::soak
