// The recording player, WAV clips and the SDL2_mixer player on SDL's dummy audio driver (no
// device, no sound: the mixer still runs its channels).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/audio/SdlMixerSoundPlayer.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/engine/Logger.h"

namespace audio {
namespace {

// A mono 16-bit WAV of `frames` samples of a square wave, named `name`.wav in `folder`.
std::filesystem::path WriteWav(const testcommon::TempFolder& folder, const std::string& name, int rate, int frames) {
    const auto path = folder.Path() / (name + ".wav");
    std::ofstream out(path, std::ios::binary);
    // Written byte by byte, lowest first, because WAV numbers are little-endian whatever the
    // machine's own order is.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, the 8-byte data
    // header and the samples, hence 36 plus the data.
    out.write("RIFF", 4); u32(36 + dataBytes); out.write("WAVE", 4);
    // The fmt chunk is 16 bytes long: format 1 (PCM), one channel and the rate, then bytes per
    // second, bytes per frame (2) and bits per sample (16).
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2); u16(2); u16(16);
    out.write("data", 4); u32(dataBytes);
    // The sign flips every 50 samples, so a full wave takes 100 of them, which is 441 Hz at a rate
    // of 44100.
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 8000 : -8000));
    // The stream closes as the function returns, so the file is complete by the time a caller
    // opens it.
    return path;
}

TEST(RecordingSoundPlayer, RecordsEveryCallAndTracksWhatPlays) {
    RecordingSoundPlayer p;
    auto hit = MakeClip("hit", 0.5f);
    auto bgm = MakeClip("bgm", 30.0f);
    EXPECT_EQ(p.Play(hit, 0.5f, 1.0f, false), 0);
    EXPECT_EQ(p.Play(hit, 1.0f, 2.0f, false), 1);
    EXPECT_EQ(p.Play(bgm, 1.0f, 1.0f, true), 2);
    EXPECT_EQ(p.Play(nullptr, 1.0f, 1.0f, false), -1);  // nothing to play
    p.SetVolume(2, 0.25f);
    // Stops both records of this clip, 0 and 1, and leaves the other clip playing.
    p.StopAll(*hit);
    p.Stop(7);  // never existed: nothing happens
    EXPECT_FALSE(p.IsPlaying(0));
    EXPECT_FALSE(p.IsPlaying(1));
    ASSERT_TRUE(p.IsPlaying(2));
    EXPECT_EQ(p.Find(2)->volume, 0.25f);
    EXPECT_TRUE(p.Find(2)->loop);
    // Record 1 has already been stopped, yet Find still returns it with the values it was played
    // with.
    EXPECT_EQ(p.Find(1)->speed, 2.0f);
    p.Stop(2);
    EXPECT_TRUE(p.Playing().empty());
    // The log keeps calls that had no effect too: the refused play with its -1 and the stop of
    // record 7. Queries such as IsPlaying and Find leave no entry.
    const std::vector<std::string> calls = {
        "play hit v=0.5 s=1 loop=0 -> 0", "play hit v=1 s=2 loop=0 -> 1", "play bgm v=1 s=1 loop=1 -> 2",
        "play <none> -> -1", "volume 2 0.25", "stopall hit", "stop 7", "stop 2"};
    EXPECT_EQ(p.Calls(), calls);
}

TEST(AudioClip, WavLengthComesFromItsHeaderAndBadFilesAreNamed) {
    const testcommon::TempFolder folder("audio_test");
    const auto wav = WriteWav(folder, "half", 22050, 11025);
    const AudioClipPtr clip = LoadWavClip(wav);
    // 11025 frames at 22050 per second make 0.5, which a float holds exactly, so no tolerance is
    // needed.
    EXPECT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->file, wav);
    EXPECT_EQ(clip->name, wav.stem().string());

    const auto bad = folder.Write("bad.wav", "not a wav");
    try {
        LoadWavClip(bad);
        FAIL() << "a text file is not a clip";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos);
    }
}

TEST(AudioClip, AWavHeldInMemoryHasItsLengthAndBadBytesAreNamedByTheirLabel) {
    const testcommon::TempFolder folder("audio_test");
    std::ifstream in(WriteWav(folder, "quarter", 22050, 5512), std::ios::binary);
    auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const AudioClipPtr clip = LoadWavClip(bytes, "Sound_Hit", "Assets.Resources.Sounds.hit.wav");
    EXPECT_EQ(clip->name, "Sound_Hit");
    // 5512 frames fall just short of a quarter second, so a length rounded to 0.25 would fail
    // here.
    EXPECT_EQ(clip->length, 5512.0f / 22050.0f);
    EXPECT_TRUE(clip->file.empty());
    // Compares the pointers, not the text: the clip shares the caller's buffer instead of copying
    // it.
    EXPECT_EQ(clip->wav, bytes);
    try {
        LoadWavClip(std::make_shared<const std::string>("not a wav"), "x", "Assets.Resources.Sounds.bad.wav");
        FAIL() << "text is not a clip";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Assets.Resources.Sounds.bad.wav"), std::string::npos);
    }
}

TEST(SoundPlayer, NullChoiceGivesTheRecordingPlayer) {
    ::setenv("GAME_AUDIO", "null", 1);
    // The variable has to be set while the player is created, and is removed straight afterwards
    // so that it does not steer later tests.
    auto player = CreateSoundPlayer();
    ::unsetenv("GAME_AUDIO");
    EXPECT_NE(dynamic_cast<RecordingSoundPlayer*>(player.get()), nullptr);
    SoundPlayer::SetShared(std::make_unique<RecordingSoundPlayer>());
    EXPECT_NE(dynamic_cast<RecordingSoundPlayer*>(&SoundPlayer::Shared()), nullptr);
    // Takes the recording player out of the shared place again, so it does not carry over into
    // other tests.
    SoundPlayer::SetShared(nullptr);
}

// Gives each test an open mixer player and a clip on disk. Where the dummy driver cannot be opened
// the tests are skipped, not failed.
class MixerPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        player = SdlMixerSoundPlayer::Open(&error);
        // The skip returns from SetUp at once, leaving player null. TearDown still runs, and
        // resetting a null pointer does nothing.
        if (!player) GTEST_SKIP() << "SDL's dummy audio driver is not available: " << error;
        clip = LoadWavClip(WriteWav(folder, "mixer", 44100, 44100 * 2));  // two seconds: still playing below
    }
    void TearDown() override {
        // Closes the mixer before the next test's SetUp opens one, since a second Open fails while
        // a player exists.
        player.reset();
    }
    // Declared first and so destroyed last: the WAV file stays on disk until the clip and the
    // player are gone.
    testcommon::TempFolder folder{"audio_test"};
    std::unique_ptr<SdlMixerSoundPlayer> player;
    AudioClipPtr clip;
};

TEST_F(MixerPlayer, PlaysStopsAndSetsVolumeByRecord) {
    const int a = player->Play(clip, 0.5f, 1.0f, false);
    const int b = player->Play(clip, 1.0f, 2.0f, true);  // resampled copy
    ASSERT_GE(a, 0);
    ASSERT_EQ(b, a + 1);
    EXPECT_TRUE(player->IsPlaying(a));
    // SDL_mixer keeps volume as a whole number from 0 to 128, so a value read back may be off by
    // up to one step.
    EXPECT_NEAR(player->Volume(a), 0.5f, 1.0f / 128);
    player->SetVolume(b, 0.25f);
    EXPECT_NEAR(player->Volume(b), 0.25f, 1.0f / 128);
    player->Stop(a);
    EXPECT_FALSE(player->IsPlaying(a));
    EXPECT_TRUE(player->IsPlaying(b));
    // Finds record b by its clip although it plays a resampled copy of that clip's sound.
    player->StopAll(*clip);
    EXPECT_FALSE(player->IsPlaying(b));
    EXPECT_FALSE(SdlMixerSoundPlayer::Open());  // one mixer at a time
}

TEST_F(MixerPlayer, StoppingAnEndedRecordLeavesTheNewerSoundOnItsChannel) {
    const int old = player->Play(clip, 1.0f, 1.0f, false);
    player->Stop(old);
    const int newer = player->Play(clip, 1.0f, 1.0f, false);  // takes the freed channel
    // The record number outlives its sound while the channel is used again. Stopping or changing
    // the old record must not reach whatever plays on that channel now.
    player->Stop(old);
    player->SetVolume(old, 0.0f);
    EXPECT_TRUE(player->IsPlaying(newer));
    EXPECT_NEAR(player->Volume(newer), 1.0f, 1.0f / 128);
}

TEST_F(MixerPlayer, PlaysAClipHeldInMemory) {
    // The file SetUp wrote, read whole into memory so that the same sound can be played without
    // its path.
    std::ifstream in(folder.Path() / "mixer.wav", std::ios::binary);
    const auto memory = LoadWavClip(std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                    "Sound_Hit", "mixer.wav");
    const int record = player->Play(memory, 1.0f, 1.0f, false);
    ASSERT_GE(record, 0);
    EXPECT_TRUE(player->IsPlaying(record));
}

TEST_F(MixerPlayer, RefusesWhatItCannotPlay) {
    // MakeClip gives a name and a length but no samples, so the mixer has nothing to play, though
    // the recording player accepts such a clip.
    EXPECT_EQ(player->Play(MakeClip("data only", 1.0f), 1.0f, 1.0f, false), -1);
    EXPECT_EQ(player->Play(clip, 1.0f, 0.0f, false), -1);
    EXPECT_EQ(player->Play(nullptr, 1.0f, 1.0f, false), -1);
    // Looping keeps every channel occupied until the check below, however long the loop takes.
    for (int i = 0; i < SdlMixerSoundPlayer::kChannelCount; ++i) ASSERT_GE(player->Play(clip, 1.0f, 1.0f, true), 0);
    EXPECT_EQ(player->Play(clip, 1.0f, 1.0f, true), -1);  // every channel busy
}

}  // namespace
}  // namespace audio
