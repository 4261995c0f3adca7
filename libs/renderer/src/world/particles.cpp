#include "ferrow/renderer/world/particles.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::render {
namespace {

// The generator of continuous particle j is keyed by seed x kSeedMix + j.
constexpr std::uint64_t kSeedMix = 0x517CC1B727220A95ull;
constexpr SpriteId kFirstParticleSprite = 278;  // kinds 0-9 in order
constexpr SpriteId kLastKindSprite = 350;       // kind 10
constexpr std::size_t kPlainKinds = 10;
constexpr std::size_t kLastKind = 10;
constexpr std::size_t kRepeatKind = 11;  // shows the picture of kind 0
constexpr int kChannelMax = 255;
// A continuous emitter's spawned particles are forgotten after this many frames unread.
constexpr std::uint64_t kSpawnCacheFrames = 2;

bool finite(float v) {
  return std::isfinite(v);
}

bool valid_range(const FloatRange& r) {
  return finite(r.min) && finite(r.max) && r.min <= r.max;
}

// Whether the emitter's numbers can yield particles: a configuration with kinds,
// ordered finite ranges, a spread that is not negative, and finite position, time
// and angles. Anything else would spin the generator's rejection loop or spread NaN.
bool can_emit(const ParticleEmitterView& e) {
  const ParticleSpawnConfig* c = e.config;
  if (c == nullptr || c->visuals.kinds.empty()) return false;
  if (!finite(e.x) || !finite(e.y) || !finite(e.elapsed) || !finite(e.angle)) return false;
  if (!valid_range(c->lifetime) || !valid_range(c->speed)) return false;
  if (!finite(c->spread) || c->spread < 0.0f || !finite(c->direction) || !finite(c->rate)) return false;
  if (!finite(c->acceleration.x) || !finite(c->acceleration.y)) return false;
  const ParticleVisuals& v = c->visuals;
  return finite(v.alpha_start) && finite(v.alpha_end) && finite(v.size_start) && finite(v.size_end);
}

std::uint8_t jitter_channel(ChaChaRng& rng, std::uint8_t base, std::uint8_t jitter) {
  if (jitter == 0) return base;
  const auto u = static_cast<int>(rng.uniform_below(2u * jitter + 1u));
  return static_cast<std::uint8_t>(std::clamp(base - jitter + u, 0, kChannelMax));
}

// Moves a particle along its path for `t` seconds of constant acceleration.
void advance(Particle& p, Vec2 accel, float t) {
  p.x = p.x + p.vx * t + 0.5f * accel.x * t * t;
  p.y = p.y + p.vy * t + 0.5f * accel.y * t * t;
  p.vx = p.vx + accel.x * t;
  p.vy = p.vy + accel.y * t;
}

// A float seconds count as an unsigned 32-bit index: floor, negative and NaN as 0,
// saturating at the top.
std::uint32_t index_floor(float v) {
  return saturating_cast<std::uint32_t>(std::floor(v));
}

// The world rectangle a camera shows, as (left, top, right, bottom).
struct WorldBox {
  float left;
  float top;
  float right;
  float bottom;
};

WorldBox view_box(const WorldCamera& camera) {
  const gfx::Point a = camera.unproject({0.0f, 0.0f});
  const gfx::Point b = camera.unproject({camera.viewport_w, camera.viewport_h});
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
}

// Slack added to a reach so rounding in the particles' paths and the projection can
// never cull an emitter that shows a particle.
constexpr float kReachSlackTiles = 1.0f;
constexpr float kReachSlackRatio = 1.01f;

// Whether any particle of the emitter could lie in the view. A particle lives at most
// the longest lifetime, starting at the emitter with at most the largest speed under
// the constant acceleration, so it stays within that reach of the emitter. Culling
// changes nothing drawn; it only saves regenerating emitters far off screen. A reach
// that is not finite never culls.
bool may_reach(const ParticleEmitterView& e, const WorldBox& view) {
  const ParticleSpawnConfig& c = *e.config;
  const float t = std::fmax(c.lifetime.max, 0.0f);
  const float speed = std::fmax(std::fabs(c.speed.min), std::fabs(c.speed.max));
  const float accel = std::hypot(c.acceleration.x, c.acceleration.y);
  const float reach = (speed * t + 0.5f * accel * t * t) * kReachSlackRatio + kReachSlackTiles;
  const float outside_x = std::fmax(view.left - e.x, e.x - view.right);
  const float outside_y = std::fmax(view.top - e.y, e.y - view.bottom);
  return !(outside_x > reach || outside_y > reach);
}

float lerp(float from, float to, float t) {
  return from * (1.0f - t) + to * t;
}

}  // namespace

ParticleRenderer::ParticleRenderer()
    : generators_(kSeedBatch, ChaChaRng::seed_from_u64(0, kChaCha8DoubleRounds)) {
  pool_.reserve(kPoolRoom);
}

ParticleRenderer ParticleRenderer::create(const SpriteRegistry& registry) {
  ParticleRenderer renderer;
  auto rect_of = [&registry](SpriteId id) -> std::optional<gfx::Rect> {
    const SpriteEntry* e = registry.get(id);
    if (e == nullptr) return std::nullopt;
    return gfx::Rect{static_cast<float>(e->x), static_cast<float>(e->y), static_cast<float>(e->w),
                     static_cast<float>(e->h)};
  };
  for (std::size_t k = 0; k < kPlainKinds; ++k) {
    renderer.sprite_rects[k] = rect_of(kFirstParticleSprite + static_cast<SpriteId>(k));
  }
  renderer.sprite_rects[kLastKind] = rect_of(kLastKindSprite);
  renderer.sprite_rects[kRepeatKind] = rect_of(kFirstParticleSprite);
  return renderer;
}

void ParticleRenderer::begin_frame() {
  stats_ = {};
  frame_budget_ = kMaxParticlesPerFrame;
  ++frame_;
  // Emitters not drawn in the last frames are forgotten.
  std::erase_if(spawn_caches_, [this](const SpawnCache& cache) { return cache.used + kSpawnCacheFrames < frame_; });
}

ParticleRenderer::SpawnCache& ParticleRenderer::spawn_cache(const ParticleEmitterView& emitter,
                                                            SpawnOrder order) {
  const auto angle = std::bit_cast<std::uint32_t>(emitter.angle);
  for (SpawnCache& cache : spawn_caches_) {
    if (cache.seed == emitter.seed && cache.order == order && cache.angle_bits == angle &&
        cache.config == *emitter.config) {
      cache.used = frame_;
      return cache;
    }
  }
  SpawnCache* cache = nullptr;
  if (spawn_caches_.size() < kMaxSpawnCaches) {
    cache = &spawn_caches_.emplace_back();
  } else {
    cache = &*std::ranges::min_element(spawn_caches_, {}, &SpawnCache::used);
  }
  cache->seed = emitter.seed;
  cache->order = order;
  cache->angle_bits = angle;
  cache->config = *emitter.config;
  cache->first = 0;
  cache->spawned.clear();
  cache->used = frame_;
  return *cache;
}

void ParticleRenderer::keep_spawned(SpawnCache& cache, const ParticleEmitterView& emitter, std::uint32_t first,
                                    std::uint32_t count) {
  // Particle indices count modulo 2^32, as the emitter's do.
  const std::uint32_t gone = first - cache.first;
  if (gone < cache.spawned.size()) {
    cache.spawned.erase(cache.spawned.begin(), cache.spawned.begin() + gone);
  } else {
    cache.spawned.clear();
  }
  cache.first = first;
  if (cache.spawned.size() > count) cache.spawned.resize(count);
  // Each particle has a generator of its own; a batch of them is seeded at once.
  while (cache.spawned.size() < count) {
    const auto have = static_cast<std::uint32_t>(cache.spawned.size());
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(kSeedBatch, count - have));
    for (std::uint32_t k = 0; k < size; ++k) {
      const std::uint32_t j = first + have + k;
      seeds_[k] = emitter.seed * kSeedMix + j;
    }
    ChaChaRng::seed_many_from_u64(std::span(seeds_).first(size), kChaCha8DoubleRounds,
                                  std::span(generators_).first(size));
    for (std::uint32_t k = 0; k < size; ++k) cache.spawned.push_back(spawn(generators_[k], emitter));
  }
}

std::uint32_t ParticleRenderer::take_budget(std::uint64_t wanted) {
  const std::uint64_t allowed = std::min<std::uint64_t>({wanted, kMaxParticlesPerEmitter, frame_budget_});
  stats_.dropped += wanted - allowed;
  stats_.spawned += allowed;
  frame_budget_ -= static_cast<std::uint32_t>(allowed);
  return static_cast<std::uint32_t>(allowed);
}

Particle ParticleRenderer::spawn(ChaChaRng& rng, const ParticleEmitterView& emitter) {
  const ParticleSpawnConfig& c = *emitter.config;
  const ParticleVisuals& v = c.visuals;
  Particle p;
  p.kind = v.kinds[static_cast<std::size_t>(rng.uniform_below_u64(v.kinds.size()))];
  const float lifetime = rng.uniform_float(c.lifetime.min, c.lifetime.max);
  const float speed = rng.uniform_float(c.speed.min, c.speed.max);
  const float half = c.spread * 0.5f;
  const float direction = c.direction + rng.uniform_float(-half, half);
  p.vx = speed * std::cos(direction);
  p.vy = speed * std::sin(direction);
  if (c.direction_frame == DirectionFrame::Emitter) {
    const float cos_a = std::cos(emitter.angle);
    const float sin_a = std::sin(emitter.angle);
    const float vx = std::fma(p.vx, cos_a, -(p.vy * sin_a));
    const float vy = std::fma(p.vx, sin_a, p.vy * cos_a);
    p.vx = vx;
    p.vy = vy;
  }
  p.r = jitter_channel(rng, v.color.r, v.color_variance.r);
  p.g = jitter_channel(rng, v.color.g, v.color_variance.g);
  p.b = jitter_channel(rng, v.color.b, v.color_variance.b);
  p.x = emitter.x;
  p.y = emitter.y;
  p.age = 0.0f;
  p.lifetime = lifetime;
  return p;
}

void ParticleRenderer::fill_burst(const ParticleEmitterView& emitter) {
  const ParticleSpawnConfig& c = *emitter.config;
  const float e = emitter.elapsed;
  // Every particle is as old as the burst and none lives past the longest lifetime:
  // a finished burst has nothing to regenerate.
  if (!(e < c.lifetime.max)) return;
  const std::uint32_t n = take_budget(c.count);
  if (n == 0) return;
  // A burst's particles come one after another from one generator and never
  // change while it lasts: they are spawned once and only aged each frame.
  SpawnCache& cache = spawn_cache(emitter, SpawnOrder::OneGenerator);
  if (cache.spawned.size() < n) {
    cache.spawned.clear();
    ChaChaRng rng = ChaChaRng::seed_from_u64(emitter.seed, kChaCha8DoubleRounds);
    for (std::uint32_t i = 0; i < n; ++i) cache.spawned.push_back(spawn(rng, emitter));
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    Particle p = cache.spawned[i];
    // The kept particles start where the burst was when they were spawned.
    p.x = emitter.x;
    p.y = emitter.y;
    p.age = e;
    if (e > 0.0f) advance(p, c.acceleration, e);
    if (p.age < p.lifetime) pool_.push_back(p);
  }
}

void ParticleRenderer::fill_continuous(const ParticleEmitterView& emitter) {
  const ParticleSpawnConfig& c = *emitter.config;
  if (!emitter.active || !(c.rate > 0.0f)) return;
  const float interval = 1.0f / c.rate;
  const float e = emitter.elapsed;
  const std::uint32_t first = index_floor(std::max(e - c.lifetime.max, 0.0f) / interval);
  const std::uint32_t last = index_floor(e / interval);
  const std::uint32_t span = last - first + 1u;  // wraps to 0 over the whole 32-bit range
  const std::uint32_t n = take_budget(std::min(span, c.count));
  if (n == 0) return;
  SpawnCache& cache = spawn_cache(emitter, SpawnOrder::GeneratorEach);
  keep_spawned(cache, emitter, first, n);
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t j = first + k;
    Particle p = cache.spawned[k];
    p.x = emitter.x;
    p.y = emitter.y;
    p.age = e - static_cast<float>(j) * interval;
    if (p.age > 0.0f) advance(p, c.acceleration, p.age);
    if (p.age < p.lifetime) pool_.push_back(p);
  }
}

void ParticleRenderer::update_emitter(const ParticleEmitterView& emitter) {
  pool_.clear();
  if (!can_emit(emitter)) {
    ++stats_.skipped_emitters;
    return;
  }
  if (emitter.mode == kBurstEmitterMode) {
    fill_burst(emitter);
  } else {
    fill_continuous(emitter);
  }
}

void ParticleRenderer::draw_at(gfx::Canvas& canvas, ParticleKind kind, gfx::Color color,
                               const WorldCamera& camera, const gfx::Texture& texture, gfx::Point centre,
                               float size) const {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= sprite_rects.size() || !sprite_rects[index]) return;
  const float side = size * kPixelsPerSizeUnit / camera.divisor();
  const gfx::Rect dest{centre.x - side / 2.0f, centre.y - side / 2.0f, side, side};
  canvas.draw_texture(texture, dest, gfx::TextureDraw{.source = sprite_rects[index], .tint = color});
}

void ParticleRenderer::draw_particle(gfx::Canvas& canvas, ParticleKind kind, gfx::Color color,
                                     const WorldCamera& camera, const gfx::Texture& texture, float x, float y,
                                     float size) const {
  draw_at(canvas, kind, color, camera, texture, camera.project({x, y}), size);
}

void ParticleRenderer::draw_pass(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters,
                                 ParticleLayer layer, LayerLight lighting, const WorldCamera& camera,
                                 const LightField& light, const gfx::Texture& texture) {
  assert(!in_pass_ && "the particle renderer is already drawing a pass");
  if (!camera.valid()) return;
  in_pass_ = true;
  const WorldBox view = view_box(camera);
  for (const ParticleEmitterView& emitter : emitters) {
    if (emitter.layer != layer) continue;
    if (emitter.config != nullptr && !may_reach(emitter, view)) continue;
    update_emitter(emitter);
    if (pool_.empty()) continue;
    const ParticleVisuals& v = emitter.config->visuals;
    for (const Particle& p : pool_) {
      const gfx::Point centre = camera.project({p.x, p.y});
      if (!camera.on_screen(centre)) continue;
      // Left of or above the map (floor(v) < 0 exactly when v < 0).
      const bool off_map = p.x < 0.0f || p.y < 0.0f;
      float level = 0.0f;
      if (lighting == LayerLight::Base) {
        // Off the map, or unexplored under fog of war: not drawn at all.
        const std::optional<float> sampled = sample_light(light, kSampleExploredToo, p.x, p.y);
        if (!sampled) continue;
        level = *sampled;
      } else if (!off_map) {
        level =
            light.fog_of_war ? sample_light_cells(light, p.x, p.y) : sample_light_bilinear(light, p.x, p.y);
      }
      const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      const float alpha = lerp(v.alpha_start, v.alpha_end, t);
      if (!(alpha > kMinVisible)) continue;
      const float size = lerp(v.size_start, v.size_end, t);
      if (!(size > kMinVisible)) continue;
      const gfx::Color color{static_cast<float>(p.r) * level / 255.0f,
                             static_cast<float>(p.g) * level / 255.0f,
                             static_cast<float>(p.b) * level / 255.0f, alpha};
      draw_at(canvas, p.kind, color, camera, texture, centre, size);
    }
  }
  in_pass_ = false;
}

void ParticleRenderer::draw_layer(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters,
                                  ParticleLayer layer, const WorldCamera& camera, const LightField& light,
                                  const gfx::Texture& texture) {
  draw_pass(canvas, emitters, layer, LayerLight::Upper, camera, light, texture);
}

void ParticleRenderer::draw_base_layer(gfx::Canvas& canvas, std::span<const ParticleEmitterView> emitters,
                                       const WorldCamera& camera, const LightField& light,
                                       const gfx::Texture& texture) {
  draw_pass(canvas, emitters, ParticleLayer{0}, LayerLight::Base, camera, light, texture);
}

}  // namespace ferrow::render
