/*
 * Turns timeline JSON into tracks of timed clips, and plays them by calling behaviours made by
 * factories registered per clip kind. Kinds must be registered before Play, which builds the
 * graph, starts each behaviour and leaves it paused. The owner then moves time on with Evaluate,
 * which switches clips on and off, until Stop ends the run. The field traits at the end store an
 * asset inside other JSON through the same parser.
 */
#include "platform/timeline/Timeline.h"

#include <stdexcept>

#include "platform/log/Logger.h"

namespace engine::timeline {

namespace {

// Created on first use, so a kind can be registered even during static initialisation.
std::map<std::string, ClipFactory>& Kinds() {
    static std::map<std::string, ClipFactory> kinds;
    return kinds;
}

// A missing key gives 0. A negative number, a fraction, text or even 1500.0 throws, with the place
// in front, as in "track 0 clip 2: startMs must be ...".
std::int64_t Millis(const nlohmann::json& j, const char* key, const std::string& where) {
    const auto it = j.find(key);
    if (it == j.end()) return 0;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
        throw std::runtime_error(where + ": " + key + " must be a whole number of milliseconds, at least 0");
    }
    return it->get<std::int64_t>();
}

}  // namespace

TimelineAsset ParseTimeline(const std::string& text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The JSON library's errors do not derive from std::runtime_error, so they are converted
        // to the one type that the field reader below catches.
        throw std::runtime_error(std::string("timeline: ") + e.what());
    }
    if (!root.is_object()) throw std::runtime_error("timeline: the file must hold an object");
    TimelineAsset asset;
    asset.durationMs = Millis(root, "durationMs", "timeline");
    const auto tracks = root.find("tracks");
    // A timeline without tracks is valid, and so is a track without clips; a key that is there but
    // not a list is an error.
    if (tracks == root.end()) return asset;
    if (!tracks->is_array()) throw std::runtime_error("timeline: tracks must be a list");
    for (std::size_t t = 0; t < tracks->size(); ++t) {
        const nlohmann::json& track = (*tracks)[t];
        const std::string where = "track " + std::to_string(t);
        if (!track.is_object() || !track.contains("kind") || !track["kind"].is_string()) {
            throw std::runtime_error(where + ": a track needs a kind");
        }
        TrackAsset out{track["kind"].get<std::string>(), {}};
        if (const auto clips = track.find("clips"); clips != track.end()) {
            if (!clips->is_array()) throw std::runtime_error(where + ": clips must be a list");
            for (std::size_t c = 0; c < clips->size(); ++c) {
                const nlohmann::json& clip = (*clips)[c];
                const std::string at = where + " clip " + std::to_string(c);
                if (!clip.is_object() || !clip.contains("kind") || !clip["kind"].is_string()) {
                    throw std::runtime_error(at + ": a clip needs a kind");
                }
                ClipAsset a;
                a.kind = clip["kind"].get<std::string>();
                a.startMs = Millis(clip, "startMs", at);
                a.durationMs = Millis(clip, "durationMs", at);
                if (const auto f = clip.find("fields"); f != clip.end()) {
                    if (!f->is_object()) throw std::runtime_error(at + ": fields must be an object");
                    a.fields = *f;
                }
                out.clips.push_back(std::move(a));
            }
        }
        asset.tracks.push_back(std::move(out));
    }
    return asset;
}

// Registering a kind again replaces its factory; graphs already built keep their behaviours.
void RegisterClipKind(const std::string& kind, ClipFactory factory) { Kinds()[kind] = std::move(factory); }
void ClearClipKinds() { Kinds().clear(); }

Object* PlayableDirector::GetReferenceValue(const std::string& name) const {
    const auto it = references.find(name);
    return it == references.end() ? nullptr : it->second.Get();
}

// Null removes the entry, so a later lookup of that name gives null.
void PlayableDirector::SetReferenceValue(const std::string& name, Object* value) {
    if (value) {
        references[name] = Ref<Object>(*value);
    } else {
        references.erase(name);
    }
}

void PlayableDirector::Play() {
    // A restart ends the old run first, so its behaviours get their pause and stop calls before
    // the graph is thrown away.
    if (playing_) Stop();
    graph_.clear();
    timeMs_ = 0;
    if (!playableAsset) return;
    for (const TrackAsset& track : playableAsset->tracks) {
        for (const ClipAsset& clip : track.clips) {
            const auto it = Kinds().find(clip.kind);
            // An unknown kind costs only its own clip; the rest of the timeline still plays.
            if (it == Kinds().end()) {
                Logger::Error("timeline: no clip kind " + clip.kind);
                continue;
            }
            // The graph points at the clip inside the asset, so the asset must stay alive and
            // unchanged while the director is playing.
            graph_.push_back({&clip, it->second(clip, *this), false});
        }
    }
    playing_ = true;
    // Two passes, so all behaviours have started before the first is paused. No clip plays yet,
    // not even one that starts at 0: the first Evaluate switches it on, and a step of 0 is enough.
    for (Running& r : graph_) r.behaviour->OnGraphStart();
    for (Running& r : graph_) r.behaviour->OnBehaviourPause();
}

void PlayableDirector::Stop() {
    if (!playing_) return;
    // Cleared first, so a behaviour that calls Stop from its own callback returns at once.
    playing_ = false;
    for (Running& r : graph_) {
        // Clips that are not active have had their pause call already.
        if (!r.active) continue;
        r.active = false;
        r.behaviour->OnBehaviourPause();
    }
    for (Running& r : graph_) r.behaviour->OnGraphStop();
}

// A clip covers its start but not its end: start 100 with duration 50 plays from 100 to 149 and is
// paused at 150. A step from 90 to 190 passes over it without a call, and a clip of duration 0
// does not play at all.
void PlayableDirector::Evaluate(std::int64_t stepMs) {
    if (!playing_) return;
    timeMs_ += stepMs;
    // Ending clips are paused before others begin, so of two back-to-back clips the first lets go
    // before the second takes over, whatever their order in the graph.
    for (Running& r : graph_) {
        const std::int64_t end = r.clip->startMs + r.clip->durationMs;
        if (r.active && timeMs_ >= end) {
            r.active = false;
            r.behaviour->OnBehaviourPause();
        }
    }
    for (Running& r : graph_) {
        const std::int64_t end = r.clip->startMs + r.clip->durationMs;
        if (!r.active && timeMs_ >= r.clip->startMs && timeMs_ < end) {
            // Set before the callback, so a Stop called from inside it still pauses this clip.
            r.active = true;
            r.behaviour->OnBehaviourPlay();
        }
    }
}

}  // namespace engine::timeline

namespace engine::timeline {

void PlayableDirector::DescribeFields(FieldList<PlayableDirector>& f) { f.Add("timeline", &PlayableDirector::playableAsset); }

}  // namespace engine::timeline

namespace engine {

void FieldTraits<std::shared_ptr<const timeline::TimelineAsset>>::Read(std::shared_ptr<const timeline::TimelineAsset>& v,
                                                                       const nlohmann::json& in, const FieldContext*) {
    if (in.is_null()) {
        v.reset();
        return;
    }
    try {
        // Written out to text and parsed again, so an embedded timeline passes the same checks as
        // one parsed from a file.
        v = std::make_shared<const timeline::TimelineAsset>(timeline::ParseTimeline(in.dump()));
    } catch (const std::runtime_error& e) {
        throw FieldError(e.what());
    }
}

nlohmann::json FieldTraits<std::shared_ptr<const timeline::TimelineAsset>>::Write(
    const std::shared_ptr<const timeline::TimelineAsset>& v, const FieldContext*) {
    // A missing asset is written as null, which Read turns back into no asset.
    if (!v) return nullptr;
    nlohmann::json tracks = nlohmann::json::array();
    for (const timeline::TrackAsset& track : v->tracks) {
        nlohmann::json clips = nlohmann::json::array();
        for (const timeline::ClipAsset& clip : track.clips) {
            nlohmann::json c{{"kind", clip.kind}, {"startMs", clip.startMs}, {"durationMs", clip.durationMs}};
            // Left out when null, because the parser rejects a "fields" entry that is not an
            // object.
            if (!clip.fields.is_null()) c["fields"] = clip.fields;
            clips.push_back(std::move(c));
        }
        tracks.push_back({{"kind", track.kind}, {"clips", std::move(clips)}});
    }
    return {{"durationMs", v->durationMs}, {"tracks", std::move(tracks)}};
}

}  // namespace engine
