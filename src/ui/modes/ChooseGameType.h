#pragma once
// The lobby's game-type choice: one mode at a time as a page (picture, description, materials,
// lock notice; vitality meter, free entries or entry price where the mode has them) under four
// tabs (main adventure, floating islands, trial realm, endless pavilion). Begin checks the
// mode's gate and then loads the prologue or creates a room of the mode through the room
// front-end. Nothing is paid here: the long-map entry charges, the server prices.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

// A panel of the popup it lives in, so that the catalogue's opener reaches it.
class ChooseGameTypeNotification : public BaseUIPanel {
public:
    enum class CheckpointType : int {
        Prologue = 0, Simple, Difficult, ParticularlyDifficult, Rank, PhantomTheater, Endless, DivinePunishment
    };
    // The room front-end (TutorialMenuMgr.JoinOrCreateRoomInLobbyScene), the scene loader's
    // event and the rules popup; the client's lobby fills them. createRoom is required (called
    // empty it reports itself unfilled and no room is made); the others optional (logged).
    struct Services {
        std::function<void(int gameType, int difficulty, const std::string& gameConfig)> createRoom;
        std::function<void(const std::string& sceneEvent)> sceneEvent;
    };
    static inline Services services;

    void Show() override;
    void SetBoxProgressValue();
    void SelectDifficultLongMap() { OnRightBtnClick(); }

    void OnClickCloseBtn();
    void OnRiskBtnClick();
    void OnRankBtnClick();
    void OnMysteryBtnClick();
    void OnEndlessBtnClick();
    void OnLeftBtnClick();
    void OnRightBtnClick();
    void OnBeginBtnClick();
    void OnClickRuleBtn();
    void OnAbyssBoxBtnClick();
    void OnBigMapBtnClick();

    [[nodiscard]] CheckpointType ChooseType() const { return chooseType_; }
    [[nodiscard]] int curchooseIndex() const { return curchooseIndex_; }
    // The lock slot of a mode (the normal long map has none: the prologue opens it).
    [[nodiscard]] bool Locked(CheckpointType t) const;

protected:
    void Awake() override;
    void Update() override;

private:
    // The abyss box the account store opened and credited: revealed while the chooser shows.
    void OnGetAbyssBoxCallBack(const net::S2C_GetAbyssBox& m);
    void SetChooseMap();
    void SetRankChooseMap();
    void EntryBlock(const std::string& affixation, int freeLeft);
    void SetChooseBG(const std::string& sprite, bool dark);
    void SetGetMaterial(const std::string& key);
    void SetChooseBtn(int index);
    void SetFirstClickCondition(bool on);
    // The first-click condition undone (the tabs' grey, the close button, the hint effect, the
    // normal long map's right arrow), once the shown page's reason for it has gone.
    void RecoverFirstClick();
    void SetArrows(bool left, bool right);
    void ShowLock(bool locked, const std::string& notice);
    void Room(int gameType, int difficulty, const std::string& config);
    [[nodiscard]] std::string LockReason(int unlockItem) const;
    [[nodiscard]] std::string RuleId() const;
    void Hide();

    engine::Ref<engine::Popup> notification_;
    engine::Ref<engine::Button> riskBtn_, mysteryBtn_, beginBtn_, closeBtn_, leftBtn_, rightBtn_, checkPoint_, rankBtn_,
        ruleBtn_, endlessBtn_, abyssBoxBtn_;
    engine::Ref<engine::Text> checkpointInfo_, unlockInfo_, rankfreetext_, slidervalue_, timeTxt_, progressTxt_, titleTxt_;
    engine::Ref<engine::GameObject> itemGrid_, rankpay_, clickEffect_, boxRewardObj_, pointImg_;
    engine::Ref<engine::Slider> vitalityslider_;
    engine::Ref<engine::Image> fillImg_, boxImg_, checkPointImg_;
    std::vector<engine::Ref<engine::GameObject>> itemArray_;
    std::array<engine::Ref<engine::Button>, 4> allBtnArray_;
    std::array<bool, 8> checkpointlock_{};
    CheckpointType chooseType_ = CheckpointType::Prologue;
    int curchooseIndex_ = 0;
    bool firstClickOn_ = false;
    int initIndex_ = 0;
    int btnClickIndex_ = 0;
    int maxStrength_ = 1;
};

}  // namespace ui
