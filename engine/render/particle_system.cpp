/*
 * Simulates particles on the CPU and turns them into one mesh of quads. Play resets the cycle and
 * emits the burst; Update then moves, ages and removes particles before emitting new ones at the
 * set rate. Positions and velocities are in world space, so particles already in flight don't
 * follow the node. BuildQuads must run for a view before DrawMesh, which returns what it last
 * built, or nullptr when there are no quads.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {

Vec3 RandomDirection() {
    // An even z and an even angle give directions spread evenly over the sphere, without crowding
    // at the poles. For z = 0.6 the circle's radius is 0.8; the max keeps rounding from giving a
    // negative root.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update(float dt) { Simulate(dt); }

void ParticleSystem::Play() {
    _playing = true;
    _cycleTime = 0.0f;
    _emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    const Mat4& world = node().localToWorld();
    const Quat rotation = node().rotation();
    // Particles over maxParticles are dropped, not queued for later.
    for (int i = 0; i < count && int(_particles.size()) < maxParticles; ++i) {
        Vec3 local(0.0f), direction(0.0f, 1.0f, 0.0f);
        switch (shape) {
            case ParticleShape::Sphere:
                direction = RandomDirection();
                local = direction * shapeRadius * Random::Value();
                break;
            case ParticleShape::Hemisphere:
                direction = RandomDirection();
                direction.y = std::abs(direction.y);
                local = direction * shapeRadius * Random::Value();
                break;
            case ParticleShape::Cone: {
                const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
                // One r sets both the start point and the tilt: at r = 0 a particle flies straight
                // up, at r = 1 it leaves the rim at the full coneAngle.
                const float r = std::sqrt(Random::Value());
                const float spread = std::tan(glm::radians(coneAngle));
                local = Vec3(std::cos(a), 0.0f, std::sin(a)) * shapeRadius * r;
                direction = glm::normalize(Vec3(std::cos(a) * spread * r, 1.0f, std::sin(a) * spread * r));
                break;
            }
            case ParticleShape::Box:
                local = Vec3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) * shapeRadius;
                break;
            case ParticleShape::Circle: {
                const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
                direction = Vec3(std::cos(a), 0.0f, std::sin(a));
                local = direction * shapeRadius * Random::Value();
                break;
            }
        }
        Particle p;
        p.position = Vec3(world * Vec4(local, 1.0f));
        // Only the rotation is applied, so the node's scale moves the start point but not the
        // speed. A startSpeed of 4 gives 2.4 to 4.
        p.velocity = rotation * direction * startSpeed * Random::Range(0.6f, 1.0f);
        p.color = startColor;
        p.size = startSize;
        // The floor keeps the division by lifetime in BuildQuads valid.
        p.lifetime = std::max(startLifetime * Random::Range(0.7f, 1.0f), 1e-3f);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    const Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_playing) return;
    _cycleTime += dt;
    if (rateOverTime > 0.0f && _cycleTime <= duration) {
        // Carries the fraction between steps: at 10 per second and 0.016 s steps the debt reaches
        // 1.12 on the seventh, which emits one and keeps 0.12.
        _emitDebt += rateOverTime * dt;
        const int count = int(_emitDebt);
        _emitDebt -= float(count);
        Emit(count);
    }
    if (_cycleTime >= duration) {
        if (looping) {
            // Keeps the overshoot so cycles don't drift: 1.25 s into a 1 s cycle resumes at 0.25.
            _cycleTime = std::fmod(_cycleTime, std::max(duration, 1e-3f));
            Emit(burstCount);
        } else {
            _playing = false;
        }
    }
}

const Mesh* ParticleSystem::DrawMesh() { return _quads.indices.empty() ? nullptr : &_quads; }

void ParticleSystem::BuildQuads(const Vec3& cameraRight, const Vec3& cameraUp) {
    _quads.Clear();
    _quads.BeginSubMesh();
    const Vec3 facing = glm::normalize(glm::cross(cameraUp, cameraRight));
    for (const Particle& p : _particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Halfway through life, with size 0.15 and endSize 0, half is 0.0375 and alpha is down to
        // 0.75.
        const float half = 0.5f * p.size * (1.0f + (endSize - 1.0f) * t);
        Color c = p.color;
        c.a *= 1.0f - t * t;
        const uint32_t base = uint32_t(_quads.vertices.size());
        const Vec3 r = cameraRight * half, u = cameraUp * half;
        _quads.vertices.push_back({p.position - r - u, facing, {0, 0}, c});
        _quads.vertices.push_back({p.position + r - u, facing, {1, 0}, c});
        _quads.vertices.push_back({p.position + r + u, facing, {1, 1}, c});
        _quads.vertices.push_back({p.position - r + u, facing, {0, 1}, c});
        _quads.indices.insert(_quads.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    _quads.EndSubMesh();
}

}  // namespace engine
