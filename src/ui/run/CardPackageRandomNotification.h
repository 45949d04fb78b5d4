#pragma once
// The reels that reveal the card packages dealt to the local player on a fresh adventure map:
// one reel per dealt package, spun when the simulation delivers the player's own lever pull
// (sent in his input record), with a count-down in a run of two or more players. The packages
// come decided in the room's properties; the spin's filler art is decoration only.

#include <memory>
#include <string>
#include <vector>

#include "config/tables/CardPackageConfig.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace battle {
class IInputDevice;
}

namespace ui::run {

class CardPackageRandomNotification : public BaseUIPanel {
public:
    static constexpr const char* kPlayerSelectEvent = "BigMapEventOnPlayerSelect";
    static constexpr float kSelectDeltaTimeWhenMultiPlayer = 10.0f;

    // One reel.
    struct ScrollItem {
        static constexpr int kScrollNum = 15;  // the strip position a reel stops on
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<engine::GameObject> contentRect;
        engine::Ref<engine::Text> nameText, levelText;
        float baseItemSizeY = 0.0f;
        int index = 0;
        std::shared_ptr<engine::Tween> tween;
        std::vector<std::string> spritePathList;
        config::CardPackageConfig::RowPtr selectedRow;
        bool stopped = false;

        // Deals the reel its package: hidden beyond the dealt array and for a dealt position off
        // the package table; fillers only from the pool's positions that are on the table.
        void SetScrollData(const std::vector<int>* selected, const std::vector<int>& pool);
        void Scroll(CardPackageRandomNotification& panel);
        // A spinning reel jumps to its end (its completion runs).
        void Clean();
        void Refresh();
    };

    using BaseUIPanel::Show;
    void Show(const std::vector<int>* selectedCardPackageArray, const std::vector<int>& cardPackageArray, float delayTime);
    void Hide();
    void OnPlayerSelect(int trueIndex);
    void OnScrollBtnClick();
    void ShowWaitText();

    // Where the lever's pull goes (not owned; the local player's input device).
    battle::IInputDevice* device = nullptr;

    [[nodiscard]] const std::vector<ScrollItem>& reels() const { return scrollItemArray_; }
    [[nodiscard]] float endTime() const { return endTime_; }
    [[nodiscard]] int waitTextIndex() const { return waitTextIndex_; }
    // Hide() was called: the reels close (the popup goes 1.5 s later).
    [[nodiscard]] bool closing() const { return isClose_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void OnReelStopped(ScrollItem& reel);

    engine::Ref<engine::GameObject> randomBgRect_;
    engine::Ref<engine::Image> switchImage_;
    engine::Ref<engine::Button> scrollBtn_;
    engine::Ref<engine::GameObject> curtain_;
    engine::Ref<engine::GameObject> timeObj_;
    engine::Ref<engine::Text> timeText_;
    engine::Ref<engine::Text> waitText_;
    std::vector<ScrollItem> scrollItemArray_;
    std::string waitTextStr_;
    float endTime_ = 0.0f;
    int waitTextIndex_ = -1;
    float nextChangeWaitTextTime_ = 0.0f;
    float sinceShown_ = 0.0f;
    bool isClose_ = false;
};

// Opens the reels with the local player's dealt packages and pool (positions in the package
// table's rows); no dealt array hides every reel.
void ShowCardPackageRandomNotification(const std::vector<int>* selectedCardPackageArray, const std::vector<int>& cardPackageArray,
                                       float delaytime, battle::IInputDevice* device);

}  // namespace ui::run
