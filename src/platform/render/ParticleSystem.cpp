/*
 * Tracks particles as a list of ages that emission extends and expiry shortens. Playing outlasts
 * emitting: after a stop, steps continue until the last particle has expired.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // A system that is stopped but still has live particles passes this test and starts a new
    // cycle, burst included.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    carry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(ParticleStopBehavior how) {
    emitting_ = false;
    if (how == ParticleStopBehavior::StopEmittingAndClear) Clear();
    if (ages_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { ages_.clear(); }

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n && static_cast<int>(ages_.size()) < maxParticles; ++i) ages_.push_back(0.0f);
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ || dt <= 0.0f) return;
    // Ageing comes before emission, so particles born in this step start at age 0.
    for (float& a : ages_) a += dt;
    std::erase_if(ages_, [this](float a) { return a >= startLifetime; });
    if (emitting_) {
        // A cycle that ends inside this step emits only up to its end.
        const float emitDt = !loop && time_ + dt > duration ? duration - time_ : dt;
        float t = time_ + dt;
        if (t >= duration) {
            if (loop) {
                // One long step may cross several cycles: duration 1, time 0.8 and dt 2.5 give
                // three bursts and leave t at 0.3. The duration test prevents an endless loop at
                // 0.
                while (t >= duration && duration > 0.0f) {
                    t -= duration;
                    Emit(burstCount);
                }
            } else {
                t = duration;
                emitting_ = false;
            }
        }
        time_ = t;
        // The fraction is carried over: 10 per second at 0.016 s adds 0.16 a step, so the first
        // particle comes on the seventh.
        carry_ += emissionRate * emitDt;
        const int n = static_cast<int>(std::floor(carry_));
        carry_ -= static_cast<float>(n);
        Emit(n);
    }
    if (!emitting_ && ages_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(GetWorld().DeltaTime()); }

}  // namespace engine
