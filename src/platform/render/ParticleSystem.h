#pragma once
// Particle systems, as presentation reads them: play, stop (emission only or clearing), a
// live particle count, emission per second, bursts at start, particle lifetime, duration and
// looping. Particles are counted, not simulated one by one: the window draws them as small
// quads scattered by the engine's generator.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Behaviour {
public:
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    float emissionRate = 10.0f;  // particles per second while emitting
    int burstCount = 0;          // particles emitted at once when a cycle starts
    float startLifetime = 1.0f;
    int maxParticles = 1000;
    Color startColor = Color::White();
    float startSize = 0.1f;

    void Play();
    void Stop(ParticleStopBehavior how = ParticleStopBehavior::StopEmitting);
    void Clear();
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsAlive() const { return emitting_ || !ages_.empty(); }
    int ParticleCount() const { return static_cast<int>(ages_.size()); }
    float Time() const { return time_; }
    // Advances by dt seconds (Update calls it with the world's scaled delta).
    void Simulate(float dt);

protected:
    void Awake() override;
    void Update() override;

private:
    void Emit(int n);
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float carry_ = 0.0f;
    std::vector<float> ages_;
};

}  // namespace engine
