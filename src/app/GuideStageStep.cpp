/*
 * Drives one GuideScenePlay through repeated AfterFrame calls: the first call loads the scene and
 * builds the play, later ones advance it, log its progress and watch for the scene it leaves for.
 * A normal end, a timeout, an exception and destruction in mid-play all go through Finish, which
 * drops the play, gives the world back its earlier active scene and sets done_. The owner polls
 * Done, then reads Failure.
 */
#include "app/GuideStageStep.h"

#include <optional>

#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UINotificationUtil.h"

namespace app {

GuideStageStep::GuideStageStep(engine::World& world, GuideOptions options, std::function<void(const std::string&)> log)
    : world_(world), options_(std::move(options)), log_(std::move(log)) {}

GuideStageStep::~GuideStageStep() {
    if (play_) Finish();
}

void GuideStageStep::Start() {
    started_ = true;
    startedAt_ = world_.Time();
    backScene_ = world_.ActiveScene().Name();
    try {
        engine::Scene& scene = LoadEmptyGuideScene(world_, kScene);
        if (log_) log_(std::string("guide: ") + kScene + " begun, " + (options_.inputDevice ? "the person at the window plays it" : "the bot plays it"));
        play_ = std::make_unique<GuideScenePlay>(world_, scene, options_, kScene, presentation_);
    } catch (const std::exception& e) {
        // play_ is null here, yet Finish is still needed: it restores the active scene and unloads
        // an empty stage scene loaded before the throw.
        failure_ = std::string("the guide stage could not begin: ") + e.what();
        Finish();
    }
}

void GuideStageStep::Finish() {
    // The play goes first, while the scene its battle was built in still exists. The earlier scene
    // is looked up by name, so one unloaded meanwhile is skipped.
    play_.reset();
    if (engine::Scene* back = backScene_.empty() ? nullptr : world_.GetScene(backScene_)) world_.SetActiveScene(*back);
    if (world_.GetScene(kScene)) world_.UnloadScene(kScene);
    // On to the lobby: the popups kept for the stage's scene go, as on any scene load; the
    // guide overlay at once, since the lobby's screen is pressed on the next frame.
    if (engine::Popup* overlay = ui::UINotificationUtil::Cached(ui::UINotificationUtil::GuideNotification)) {
        world_.DestroyImmediate(overlay->GetGameObject());
    }
    ui::UINotificationUtil::BeforeSceneLoad();
    done_ = true;
}

std::string GuideStageStep::Describe() const {
    std::string text = std::string(kScene) + " ";
    if (!started_) return text + "not begun";
    if (done_) return text + "over";
    text += "at " + std::to_string(static_cast<int>(world_.Time() - startedAt_)) + " s of world time, frame " + std::to_string(frames_);
    return play_ ? text + ", " + play_->Describe() : text;
}

void GuideStageStep::PressPrompts() {
    if (play_ && !done_) play_->PressPrompts();
}

void GuideStageStep::AfterFrame() {
    if (done_) return;
    if (!started_) {
        Start();
        return;
    }
    try {
        // play_ is set here: a Start that failed has set done_, which returned above.
        play_->AfterFrame();
    } catch (const std::exception& e) {
        failure_ = std::string("the guide stage failed: ") + e.what();
        Finish();
        return;
    }
    // Each step the stage reaches is logged, so a stage that stalls shows how far it came.
    for (; stepsLogged_ < presentation_.steps.size(); ++stepsLogged_) {
        if (log_) {
            log_(std::string("guide: ") + kScene + " step " + std::to_string(presentation_.steps[stepsLogged_]) + " at " +
                 std::to_string(static_cast<int>(world_.Time() - startedAt_)) + " s");
        }
    }
    // A copy, since Next returns a reference into the play that Finish destroys; HeroSeen is read
    // before Finish for the same reason.
    const std::string next = play_->Next();
    if (next.empty()) {
        ++frames_;
        if (world_.Time() - startedAt_ > kMaxSeconds && options_.inputDevice == nullptr) {
            // Describe has to run before Finish, which sets done_ and would shorten the text to
            // "over".
            failure_ = "the guide stage did not end within " + std::to_string(static_cast<int>(kMaxSeconds)) + " s: " + Describe();
            Finish();
        }
        return;
    }
    const bool heroSeen = play_->HeroSeen();
    Finish();
    if (next != "Lobby") failure_ = std::string("the guide stage left for ") + next;
    else if (!heroSeen) failure_ = "the guide stage ran without the player's hero";
    if (failure_.empty() && log_) log_(std::string("guide: ") + kScene + " -> Lobby");
}

}  // namespace app
