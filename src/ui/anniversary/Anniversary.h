#pragma once
// The anniversary event: the rules popup, the memoirs page, the sign-in, celebration and cake
// lottery pages of the activity hub, the reward reveal on its own canvas and the reward
// exchange popup. Every draw, hit, exchange and sign-in is the game server's answer; the
// account store applies each reply once, to the request it sent, with the price that request
// carried, so the pages only show what came back.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/AnniversaryRewardConfig.h"
#include "config/tables/AnniversarySignConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
struct AnimatorController;
class CanvasGroup;
class ParticleSystem;
class Popup;
}  // namespace engine

namespace ui {

class UIGoodsItem;

// The activity hub the pages live in, as the hub's library installs it.
struct AnniversaryHub {
    static constexpr const char* kPanel = "HuntingActivityNotification";
    // Refreshes the hub's currency bar for the anniversary tab. Optional: the bar keeps its
    // count until the hub redraws it.
    static inline std::function<void()> refreshMoney;
};

// The rules popup: static content from its template, one close button.
class NewAnniversaryNotification : public BaseUIPanel {
public:
    void Show() override;
    void Hide();

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Popup> notification_;
};

// The memoirs page: its button opens the memoirs recap window.
class AnniversaryMemoirsNotification : public BaseUIPanel {
protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> enterBtn_;
};

// ---- sign-in ----------------------------------------------------------------------------------

class AnniversarySignNotification;

class AnniversarySignItem {
public:
    static constexpr const char* kClaimableBar = "AnniversaryCelebration/HN_signBar_2";
    static constexpr const char* kOtherBar = "AnniversaryCelebration/HN_signBar_1";

    AnniversarySignItem(engine::GameObject& go, int index);
    ~AnniversarySignItem();
    void Refresh(std::shared_ptr<const config::AnniversarySignConfigRow> row);
    void OnClick();

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::Button& btn() const { return *btn_; }
    [[nodiscard]] engine::Text& getTxt() const { return *getTxt_; }
    [[nodiscard]] engine::Text& dayTxt() const { return *dayTxt_; }
    [[nodiscard]] engine::Text& numTxt() const { return *numTxt_; }
    [[nodiscard]] engine::Image& bgImg() const { return *bgImg_; }
    [[nodiscard]] engine::GameObject& effect() const { return *effect_; }
    [[nodiscard]] UIGoodsItem& goods() const { return *goods_; }
    // The outline colour the state text is drawn with.
    [[nodiscard]] const engine::Color& outlineColor() const { return outline_->effectColor; }

private:
    engine::Ref<engine::GameObject> go_;
    engine::Ref<engine::Text> dayTxt_, getTxt_, numTxt_;
    engine::Ref<engine::GameObject> loader_, effect_;
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::Image> bgImg_;
    std::unique_ptr<UIGoodsItem> goods_;
    std::shared_ptr<const config::AnniversarySignConfigRow> row_;
    int index_ = 0;
    engine::Ref<engine::Outline> outline_;
};

class AnniversarySignNotification : public BaseUIPanel {
public:
    static constexpr int kSignEvent = 30025;

    void RefreshItems();
    // Claims the next day through the account store; one claim waits for its answer at a time.
    void SendSign();
    void OnSignCallBack(const net::S2C_AnniversarySign& m);
    [[nodiscard]] std::vector<AnniversarySignItem*> Items();

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    engine::Ref<engine::GameObject> signItem_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::vector<std::unique_ptr<AnniversarySignItem>> signItemList_;
    bool pending_ = false;
};

// ---- celebration ------------------------------------------------------------------------------

// A path the fists fly along: its waypoints, in the page's space.
class AnniversaryMovePath : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AnniversaryMovePath>& f) { f.Add("wayPoints", &AnniversaryMovePath::wayPoints); }
    std::vector<engine::Vector3> wayPoints;
};

class AnniversaryCelebrationSubPanel : public BaseUIPanel {
public:
    // Where a won potion drops: the lobby installs it (a bottle pick-up at the local player).
    // Required: called empty it reports itself unfilled and the potion does not drop.
    static inline std::function<void(const std::string& potionId)> dropPotion;
    // Enters the special activity map (game type, difficulty, game config); the lobby installs it.
    // Required: called empty it reports itself unfilled.
    static inline std::function<void(int gameType, int difficulty, const std::string& gameConfig)> enterMap;

    void RefreshEnergy();
    void RefreshEnterCount();
    // The dragon's health from the login value (WordBossHp / 10000).
    void RefreshDragonHp();
    void OnAttackBtnClick();
    void OnGoToBtnClick();
    void OnHitDragonCallBack(const net::S2C_AnniversaryHitDragon& m);

    [[nodiscard]] engine::Text& energyText() const { return *attackNum_; }
    [[nodiscard]] engine::Text& enterText() const { return *gotoNum_; }
    [[nodiscard]] engine::Button& attackBtn() const { return *attackBtn_; }
    [[nodiscard]] float curHpPercent() const { return curHpPercent_; }
    [[nodiscard]] int fistsFlown() const { return fistsFlown_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    engine::Routine Punch();
    void Fly(engine::GameObject& fist, engine::GameObject& effect);
    [[nodiscard]] int HeldEnergy() const;
    [[nodiscard]] int EnergyCost() const;

    engine::Ref<engine::Button> attackBtn_, goToBtn_, ruleBtn_;
    engine::Ref<engine::Text> attackNum_, hpNum_, gotoNum_;
    engine::Ref<engine::Image> hp_, dragon_, player_;
    engine::Ref<engine::GameObject> box_, beatEffect_, tail_;
    std::vector<AnniversaryMovePath*> path1_, path2_;
    float curHpPercent_ = 0;
    int fistsFlown_ = 0;
    bool pending_ = false;
};

// ---- reward reveal ----------------------------------------------------------------------------

class AnniversaryRewardAnimNotification;

class AnniversaryRewardCard {
public:
    static constexpr const char* kCollectBack = "NewCardBoxNotiffiction/newCardBackNormal_collection";
    static constexpr const char* kNormalBack = "NewCardBoxNotiffiction/newCardBackNormal";

    AnniversaryRewardCard(AnniversaryRewardAnimNotification& view, engine::GameObject& go, int index);
    ~AnniversaryRewardCard();
    void Refresh(int index, int type, const std::string& config, int num);

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::GameObject& animObj() const { return *animObj_; }
    [[nodiscard]] engine::CanvasGroup& fade() const { return *fade_; }
    [[nodiscard]] engine::Text& numTxt() const { return *numTxt_; }
    [[nodiscard]] engine::Text& rarityTxt() const { return *rarityTxt_; }
    [[nodiscard]] engine::Text& nameTxt() const { return *nameTxt_; }
    [[nodiscard]] engine::GameObject& cardObj() const { return *cardObj_; }
    [[nodiscard]] engine::Image& cardBg() const { return *cardBg_; }
    [[nodiscard]] engine::GameObject& loader() const { return *loader_; }

private:
    AnniversaryRewardAnimNotification* view_;
    engine::Ref<engine::GameObject> go_, effect_, cardObj_, loader_, animObj_;
    engine::Ref<engine::Animator> effectAnim_;
    engine::Ref<engine::Text> rarityTxt_, nameTxt_, cardNameTxt_, numTxt_;
    engine::Ref<engine::Image> cardBg_, cardTypeImg_;
    engine::Ref<engine::CanvasGroup> fade_;
    std::unique_ptr<UIGoodsItem> goods_;
    int index_ = 0;
};

class AnniversaryRewardAnimNotification : public BaseUIPanel {
public:
    static constexpr const char* kCanvasTemplate = "Assets.Resources.Prefab.UI.Game.AnniversaryRewardCanvas.prefab";
    static constexpr const char* kCanvasName = "AnniversaryRewardCanvas";
    static constexpr const char* kCakeController = "Assets.Resources.Animation.UI.AnniversaryFireWokEffect.Image.controller";
    static constexpr const char* kGlowController = "Assets.Resources.Animation.UI.RewardLight{0}.RewardLight{0}_Controller.controller";
    // Loads an animator controller by asset path (none when it is not one). Optional: the goods
    // slot's loader without it.
    static inline std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> controllerLoader;

    // The canvas made once (or shown again) and its reveal shown with the box. The canvas lays out
    // in the design size, fitted to the screen as the popups' root is, and draws in front of it.
    static AnniversaryRewardAnimNotification& Open(const net::S2C_OpenBox& box, bool skip);

    using BaseUIPanel::Show;
    void Show(const net::S2C_OpenBox& rewardData, bool isDontPlayOpenTreasureAnimation);
    void OnCloseBtnClick();

    [[nodiscard]] const std::vector<std::unique_ptr<AnniversaryRewardCard>>& cards() const { return rewardItemList_; }
    [[nodiscard]] engine::GameObject& rewardObj() const { return *rewardObj_; }
    [[nodiscard]] engine::GameObject& cakeObj() const;
    [[nodiscard]] engine::GameObject& fireworkEffect() const { return *fireworkEffect_; }
    [[nodiscard]] bool playing() const { return sequence_.IsValid(); }
    // The music's state when the reveal silenced it, given back on close.
    [[nodiscard]] bool silencedMusic() const { return musicVolume_.has_value(); }

    static std::shared_ptr<const engine::AnimatorController> LoadController(const std::string& path);

protected:
    void Awake() override;
    void OnHide() override;

private:
    void BuildCards();
    void Reset();
    void StopSequence();
    void RestoreMusic();
    engine::Routine FullSequence();
    engine::Routine ShortSequence();
    engine::Routine Grow();

    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::GameObject> rewardItem_, rewardObj_, fireworkEffect_;
    engine::Ref<engine::Animator> cakeAnim_;
    engine::Ref<engine::ParticleSystem> fireworkPs_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::vector<std::unique_ptr<AnniversaryRewardCard>> rewardItemList_;
    std::vector<int> rewardTypeList_;
    std::vector<std::string> rewardConfigList_;
    std::vector<int> rewardNumList_;
    engine::RoutineHandle sequence_;
    std::optional<float> musicVolume_;
    bool musicWasPaused_ = false;
    bool closed_ = false;
};

// The catalogue's opener of the reveal: its template is the canvas, not a popup of the cache.
void ShowAnniversaryRewardAnimNotification(const net::S2C_OpenBox& data, bool isDontPlayOpenTreasureAnimation);

// ---- cake lottery -----------------------------------------------------------------------------

class AnniversaryLotteryNotification : public BaseUIPanel {
public:
    static constexpr int kFireworkUseEvent = 50007;

    void RefreshProgress();
    void OnDrawBtnClick(bool five);
    void OnSkipBtnClick();
    void OnCakeBtnClick();
    void OnLotteryCallBack(const net::S2C_GetAnniversaryLotteryReward& m);
    void OnCakeCallBack(const net::S2C_AnniversaryCakeInfoData& m);

    [[nodiscard]] bool isSkip() const { return isSkip_; }
    [[nodiscard]] bool drawPending() const { return pendingCost_.has_value(); }
    [[nodiscard]] engine::Image& fillImg() const { return *fillImg_; }
    [[nodiscard]] engine::Text& progressTxt() const { return *progressTxt_; }
    [[nodiscard]] engine::GameObject& crystalEffect() const { return *crystalEffect_; }
    [[nodiscard]] engine::GameObject& pointRect() const { return *pointRect_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    struct Cost {
        int type = 0;
        int num = 0;
    };
    [[nodiscard]] int CurNum() const;

    engine::Ref<engine::Button> oneBtn_, skipBtn_, showAllBtn_, cakeBtn_, fiveBtn_;
    engine::Ref<engine::Image> fillImg_, oneBtnIcon_, fiveBtnIcon_, crystalIcon_;
    engine::Ref<engine::Text> progressTxt_, crystalTxt_, giftTxt_, oneBtnNum_, fiveBtnNum_;
    engine::Ref<engine::GameObject> pointRect_, checkImg_, crystalEffect_;
    bool isSkip_ = false;
    // The draw sent and not answered yet, with its price: one at a time.
    std::optional<Cost> pendingCost_;
    bool cakePending_ = false;
};

// ---- reward exchange --------------------------------------------------------------------------

class AnniversaryRewardNotification;

class AnniversaryRewardEntry {
public:
    AnniversaryRewardEntry(AnniversaryRewardNotification& view, engine::GameObject& go, bool display);
    ~AnniversaryRewardEntry();
    void Refresh(int index, std::shared_ptr<const config::AnniversaryRewardConfigRow> row, int exchangeable);
    void SetHighlight(bool on);

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::Button& btn() const { return *btn_; }
    [[nodiscard]] engine::GameObject& loader() const { return *loader_; }
    [[nodiscard]] engine::Text& numTxt() const { return *numTxt_; }
    [[nodiscard]] float alpha() const;
    [[nodiscard]] const std::shared_ptr<const config::AnniversaryRewardConfigRow>& row() const { return row_; }

private:
    AnniversaryRewardNotification* view_;
    bool display_;
    engine::Ref<engine::GameObject> go_, loader_;
    engine::Ref<engine::Image> highLightImg_;
    engine::Ref<engine::Text> typeTxt_, name_, numTxt_;
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    std::unique_ptr<UIGoodsItem> goods_;
    std::shared_ptr<const config::AnniversaryRewardConfigRow> row_;
    int index_ = 0;
};

class AnniversaryRewardNotification : public BaseUIPanel {
public:
    static constexpr int kCrystalUseEvent = 50009;
    using RowPtr = std::shared_ptr<const config::AnniversaryRewardConfigRow>;

    void Show() override;
    void Select(bool display, int position);
    void OnExchangeBtnClick();
    void OnViewCallBack(const net::S2C_OpenAnniversaryRewardView& m);
    void OnExchangeCallBack(const net::S2C_AnniversaryExchangeReward& m);

    [[nodiscard]] const std::vector<RowPtr>& exchangeable() const { return rewardExchangeList_; }
    [[nodiscard]] const std::vector<RowPtr>& reachedLimit() const { return noneExchangeList_; }
    [[nodiscard]] const std::vector<RowPtr>& displayOnly() const { return secondShowList_; }
    [[nodiscard]] std::vector<AnniversaryRewardEntry*> RewardItems() const;
    [[nodiscard]] std::vector<AnniversaryRewardEntry*> ShowItems() const;
    [[nodiscard]] engine::Button& exchangeBtn() const { return *exchangeBtn_; }
    [[nodiscard]] engine::Text& tipsTxt() const { return *tipsTxt_; }
    [[nodiscard]] engine::Text& moneyNum() const { return *moneyNum_; }
    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] bool exchangePending() const { return pending_.has_value(); }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void BuildRewardItems();
    void FillDetails(const RowPtr& row, int position, int type);
    void SetBalance(int crystals);

    engine::Ref<engine::Button> closeBtn_, exchangeBtn_;
    engine::Ref<engine::GameObject> rLoader_, rewardItem_, showItem_, scrollRect_;
    engine::Ref<engine::Text> nameTxt_, introTxt_, tipsTxt_, exchangeNumTxt_, moneyNum_, tipTxt_, itemNumTxt_;
    engine::Ref<engine::Image> exchangeIcon_;
    engine::Ref<engine::Popup> notification_;
    std::unique_ptr<UIGoodsItem> uiGoodsItem_;
    std::vector<RowPtr> rewardExchangeList_, noneExchangeList_, secondShowList_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_, cloneList1_;
    std::vector<std::unique_ptr<AnniversaryRewardEntry>> rewardItemList_, showItemList_;
    int curIndex_ = 0;
    int clickIndex_ = 0;
    int curType_ = 0;
    int curCostNum_ = 0;
    int costMoneyType_ = 0;
    // The exchange sent and not answered yet, with its row and price: one at a time.
    struct Pending {
        int rewardId = 0;
        int type = 0;
        int num = 0;
    };
    std::optional<Pending> pending_;
};

// Registers the anniversary panels' components (templates name them by class).
void RegisterAnniversaryPanels();

}  // namespace ui
