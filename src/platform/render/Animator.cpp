/*
 * Plays a shared, read-only controller for one object; the animator itself holds just the
 * parameter values and, per layer, a state index and a time. Until SetController installs a
 * controller, Step does nothing and the state queries return defaults. Update first runs Step,
 * which advances each layer, emits clip events, tests transitions through Holds and changes state
 * through Enter, and then ShowFrame passes the first layer's sprite to the renderer. Play reaches
 * the same Enter from outside.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {

bool ParamExists(const AnimatorController& c, const std::string& name) {
    return std::any_of(c.parameters.begin(), c.parameters.end(), [&](const auto& p) { return p.name == name; });
}

}  // namespace

// Later code relies on these checks: Step uses the index of a transition's target without testing
// for -1, and clip times are divided by the clip's length. The first fault found throws.
void AnimatorController::Validate() const {
    for (const auto& layer : layers) {
        // A layer run starts at state index 0, which needs at least one state to point at.
        if (layer.states.empty()) throw std::invalid_argument("animator " + name + ": layer " + layer.name + " has no state");
        const auto has = [&](const std::string& s) {
            return std::any_of(layer.states.begin(), layer.states.end(), [&](const auto& st) { return st.name == s; });
        };
        if (!layer.defaultState.empty() && !has(layer.defaultState)) {
            throw std::invalid_argument("animator " + name + ": unknown default state " + layer.defaultState);
        }
        for (const auto& st : layer.states) {
            // Written as a negated comparison so that a NaN length is refused along with zero and
            // negative ones.
            if (st.clip && !(st.clip->length > 0.0f)) {
                throw std::invalid_argument("animator " + name + ": clip " + st.clip->name + " has no length");
            }
            if (!st.speedParameter.empty() && !ParamExists(*this, st.speedParameter)) {
                throw std::invalid_argument("animator " + name + ": unknown parameter " + st.speedParameter);
            }
            for (const auto& t : st.transitions) {
                if (!has(t.toState)) throw std::invalid_argument("animator " + name + ": unknown state " + t.toState);
                for (const auto& c : t.conditions) {
                    if (!ParamExists(*this, c.parameter)) {
                        throw std::invalid_argument("animator " + name + ": unknown parameter " + c.parameter);
                    }
                }
            }
        }
    }
}

// Either form matches: for state Run on layer Base, both "Run" and "Base.Run" are true.
bool AnimatorStateInfo::IsName(std::string_view n) const {
    const int h = Animator::StringToHash(n);
    return h == shortNameHash || h == fullPathHash;
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261U;
    // Bytes are read as unsigned so that UTF-8 bytes above 127 hash alike whether or not char is
    // signed; the unsigned multiply wraps on overflow, as FNV requires. The returned int can be
    // negative.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619U;
    }
    return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Validation comes before any member changes, so when it throws the animator goes on with its
    // old controller. A null controller skips it and leaves the animator empty.
    if (controller) controller->Validate();
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        params_.push_back({StringToHash(p.name), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    layers_.resize(controller_->layers.size());
    for (std::size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& layer = controller_->layers[l];
        // StateIndex reads controller_, which must therefore be assigned by now. The first state
        // is set directly and not through Enter, so onStateChanged does not fire for it.
        const int s = layer.defaultState.empty() ? 0 : StateIndex(static_cast<int>(l), StringToHash(layer.defaultState));
        layers_[l] = {s, 0.0f};
    }
}

// Lookup for the setters: the type must match too, so SetBool on a trigger logs a warning and
// changes nothing.
Animator::Param* Animator::Find(int hash, AnimatorParameterType type, const char* what) {
    for (auto& p : params_) {
        if (p.hash == hash) {
            if (p.type == type) return &p;
            break;
        }
    }
    Logger::Warning(std::string("Animator ") + what + ": parameter " + std::to_string(hash) + " of that type does not exist");
    return nullptr;
}

// Lookup for reading, with no log and no type check; the getters compare the type themselves and
// answer 0 or false on a mismatch.
const Animator::Param* Animator::Find(int hash) const {
    for (const auto& p : params_) {
        if (p.hash == hash) return &p;
    }
    return nullptr;
}

bool Animator::HasParameter(int id) const { return Find(id) != nullptr; }

void Animator::SetFloat(int id, float v) {
    if (auto* p = Find(id, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetInteger(int id, int v) {
    if (auto* p = Find(id, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetBool(int id, bool v) {
    if (auto* p = Find(id, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
// A trigger is a stored bool: it stays set across frames until a transition that names it fires or
// ResetTrigger clears it.
void Animator::SetTrigger(int id) {
    if (auto* p = Find(id, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = Find(id, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
float Animator::GetFloat(int id) const {
    const auto* p = Find(id);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}
int Animator::GetInteger(int id) const {
    const auto* p = Find(id);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
bool Animator::GetBool(int id) const {
    const auto* p = Find(id);
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) ? p->b : false;
}

// Returns the first state whose short or layer-qualified name has this hash, or -1. Names are
// hashed again on each call.
int Animator::StateIndex(int layer, int hash) const {
    const auto& l = controller_->layers[static_cast<std::size_t>(layer)];
    for (std::size_t s = 0; s < l.states.size(); ++s) {
        if (StringToHash(l.states[s].name) == hash || StringToHash(l.name + "." + l.states[s].name) == hash) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= LayerCount()) {
        Logger::Warning("Animator.Play: no layer " + std::to_string(layer));
        return;
    }
    const int s = StateIndex(layer, stateHash);
    if (s < 0) {
        Logger::Warning("Animator.Play: state " + std::to_string(stateHash) + " could not be found");
        return;
    }
    // Playing the state that is already current is allowed: it restarts at the given time and
    // still emits onStateChanged.
    Enter(layer, s, normalizedTime);
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    auto& run = layers_[static_cast<std::size_t>(layer)];
    const auto& l = controller_->layers[static_cast<std::size_t>(layer)];
    const std::string from = l.states[static_cast<std::size_t>(run.state)].name;
    run.state = state;
    const auto& st = l.states[static_cast<std::size_t>(state)];
    // Normalized time becomes seconds: 0.5 in a 2 second clip starts at 1.0. Without a clip there
    // is no length to scale by, so the state starts at 0.
    run.time = st.clip ? normalizedTime * st.clip->length : 0.0f;
    // Emitted after the run is updated, so a listener that asks for the current state sees the new
    // one.
    onStateChanged.Emit(layer, from, st.name);
}

// Leaves out the animator's own speed, which callers multiply in. State speed 2 with a parameter
// at 0.5 gives 1; a parameter that is not a float reads as 0 and holds the state still.
float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    if (!s.speedParameter.empty()) v *= GetFloat(StringToHash(s.speedParameter));
    return v;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= LayerCount()) return info;
    const auto& l = controller_->layers[static_cast<std::size_t>(layer)];
    const auto& run = layers_[static_cast<std::size_t>(layer)];
    const auto& st = l.states[static_cast<std::size_t>(run.state)];
    info.shortNameHash = StringToHash(st.name);
    info.fullPathHash = StringToHash(l.name + "." + st.name);
    info.length = st.clip ? st.clip->length : 0.0f;
    // Time is not wrapped or clamped: 5 seconds into a 2 second clip gives 2.5, and a clip that
    // does not loop also counts on past 1.
    info.normalizedTime = info.length > 0.0f ? run.time / info.length : 0.0f;
    info.speed = StateSpeed(st) * speed;
    info.loop = st.clip && st.clip->loop;
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!controller_ || layer < 0 || layer >= LayerCount()) return {};
    const auto& st = controller_->layers[static_cast<std::size_t>(layer)]
                         .states[static_cast<std::size_t>(layers_[static_cast<std::size_t>(layer)].state)];
    if (!st.clip) return {};
    // States do not blend, so the one current clip carries full weight.
    return {AnimatorClipInfo{st.clip, 1.0f}};
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = Find(StringToHash(c.parameter));
    if (!p) return false;
    // Ints and bools are turned into floats so that the four comparing modes share one value. If
    // and IfNot read the bool field instead, which the float and int setters do not touch.
    const float v = p->type == AnimatorParameterType::Float ? p->f
                    : p->type == AnimatorParameterType::Int ? static_cast<float>(p->i)
                                                            : (p->b ? 1.0f : 0.0f);
    switch (c.mode) {
        case ConditionMode::If: return p->b;
        case ConditionMode::IfNot: return !p->b;
        case ConditionMode::Greater: return v > c.threshold;
        case ConditionMode::Less: return v < c.threshold;
        case ConditionMode::Equals: return v == c.threshold;
        case ConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

void Animator::Step(float dt) {
    if (!controller_) return;
    for (int l = 0; l < LayerCount(); ++l) {
        auto& run = layers_[static_cast<std::size_t>(l)];
        const auto& layer = controller_->layers[static_cast<std::size_t>(l)];
        const auto& st = layer.states[static_cast<std::size_t>(run.state)];
        const float before = run.time;
        run.time += dt * speed * StateSpeed(st);
        // A step that stands still or runs backwards fires no clip events.
        if (st.clip && run.time > before) {
            // Events in the window (before, after], clip time unrolled over loops.
            const float len = st.clip->length;
            // A looping 1 second clip going from 0.9 to 2.1 covers loops 0 to 2. An event at 0.5
            // is tried at 0.5, 1.5 and 2.5, and fires once, for 1.5.
            const int lastLoop = st.clip->loop ? static_cast<int>(std::floor(run.time / len)) : 0;
            const int firstLoop = st.clip->loop ? static_cast<int>(std::floor(before / len)) : 0;
            // The clip is shared and const, so a copy is sorted; the stable sort keeps events of
            // equal time in their listed order.
            std::vector<AnimationEvent> sorted = st.clip->events;
            std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
            for (int loop = firstLoop; loop <= lastLoop; ++loop) {
                for (const auto& e : sorted) {
                    const float at = static_cast<float>(loop) * len + e.time;
                    // The window leaves out its start so that an event exactly on the border of
                    // two steps fires once. An event at time 0 would then be lost on entering the
                    // state, hence the special case.
                    const bool crossed = before == 0.0f && at == 0.0f ? true : (at > before && at <= run.time);
                    if (crossed) onAnimationEvent.Emit(e);
                }
            }
        }
        // Without a clip this is plain seconds in the state, so an exit time of 1.5 means 1.5
        // seconds.
        const float normalized = st.clip ? run.time / st.clip->length : run.time;
        for (const auto& t : st.transitions) {
            if (t.exitTime && normalized < *t.exitTime) continue;
            // An empty condition list holds, so such a transition fires as soon as its exit time,
            // if it has one, is reached.
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
            // Triggers are cleared before Enter emits, so listeners find them spent. Layers run in
            // order, so a later layer waiting for the same trigger misses it too.
            for (const auto& c : t.conditions) {
                const int h = StringToHash(c.parameter);
                for (auto& p : params_) {
                    if (p.hash == h && p.type == AnimatorParameterType::Trigger) p.b = false;
                }
            }
            Enter(l, StateIndex(l, StringToHash(t.toState)), 0.0f);
            // At most one transition per layer and step, with list order as priority. Going on
            // would test the old state's transitions after the layer has left it.
            break;
        }
    }
}

std::shared_ptr<const Sprite> Animator::CurrentFrame() const {
    if (!controller_ || layers_.empty()) return nullptr;
    const auto& run = layers_.front();
    const auto& st = controller_->layers.front().states[static_cast<std::size_t>(run.state)];
    if (!st.clip || controller_->clipFrames.empty()) return nullptr;
    const auto frames = controller_->clipFrames.find(st.clip->name);
    if (frames == controller_->clipFrames.end() || frames->second.empty()) return nullptr;
    const float len = st.clip->length;
    // A looping clip wraps; any other holds its end. Negative speed can take the time below zero,
    // which shows the first frame.
    float t = st.clip->loop ? std::fmod(run.time, len) : std::min(run.time, len);
    if (t < 0) t = 0;
    const auto count = frames->second.size();
    // Each frame gets an equal share of the length: with 4 frames, 0.5 of a 1 second clip gives
    // index 2. At the very end the result is 4, which the next line brings back to 3.
    std::size_t i = static_cast<std::size_t>(t / len * static_cast<float>(count));
    if (i >= count) i = count - 1;
    return frames->second[i];
}

void Animator::ShowFrame() {
    auto frame = CurrentFrame();
    // No frame means the renderer keeps the sprite it has.
    if (!frame) return;
    if (auto* renderer = GetGameObject().GetComponent<SpriteRenderer>()) renderer->sprite = std::move(frame);
}

void Animator::Update() {
    // Stepping first lets a state entered in this frame show its sprite in the same frame.
    Step(GetWorld().DeltaTime());
    ShowFrame();
}

}  // namespace engine
