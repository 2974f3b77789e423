#pragma once
#include <vector>

#include "engine/data/enum_info.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Where new particles start and which way they fly.
ENGINE_ENUM(ParticleShape, Sphere, Hemisphere, Cone, Box, Circle)

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color;
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

// Emits particles in world space: a burst when it plays, then a rate for its duration,
// repeating when looping. Particles fall by gravity, fade and shrink over their life, and are
// drawn as camera-facing quads with the renderer's material ("particles" by default).
class ParticleSystem : public Renderer {
public:
    Color startColor;
    float startLifetime = 1.5f;
    float startSpeed = 4.0f;
    float startSize = 0.15f;
    float gravityModifier = 1.0f;  // times 9.81 units per second squared, downwards
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.2f;  // sphere, hemisphere, cone base and circle radius; box half size
    float coneAngle = 25.0f;   // degrees off the node's up axis
    int burstCount = 30;       // particles emitted at the start of each cycle
    float rateOverTime = 0.0f; // particles per second during a cycle
    float duration = 1.0f;     // seconds of a cycle
    bool looping = false;
    bool playOnAwake = false;
    int maxParticles = 1000;
    float endSize = 0.0f;      // size at the end of life, as a fraction of the start size

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("startColor", startColor);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("gravityModifier", gravityModifier);
        v("shape", shape);
        v("shapeRadius", shapeRadius);
        v("coneAngle", coneAngle);
        v("burstCount", burstCount);
        v("rateOverTime", rateOverTime);
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("maxParticles", maxParticles);
        v("endSize", endSize);
    }

    void Awake() override;
    void Update(float dt) override;

    // Starts a cycle from its beginning, with its burst.
    void Play();
    // Ends emission; particles in flight live out their time unless cleared.
    void Stop(bool clear = false);
    // Emits count particles now, playing or not.
    void Emit(int count);
    // Advances the particles and the emission by dt seconds.
    void Simulate(float dt);

    bool isPlaying() const { return _playing; }
    bool isAlive() const { return _playing || !_particles.empty(); }
    size_t particleCount() const { return _particles.size(); }
    const std::vector<Particle>& particles() const { return _particles; }

    const Mesh* DrawMesh() override;
    Mat4 DrawMatrix() const override { return Mat4(1.0f); }
    std::string_view DefaultShader() const override { return "particles"; }
    // Builds the quads facing a viewer with these right and up axes.
    void BuildQuads(const Vec3& cameraRight, const Vec3& cameraUp);

private:
    std::vector<Particle> _particles;
    bool _playing = false;
    float _cycleTime = 0.0f;
    float _emitDebt = 0.0f;
    Mesh _quads;
};

}  // namespace engine
