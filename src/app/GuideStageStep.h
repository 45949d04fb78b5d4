#pragma once
// The guide stage a new account enters at its first login: the login's reply chooses
// "BeginnerGuideStage1" while the account's guide is unfinished. The client plays the stage as a
// guide scene (GuideScenePlay) in a scene of its name in the client's world, on the client's
// frames, before the lobby opens; the stage's end, or its skip, asks for the lobby. With a
// person's device (GuideOptions::inputDevice) the person plays the hero and presses the prompts.

#include <functional>
#include <memory>
#include <string>

#include "app/GuideRun.h"

namespace app {

class GuideStageStep {
public:
    static constexpr const char* kScene = "BeginnerGuideStage1";
    // The stage's screen, as pictures and a person's input script name it.
    static constexpr const char* kScreen = "guide-stage";
    // A stage the bot plays still running after this much of the world's time has failed: the
    // stage goes by its lessons and fights, not by a count of frames, however fast they come.
    static constexpr float kMaxSeconds = 600.0f;

    GuideStageStep(engine::World& world, GuideOptions options, std::function<void(const std::string&)> log);
    ~GuideStageStep();
    GuideStageStep(const GuideStageStep&) = delete;
    GuideStageStep& operator=(const GuideStageStep&) = delete;

    // Once a frame, after the world's frame: the stage begins on the first, then plays.
    void AfterFrame();
    // The headless thumb's press once more (after a view's frame has ended the input's frame);
    // nothing with a person's device.
    void PressPrompts();
    // The stage has asked for the lobby (or failed).
    [[nodiscard]] bool Done() const { return done_; }
    // Why the stage went wrong (empty while it did not).
    [[nodiscard]] const std::string& Failure() const { return failure_; }
    // The stage's battle as last recorded while it is played (null otherwise), for the view.
    [[nodiscard]] const BattleState* State() const { return play_ ? &play_->State() : nullptr; }
    [[nodiscard]] const GuidePresentation& Presentation() const { return presentation_; }
    // The frames the stage has been played.
    [[nodiscard]] int Frames() const { return frames_; }
    // Where the stage stands (its time, frames, the scene's state and the bot's last decision),
    // for a stage that has to say why it has not ended.
    [[nodiscard]] std::string Describe() const;

private:
    void Start();
    void Finish();

    engine::World& world_;
    GuideOptions options_;
    std::function<void(const std::string&)> log_;
    GuidePresentation presentation_;
    std::string backScene_;
    std::unique_ptr<GuideScenePlay> play_;
    bool started_ = false;
    bool done_ = false;
    int frames_ = 0;
    float startedAt_ = 0.0f;
    std::size_t stepsLogged_ = 0;
    std::string failure_;
};

}  // namespace app
