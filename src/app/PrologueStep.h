#pragma once
// The prologue a new account plays from the lobby: the game-type choice opens on its page while
// the account has not passed it, and its Begin raises the prologue's scene event. The client then
// plays the prologue map as a guide scene (GuideScenePlay) in a scene of its own world, on the
// client's frames; the map's end reports the pass to the game server and asks for the lobby,
// where the choice opens past the prologue. With a person's device (GuideOptions::inputDevice)
// the person plays it and presses its prompts, for as long as it takes; the intro's skip then
// goes back to the lobby with the prologue still to play.

#include <functional>
#include <memory>
#include <string>

#include "app/GuideRun.h"

namespace player {
class UserDataManager;
}

namespace app {

class PrologueStep {
public:
    static constexpr const char* kSceneEvent = "LoadSceneAsync_Name_prologueMap_001";
    static constexpr const char* kScene = "prologueMap_001";
    // A prologue the bot plays still running after this many frames has failed.
    static constexpr int kMaxFrames = 5000;

    // options: the guide scene's reach (content, room client, user id, requests); log: the
    // client's lines of the prologue (its start, the hero's card packages at its end, its pass).
    PrologueStep(engine::World& world, GuideOptions options, player::UserDataManager& account,
                 std::function<void(const std::string&)> log);
    ~PrologueStep();
    PrologueStep(const PrologueStep&) = delete;
    PrologueStep& operator=(const PrologueStep&) = delete;

    // The game-type choice's scene events: the prologue's starts it on the next frame.
    void OnSceneEvent(const std::string& event);
    // Once a frame, after the world's frame.
    void AfterFrame();
    // The prologue is asked for or being played: the lobby screen gives way meanwhile.
    [[nodiscard]] bool Busy() const { return asked_ || play_ != nullptr; }
    // True once after the prologue ended in the lobby: its pass reported, or skipped by the person.
    bool TakeBackInLobby();
    // The prologue's battle as last recorded while it is played (null otherwise), for the view.
    [[nodiscard]] const BattleState* State() const { return play_ ? &play_->State() : nullptr; }
    // Why the prologue went wrong (empty while it did not).
    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    void Start();
    void Finish();

    engine::World& world_;
    GuideOptions options_;
    player::UserDataManager& account_;
    std::function<void(const std::string&)> log_;
    GuidePresentation presentation_;
    // The lobby's scene by name: what the lobby had loaded may be gone and made again meanwhile.
    std::string lobbyScene_;
    std::unique_ptr<GuideScenePlay> play_;
    bool asked_ = false;
    // Begin is taken a frame after it was asked for, once the lobby hall it replaces has gone.
    bool waited_ = false;
    bool reported_ = false;
    bool back_ = false;
    int frames_ = 0;
    std::string failure_;
};

}  // namespace app
