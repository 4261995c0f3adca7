/*
 * Puts together a complete scene to draw: the sample keyframe, a map of rooms, props and lights
 * scattered around the local player, and a camera centred on that player. Variation comes from
 * scene_hash over coordinates or indices and from room numbers, so no generator state is carried
 * along and a tile does not depend on the order of the loops. The player's position has to be
 * known before props, lights and camera are placed, and the map before the explored area is sized.
 */
#include "world_scene.hpp"

namespace ferrow::bench {

MapData scene_map() {
  MapData map;
  map.width = kSceneMapSide;
  map.height = kSceneMapSide;
  map.seed = 0x5EED;
  map.tiles.resize(static_cast<std::size_t>(kSceneMapSide * kSceneMapSide));
  constexpr std::uint64_t kRoom = 16;
  constexpr std::uint64_t kDoorAt = 7;
  constexpr std::uint8_t kWallKinds[] = {1, 2, 5, 6, 17, 18, 19, 20, 21};
  for (std::uint64_t y = 0; y < kSceneMapSide; ++y) {
    for (std::uint64_t x = 0; x < kSceneMapSide; ++x) {
      Tile& t = map.tiles[static_cast<std::size_t>(y * kSceneMapSide + x)];
      const std::uint32_t h = scene_hash(x, y);
      // Numbers the rooms row by row. A wall line counts towards the room that starts at it, so x
      // = 16 already belongs to the second column.
      const std::uint64_t room = (y / kRoom) * (kSceneMapSide / kRoom) + x / kRoom;
      t.floor = FloorKind{static_cast<std::uint8_t>(room % kFloorKindCount)};
      const bool wall_line = x % kRoom == 0 || y % kRoom == 0;
      if (wall_line) {
        // On a wall line one coordinate is a multiple of 16, so only the other can be 7. That
        // gives one door in each 16-tile stretch of wall.
        const bool door = x % kRoom == kDoorAt || y % kRoom == kDoorAt;
        if (door) {
          t.kind = VolumeType::Door;
          t.door.open = static_cast<std::uint8_t>(h & 1u);
          t.door.door_style = DoorStyle{static_cast<std::uint8_t>(room % kDoorStyleCount)};
        } else {
          // Rooms cycle through the nine listed kinds: room 10 takes entry 1, which is kind 2.
          t.kind = VolumeType{kWallKinds[room % std::size(kWallKinds)]};
        }
        // Walls and doors skip the roof, level, tag and cover below.
        continue;
      }
      if (room % 3 == 0) t.roof = RoofKind{static_cast<std::uint8_t>(1 + room % 3)};
      // Levels run from -2 to 2. The cast comes before the subtraction because the unsigned value
      // would wrap below zero: x + y = 10 gives 0 - 2 = -2.
      if (room % 4 == 1) t.level = static_cast<std::int8_t>(static_cast<int>((x + y) % 5) - 2);
      if (h % 11 == 0) t.tag = static_cast<std::uint8_t>(1 + h % 9);
      if (h % 97 == 0) t.kind = VolumeType::CoverLow;
    }
  }
  return map;
}

WorldScene world_scene() {
  WorldScene scene;
  scene.snapshot = keyframe();
  scene.snapshot.in_match = true;
  scene.snapshot.local_player.fov_range = kSceneFov;
  scene.map = scene_map();
  const Vec2 centre = scene.snapshot.local_player.position;
  for (int i = 0; i < kSceneProps; ++i) {
    proto::PropSnapshot prop;
    prop.entity_id = 40'000 + static_cast<std::uint64_t>(i);
    // The second argument differs from the one used for lights, so prop 3 and light 3 do not share
    // a hash.
    const std::uint32_t h = scene_hash(static_cast<std::uint64_t>(i), 7);
    // Offsets reach from -20 to 19 across and -12 to 11 down. The shifts draw several values from
    // one hash without their moving in step.
    prop.position = {centre.x + static_cast<float>(h % 40) - 20.0f,
                     centre.y + static_cast<float>((h >> 8) % 24) - 12.0f};
    prop.prop_type = PropKind{static_cast<std::uint8_t>(h % kPropKindCount)};
    prop.variant = static_cast<std::uint8_t>((h >> 16) % 4);
    prop.orientation = wire::BoundedIndex<4>(static_cast<std::uint32_t>((h >> 20) % 4));
    scene.props.push_back(prop);
  }
  for (int i = 0; i < kSceneLights; ++i) {
    proto::LightSourceRecord light;
    const std::uint32_t h = scene_hash(static_cast<std::uint64_t>(i), 11);
    light.position = {centre.x + static_cast<float>(h % 30) - 15.0f,
                      centre.y + static_cast<float>((h >> 8) % 20) - 10.0f};
    light.radius = 3.0f + static_cast<float>(h % 6);
    // The casts keep the low byte of each shift: a hash of 0x00112233 gives 0x33, 0x22 and 0x11.
    light.color = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                   static_cast<std::uint8_t>(h >> 16)};
    light.intensity = 0.8f;
    light.seed = h;
    scene.lights.push_back(light);
  }
  scene.explored.reset(scene.map.width, scene.map.height);
  scene.camera.focus_x = centre.x;
  scene.camera.focus_y = centre.y;
  scene.camera.viewport_w = 1280.0f;
  scene.camera.viewport_h = 720.0f;
  return scene;
}

}  // namespace ferrow::bench
