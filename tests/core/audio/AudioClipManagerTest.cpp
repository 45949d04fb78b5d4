// The sound front on a manual clock and the recording player.

#include "core/audio/AudioClipManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/appstate/SystemStateManager.h"
#include "core/audio/SoundAnimationEvent.h"
#include "sim/lockstep/TandemManager.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace core {
namespace {
using audio::MakeClip;
using Entries = std::vector<AudioClipManager::ClipEntry>;

// Runs the static sound manager against a player that records instead of playing and a map that
// stands in for the prefab templates. The reader looks into the map on every call, so a test can
// change what a later load finds.
class Sound : public ::testing::Test {
protected:
    // Order matters: the player, the template reader and the error hook must be in place before
    // Init, which reads the effect template straight away and does so only once. The shared slot
    // owns the player; the raw pointer only observes it.
    Sound() {
        engine::Logger::SetConsoleOutput(false);
        auto owned = std::make_unique<audio::RecordingSoundPlayer>();
        player = owned.get();
        audio::SoundPlayer::SetShared(std::move(owned));
        templates[std::string(AudioClipManager::kEffectTemplate)] =
            Entries{{"Shot", shot}, {"Hit", MakeClip("old hit", 1)}, {"Hit", hit}, {"Broken", nullptr}};
        templates["Assets.Resources.Prefab.Sounds.BGM.Lobby.prefab"] = Entries{{"music", lobby}, {"extra", hit}};
        templates["Assets.Resources.Prefab.Sounds.BGM.Battle.prefab"] = Entries{{"music", battle}};
        templates["Assets.Resources.Prefab.Sounds.BGM.Empty.prefab"] = Entries{};
        AudioClipManager::SetTemplateReader([this](std::string_view path) -> std::optional<Entries> {
            auto it = templates.find(std::string(path));
            // A path with no template gives nullopt, which is different from a template with no
            // entries; PlayBGM fails on both.
            if (it == templates.end()) return std::nullopt;
            return it->second;
        });
        errorHook = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        AudioClipManager::Init();
    }
    // The manager, reader, player and log hook outlive a test, and the reader and hook capture
    // this fixture, so all are undone here.
    ~Sound() override {
        engine::Logger::RemoveHook(errorHook);
        AudioClipManager::ResetForTesting();
        AudioClipManager::SetTemplateReader(nullptr);
        audio::SoundPlayer::SetShared(nullptr);
    }
    // Advances real time (the World's clock) without running a frame: buckets turn on requests.
    void Wait(double seconds) { clock.Advance(seconds); }

    // Declared before the world, which refers to it, so that it is also destroyed after it.
    engine::ManualClock clock;
    engine::World world{clock};
    audio::RecordingSoundPlayer* player = nullptr;
    audio::AudioClipPtr shot = MakeClip("shot", 0.5f);
    audio::AudioClipPtr hit = MakeClip("hit", 0.8f);
    audio::AudioClipPtr lobby = MakeClip("lobby", 60);
    audio::AudioClipPtr battle = MakeClip("battle", 90);
    std::map<std::string, Entries> templates;
    std::vector<std::string> errors;
    std::uint64_t errorHook = 0;
};

TEST_F(Sound, InitLoadsTheEffectClipsOnce) {
    // Four entries become three names: Hit appears twice, and Broken keeps its place although it
    // has no clip.
    const auto& dic = AudioClipManager::soundEffectsDic();
    ASSERT_EQ(dic.size(), 3u);
    EXPECT_EQ(dic.at("Hit"), hit);  // the later entry of a name wins
    EXPECT_EQ(dic.at("Broken"), nullptr);
    templates.clear();
    AudioClipManager::Init();  // later calls do nothing
    EXPECT_EQ(AudioClipManager::soundEffectsDic().size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Sound, FourRequestsInABucketPlayTheFifthIsRefusedAPauseResets) {
    // A request plays while at most three earlier ones of that clip are in the window. The fourth
    // sees three and plays; the fifth sees four and gets -1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), i) << i;
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), -1);
    EXPECT_EQ(AudioClipManager::playEffectSoundIndex(), 3);  // refusals leave it
    Wait(0.2);
    // The next number is 4, so the refused request never reached the player and used up no number.
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), 4);
    EXPECT_EQ(AudioClipManager::playEffectSoundIndex(), 4);
}

// Requests at 0 to 0.075 s fill the first bucket and play. The four from 0.1 s see at least those
// four and are refused, but are counted; the four from 0.2 s see the refused ones and are refused
// in turn. Only a pause ends this.
TEST_F(Sound, AContinuingBurstStaysRefusedBecauseRefusalsCount) {
    // One request every 0.025 s: four per bucket, so every later window holds more than three.
    std::vector<int> played;
    for (int i = 0; i < 12; ++i) {
        played.push_back(AudioClipManager::PlayEffectSound("Shot") >= 0 ? 1 : 0);
        Wait(0.025);
    }
    EXPECT_EQ(played, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Different clips do not limit each other.
    EXPECT_GE(AudioClipManager::PlayEffectSound("Hit"), 0);
    // Long enough for every counted Shot request to leave the window.
    Wait(0.25);
    EXPECT_GE(AudioClipManager::PlayEffectSound("Shot"), 0);
}

// The window covers the current 0.1 s bucket and the one before it. At 0.15 s the three requests
// made at 0 still count; at 0.25 s only the two made at 0.15 s do, so the clip plays again.
TEST_F(Sound, OneBucketLaterTheOldCountsStillLimit) {
    for (int i = 0; i < 3; ++i) AudioClipManager::PlayEffectSound("Shot");
    Wait(0.15);  // the next bucket: three earlier requests, this one still plays
    EXPECT_GE(AudioClipManager::PlayEffectSound("Shot"), 0);
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), -1);  // 3 + 1 before it
    Wait(0.1);  // one more bucket: the first three fall out
    EXPECT_GE(AudioClipManager::PlayEffectSound("Shot"), 0);
}

// The volume is read when a sound starts: Shot keeps the 1.0 it began with, and only Hit gets 0.3.
// Music behaves differently and follows a change at once.
TEST_F(Sound, PlaysAtTheEffectVolumeForSoundsStartedLater) {
    AudioClipManager::PlayEffectSound("Shot", true);
    AudioClipManager::ChangeEffectSoundVolume(0.3f);
    AudioClipManager::PlayEffectSound("Hit");
    ASSERT_EQ(player->Records().size(), 2u);
    EXPECT_EQ(player->Records()[0].volume, 1.0f);
    EXPECT_TRUE(player->Records()[0].loop);
    EXPECT_EQ(player->Records()[1].volume, 0.3f);
    EXPECT_EQ(player->Records()[1].speed, 1.0f);
}

// Speed is clip length divided by wanted time: the 0.5 s shot played in 0.25 s runs at 2.0. These
// sounds do not update the remembered index, so PausePlayingEffectSound has no number from them.
TEST_F(Sound, InTimePlaysAtClipLengthOverTime) {
    EXPECT_EQ(AudioClipManager::PlayEffectSoundInTime("Shot", 0.5f), 0);
    EXPECT_EQ(AudioClipManager::PlayEffectSoundInTime("Shot", 0.25f), 1);
    EXPECT_EQ(player->Records()[0].speed, 1.0f);
    EXPECT_EQ(player->Records()[1].speed, 2.0f);
    EXPECT_EQ(AudioClipManager::playEffectSoundIndex(), -1);  // not remembered
}

TEST_F(Sound, UnknownNamesAndReconnectionPlayNothing) {
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Nope"), -1);
    // Checked before Broken is requested, so the list holds just the message for the unknown name.
    EXPECT_EQ(errors, (std::vector<std::string>{"Nope不是音效资源"}));
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Broken"), -1);  // an entry without a clip
    auto& lockstep = world.CreateObject("Lockstep").AddComponent<sim::TandemManager>();
    sim::TandemManager::isReconnectState = true;
    // Six requests are more than the limit of four. Had they been counted, the four after the
    // reconnection would be refused.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), -1);
    sim::TandemManager::isReconnectState = false;
    world.DestroyImmediate(lockstep);
    for (int i = 0; i < 4; ++i) EXPECT_GE(AudioClipManager::PlayEffectSound("Shot"), 0) << "nothing was counted";
    EXPECT_EQ(player->Records().size(), 4u);
}

// Starting music stops the previous track, whose record can still be looked up by its number. The
// new volume reaches the running track and is kept for the next one.
TEST_F(Sound, MusicIsReplacedAndItsVolumeChangesAtOnce) {
    AudioClipManager::PlayBGM("Lobby");
    const int first = AudioClipManager::bgmRecordIndex();
    AudioClipManager::PlayBGM("Battle", false);
    const int second = AudioClipManager::bgmRecordIndex();
    EXPECT_FALSE(player->IsPlaying(first));
    ASSERT_TRUE(player->IsPlaying(second));
    EXPECT_EQ(player->Find(second)->clip, battle);
    EXPECT_FALSE(player->Find(second)->loop);
    EXPECT_EQ(player->Find(first)->clip, lobby);  // the first entry of the template
    AudioClipManager::ChangeBGMVolume(0.4f);
    EXPECT_EQ(player->Find(second)->volume, 0.4f);
    AudioClipManager::PlayBGM("Lobby");
    EXPECT_EQ(player->Find(AudioClipManager::bgmRecordIndex())->volume, 0.4f);
    AudioClipManager::PauseBGM();
    EXPECT_TRUE(player->Playing().empty());
    // Empty has a template without entries, Missing has no template at all; either one throws
    // instead of leaving silence.
    EXPECT_THROW(AudioClipManager::PlayBGM("Empty"), std::runtime_error);
    EXPECT_THROW(AudioClipManager::PlayBGM("Missing"), std::runtime_error);
}

// Setting the shared player destroys the old one, so the manager must reach the player through the
// shared slot. A pointer kept from the first Init would dangle here.
TEST_F(Sound, AStartUpThatReplacesTheSharedPlayerIsHeardThroughTheNewOne) {
    // A second start-up in one process swaps the shared player and calls Init again.
    auto owned = std::make_unique<audio::RecordingSoundPlayer>();
    audio::RecordingSoundPlayer* second = owned.get();
    audio::SoundPlayer::SetShared(std::move(owned));
    player = nullptr;  // gone with the swap
    AudioClipManager::Init();
    AudioClipManager::PlayBGM("Lobby");
    AudioClipManager::ChangeBGMVolume(0.5f);
    ASSERT_NE(second->Find(AudioClipManager::bgmRecordIndex()), nullptr);
    EXPECT_EQ(second->Find(AudioClipManager::bgmRecordIndex())->volume, 0.5f);
}

// Pausing everything stops the clips found in the request buckets. Hit was requested 0.5 s earlier
// and has dropped out, so it plays on; music never enters the buckets.
TEST_F(Sound, PauseAllStopsOnlyRecentlyRequestedClips) {
    AudioClipManager::PlayBGM("Lobby");
    const int oldHit = AudioClipManager::PlayEffectSound("Hit", true);
    Wait(0.5);
    const int shotA = AudioClipManager::PlayEffectSound("Shot", true);  // the buckets start over here
    const int shotB = AudioClipManager::PlayEffectSound("Shot", true);
    // The fixture does not set this hook itself; it has to be filled by the time Init has run.
    ASSERT_TRUE(SystemStateManager::PauseAllSound);  // the scene-change pause calls it
    SystemStateManager::PauseAllSound();
    EXPECT_FALSE(player->IsPlaying(shotA));
    EXPECT_FALSE(player->IsPlaying(shotB));
    EXPECT_TRUE(player->IsPlaying(oldHit));
    EXPECT_TRUE(player->IsPlaying(AudioClipManager::bgmRecordIndex()));

    const int last = AudioClipManager::PlayEffectSound("Hit");
    // Stops the sound whose number PlayEffectSound remembered last. The older looping Hit is
    // stopped by its own number.
    AudioClipManager::PausePlayingEffectSound();
    EXPECT_FALSE(player->IsPlaying(last));
    AudioClipManager::PauseSound(oldHit);
    EXPECT_FALSE(player->IsPlaying(oldHit));
}

TEST_F(Sound, AnimationEventsPlayEffectSounds) {
    auto& go = world.CreateObject("Knight");
    go.AddComponent<SoundAnimationEvent>().PlayEffectSound("Hit");
    ASSERT_EQ(player->Records().size(), 1u);
    EXPECT_EQ(player->Records()[0].clip, hit);
    EXPECT_FALSE(player->Records()[0].loop);
}

// Uses no fixture, so Init has not run, and the reset removes what earlier tests left behind. The
// hook collects messages of every type, not just errors. Nothing plays or is logged, but the music
// volume is stored.
TEST(SoundBeforeInit, EverythingIsQuiet) {
    engine::Logger::SetConsoleOutput(false);
    AudioClipManager::ResetForTesting();
    std::vector<std::string> errors;
    const auto hook = engine::Logger::AddHook([&](const std::string& m, const std::string&, engine::LogType) { errors.push_back(m); });
    EXPECT_EQ(AudioClipManager::PlayEffectSound("Shot"), -1);
    AudioClipManager::PlayBGM("Lobby");
    AudioClipManager::PauseAllSound();
    AudioClipManager::ChangeBGMVolume(0.5f);
    engine::Logger::RemoveHook(hook);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(AudioClipManager::bgmRecordIndex(), -1);
    EXPECT_EQ(AudioClipManager::bgmVolume(), 0.5f);
}

}  // namespace
}  // namespace core
