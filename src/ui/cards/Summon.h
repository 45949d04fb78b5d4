#pragma once
// The card summon window of the lobby, the reveal of what a summon gave and the bonus box's card
// list. The game server lists the pools, prices and draws every summon and grants the box; the
// account store books each reply once (the price, the cards, the materials). The window asks and
// shows, the reveal shows what the reply carries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "ui/common/FullViewNotification.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace ui::cards {

class SummonCardNotification : public BaseFullViewNotification {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.SummonCardNotification.prefab";
    static constexpr int kEssenceMaterial = 100000;
    // The draws' and boxes' analytics (event id and values; the client's beacons). Optional: no
    // analytics without it.
    struct Services {
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    };
    static inline Services services;

    struct BaseCard {
        engine::Ref<engine::GameObject> go, light, clock;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Button> btn;
        std::string ID;
        int64_t overTime = -1;
        int index = 0;
    };

    void Show() override;
    void RefreshSummonStone();
    void GetMaterialAndCrystal();
    void ShowTitle();
    void HideTitle();
    [[nodiscard]] engine::GameObject& GetTenBtn() const;
    void GuideOnClickTenBtn();
    void OnClickBaseCard(int index);
    void OnClickSingleBtn() { Draw(false); }
    void OnClickTenBtn() { Draw(true); }
    void OnClickBoxBtn();
    void OnClickShopBtn();
    void OnClickRuleBtn();
    // One second of the window's clock (the countdown routine's step).
    void TickSecond();

    void OnRefreshCardPool(const net::S2C_RefreshCardPool& m);
    void OnRandomCardPool(const net::S2C_RandomCardPool& m);
    void OnRandomCardReward(const net::S2C_RandomCardReward& m);

    [[nodiscard]] const std::vector<std::string>& myCardIds() const { return myCardIds_; }
    [[nodiscard]] const std::vector<int>& rewardnumlist() const { return rewardnumlist_; }
    [[nodiscard]] const std::vector<int64_t>& overTimes() const { return overTimes_; }
    [[nodiscard]] int curCardIndex() const { return curCardIndex_; }
    [[nodiscard]] int boxbtnstate() const { return boxbtnstate_; }
    [[nodiscard]] int64_t curTime() const { return curTime_; }
    [[nodiscard]] bool isRefresh() const { return isRefresh_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;
    void SetData() override;
    void OnCloseBtnClick() override;

private:
    void ShowCardPool(const net::S2C_RefreshCardPool& m);
    void Init();
    void UpdateInterface();
    void MoveOffEndedPool();
    void SetCardPoolCountDown();
    void UpdateSlider();
    void SetBoxBtn(double value);
    void Draw(bool ten);
    void SendMessage(int num);
    void SetSummonAreaShown(bool shown);
    void StopCountdown();
    [[nodiscard]] bool PoolEnded(std::size_t i) const;
    void ShowCosts(engine::Button& button, const std::vector<int>& types, const std::vector<int>& nums);

    engine::Ref<engine::Text> poolName_, introduce_, essenceText_, stoneText_, sliderText_, explanation_, clockText_, totalText_;
    engine::Ref<engine::Image> poolPicture_, clockImage_, boxImage_;
    engine::Ref<engine::Button> ruleBtn_, tenBtn_, singleBtn_, shopBtn_, boxBtn_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::GameObject> container_, poolTemplate_, summonBg_, title_, boxGlow_;
    std::vector<BaseCard> basecardarray_;
    std::vector<std::string> myCardIds_;
    std::vector<int64_t> overTimes_;
    std::vector<int> rewardnumlist_;
    int64_t curTime_ = 0;
    int64_t curCardPoolOverTime_ = 0;
    int curCardIndex_ = -1;
    int boxbtnstate_ = 0;
    bool isRefresh_ = false;
    int countdownTimer_ = -1;
};

// The reveal: the intro, the cards popping into their slots (high rarity first), the essence
// total and the confirm. Open states: -1 none, 0 bonus box, 1 draw, 10 guide.
class SummonCardpoolNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.SummonCardpoolNotification.prefab";
    static constexpr float kCommonIntro = 1.4f;
    static constexpr float kSpecialIntro = 2.65f;
    static constexpr float kSlapIn = 0.5f;
    static constexpr float kSlapEffect = 0.6f;
    static constexpr float kStep = 1.0f;
    static constexpr float kPopIn = 1.5f;
    // The intro's, the slap-in's and the slots' rarity-light animator controllers ({0}: a rarity)
    // and the intros' effect sounds.
    static constexpr const char* kIntroController = "Assets.Resources.Animation.UI.FastCard{0}.Fastcard{0}.controller";
    static constexpr const char* kSlapController = "Assets.Resources.Animation.UI.SummonCard{0}.summon{0}.controller";
    static constexpr const char* kLightController = "Assets.Resources.Animation.UI.RewardLight{0}.RewardLight{0}_Controller.controller";
    static constexpr std::string_view kCommonSound = "UI/summonCardShort";
    static constexpr std::string_view kSpecialSound = "UI/summonCard";

    using BaseUIPanel::Show;
    // bookedNew: the cards of this reply the account store has already added to the collection;
    // the reveal counts them as not owned.
    void Show(std::vector<std::string> cards, net::RecordArray<net::MaterialData> materials,
              net::RecordArray<net::MaterialData> essences, int openstate, std::vector<std::string> bookedNew = {});
    void GuideShow(std::vector<std::string> cards);
    void OnClickLuckDrawDetermine();
    void OnClickCardpoolDetermineBtn();

    [[nodiscard]] int openstate() const { return openstate_; }
    // The card shown in slot i of the current layout ("" when the slot shows nothing).
    [[nodiscard]] std::string SlotCard(std::size_t i) const;
    [[nodiscard]] std::size_t SlotCount() const { return slots_.size(); }
    // The draws the reveal reads: as far as the card, material and essence arrays all reach and
    // the layout has slots.
    [[nodiscard]] std::size_t ReadableDraws() const;
    [[nodiscard]] bool confirmShown() const;
    [[nodiscard]] const std::vector<std::string>& AllCardName() const { return AllCardName_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void WireCardDetails(bool withList);
    void CancelSteps();
    void StartOrShow();
    void StartReveal();
    struct Slot {
        engine::Ref<engine::GameObject> root, card, bgObj, fragment, essence, effect, newMark, cardeffect;
        engine::Ref<engine::Image> icon, frame, colorframe;
        engine::Ref<engine::Text> name, explain;
        std::string shown;
    };
    void Summarise();
    void ShowCommonEffect(int rarity);
    void ShowSpecialEffect(int rarity);
    void PlaySlapAnimation();
    void ShowDrawcard();
    void BindSlots(engine::GameObject& layout, bool ten);
    // The box shows its draw without the rarity light.
    void ShowDraw(std::size_t i, bool withLight = true);
    void PriorityPass(const std::vector<std::pair<int, int>>& map);
    void FullPass();
    void ShowBoxLayout();
    void HideSlots();
    int After(float seconds, std::function<void()> action);
    [[nodiscard]] int RarityOf(const std::string& card) const;
    [[nodiscard]] bool Owns(const std::string& card) const;

    engine::Ref<engine::GameObject> boxLayout_, drawLayout_, singleLayout_, tenLayout_, essenceTotal_, boxTypeLabel_,
        boxEssence_, intro_, mask_, cardBg_, singleSlot_, boxSlot_;
    engine::Ref<engine::Text> boxName_;
    engine::Ref<engine::Button> boxConfirm_, drawConfirm_;
    // The intro's big card.
    engine::Ref<engine::GameObject> introBg_, introEffect_, introCard_, introMask_;
    engine::Ref<engine::Image> introIcon_, introType_, introRarity_;
    engine::Ref<engine::Text> introName_;
    std::vector<std::string> cards_;
    net::RecordArray<net::MaterialData> materials_, essences_;
    int openstate_ = -1;
    // The sequence of the current showing has started (the first showing reaches OnShow twice).
    bool started_ = false;
    std::vector<std::string> bookedNew_;
    bool Isexist_ = false;
    std::vector<std::pair<int, int>> SpecialRarityDic_, AllSpecialRarityDic_;
    std::vector<std::string> AllCardName_;
    std::vector<std::string> slapCards_;
    std::size_t playNum_ = 0;
    std::vector<Slot> slots_;
    std::vector<int> timers_;
};

// The cards a pool's bonus box may give, and how many draws fill it.
class SummonrewardNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.SummonrewardNotification.prefab";

    using BaseUIPanel::Show;
    void Show(const std::string& giveCardConfig);
    void OnClickCloseBtn();
    [[nodiscard]] const std::string& cardid() const { return cardid_; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    void Init();
    engine::Ref<engine::Button> closebtn_;
    engine::Ref<engine::GameObject> cardgrid_, card_;
    engine::Ref<engine::Text> introduce_;
    std::string cardid_;
};

void ShowSummonCardNotification();
void ShowSummonCardpoolNotification(std::vector<std::string> cards, net::RecordArray<net::MaterialData> materials,
                                    net::RecordArray<net::MaterialData> essences, int openstate,
                                    std::vector<std::string> bookedNew = {});
// The guide's reveal of the player's starter cards.
void ShowSummonCardpoolNotification2(std::vector<std::string> cards);
void ShowSummonrewardNotification(const std::string& giveCardConfig);

}  // namespace ui::cards
