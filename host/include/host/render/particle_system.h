#pragma once
// ParticleSystem: a CPU particle simulation, drawn by the renderer as camera-facing quads.
//
// The component advances itself in its own Update by the frame's scaled delta (so time scale 0
// freezes it and an inactive or disabled system neither emits nor ages its particles). Each frame:
// particles age and die (age >= lifetime), survivors move by their velocity (plus gravity), then
// new ones are emitted (rate per second while emitting, and bursts at their cycle times), then
// colour and size over life are applied. Play starts emitting; Stop ends emitting while live
// particles finish their lives; Stop(true) clears them too.
//
// Random values (speeds, sizes, colours, lifetimes, directions) come from the system's own random
// source, seeded in Awake from the world's random source (or from `randomSeed` when non-zero),
// so a headless run with the same --seed repeats exactly.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/anim/animation_curve.h"
#include "host/content/field.h"
#include "host/core/color.h"
#include "host/core/random.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/enabled_registry.h"

namespace host {

class Material;
class TypeInfo;
class World;
template <class T>
class TypeBuilder;

// A range [min, max] that a value is drawn from (both ends included). Content: a number (min =
// max) or [min, max].
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT(google-explicit-constructor)
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// Two colours a start colour is drawn between (one random fraction for all four channels).
// Content: a colour, or [colour, colour].
struct ColorRange {
  Color min = Color::White();
  Color max = Color::White();
  constexpr ColorRange() = default;
  constexpr ColorRange(const Color& c) : min(c), max(c) {}  // NOLINT(google-explicit-constructor)
  constexpr ColorRange(const Color& lo, const Color& hi) : min(lo), max(hi) {}
};

// A colour at a point of a particle's life (0 = born, 1 = dies).
struct ColorKey {
  float time = 0.0f;
  Color color = Color::White();
};

// `count` particles emitted at `time` seconds into each emission cycle.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

enum class ParticleShape {
  Point,   // every particle starts at the origin, in a random direction
  Sphere,  // start inside a ball of `shapeRadius`, direction outwards
  Cone,    // start inside a disc of `shapeRadius`, direction within `shapeAngle` of local forward
};

// One live particle: what the renderer draws.
struct Particle {
  Vector3 position;   // world space when the system simulates in world space, else local to it
  Vector3 velocity;   // units per second, in the same space as position
  float size = 1.0f;  // current quad edge, world units (start size × size over life)
  Color color;        // current colour (start colour × colour over life)
  float startSize = 1.0f;
  Color startColor;
  float age = 0.0f;       // seconds since birth
  float lifetime = 1.0f;  // seconds; the particle dies when age reaches it
  // 0 at birth .. 1 at death.
  float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  // --- design-time settings
  bool playOnAwake = true;
  bool looping = true;             // emission cycles repeat; otherwise emitting ends after `duration`
  float duration = 5.0f;           // seconds of one emission cycle
  FloatRange startLifetime{1.0f};  // seconds
  FloatRange startSpeed{5.0f};     // units per second
  FloatRange startSize{1.0f};      // world units
  ColorRange startColor{};
  float gravityModifier = 0.0f;  // multiples of 9.81 units/s² downwards (world y)
  float emissionRate = 10.0f;    // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;  // emission beyond this many live particles is dropped
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.0f;                 // world units
  float shapeAngle = 25.0f;                 // degrees, cone half angle
  bool simulatesInWorldSpace = false;       // particles stay where emitted when the system moves
  std::vector<ColorKey> colorOverLifetime;  // empty: start colour throughout
  AnimationCurve sizeOverLifetime;          // multiplier over 0..1 of life; empty: 1
  std::shared_ptr<Material> material;       // what the renderer draws the quads with
  int randomSeed = 0;                       // non-zero: fixed seed instead of one drawn from the world

  ParticleSystem();
  ~ParticleSystem() override;

  // Starts emitting from the start of a cycle; nothing while already playing.
  void Play();
  // Stops emitting; live particles finish their lives (or vanish now with clear).
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear();
  // Emits `count` particles now, whether playing or not (as many as maxParticles leaves room for).
  void Emit(int count);
  // Emitting: after Play, before Stop (or the end of a non-looping cycle).
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  // Stopped and without live particles.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Playing or with live particles left.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  // Advances the simulation by `deltaTime` seconds (Update calls it with the scaled delta).
  void Simulate(float deltaTime);

  // The live particles, oldest first.
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particleCount() const { return particles_.size(); }
  // A particle's position in world space, whichever space the system simulates in.
  Vector3 WorldPosition(const Particle& p) const;
  // Seconds into the current emission cycle.
  float cycleTime() const { return cycleTime_; }

  // Every active and enabled particle system of `world`, in the order they were enabled (for
  // the renderer: cheaper than a scene-wide search).
  static std::vector<ParticleSystem*> Enabled(const World& world);
  // The same into `out` (cleared first), so a per-frame caller can keep its buffer.
  static void Enabled(const World& world, std::vector<ParticleSystem*>& out);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Describe(TypeBuilder<ParticleSystem>& t);

 private:
  void EmitOne();
  void ReserveRoom();  // the particle list's room for maxParticles (bounded), once
  void ApplyOverLife(Particle& p) const;

  std::vector<Particle> particles_;
  Random random_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;                               // seconds into the cycle
  float emitCarry_ = 0.0f;                               // fractional particles owed by the rate
  EnabledEntry<ParticleSystem> enabled_;  // its place among its world's enabled ones
};

template <>
struct FieldTraits<FloatRange> {
  static std::string Name() { return "FloatRange"; }
  static Status Read(FloatRange& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const FloatRange& v) { return {v.min, v.max}; }
  static void Copy(FloatRange& d, const FloatRange& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<ColorRange> {
  static std::string Name() { return "ColorRange"; }
  static Status Read(ColorRange& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const ColorRange& v);
  static void Copy(ColorRange& d, const ColorRange& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<ColorKey> {
  static std::string Name() { return "ColorKey"; }
  static Status Read(ColorKey& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const ColorKey& v);
  static void Copy(ColorKey& d, const ColorKey& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<ParticleBurst> {
  static std::string Name() { return "ParticleBurst"; }
  static Status Read(ParticleBurst& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const ParticleBurst& v) { return {{"time", v.time}, {"count", v.count}}; }
  static void Copy(ParticleBurst& d, const ParticleBurst& s, const RemapTable&) { d = s; }
};
template <>
struct EnumNames<ParticleShape> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}}; }
};

}  // namespace host
