#pragma once
// The waiting room's start strip: the master's start button opens the start panel of the room's
// game type; start-match and cancel-match drive the room's matchmaking; while it runs a counter
// shows how long, the same on every peer (the master publishes the elapsed time in the room's
// "MatchingTime" about once a second, and a peer that arrives late starts at that time).

#include <functional>
#include <string>

#include "core/events/EventBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

class GameRoomSubPanel : public core::EventBehaviour {
public:
    // The room front-end and the start panels. Optional, each: an unset entry does nothing
    // (logged).
    struct Services {
        std::function<bool()> isMasterClient;
        std::function<void()> match;
        std::function<void()> cancelMatch;
        // The start panel named as the catalogue's opener ("ShowLongMapEnterNotificaion", ...)
        // with the room's difficulty; unset, the panels built here open.
        std::function<void(const std::string& opener, int difficulty)> openStartPanel;
        // Real time since the application started, in seconds.
        std::function<float()> now;
    };
    static inline Services services;

    // The opener of the start panel of a game type.
    [[nodiscard]] static std::string StartPanelOf(int gameType);

    void UpdateBtn();
    void OnStartBtnClick();
    void OnStartMatchBtnClick();
    void OnCancelMatchBtnClick();

    [[nodiscard]] bool isStartCount() const { return isStartCount_; }
    [[nodiscard]] engine::Button* startBtn() const { return startBtn_.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    [[nodiscard]] bool Master() const { return services.isMasterClient && services.isMasterClient(); }
    [[nodiscard]] float Now() const;
    void PlayCounter(bool show);

    engine::Ref<engine::Button> startBtn_, cancelMatchBtn_, startMatchBtn_;
    engine::Ref<engine::GameObject> countImageBgObj_, btnParentObj_;
    engine::Ref<engine::Text> countText_;
    bool isStartCount_ = false;
    float startCountTime_ = -1;
};

}  // namespace ui
