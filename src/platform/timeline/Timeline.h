#pragma once
// Set-piece timelines: an asset of tracks, each a list of clips with a start and a length in
// milliseconds, a clip kind and the designer's fields; and a director that plays one asset.
//
// The director keeps no clock of its own: Evaluate(stepMs) moves its time on by a whole number
// of milliseconds, so callers that step it from the lockstep make every peer see the same clip
// notifications at the same step. Notification order at one step: clips in track order, then
// clip order; a clip whose end is reached pauses before a clip that starts begins.
//
// Notifications of a clip behaviour, as the game's clip kinds expect them:
//   Play():  OnGraphStart for every clip, then OnBehaviourPause for every clip (the player's
//            initial pause, before any time has passed);
//   Evaluate: OnBehaviourPlay when the time enters [start, start + length), OnBehaviourPause
//            when it reaches the end;
//   Stop():  OnBehaviourPause for every playing clip, then OnGraphStop for every clip.
//
// The file format is in docs/content.md.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine::timeline {

struct ClipAsset {
    std::string kind;
    std::int64_t startMs = 0;
    std::int64_t durationMs = 0;
    nlohmann::json fields = nlohmann::json::object();
};

struct TrackAsset {
    std::string kind;
    std::vector<ClipAsset> clips;
};

struct TimelineAsset {
    std::int64_t durationMs = 0;
    std::vector<TrackAsset> tracks;
};

// Reads a set-piece file's text; a malformed text throws std::runtime_error naming what is wrong.
TimelineAsset ParseTimeline(const std::string& text);

class PlayableDirector;

// The behaviour a clip kind makes for each of its clips when the graph is built.
class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
    virtual void OnGraphStart() {}
    virtual void OnGraphStop() {}
    virtual void OnBehaviourPlay() {}
    virtual void OnBehaviourPause() {}
};

// Makes the behaviour of a clip; the director resolves exposed references for it.
using ClipFactory = std::function<std::unique_ptr<ClipBehaviour>(const ClipAsset& clip, PlayableDirector& director)>;

// Clip kinds by name, process-wide (registered once at start-up).
void RegisterClipKind(const std::string& kind, ClipFactory factory);
void ClearClipKinds();

class PlayableDirector : public Behaviour {
public:
    // A scene file gives the timeline inline, in the file format, under "timeline".
    static void DescribeFields(FieldList<PlayableDirector>& f);

    std::shared_ptr<const TimelineAsset> playableAsset;
    // Exposed references: names used by clips to the objects they stand for.
    std::map<std::string, Ref<Object>> references;

    [[nodiscard]] Object* GetReferenceValue(const std::string& name) const;
    void SetReferenceValue(const std::string& name, Object* value);

    // Builds the graph (a behaviour per clip of a known kind; unknown kinds are logged and
    // skipped) and starts it at time 0.
    void Play();
    void Stop();
    // Moves the time on by stepMs; nothing when the graph is not playing.
    void Evaluate(std::int64_t stepMs);
    [[nodiscard]] bool IsGraphValid() const { return playing_; }
    [[nodiscard]] std::int64_t timeMs() const { return timeMs_; }

private:
    struct Running {
        const ClipAsset* clip = nullptr;
        std::unique_ptr<ClipBehaviour> behaviour;
        bool active = false;
    };
    std::vector<Running> graph_;
    bool playing_ = false;
    std::int64_t timeMs_ = 0;
};

}  // namespace engine::timeline

namespace engine {

// A timeline value is shared by the copies of its object (Instantiate), never changed in place.
template <>
struct FieldTraits<std::shared_ptr<const timeline::TimelineAsset>> {
    static constexpr std::string_view Name = "timeline";
    static void Read(std::shared_ptr<const timeline::TimelineAsset>& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const std::shared_ptr<const timeline::TimelineAsset>& v, const FieldContext*);
};

}  // namespace engine
