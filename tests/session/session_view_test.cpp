/*
 * Puts three remote entities into a world, one per extrapolation state, and checks the text,
 * position and colour of the debug label each one gets.
 */
#include "ferrow/session/session_view.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "ferrow/session/entity_world.hpp"

namespace ferrow::session {
namespace {

TEST(EntityDebugLabelsTest, SayHowEachRemoteEntityIsDrawn) {
  EntityWorld world{1};
  const auto remote = [&](std::uint64_t id, ExtrapolationState state) {
    const Entity e = world.get_or_spawn(id);
    world.store().set(e, RemoteEntity{});
    world.store().set(e, AuthoritativeState{{static_cast<float>(id), 0}, {}, 0, false});
    world.store().set(e, state);
  };
  remote(1, Blending{0.375f, {}});
  remote(2, Extrapolating{42, {}});
  remote(3, Interpolating{});
  // Only entity 3 gets a drawn position, so its label sits at (9, 9), while the other two fall
  // back to their authoritative (1, 0) and (2, 0).
  world.store().set(*world.find(3), InterpolatedPosition{{9, 9}});
  const auto labels = entity_debug_labels(world);
  ASSERT_EQ(labels.size(), 3u);
  // 0.375 is 37.5 %, which the label cuts to 37 instead of rounding up.
  EXPECT_EQ(labels[0], (EntityDebugLabel{"Correct(37%)", {}, {1, 0}, {255, 165, 0}, 1}));
  EXPECT_EQ(labels[1], (EntityDebugLabel{"Extrap(42t)", {}, {2, 0}, {255, 0, 0}, 2}));
  EXPECT_EQ(labels[2], (EntityDebugLabel{"Interp", {}, {9, 9}, {0, 255, 0}, 3}));
}

}  // namespace
}  // namespace ferrow::session
