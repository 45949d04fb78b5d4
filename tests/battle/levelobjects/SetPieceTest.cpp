// Set pieces on two peers: the simulation waits for the delay, stands still while the timeline
// plays one step per tick, talk clips of one random group share their pick, and a speech clip
// bound to a placeholder speaks from the object the placeholder created.
#include "LevelObjectsPeers.h"
#include "battle/levelobjects/SetPieces.h"
#include "platform/timeline/Timeline.h"

namespace battle::level::test {
namespace {

namespace tl = engine::timeline;

// Seven events are expected: a talk and an end for the first three clips, then one speech. The
// clips do not overlap (the last talk ends at 1700 ms, the speech starts at 1800 ms), which fixes
// the order of the events. The first two clips share randomIndex 5; the third names no group and
// ties its text to the config's index instead.
constexpr const char* kSetPiece = R"({
  "durationMs": 3000,
  "tracks": [
    {"kind": "NpcTalkTrack", "clips": [
      {"kind": "NpcTalkPlayableAsset", "startMs": 0, "durationMs": 500, "fields": {
        "npcTalkConfig": ["TalkA", "TalkB", "TalkC"], "npcTalkConfigProbability": [300, 300, 400],
        "str": ["LineA", "LineB", "LineC"], "strProbability": [500, 250, 250], "randomIndex": 5}},
      {"kind": "NpcTalkPlayableAsset", "startMs": 600, "durationMs": 500, "fields": {
        "npcTalkConfig": ["TalkA", "TalkB", "TalkC"], "npcTalkConfigProbability": [300, 300, 400],
        "str": ["LineA", "LineB", "LineC"], "strProbability": [500, 250, 250], "randomIndex": 5}},
      {"kind": "NpcTalkPlayableAsset", "startMs": 1200, "durationMs": 500, "fields": {
        "npcTalkConfig": ["TalkA", "TalkB", "TalkC"], "npcTalkConfigProbability": [300, 300, 400],
        "isStrSameIndexWithNpcTalkConfig": true,
        "str": ["LineA", "LineB", "LineC"], "strProbability": [1000, 0, 0]}}]},
    {"kind": "NewHolderSpeakTrack", "clips": [
      {"kind": "NewHolderSpeakPlayableAsset", "startMs": 1800, "durationMs": 400,
       "fields": {"speakObj": "speaker", "speakStr": "Hello"}}]}]
})";

// Stands in for an object that is created later. It adds nothing to the interface, whose
// onCreateObj signal the tests emit by hand.
class Placeholder final : public engine::Component, public IObjChangeForTimeline {};

// (tick, event, texts and numbers joined) as a peer saw it.
using Seen = std::tuple<int, std::string, std::string>;

// Records per peer what the clips announce and in which steps the simulation was updated. Both are
// stamped with the lockstep's count, so events that occur while the simulation stands still can be
// placed between two updates.
class SetPieces : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        // Clip kinds are registered for the whole process, so TearDown clears them again and later
        // tests start without them.
        RegisterSetPieceClips();
        auto& events = core::EventDispatcher::Instance();
        const auto add = [this](const std::string& name, core::EventHandle h) { listeners.emplace_back(name, h); };
        add(NpcTalkPlayableBehaviour::kTalkEvent,
            events.AddListener<std::string, std::string, int>(NpcTalkPlayableBehaviour::kTalkEvent,
                                                              [this](const std::string& c, const std::string& t, int i) {
                                                                  // Joined as config/text/id, for example
                                                                  // "TalkB/LineA/" followed by the id. The checks cut
                                                                  // this string by position and at its last slash, so
                                                                  // the format must not change without them.
                                                                  Saw("talk", c + "/" + t + "/" + std::to_string(i));
                                                              }));
        add(NpcTalkPlayableBehaviour::kTalkEndEvent,
            events.AddListener<int>(NpcTalkPlayableBehaviour::kTalkEndEvent, [this](int i) { Saw("end", std::to_string(i)); }));
        // Steps counted by the lockstep itself: the simulation's own tick stands still too.
        script = [this](Peer& p, int) { updates[Current()].emplace_back(Step(p), TandemManager::Time().RawValue()); };
    }
    void TearDown() override {
        tl::ClearClipKinds();
        LevelObjectsPeers::TearDown();
    }
    // Listeners are not told which peer raised an event, so the running one is looked up.
    void Saw(const std::string& what, const std::string& data) { seen[Current()].emplace_back(Step(*Current()), what, data); }
    static int Step(Peer& p) { return p.manager->Lockstep()->Ticks(); }

    std::map<Peer*, std::vector<Seen>> seen;
    std::map<Peer*, std::vector<std::pair<int, std::int64_t>>> updates;
};

TEST_F(SetPieces, ASetPiecePlaysAloneOnItsTicksAndTheSameOnBothPeers) {
    // Parsed once and shared by the directors of both peers, which is possible because the asset
    // is const.
    const auto asset = std::make_shared<const tl::TimelineAsset>(tl::ParseTimeline(kSetPiece));
    StartLevel([this, asset](Peer& p, engine::Scene& scene) {
        engine::GameObject& npc = Add(p, scene, "Npc", TDVector2(FP(5), FP(5)));
        npc.AddComponent<BaseStateManager>();
        npc.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        engine::GameObject& placeholder = Add(p, scene, "Placeholder", TDVector2(FP(5), FP(5)));
        placeholder.AddComponent<Placeholder>();
        engine::GameObject& o = Add(p, scene, "SetPiece", TDVector2(FP(0), FP(0)));
        auto& director = o.AddComponent<tl::PlayableDirector>();
        director.playableAsset = asset;
        // The key matches the clip's "speakObj". It is bound to the placeholder at first and has
        // to move to the NPC once the placeholder announces its object.
        director.SetReferenceValue("speaker", &placeholder);
        auto& item = o.AddComponent<BaseTimelineItem>();
        item.durationMs = 3000;
        // The delay has to leave room for tick 30 of the script below, which does not run while
        // the set piece plays.
        item.delayPlayTimeMs = 1000;
    });
    std::map<Peer*, int> speaker;
    // The fixture's recorder is copied before `script` is replaced, and the new script calls the
    // copy first. Without that call `updates` would stay empty.
    const auto base = script;
    script = [&, base](Peer& p, int tick) {
        base(p, tick);
        if (auto* ph = p.Get<Placeholder>("Placeholder"); ph && tick == 30) {
            // The placeholder makes its real object: the speech comes from the NPC.
            ph->onCreateObj.Emit(p.Get<PropertyHolder>("Npc")->GetGameObject());
        }
        if (tick == 30) {
            speaker[&p] = p.Get<PropertyHolder>("Npc")->index;
            // The event's name ends in the speaking holder's index, so the listener cannot be
            // added before that index is known. It has to be in place before the speech clip
            // starts.
            const std::string name = std::string(HolderSpeakPlayableBehaviour::kSpeakEvent) + std::to_string(speaker[&p]);
            // One listener serves both peers (their NPCs have the same index).
            if (speaker.size() == 1) {
                // The map has one entry just when the first peer gets here. A second registration
                // would record every speech twice.
                listeners.emplace_back(name, core::EventDispatcher::Instance().AddListener<std::string, bool>(
                                                 name, [this](const std::string& text, bool force) {
                                                     // The exclamation mark stands for a true `force`
                                                     // flag, so one string covers both arguments.
                                                     Saw("speak", text + (force ? "!" : ""));
                                                 }));
            }
        }
    };
    RunTo(400);
    EXPECT_EQ(seen[&a], seen[&b]);
    EXPECT_EQ(updates[&a], updates[&b]);
    for (Peer* p : {&a, &b}) {
        // The simulation stands still from the first step of the set piece until its last.
        std::vector<int> gap;
        for (std::size_t i = 1; i < updates[p].size(); ++i) {
            // Updates in steps 60 and 151, say, with none between them, give the gap {60, 151}.
            // Steps that follow one another leave `gap` alone.
            if (updates[p][i].first != updates[p][i - 1].first + 1) gap = {updates[p][i - 1].first, updates[p][i].first};
            // Checked for the pair on either side of the gap too: however many steps the set piece
            // took, the simulation's time moves on by one tick.
            EXPECT_EQ(updates[p][i].second - updates[p][i - 1].second, TandemManager::DeltaTime().RawValue())
                << "no simulation time passes while it plays";
        }
        ASSERT_EQ(gap.size(), 2u);
        // Finds the smallest number of steps that covers the 3 seconds. It adds up in fixed point
        // because a rounded step length can need one step more than a plain division suggests.
        // With steps of 0.25 s it would be 12, leaving 11 steps without an update.
        int steps = 1;
        while (FP(steps) * TandemManager::DeltaTime() < FP(3)) ++steps;
        EXPECT_EQ(gap[1] - gap[0] - 1, steps - 1) << "the last step resumes the simulation in its tick";
        ASSERT_EQ(seen[p].size(), 7u);
        // Talks and ends alternate, so the talks are at 0, 2 and 4, the ends at 1, 3 and 5, and
        // the speech at 6.
        const auto talk = [&](std::size_t i) { return std::get<2>(seen[p][i]); };
        EXPECT_EQ(std::get<1>(seen[p][0]), "talk");
        EXPECT_EQ(std::get<1>(seen[p][1]), "end") << "no end before the first step";
        // The two talks of group 5 show the same config and text under their own ids.
        EXPECT_EQ(talk(0).substr(0, talk(0).rfind('/')), talk(2).substr(0, talk(2).rfind('/')));
        // The part before the last slash is the same, so the difference has to be in the id.
        EXPECT_NE(talk(0), talk(2));
        // Same index: the text follows the config whatever its own weights say.
        const std::string third = talk(4);
        // In "TalkB/LineB/..." character 4 is the config's letter and character 10 the text's. The
        // clip's own text weights (1000, 0, 0) would give LineA every time, so a B or C in both
        // places shows that they are ignored.
        EXPECT_EQ(third.substr(4, 1), third.substr(10, 1)) << third;
        // The first event falls after the last update before the gap, and the final one ahead of
        // the update that ends it, so the clips run wholly inside the standstill.
        EXPECT_GT(std::get<0>(seen[p][0]), gap[0]);
        EXPECT_LT(std::get<0>(seen[p].back()), gap[1]);
    }
    EXPECT_EQ(speaker[&a], speaker[&b]);
    ASSERT_EQ(std::get<1>(seen[&a][6]), "speak");
    // The speech reached the listener under the NPC's index, which shows that the reference moved
    // away from the placeholder.
    EXPECT_EQ(std::get<2>(seen[&a][6]), "Hello!");
    EXPECT_EQ(A().Get<BaseTimelineItem>("SetPiece"), nullptr) << "the set piece's object goes when it ends";
}

// Regression: a clip with a missing or wrongly typed field threw out of the step. The clips are
// checked before the set piece plays: one bad clip leaves it unplayed and its object goes, on
// both peers, while the simulation runs on.
struct BadClip {
    // `fields` is JSON text pasted into the clip, and `logged` is the part of the log message that
    // follows the clip's position and kind.
    const char* kind;
    const char* fields;
    const char* logged;
};
class SetPiecesWithABadClip : public SetPieces, public ::testing::WithParamInterface<BadClip> {};

TEST_P(SetPiecesWithABadClip, IsNotPlayedAndTheTickRunsOn) {
    const BadClip& c = GetParam();
    // Wraps the clip in a timeline with a single track and a single clip, which is why the
    // expected message speaks of track 0 clip 0.
    const std::string text = std::string(R"({"durationMs": 1000, "tracks": [{"kind": "T", "clips": [{"kind": ")") + c.kind +
                             R"(", "startMs": 0, "durationMs": 500, "fields": )" + c.fields + "}]}]}";
    const auto asset = std::make_shared<const tl::TimelineAsset>(tl::ParseTimeline(text));
    // Created before the level starts, so that a message logged during the start is caught as
    // well.
    sim::test::LogRecorder log;
    StartLevel([this, asset](Peer& p, engine::Scene& scene) {
        engine::GameObject& o = Add(p, scene, "SetPiece", TDVector2(FP(0), FP(0)));
        o.AddComponent<tl::PlayableDirector>().playableAsset = asset;
        o.AddComponent<BaseTimelineItem>().durationMs = 1000;
    });
    RunTo(40);
    EXPECT_TRUE(log.Contains(std::string("SetPiece: set piece track 0 clip 0 (") + c.kind + "): " + c.logged));
    // The clip is rejected before anything plays, so not even a talk event may show up.
    EXPECT_TRUE(seen[&a].empty());
    EXPECT_EQ(updates[&a], updates[&b]);
    // The loop below compares neighbours and would pass without checking anything if there were
    // fewer than two updates.
    ASSERT_GE(updates[&a].size(), 2u);
    for (std::size_t i = 1; i < updates[&a].size(); ++i) {
        EXPECT_EQ(updates[&a][i].first, updates[&a][i - 1].first + 1) << "the simulation does not stand still";
    }
    EXPECT_EQ(A().Get<BaseTimelineItem>("SetPiece"), nullptr);
}

// The first three cases have a list that is missing or shorter than what goes with it, such as two
// probabilities for one config. The other four give a field a value of the wrong JSON type.
INSTANTIATE_TEST_SUITE_P(
    Clips, SetPiecesWithABadClip,
    ::testing::Values(
        BadClip{"NpcTalkPlayableAsset", R"({"str": ["LineA"]})", "\"npcTalkConfig\" has fewer entries"},
        BadClip{"NpcTalkPlayableAsset",
                R"({"npcTalkConfig": ["TalkA"], "npcTalkConfigProbability": [500, 500], "str": ["A", "B"]})",
                "\"npcTalkConfig\" has fewer entries"},
        BadClip{"NpcTalkPlayableAsset", R"({"npcTalkConfig": ["TalkA"], "str": ["A"], "strProbability": [500, 500]})",
                "\"str\" has fewer entries"},
        BadClip{"NpcTalkPlayableAsset", R"({"npcTalkConfig": "TalkA", "str": ["A"]})",
                "field \"npcTalkConfig\" has the wrong type"},
        BadClip{"NpcTalkPlayableAsset", R"({"npcTalkConfig": ["TalkA"], "str": ["A"], "randomIndex": "five"})",
                "field \"randomIndex\" has the wrong type"},
        BadClip{"NewHolderSpeakPlayableAsset", R"({"speakStr": 7})", "field \"speakStr\" has the wrong type"},
        BadClip{"SetCamerFollowTargetPlayableAsset", R"({"setOrthographicSize": "big"})",
                "field \"setOrthographicSize\" has the wrong type"}));

// A camera clip's anchors name a placeholder's transform and the placeholder itself: once it
// creates its real object, each is bound to that object, the transform to its transform.
TEST_F(SetPieces, ReferencesToAPlaceholderAndItsComponentsMoveToTheCreatedObject) {
    const auto asset = std::make_shared<const tl::TimelineAsset>(tl::ParseTimeline(R"({
      "durationMs": 1000,
      "tracks": [{"kind": "CameraTrack", "clips": [
        {"kind": "SetCamerFollowTargetPlayableAsset", "startMs": 0, "durationMs": 500,
         "fields": {"startTra": "anchor", "followCameraTra": "follow"}}]}]})"));
    StartLevel([this, asset](Peer& p, engine::Scene& scene) {
        engine::GameObject& placeholder = Add(p, scene, "Placeholder", TDVector2(FP(5), FP(5)));
        placeholder.AddComponent<Placeholder>();
        Add(p, scene, "Real", TDVector2(FP(7), FP(7)));
        engine::GameObject& o = Add(p, scene, "SetPiece", TDVector2(FP(0), FP(0)));
        auto& director = o.AddComponent<tl::PlayableDirector>();
        director.playableAsset = asset;
        // One key is bound to a component and the other to the object itself, because the two have
        // to be replaced in different ways.
        director.SetReferenceValue("anchor", placeholder.GetComponent<sim::TDTransform2D>());
        director.SetReferenceValue("follow", &placeholder);
        // The long delay keeps the set piece waiting, so the director and its bindings still exist
        // when they are inspected.
        o.AddComponent<BaseTimelineItem>().delayPlayTimeMs = 10000;
    });
    Peer& p = A();
    engine::GameObject* real = p.objects["Real"].Get();
    ASSERT_NE(real, nullptr);
    // No RunTo comes first, so the bindings must already be listening when StartLevel returns.
    p.Get<Placeholder>("Placeholder")->onCreateObj.Emit(*real);
    tl::PlayableDirector* director = p.Get<tl::PlayableDirector>("SetPiece");
    // Compares addresses: the key has to hold the transform of the created object, not the object
    // and not the placeholder's transform.
    EXPECT_EQ(director->GetReferenceValue("anchor"), real->GetComponent<sim::TDTransform2D>());
    EXPECT_EQ(director->GetReferenceValue("follow"), real);
}

// A timeline text that must not parse, with a part of the error message it has to produce.
struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

class TimelineFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(TimelineFiles, AMalformedSetPieceFileIsRefusedWithWhatIsWrong) {
    // Caught by hand because the message is checked as well as the type of the exception.
    try {
        (void)tl::ParseTimeline(GetParam().text);
        // Reached when parsing succeeds. It returns from the test, so a text that is accepted
        // counts as a failure.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The first two cases separate text that is not JSON from valid JSON of the wrong shape. The
// others check that the message says where or what is wrong: -5 is a whole number but negative,
// and 0.5 is not whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineFiles,
    ::testing::Values(BadFile{"NotJson", "{", "timeline:"}, BadFile{"NotAnObject", "[]", "must hold an object"},
                      BadFile{"TrackWithoutKind", R"({"tracks":[{}]})", "track 0: a track needs a kind"},
                      BadFile{"NegativeStart", R"({"tracks":[{"kind":"T","clips":[{"kind":"C","startMs":-5}]}]})",
                              "track 0 clip 0: startMs"},
                      BadFile{"FractionalLength", R"({"tracks":[{"kind":"T","clips":[{"kind":"C","durationMs":0.5}]}]})",
                              "durationMs must be a whole number"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace battle::level::test

#include "platform/engine/SceneFile.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::level::test {
namespace {

// A scene file gives a set piece its timeline inline; the level's copy shares the asset read
// once, and a timeline that does not read is a content error naming the file and what is wrong.
TEST(SetPieceSceneFile, TheTimelineIsReadInlineAndSharedByTheCopy) {
    // The scene file names its components by type, so the registry has to know both types before
    // the file is read. The results are not needed.
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<tl::PlayableDirector>();
    r.TypeOf<BaseTimelineItem>();
    sim::test::TestWorld world;
    // The file's "duration" and "delayPlayTime" end up in durationMs and delayPlayTimeMs, as the
    // last checks on the copy show.
    const auto roots = engine::BuildSceneObjects(world.World(), R"({"objects": [{"name": "Opening", "components": [
      {"type": "PlayableDirector", "fields": {"timeline": {"durationMs": 1000, "tracks": [{"kind": "HolderSpeakTrack", "clips": [
        {"kind": "HolderSpeakPlayableAsset", "startMs": 100, "durationMs": 800, "fields": {"holderIndex": 1, "speakStr": "Hi"}}]}]}}},
      {"type": "BaseTimelineItem", "fields": {"duration": 1000, "delayPlayTime": 300}}]}]})",
                                                 "Test.scene");
    ASSERT_EQ(roots.size(), 1u);
    engine::Scene& scene = world.AddScene("Level");
    world.World().SetActiveScene(scene);
    engine::GameObject& copy = world.World().Instantiate(*roots[0]);
    const auto* director = copy.GetComponent<tl::PlayableDirector>();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(director->playableAsset, nullptr);
    // Compares the pointers, so an equal but separately parsed timeline would fail.
    EXPECT_EQ(director->playableAsset, roots[0]->GetComponent<tl::PlayableDirector>()->playableAsset);
    EXPECT_EQ(director->playableAsset->durationMs, 1000);
    // The sizes are fatal checks because the lines below index the first track and the first clip.
    ASSERT_EQ(director->playableAsset->tracks.size(), 1u);
    ASSERT_EQ(director->playableAsset->tracks[0].clips.size(), 1u);
    const tl::ClipAsset& clip = director->playableAsset->tracks[0].clips[0];
    EXPECT_EQ(clip.kind, "HolderSpeakPlayableAsset");
    EXPECT_EQ(clip.startMs, 100);
    // Clip fields are kept as JSON values and converted when they are read, so the number is asked
    // for as an int.
    EXPECT_EQ(clip.fields.at("holderIndex").get<int>(), 1);
    const auto* item = copy.GetComponent<BaseTimelineItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->durationMs, 1000);
    EXPECT_EQ(item->delayPlayTimeMs, 300);

    try {
        // The clip has a start but no kind. The parser's complaint has to come out as a
        // ContentError that also carries the file name passed as the last argument.
        engine::BuildSceneObjects(world.World(), R"({"objects": [{"name": "Bad", "components": [
          {"type": "PlayableDirector", "fields": {"timeline": {"tracks": [{"kind": "T", "clips": [{"startMs": 0}]}]}}}]}]})",
                                  "Test.scene");
        // Records the failure without leaving the function, and is reached just when no exception
        // was thrown.
        ADD_FAILURE() << "a clip without a kind was read";
    } catch (const engine::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Test.scene"), std::string::npos) << what;
        EXPECT_NE(what.find("a clip needs a kind"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace battle::level::test
