#pragma once
// What the renderer draws, as plain components: meshes with shared materials,
// cameras, lights and scene lighting, particle systems, trails and the
// post-processing effects. Particles and trails simulate in their own updates, so
// their state is the same headless and windowed; the renderer only reads them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/assets.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"
#include "platform/runtime/mesh.h"

namespace tolvan {

class World;

// Draws a mesh. Each run of the mesh uses materials[slot] when present, else `material`.
// Material properties read: main colour, "_Metallic", "_Glossiness", "_EmissionColor".
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshRef m, std::shared_ptr<Material> mat) : mesh(std::move(m)), material(std::move(mat)) {}
  MeshRef mesh;
  std::shared_ptr<Material> material;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawn into shadow maps only: a few faces that stand in for a detailed part's
  // shadow, whose own faces then need not be drawn from the sun.
  bool shadowsOnly = false;

  const Material* MaterialFor(int slot) const {
    if (slot >= 0 && static_cast<size_t>(slot) < materials.size() && materials[static_cast<size_t>(slot)])
      return materials[static_cast<size_t>(slot)].get();
    return material.get();
  }
};

// A view into the world. Every active, enabled camera draws, lowest depth first;
// later cameras draw over earlier ones.
class Camera : public Component {
 public:
  enum class Clear { Sky, SolidColor, DepthOnly };
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int depth = 0;
  bool isMain = false;  // the camera `Main` prefers; the game's "main camera"
  Clear clearFlags = Clear::Sky;
  Color backgroundColor{0.2f, 0.3f, 0.45f, 1};

  // The main camera: the active, enabled one marked isMain, else the one drawn last.
  static Camera* Main(const World& w);
};

// A light. The first active directional light is the sun, which casts the shadows.
class Light : public Component {
 public:
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  float range = 10;  // point lights
  bool shadows = true;
};

// Sky, ambient light and fog of a scene, on any object of it. The first active one wins;
// without one the renderer uses these defaults.
class SceneLighting : public Component {
 public:
  Color skyTop{0.24f, 0.49f, 0.86f, 1};
  Color skyHorizon{0.75f, 0.86f, 0.95f, 1};
  Color skyGround{0.42f, 0.45f, 0.42f, 1};
  // Hemisphere ambient: light from above, from the horizon and from below.
  Color ambientSky{0.36f, 0.42f, 0.52f, 1};
  Color ambientEquator{0.32f, 0.33f, 0.34f, 1};
  Color ambientGround{0.20f, 0.19f, 0.17f, 1};
  float ambientIntensity = 1.0f;
  bool fog = true;
  Color fogColor{0.75f, 0.86f, 0.95f, 1};
  float fogStart = 120;
  float fogEnd = 600;
};

struct Particle {
  Vec3 position;  // world space, or the system's local space (see simulationSpace)
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;     // start size of this particle
  float spin = 0;     // radians, for the sprite's turn
  float opacity = 1;  // times the system's colour alpha, fixed at birth
};

class ParticleSystem;

// One pool for the emitters that name it (every car's smoke). What a software rasteriser
// pays for is pixels, so the pool counts each particle by the area it covers on screen:
// its mean size over its life squared, times (referenceDistance / distance)², the
// distance that of its emitter from the main camera. Together the members never cover
// more than `capacity`; when they ask for more, the emitters nearest the camera keep
// their rate and the rest give way. Far emitters are thinned even with room to spare
// (their puffs read the same with fewer of them), and those out of view emit nothing.
// It reads only the world's camera, so a headless run thins exactly as a drawn one.
class ParticleBudget : public Component {
 public:
  float capacity = 400;          // m² of sprite as if seen from `referenceDistance`
  float referenceDistance = 10;  // metres
  float nearestDistance = 4;     // nearer emitters count as this near: their smoke is mostly behind the eye
  float fullRateDistance = 25;   // metres from the camera inside which nothing is thinned for distance
  float cullDistance = 250;      // beyond it an emitter emits nothing
  float viewMargin = 4;          // metres round an emitter from which its smoke may drift into view

  struct Grant {
    float share = 1;   // of its emission rate the member may use now, 0..1
    float weight = 0;  // what each particle it spawns counts for
  };
  // Each member asks once per Simulate; the shares are dealt once a round (a frame), from
  // the asks of the round before, the nearest asker first.
  Grant Ask(const ParticleSystem& ps);
  // Room for one more particle of that weight: false when the pool is full.
  bool Take(float weight);
  float used() const { return used_; }

 private:
  struct Asked {
    Ref<ParticleSystem> who;
    Vec3 at;
  };
  void Deal();
  // 0..1: how much of its rate an emitter at `at` keeps for its distance and for being in view.
  float Thinning(Vec3 at, const Camera* cam) const;
  float WeightOf(const ParticleSystem& ps, Vec3 at, const Camera* cam) const;
  std::vector<Asked> asks_;
  std::vector<std::pair<const ParticleSystem*, Grant>> grants_;
  uint64_t frame_ = ~uint64_t{0};
  float used_ = 0;
};

// Emits, moves and ages particles. Play starts emission (with `burst` at once),
// Stop ends emission and lets living particles fade; a non-looping system stops
// emitting after `duration`.
class ParticleSystem : public Component {
 public:
  enum class Space { Local, World };
  // Authored settings.
  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;       // seconds of emission per cycle
  float emissionRate = 10;  // particles per second while emitting
  bool emissionEnabled = true;
  int burst = 0;  // particles emitted at once on Play
  int maxParticles = 1000;
  float startLifetime = 1.5f;
  float lifetimeVariance = 0.25f;  // fraction of startLifetime
  float startSpeed = 2;
  float speedVariance = 0.3f;  // fraction
  float coneAngle = 20;        // degrees around the object's forward (+Z)
  float shapeRadius = 0.1f;    // spawn inside a sphere of this radius
  float startSize = 0.5f;
  float endSize = 1.5f;  // size at the end of life, relative to nothing: metres
  Color startColor{1, 1, 1, 0.8f};
  Color endColor{1, 1, 1, 0};
  float gravityModifier = 0;  // times 9.81 m/s² downward
  float drag = 0;             // velocity lost per second, fraction
  Space simulationSpace = Space::World;
  bool additive = false;  // glowing (nitro, sparks) instead of smoke
  bool useUnscaledTime = false;
  uint32_t randomSeed = 12345;
  float startOpacity = 1;      // scales startColor's alpha for the particles born from now on
  Ref<ParticleBudget> budget;  // the pool this emitter shares, if any

  void Play();
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // Playing and still producing particles this cycle.
  bool isEmitting() const { return playing_ && emissionEnabled && (loop || cycleTime_ < duration); }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances by `dt` seconds; Update calls it with the frame time.
  void Simulate(float dt);

  // Becoming active plays a playOnAwake system at its next update (so settings made
  // right after AddComponent count); becoming inactive stops and clears it.
  void OnEnable() override { wakePending_ = true; }
  void OnDisable() override;
  void Update() override;

 private:
  void SpawnOne();
  float Random01();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool wakePending_ = false;
  float cycleTime_ = 0;
  float emitAccumulator_ = 0;
  float poolWeight_ = 0;  // what a particle spawned now counts for in the pool
  uint32_t rng_ = 0;
};

// A ribbon left behind a moving object (nitro flames, skid lines). Points older than
// `time` seconds drop off; nothing is added while `emitting` is off.
class TrailRenderer : public Component {
 public:
  struct Point {
    Vec3 position;
    float age = 0;
    float opacity = 1;  // times the colour's alpha
  };
  bool emitting = true;
  float time = 0.6f;
  float width = 0.3f;
  float endWidth = 0.0f;
  Color color{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;
  bool additive = true;
  float opacity = 1;  // given to the points laid from now on: a line can fade in and out along its length

  void Clear() { points_.clear(); }
  const std::vector<Point>& points() const { return points_; }  // oldest first
  void LateUpdate() override;
  // A pooled car put back somewhere else must not streak from its old place.
  void OnDisable() override { points_.clear(); }

 private:
  std::vector<Point> points_;
};

// Screen effects the renderer applies while an active object carries this and it is enabled.
class PostProcessEffects : public Component {
 public:
  struct ToneMapping {
    bool enabled = true;
    float exposure = 1.1f;
  } toneMapping;
  struct Bloom {
    bool enabled = true;
    float threshold = 0.75f;  // brightness above which pixels glow
    float intensity = 0.8f;
  } bloom;
  struct Vignette {
    bool enabled = true;
    float intensity = 0.35f;  // darkening at the corners, 0..1
    float smoothness = 0.5f;
  } vignette;
  struct Grading {
    float saturation = 1.15f;
    float contrast = 1.05f;
  } grading;
};

}  // namespace tolvan
