#pragma once

// A hovering enemy bobs up and down; its shadow bobs with it.
namespace ferrow::game::hover_bob {

inline constexpr float kBobRate = 9.5f;  // radians per second

}  // namespace ferrow::game::hover_bob
