#pragma once
// The memoirs: the player's illustrated recap from the login reply, shown as a book. Opening it
// plays one scripted sequence (a dialogue over sliding doors and event posters, then six recap
// pages and the summary page), advanced by taps; the summary page is filled once, when the panel
// is made. Sharing the summary opens a link and asks the game server for the one-time share
// reward. A recap whose day is 0 counts as none: default content is shown instead.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/TalkBubble.h"

namespace engine {
class Animator;
class Popup;
class RectTransform;
class Sequence;
class Tween;
class TweenAnimation;
}  // namespace engine

namespace ui {

// What the memoirs reach outside the UI. Optional, each: an unset hook does nothing (the music
// and the pictures are then left out, logged).
struct MemoirsServices {
    std::function<std::string()> localNickName;               // default: the room client's
    std::function<void(const std::string& url)> openUrl;       // the platform's URL opener
    std::string appStoreUrl;                                   // link 3: the game's store page (a setting)
    std::function<std::shared_ptr<const engine::Texture>(const std::string& path)> posterLoader;
    // The summary page as a picture file (the capture canvas at screen size); default: none.
    std::function<void(engine::GameObject& captureCanvas)> takeScreenshot;
    std::function<void(const std::vector<int>& types, const std::vector<int>& nums, const std::vector<int>& codes)> logMaterials;
};

class NewMemoirsNotification;

// The shared dialogue box of the sequence.
class MemoirsTalkItem {
public:
    static MemoirsTalkItem& Shared();
    void Init(engine::GameObject& go, NewMemoirsNotification& panel);
    // Speaker 0 the left one, any other the right one.
    void Show(const std::string& str, int type);
    void Hide(bool instant);
    [[nodiscard]] bool isShowed() const;
    [[nodiscard]] bool isShow() const { return bubble_.isShow(); }
    [[nodiscard]] engine::Text* text() const { return bubble_.content.Get(); }

private:
    engine::Ref<engine::GameObject> gameObject_, leftImg_, rightImg_;
    engine::Ref<engine::Animator> leftHeadAnim_, rightHeadAnim_;
    TalkBubble bubble_;
};

// One honour cell of the summary page.
class HonorItem {
public:
    static constexpr const char* defaultNameArray[4] = {"新手祝福", "烈焰勋章", "初级驯兽使", "弗拉德新星"};
    HonorItem(engine::GameObject& cell, NewMemoirsNotification& view, int index);
    void UpdateHonorItemInfo(int i);
    [[nodiscard]] engine::GameObject& cell() const { return *cell_; }
    [[nodiscard]] engine::Text& nameTxt() const { return *nameTxt_; }
    [[nodiscard]] engine::Text& percentTxt() const { return *percentTxt_; }
    [[nodiscard]] engine::Image& medalImg() const { return *medalImg_; }
    [[nodiscard]] engine::Image& iconImg() const { return *iconImg_; }

private:
    engine::Ref<engine::GameObject> cell_;
    engine::Ref<engine::Image> medalImg_, iconImg_;
    engine::Ref<engine::Text> nameTxt_, percentTxt_;
    NewMemoirsNotification* view_ = nullptr;
    int index_ = 0;
    std::vector<int> honorIdList_, honorPercentageList_;
};

class NewMemoirsNotification : public BaseUIPanel {
public:
    static inline MemoirsServices services;
    static constexpr float kLeftDoorRestX = -364.4f, kRightDoorRestX = 371.0f, kDoorRestY = 1.0f;

    void Show() override;
    void OnShareBtnClick();
    void OnShareCloseBtnClick();
    void OnQQBtnClick(int k);
    void OnMusicBtnClick();
    void OnCloseBtnClick();
    void OnMemoirsShareReward(const net::S2C_MemoirsShareReward& m);
    void SetExpressionAnim(const std::string& leftName, const std::string& rightName);
    void PlayOpenDoorAnim();
    void PlayCloseDoorAnim(const std::string& posterPath, bool isShowBook);

    // The recap shown (none: defaults), and whether it counts as one.
    [[nodiscard]] const net::S2C_MemoirsInfoData* mData() const { return mData_.get(); }
    [[nodiscard]] bool HasRecap() const { return mData_ && mData_->day != 0; }
    // The sequence: its step (0 to 30, the last one kept after the end; -1 before it starts and
    // once closed) and the tap gate.
    [[nodiscard]] int step() const { return step_; }
    [[nodiscard]] bool canClick() const { return canClick_; }
    [[nodiscard]] bool isPlayMusic() const { return isPlayMusic_; }
    [[nodiscard]] const std::vector<std::unique_ptr<HonorItem>>& honorItemList() const { return honorItemList_; }
    // A tap while the gate is open (the frame's touches do the same).
    void Tap();
    engine::Animator* leftAnim() const { return leftAnim_.Get(); }
    engine::Animator* rightAnim() const { return rightAnim_.Get(); }
    std::function<void()> onHideHeightLightBtnClickAction;
    bool clickHideHeightLight = true;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class HonorItem;
    friend class MemoirsTalkItem;
    void SetPlayerInfo();
    void CreateHonorItem();
    void ResetMemoirsInfo();
    void StopSequence();
    // The sequence and its two waits: a line (speaker 3: only the waits) and a page.
    engine::Routine FirstCoroutine();
    engine::Routine ShowHeightLightCoroutine(std::string showStr, int type, bool isplay);
    engine::Routine ShowContentCoroutine(std::string showStr);
    engine::Routine Line(int step, int speaker, const char* expression, std::string key, bool longPause);
    void NextPage();
    void EnableAnimators();
    void SetPicture(const std::string& path, float scale);
    std::string Tr(const std::string& key) const;

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    engine::Ref<engine::GameObject> BookObj_, FirstTips_, leftTalkobj_, OpenBookObj_, normalPageObj_, LastPageObj_,
        honorItem_, mask_, clickMask_, shareTipObj_, photoObj_, hideObj_, captureCanvas_;
    engine::Ref<engine::Image> bookIcon_, leftTalkIcon_, rightTalkIcon_, normalHeadImg_, lastHeadImg_, starFillImg_,
        cardFillImg_, achieveFillImg_, lastFrameImg_, norFrameImg_, musicSprite_;
    engine::Ref<engine::RawImage> posterImg_;
    engine::Ref<engine::RectTransform> leftDoorRect_, rightDoorRect_, leftItemGroup_, shareBtnObj_;
    engine::Ref<engine::Text> bookNameTxt_, pageNumTxt_, playerNameTxt_, contentTxt1_, contentTxt2_, lastNameTxt_,
        starNumTxt_, cardNumTxt_, achieveNumTxt_;
    engine::Ref<engine::Button> shareBtn_, musicBtn_, closeBtn_, shareCloseBtn_;
    engine::Ref<engine::Animator> leftAnim_, rightAnim_;
    std::vector<engine::Ref<engine::GameObject>> leftObjArray_;
    std::vector<engine::Ref<engine::Button>> btnArray_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::vector<std::unique_ptr<HonorItem>> honorItemList_;
    std::shared_ptr<engine::Sequence> openDoorSeq_, closeDoorSeq_;
    std::shared_ptr<net::S2C_MemoirsInfoData> mData_;
    engine::RoutineHandle sequence_;
    int step_ = -1;
    int page_ = 1;
    bool canClick_ = false;
    bool isPlayMusic_ = false;
};

}  // namespace ui
