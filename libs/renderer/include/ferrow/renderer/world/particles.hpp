#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/chacha_rng.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/particle.hpp"
#include "ferrow/shared/proto/particle_emitter.hpp"

namespace ferrow::render {

// One particle as regenerated for the current frame.
struct Particle {
  float x = 0.0f;  // world position, tiles
  float y = 0.0f;
  float vx = 0.0f;  // tiles per second
  float vy = 0.0f;
  float age = 0.0f;  // seconds
  float lifetime = 0.0f;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  ParticleKind kind{};

  friend bool operator==(const Particle&, const Particle&) = default;
};

// The mode of a burst emitter; every other mode emits continuously.
inline constexpr std::uint8_t kBurstEmitterMode = 2;
static_assert(kBurstEmitterMode == proto::kBurstEmitterType);

// The mode of a server emitter: its type (2 is a burst, the rest continuous).
[[nodiscard]] constexpr std::uint8_t server_emitter_mode(proto::EmitterType type) {
  return static_cast<std::uint8_t>(type.value());
}

// The mode of a timed light's effect: a burst only when its preset emits everything at
// once (rate 0); a preset with a rate emits continuously (its view is then active).
[[nodiscard]] constexpr std::uint8_t timed_light_mode(const ParticleSpawnConfig& preset) {
  return preset.rate == 0.0f ? kBurstEmitterMode : 0;
}

// One emitter as the particle passes read it: a server emitter or a timed light
// (which passes its preset's configuration). The configuration is borrowed and must
// outlive the draw.
struct ParticleEmitterView {
  std::uint64_t seed = 0;
  float x = 0.0f;  // world position, tiles
  float y = 0.0f;
  const ParticleSpawnConfig* config = nullptr;
  float elapsed = 0.0f;   // seconds since the emitter started
  float angle = 0.0f;     // the emitter's facing, radians
  std::uint8_t mode = 0;  // kBurstEmitterMode: a burst; else continuous
  ParticleLayer layer{};
  bool active = false;  // a continuous emitter shows particles only while active
};

// What the passes since begin_frame did; for debugging and tests.
struct ParticleFrameStats {
  std::uint64_t spawned = 0;           // particles regenerated
  std::uint64_t dropped = 0;           // particles cut by the per-emitter or per-frame cap
  std::uint64_t skipped_emitters = 0;  // emitters whose numbers cannot yield particles
};

// Draws particle effects without keeping particles between frames: each frame every
// emitter's live particles are regenerated from its seed and elapsed time, so equal
// elapsed times give equal particles. Built once at start-up and lent to the game
// screen, which draws layer 0 after the map and layers 1 to 3 later in its order.
class ParticleRenderer {
 public:
  // Room the pool starts with; it is reused for every emitter and frame.
  static constexpr std::size_t kPoolRoom = 200;
  // Caps on particles regenerated (a server's count is a raw 32-bit number).
  static constexpr std::uint32_t kMaxParticlesPerEmitter = 1024;
  static constexpr std::uint32_t kMaxParticlesPerFrame = 16384;
  // A particle of size 1 is this many pixels across at zoom 1.
  static constexpr float kPixelsPerSizeUnit = 64.0f;
  // Particles at or below this opacity or size are not drawn.
  static constexpr float kMinVisible = 0.01f;

  [[nodiscard]] static ParticleRenderer create(const SpriteRegistry& registry);

  // Starts a frame: resets the frame's particle budget and statistics.
  void begin_frame();

  // Fills the pool with the emitter's live particles, oldest first. Emitters with
  // numbers that cannot yield particles (no configuration or kinds, a minimum above
  // its maximum, a negative spread, a value that is not finite) leave it empty.
  void update_emitter(const ParticleEmitterView& emitter);

  // Makes one particle of the emitter from the generator, drawing kind, lifetime,
  // speed, direction and colour in that order. The emitter must be valid and have
  // a configuration with at least one kind.
  [[nodiscard]] static Particle spawn(ChaChaRng& rng, const ParticleEmitterView& emitter);

  // Draws one particle of `size` tiles centred on the world point (x, y); nothing for
  // a kind without a picture.
  void draw_particle(gfx::Canvas& canvas, ParticleKind kind, gfx::Color color, const WorldCamera& camera,
                     const gfx::Texture& texture, float x, float y, float size) const;

  // Draws the particles of the emitters on `layer` (1 to 3) in list order. Particles
  // left of or above the map are drawn black.
  void draw_layer(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters, ParticleLayer layer,
                  const WorldCamera& camera, const LightField& light, const gfx::Texture& texture);
  // Draws layer 0. Particles left of or above the map are not drawn; under fog of
  // war, neither are those over unexplored cells, and those over explored cells out
  // of sight are lit at the explored level.
  void draw_base_layer(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters,
                       const WorldCamera& camera, const LightField& light, const gfx::Texture& texture);

  [[nodiscard]] std::span<const Particle> pool() const { return pool_; }
  [[nodiscard]] std::size_t pool_capacity() const { return pool_.capacity(); }
  [[nodiscard]] const ParticleFrameStats& frame_stats() const { return stats_; }

  // The source rectangle of each kind's picture on the particle texture.
  std::array<std::optional<gfx::Rect>, kParticleKindCount> sprite_rects;

 private:
  ParticleRenderer();

  enum class LayerLight : std::uint8_t { Upper, Base };
  void draw_pass(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters, ParticleLayer layer,
                 LayerLight lighting, const WorldCamera& camera, const LightField& light,
                 const gfx::Texture& texture);
  void draw_at(gfx::Canvas& canvas, ParticleKind kind, gfx::Color color, const WorldCamera& camera,
               const gfx::Texture& texture, gfx::Point centre, float size) const;
  // How many more particles this emitter may regenerate (both caps applied); counts
  // the rest as dropped.
  [[nodiscard]] std::uint32_t take_budget(std::uint64_t wanted);
  void fill_burst(const ParticleEmitterView& emitter);
  void fill_continuous(const ParticleEmitterView& emitter);

  // Continuous particles' generators are seeded this many at a time.
  static constexpr std::size_t kSeedBatch = 64;
  // Emitters whose spawned particles are kept between frames.
  static constexpr std::size_t kMaxSpawnCaches = 256;

  // How an emitter's particles are drawn from generators: a continuous
  // emitter's each from a generator of its own, a burst's in turn from one.
  enum class SpawnOrder : std::uint8_t { GeneratorEach, OneGenerator };

  // An emitter's particles as spawned (before they age), particle `first`
  // onwards. Spawning reads only the seed, the configuration and the angle, so
  // while those stay the same a frame spawns only its new particles (a burst,
  // none after its first frame).
  struct SpawnCache {
    std::uint64_t seed = 0;
    SpawnOrder order = SpawnOrder::GeneratorEach;
    std::uint32_t angle_bits = 0;
    ParticleSpawnConfig config;
    std::uint32_t first = 0;
    std::vector<Particle> spawned;
    std::uint64_t used = 0;  // the frame it was last read in
  };
  [[nodiscard]] SpawnCache& spawn_cache(const ParticleEmitterView& emitter, SpawnOrder order);
  // Makes `cache` hold particles first .. first + count - 1, spawning the missing ones.
  void keep_spawned(SpawnCache& cache, const ParticleEmitterView& emitter, std::uint32_t first,
                    std::uint32_t count);

  std::vector<Particle> pool_;
  std::array<std::uint64_t, kSeedBatch> seeds_{};
  std::vector<ChaChaRng> generators_;  // kSeedBatch of them, reseeded for every batch
  std::vector<SpawnCache> spawn_caches_;
  std::uint64_t frame_ = 0;
  ParticleFrameStats stats_;
  std::uint32_t frame_budget_ = kMaxParticlesPerFrame;
  bool in_pass_ = false;  // a pass holds the renderer for its whole run
};

}  // namespace ferrow::render
