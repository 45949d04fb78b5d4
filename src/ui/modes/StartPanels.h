#pragma once
// The start panels of a waiting room that the master opens with the start button: the kingdom
// choice of the adventure map, the long map's entry (its charge goes through the settlement
// resend queue before the room changes scene, so that it survives a lost connection and is taken
// once by its id) and the activity map's entry; and the popup that offers to remove a teammate
// who dropped out while the computer plays on (its request travels in the synced input and only
// the arbitration player's is acted on).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/common/StartPanelServices.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct BigMapIntroduceConfigRow;
}

namespace ui {

class DoubleText;

// The room's next scene after the shared start countdown; "网络错误" when the connection went.
void StartRoomAfterCountdown(std::function<void()> entry);

// One reward row of a start panel: the slots "Item1", "Item2", ... of the grid object show the
// materials of the mode's GameTypeRewardIntroduceConfig row; std::out_of_range for a missing row.
void ShowRewardGrid(engine::GameObject& grid, const std::string& key);

class ChooseBigMapNotification : public BaseUIPanel {
public:
    struct KingdomSelectBtn {
        engine::Ref<engine::Button> button;
        std::shared_ptr<const config::BigMapIntroduceConfigRow> row;
        engine::Ref<engine::Image> selectImage;
        int index = -1;
        void SetHighLight(const config::BigMapIntroduceConfigRow* current) const;
        void ChangeHighLight(int difficulty) const;
    };

    void OnSelectBtnClick(const std::shared_ptr<const config::BigMapIntroduceConfigRow>& row);
    void OnDifficultyBtnClick();
    void OnEnterBtnClick();
    void OnCancelBtnClick();

    [[nodiscard]] int curDifficulty() const { return curDifficulty_; }
    [[nodiscard]] const config::BigMapIntroduceConfigRow* curSelectRow() const { return curSelectRow_.get(); }
    // The scene the enter button would take the room into.
    [[nodiscard]] std::string EnterSceneName() const;
    [[nodiscard]] const std::string& enterClickSound() const { return enterClickSound_; }
    [[nodiscard]] const std::string& enterPressedSprite() const { return enterPressedSprite_; }

protected:
    void Awake() override;

private:
    void SetSelectBtnHighLight();
    void SetBigMapIntroduce();
    void UpdateDifficultyView();
    void UpdateEnterSound();
    [[nodiscard]] bool LockShown(int position) const;

    engine::Ref<engine::Popup> notification_;
    engine::Ref<DoubleText> mapNameText_;
    engine::Ref<engine::Text> mapIntroduceText_, difficultyText_;
    engine::Ref<engine::Button> enterBtn_, cancelBtn_, difficultyBtn_;
    engine::Ref<engine::GameObject> noOpenTextObj_, difficultyIconObj_, rewardGridObj_, enterBtnNormalTextObj_,
        enterBtnDifficultyTextObj_;
    engine::Ref<engine::Image> mapImage_, difficultyBgImage_, difficultyImage_;
    engine::Ref<engine::CanvasGroup> noOpenCanvasGroup_;
    std::vector<engine::Ref<engine::GameObject>> lockObjArray_;
    std::vector<KingdomSelectBtn> selectBtnArray_;
    std::shared_ptr<const config::BigMapIntroduceConfigRow> curSelectRow_;
    engine::Ref<engine::TweenAnimation> noOpenTextGlideAnimation_;
    std::string enterClickSound_, enterPressedSprite_;
    int curDifficulty_ = 0;
};

class LongMapEnterNotificaion : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(int difficulty);
    void OnEnterBtnClick();
    void OnUseMaterialCallBack(const net::S2C_UseMaterial& reply);
    void GameTypeRecond(const std::string& typeIndex);

    [[nodiscard]] const std::optional<std::string>& sceneName() const { return sceneName_; }
    [[nodiscard]] const std::string& enterPressedSprite() const { return enterPressedSprite_; }
    // The guide's room tour points at it.
    [[nodiscard]] engine::Button* enterBtn() const { return enterBtn_.Get(); }

protected:
    void Awake() override;
    void OnShow() override;

private:
    void Entry();

    engine::Ref<engine::Button> enterBtn_;
    engine::Ref<engine::GameObject> rewardGridObj_;
    engine::Ref<engine::Image> leftBgImg_;
    engine::Ref<engine::Text> modeText_;
    std::optional<std::string> sceneName_;
    std::string enterPressedSprite_;
};

class ActiveSideNotificaion : public BaseUIPanel {
public:
    void Show() override;
    void OnEnterBtnClick();
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& ItemList() const { return itemList_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void UpdateRewardPanel();

    engine::Ref<engine::Button> enterBtn_;
    engine::Ref<engine::GameObject> rewardGridObj_, item_;
    engine::Ref<engine::Text> titleTxt_, introTxt_;
    std::vector<engine::Ref<engine::GameObject>> itemList_;
};

class KickOutNotification : public BaseUIPanel {
public:
    // Where the kick request goes: the local player's next synced input. Optional: the input
    // services' device without it.
    static inline std::function<void(const std::string& otherMessage)> setOtherMessage;

    using BaseUIPanel::Show;
    void Show(int trueIndex, std::shared_ptr<const engine::Sprite> headSprite,
              std::shared_ptr<const engine::Sprite> playerIndexSprite, const std::string& nameStr);
    void OnComputerBtnClick();
    void OnkickOutBtnClick();
    [[nodiscard]] int trueIndex() const { return trueIndex_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> headIconImage_, playerIndexImage_;
    engine::Ref<engine::Text> nameText_;
    engine::Ref<engine::Button> computerBtn_, kickOutBtn_;
    int trueIndex_ = -1;
};

// Opens the start panel a catalogue opener names (every game type's, GameRoomSubPanel::StartPanelOf),
// with the room's difficulty; false for an opener of no start panel.
bool OpenStartPanel(const std::string& opener, int difficulty);

namespace Popups {
void ShowLongMapEnterNotificaion(int difficulty);
void ShowKickOutNotificaiton(int trueIndex, std::shared_ptr<const engine::Sprite> headSprite,
                             std::shared_ptr<const engine::Sprite> playerIndexSprite, const std::string& nameStr);
}  // namespace Popups

}  // namespace ui
