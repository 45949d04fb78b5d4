#pragma once
// Animators: a controller (parameters, layers of states with clips, transitions) shared by
// many animators, and the per-object animator that runs it.
//
// Names are addressed by hashes (StringToHash, FNV-1a 32-bit of the UTF-8 name); the game
// computes them once at start-up. Per frame (Update, scaled time): every layer advances its
// current state by dt * animator speed * state speed (times the state's speed parameter when
// it has one), fires the clip's events whose time was crossed (in time order, each loop of a
// looping clip again), then takes the first transition of the current state whose conditions
// hold (and exit time has passed, where it has one); triggers are consumed by the transition
// that uses them. Transitions are immediate: no blending.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/render/Sprite.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string toState;
    std::vector<AnimatorCondition> conditions;
    // Normalized time of the source state after which the transition may fire; none: any time.
    std::optional<float> exitTime;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying speed; empty: none
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    // Sprite curves by clip name: frames shown in turn over the clip's length; the animator gives
    // the current one to the sprite renderer on its own object. A clip without: the sprite stays.
    std::map<std::string, std::vector<std::shared_ptr<const Sprite>>> clipFrames;
    // std::invalid_argument naming the fault: unknown state or parameter, clip length <= 0.
    void Validate() const;
};

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "<layer>.<state>"
    int shortNameHash = 0;  // hash of "<state>"
    float normalizedTime = 0.0f;  // loops count up: 2.5 is half way through the third loop
    float length = 0.0f;          // clip length in seconds
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 1.0f;
};

class Animator : public Behaviour {
public:
    static int StringToHash(std::string_view name);

    // Swapping the controller resets parameters to their defaults and every layer to its
    // default state. The controller is validated first.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    float speed = 1.0f;

    void SetFloat(int id, float v);
    void SetInteger(int id, int v);
    void SetBool(int id, bool v);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const;

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // Jumps to a state (short or full-path hash) at a normalized time. Unknown: logged, ignored.
    void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    // Advances by dt seconds (Update calls it with the world's scaled delta).
    void Step(float dt);
    // The frame the first layer's clip shows now; null when that clip has no frames. Update puts
    // it on the object's sprite renderer; a UI image can show it too.
    std::shared_ptr<const Sprite> CurrentFrame() const;

    // Every fired clip event, in order.
    Signal<const AnimationEvent&> onAnimationEvent;
    // Layer index, state left, state entered (short names).
    Signal<int, const std::string&, const std::string&> onStateChanged;

protected:
    void Update() override;

private:
    struct Param {
        int hash;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = 0;
        float time = 0.0f;  // seconds in the current state, unbounded
    };
    void ShowFrame();
    Param* Find(int hash, AnimatorParameterType type, const char* what);
    const Param* Find(int hash) const;
    bool Holds(const AnimatorCondition& c) const;
    float StateSpeed(const AnimatorState& s) const;
    void Enter(int layer, int state, float normalizedTime);
    int StateIndex(int layer, int hash) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
};

}  // namespace engine
