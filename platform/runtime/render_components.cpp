#include "platform/runtime/render_components.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

Camera* Camera::Main(const World& w) {
  Camera* last = nullptr;
  for (Camera* c : w.FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->isMain) return c;
    if (!last || c->depth >= last->depth) last = c;
  }
  return last;
}

// ---- the particle pool

namespace {
// The widest screen the game lays out for (21:9): the view cone must hold its corners.
constexpr float kWidestAspect = 21.0f / 9.0f;
}  // namespace

float ParticleBudget::Thinning(Vec3 at, const Camera* cam) const {
  if (!cam) return 1;
  Vec3 eye = cam->transform().position();
  float d = Distance(at, eye);
  if (d > cullDistance) return 0;
  if (d > viewMargin) {
    float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    float corner = std::atan(t * std::sqrt(1 + kWidestAspect * kWidestAspect));
    float off = std::acos(std::clamp(Dot((at - eye) / d, cam->transform().forward()), -1.0f, 1.0f));
    if (off > corner + std::atan(viewMargin / d)) return 0;
  }
  return d <= fullRateDistance ? 1 : fullRateDistance / d;
}

float ParticleBudget::WeightOf(const ParticleSystem& ps, Vec3 at, const Camera* cam) const {
  float a = ps.startSize, b = ps.endSize;
  float area = (a * a + a * b + b * b) / 3;  // the mean of the size squared over a life
  if (!cam) return area;
  float k = referenceDistance / std::max(Distance(at, cam->transform().position()), nearestDistance);
  return area * k * k;
}

void ParticleBudget::Deal() {
  const Camera* cam = Camera::Main(world());
  Vec3 eye = cam ? cam->transform().position() : Vec3{};
  struct Claim {
    const ParticleSystem* who;
    float perSecond, want, weight, dist;
  };
  std::vector<Claim> claims;
  claims.reserve(asks_.size());
  used_ = 0;
  for (const Asked& a : asks_) {
    const ParticleSystem* ps = a.who.get();
    if (!ps) continue;
    float weight = WeightOf(*ps, a.at, cam);
    used_ += weight * static_cast<float>(ps->particleCount());
    // What it would cover once its rate has filled it: rate × life × weight.
    float full = ps->isEmitting() ? ps->emissionRate * ps->startLifetime * weight : 0.0f;
    claims.push_back({ps, full, full * Thinning(a.at, cam), weight, Distance(a.at, eye)});
  }
  // Nearest first; a stable sort keeps equal distances in the order they asked.
  std::stable_sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.dist < b.dist; });
  float room = capacity;
  grants_.clear();
  for (const Claim& c : claims) {
    float give = std::clamp(c.want, 0.0f, std::max(room, 0.0f));
    room -= give;
    grants_.push_back({c.who, {c.perSecond > 0 ? give / c.perSecond : 0.0f, c.weight}});
  }
  asks_.clear();
}

ParticleBudget::Grant ParticleBudget::Ask(const ParticleSystem& ps) {
  uint64_t frame = world().time().frameCount;
  // A new round each frame, or when a member asks twice (Simulate called by hand).
  bool again = std::any_of(asks_.begin(), asks_.end(), [&](const Asked& a) { return a.who.get() == &ps; });
  if (frame != frame_ || again) Deal();
  frame_ = frame;
  Vec3 at = ps.objectPtr() ? ps.transform().position() : Vec3{};
  asks_.push_back({Ref<ParticleSystem>(const_cast<ParticleSystem*>(&ps)), at});
  for (const auto& [who, grant] : grants_)
    if (who == &ps) return grant;
  // New to the pool: what it would get alone, within the room left.
  const Camera* cam = Camera::Main(world());
  Grant g{Thinning(at, cam), WeightOf(ps, at, cam)};
  float full = ps.emissionRate * ps.startLifetime * g.weight;
  if (full > 0) g.share = std::clamp(std::min(g.share, (capacity - used_) / full), 0.0f, 1.0f);
  return g;
}

bool ParticleBudget::Take(float weight) {
  if (used_ + weight > capacity) return false;
  used_ += weight;
  return true;
}

// ---- particles

void ParticleSystem::OnDisable() {
  wakePending_ = false;
  Stop(/*clear=*/true);
}

void ParticleSystem::Play() {
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1;
  if (!playing_) {
    cycleTime_ = 0;
    emitAccumulator_ = 0;
  }
  playing_ = true;
  Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same sequence every run for a given seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1;
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  if (ParticleBudget* pool = budget.get(); pool && !pool->Take(poolWeight_)) return;
  Particle p;
  // Direction inside a cone around local +Z.
  float ang = coneAngle * kDeg2Rad * std::sqrt(Random01());
  float turn = Random01() * 2 * kPi;
  Vec3 dir{std::sin(ang) * std::cos(turn), std::sin(ang) * std::sin(turn), std::cos(ang)};
  Vec3 offset{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
  offset = offset * shapeRadius;
  float speed = startSpeed * (1 + speedVariance * (Random01() * 2 - 1));
  p.lifetime = std::max(0.01f, startLifetime * (1 + lifetimeVariance * (Random01() * 2 - 1)));
  p.size = startSize;
  p.spin = Random01() * 2 * kPi;
  p.opacity = startOpacity;
  if (simulationSpace == Space::World && objectPtr()) {
    p.position = transform().TransformPoint(offset);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  float keep = std::max(0.0f, 1 - drag * dt);
  Vec3 gravity{0, -9.81f * gravityModifier * dt, 0};
  if (simulationSpace == Space::Local && objectPtr()) gravity = transform().InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity) * keep;
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  // Every member asks, emitting or not: the pool counts the particles it still holds.
  float share = 1;
  if (ParticleBudget* pool = budget.get()) {
    ParticleBudget::Grant g = pool->Ask(*this);
    share = g.share;
    poolWeight_ = g.weight;
  }
  if (!playing_) return;
  if (isEmitting()) {
    emitAccumulator_ += emissionRate * share * dt;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (loop) {
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    } else if (particles_.empty()) {
      playing_ = false;  // a one-shot effect ends once its last particle is gone
    }
  }
}

void ParticleSystem::Update() {
  if (wakePending_) {
    wakePending_ = false;
    if (playOnAwake && !playing_) Play();
  }
  const Time& t = world().time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// ---- trails

void TrailRenderer::LateUpdate() {
  float dt = world().time().deltaTime;
  for (Point& p : points_) p.age += dt;
  auto dead = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age < time; });
  points_.erase(points_.begin(), dead);
  if (!emitting) return;
  Vec3 here = transform().position();
  // The head follows the object; a new point is laid once it has moved far enough.
  if (points_.size() >= 2 && Distance(points_[points_.size() - 2].position, here) < minVertexDistance) {
    points_.back() = {here, 0, opacity};
  } else {
    points_.push_back({here, 0, opacity});
  }
}

}  // namespace tolvan
