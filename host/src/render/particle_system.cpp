/*
 * Simulates and emits particles for one component, frame by frame. Update passes the frame time to
 * Simulate, which first ages, moves and compacts the live particles and then walks the emission
 * cycle, calling Emit for bursts and for the steady rate. EmitOne draws a particle's random start
 * values, and ApplyOverLife derives its current size and colour from its age. Awake has to run
 * before play for the seed and the sorted colour keys that EvaluateGradient relies on. The readers
 * and writers at the end convert ranges, colour keys and bursts from and to JSON.
 */
#include "host/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "content/struct_reader.h"
#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/render/material.h"
#include "host/scene/enabled_registry.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace host {

namespace {

constexpr float kGravity = 9.81f;      // units per second², world down
constexpr int kMaxCyclesPerStep = 64;  // bounds the work of one huge step on a short cycle

// Needs keys in ascending time order, which Awake establishes. Before the first key and after the
// last the end colours hold. With keys at 0 and 0.5, t = 0.25 gives f = 0.5, halfway between the
// two colours.
Color EvaluateGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // The strict comparison lets the later of two keys with the same time win at exactly that
    // time, so an inner pair of equal keys makes a hard colour step.
    if (t < keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::OnEnable() { enabled_.Enter(this, world()); }

void ParticleSystem::OnDisable() { enabled_.Leave(); }

std::vector<ParticleSystem*> ParticleSystem::Enabled(const World& world) {
  std::vector<ParticleSystem*> out;
  Enabled(world, out);
  return out;
}

// Refills the caller's vector, so a caller that passes the same one every frame reuses its
// capacity.
void ParticleSystem::Enabled(const World& world, std::vector<ParticleSystem*>& out) {
  out.clear();
  const auto& enabled = EnabledRegistry<ParticleSystem>::In(world);
  out.assign(enabled.begin(), enabled.end());
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("duration", &ParticleSystem::duration);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier);
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("shapeAngle", &ParticleSystem::shapeAngle);
  t.Field("simulatesInWorldSpace", &ParticleSystem::simulatesInWorldSpace);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  t.Field("material", &ParticleSystem::material);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
  t.Call("Play", &ParticleSystem::Play);
  t.Call("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
  // Seed 0 means a different sequence from the world's generator. Going through uint32 keeps a
  // negative seed from being sign-extended: -1 becomes 4294967295.
  random_.Seed(randomSeed != 0 ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(randomSeed))
                               : world().random().NextU64());
  // Stable, so keys with equal times keep their authored order and EvaluateGradient steps between
  // them in that direction.
  std::stable_sort(colorOverLifetime.begin(), colorOverLifetime.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  ReserveRoom();  // while the level loads, not at the first emission in play
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(time().deltaTime()); }

void ParticleSystem::Play() {
  // Playing again while already playing changes nothing. A start after Stop begins a new cycle at
  // 0, so bursts at time 0 fire again.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0f;
  emitCarry_ = 0.0f;
}

// Without clear, the live particles stay and Simulate carries them on to the end of their
// lifetime; only emission ends.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitCarry_ = 0.0f;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // The free room is taken once, before the loop: with maxParticles 100 and 95 alive, a count of
  // 10 emits 5. A negative count or no room emits nothing.
  const int room = maxParticles - static_cast<int>(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulatesInWorldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vector3 position = Vector3::Zero();
  Vector3 direction = Vector3::Forward();
  switch (shape) {
    case ParticleShape::Point:
      direction = random_.OnUnitSphere();
      break;
    case ParticleShape::Sphere:
      // Direction and position are drawn independently, so particles in the sphere do not
      // necessarily fly outwards.
      direction = random_.OnUnitSphere();
      position = random_.InsideUnitSphere() * shapeRadius;
      break;
    case ParticleShape::Cone: {
      const Vector2 disc = random_.InsideUnitCircle() * shapeRadius;
      position = Vector3{disc.x, disc.y, 0.0f};
      // Uniform over the spherical cap of the half angle around +z.
      const float cosMax = std::cos(Clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad);
      // Drawing the cosine evenly, not the angle, is what keeps directions from crowding around
      // the axis. A half angle of 0 gives cosMax = 1 and so only +z; 180 gives -1 and so the whole
      // sphere.
      const float cosT = LerpUnclamped(1.0f, cosMax, random_.Value());
      // Rounding can push 1 - cos² slightly below zero, and the square root of that would be NaN.
      const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
      const float phi = random_.Range(0.0f, 2.0f * kPi);
      direction = Vector3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
      break;
    }
  }
  Particle p;
  // For a fixed seed the result depends on the order of these draws; moving or adding one changes
  // every value drawn after it.
  p.lifetime = random_.Range(startLifetime.min, startLifetime.max);
  const float speed = random_.Range(startSpeed.min, startSpeed.max);
  p.startSize = random_.Range(startSize.min, startSize.max);
  p.startColor = Color::Lerp(startColor.min, startColor.max, random_.Value());
  p.velocity = direction * speed;
  p.position = position;
  // World-space particles take the transform once, here, and no longer follow it. Local ones stay
  // in its space and are converted by WorldPosition on request.
  if (simulatesInWorldSpace) {
    p.position = transform().TransformPoint(position);
    p.velocity = transform().TransformDirection(p.velocity);
  }
  // Simulate moves the old particles before it emits, so a new one is not advanced in its first
  // step and needs its size and colour now.
  ApplyOverLife(p);
  ReserveRoom();  // a system emitting before its Awake (never activated)
  particles_.push_back(p);
}

void ParticleSystem::ReserveRoom() {
  // clear() and a shrinking resize() keep the capacity, so the reservation happens once.
  if (particles_.capacity() != 0) return;
  // Room for a full system, not a growth per burst later on; up to a bound, beyond which the list
  // grows as it fills.
  constexpr int kReserveAtMost = 4096;
  // The lower bound of 1 also keeps a negative maxParticles from turning into a huge unsigned
  // size. A limit of 10000 reserves 4096.
  particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 1, kReserveAtMost)));
}

void ParticleSystem::ApplyOverLife(Particle& p) const {
  const float t = Clamp01(p.NormalizedAge());
  p.size = p.startSize * (sizeOverLifetime.empty() ? 1.0f : sizeOverLifetime.Evaluate(t));
  // The gradient tints the start colour by multiplication; it does not replace it.
  p.color = colorOverLifetime.empty() ? p.startColor : p.startColor * EvaluateGradient(colorOverLifetime, t);
}

void ParticleSystem::Simulate(float deltaTime) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(deltaTime > 0.0f)) return;
  // Gravity pulls along world down; in local space that is the transform's view of it.
  Vector3 gravity = Vector3{0.0f, -kGravity * gravityModifier, 0.0f};
  if (!simulatesInWorldSpace && gravityModifier != 0.0f) gravity = transform().InverseTransformDirection(gravity);
  // Compacts in place and in order: kept never runs ahead of i, so a survivor only overwrites an
  // entry that has already been read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += deltaTime;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so this step's gravity already counts in this step's
    // movement.
    p.velocity += gravity * deltaTime;
    p.position += p.velocity * deltaTime;
    ApplyOverLife(p);
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  // Splits the step at cycle ends. With duration 1, cycleTime_ 0.75 and a step of 0.5, the first
  // pass covers 0.75 to 1 and the second 0 to 0.25. Time left after kMaxCyclesPerStep passes is
  // dropped.
  float remaining = deltaTime;
  for (int cycles = 0; playing_ && remaining > 0.0f && cycles < kMaxCyclesPerStep; ++cycles) {
    // The floor makes each pass advance even when duration is zero or negative.
    const float cycle = std::max(duration, 1e-3f);
    const float start = cycleTime_;
    const float end = std::min(cycle, start + remaining);
    remaining -= end - start;
    // Bursts fire once per cycle, in the step that reaches their time (start, end]; those at 0
    // with the cycle's first step.
    for (const ParticleBurst& b : bursts) {
      // The half-open interval prevents double firing: a burst at 0.5 fires in the step from 0.4
      // to 0.5 and not in the one starting at 0.5. A burst later than the duration is never
      // reached.
      if ((b.time > start || (start == 0.0f && b.time == 0.0f)) && b.time <= end) Emit(b.count);
    }
    if (emissionRate > 0.0f) {
      // Carries the fraction between steps: rate 10 over 0.25 s gives 2.5, so 2 are emitted and
      // 0.5 stays, and the next such step emits 3. The whole part is deducted even if Emit finds
      // no room, so a full system builds up no backlog.
      emitCarry_ += emissionRate * (end - start);
      const int n = static_cast<int>(std::floor(emitCarry_));
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    cycleTime_ = end;
    if (end >= cycle) {
      if (looping) {
        cycleTime_ = 0.0f;
      } else {
        // Ends emission and this loop; live particles continue in later steps.
        playing_ = false;
      }
    }
  }
}

// Accepts a single number or a pair, and assigns v only on success, so a failed read leaves the
// previous value. Equal bounds are allowed.
Status FieldTraits<FloatRange>::Read(FloatRange& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_number()) {
    float f = 0.0f;
    Status s = FieldTraits<float>::Read(f, j, ctx);
    if (s) v = FloatRange{f};
    return s;
  }
  float f[2];
  Status s = field_detail::ReadFloats(j, f, 2, "a number or [min, max]");
  if (!s) return s;
  if (f[0] > f[1]) return field_detail::Fail("range [min, max] has min above max");
  v = FloatRange{f[0], f[1]};
  return Status::Ok();
}

Status FieldTraits<ColorRange>::Read(ColorRange& v, const nlohmann::json& j, ReadContext& ctx) {
  // [colour, colour] is a list of two lists or two strings; anything else is one colour.
  if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
    // Both ends are read into a local first, so an error in the second colour does not leave v
    // half changed.
    ColorRange r;
    Status s = FieldTraits<Color>::Read(r.min, j[0], ctx);
    if (s) s = FieldTraits<Color>::Read(r.max, j[1], ctx);
    if (s) v = r;
    return s;
  }
  Color c;
  Status s = FieldTraits<Color>::Read(c, j, ctx);
  if (s) v = ColorRange{c};
  return s;
}

nlohmann::json FieldTraits<ColorRange>::Write(const ColorRange& v) {
  return {FieldTraits<Color>::Write(v.min), FieldTraits<Color>::Write(v.max)};
}

Status FieldTraits<ColorKey>::Read(ColorKey& v, const nlohmann::json& j, ReadContext& ctx) {
  ColorKey k;
  content_detail::StructReader r(j, ctx, "colour key");
  Status s = r.Required("time", k.time).Required("color", k.color).Done();
  if (s) v = k;
  return s;
}

nlohmann::json FieldTraits<ColorKey>::Write(const ColorKey& v) {
  // nlohmann-json turns a list made up of string-and-value pairs into an object, which is the form
  // Read expects.
  return {{"time", v.time}, {"color", FieldTraits<Color>::Write(v.color)}};
}

Status FieldTraits<ParticleBurst>::Read(ParticleBurst& v, const nlohmann::json& j, ReadContext& ctx) {
  ParticleBurst b;
  content_detail::StructReader r(j, ctx, "burst");
  // Without a time the burst keeps the default of ParticleBurst. A count of 0 passes; only
  // negative ones are refused.
  Status s = r.Optional("time", b.time).Required("count", b.count).Done();
  if (s && b.count < 0) s = field_detail::Fail("burst count is negative");
  if (s) v = b;
  return s;
}

}  // namespace host
