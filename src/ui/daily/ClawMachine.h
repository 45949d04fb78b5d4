#pragma once
// The lobby's claw machine popup: one grab paid with claw-machine coins or diamonds. The game
// server takes the payment and draws the prize; its reply carries the prize, which the popup
// plays out (2.6 s of the claw, then the prize or the miss line) and keeps in a pending list.
// The pending prizes are set down in the lobby's simulation beside the machine whenever the
// popup hides while the lobby runs, however it was hidden.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct BaseSettingConfigRow;
}
namespace engine {
class Animator;
class Popup;
}  // namespace engine

namespace ui {

class UIRedImageHelper;

class DollMachineNotification : public BaseUIPanel {
public:
    static constexpr const char* baseNumStr = "DollMachine/clawMachineNumber_";
    static constexpr const char* kRedImageEvent = "RedImageEventDollMachine";
    static constexpr const char* kMachineConfigId = "NPCDollMachine";
    static constexpr const char* kNormalSound = "UI/CommonBtn03";
    static constexpr const char* kUnavailableSound = "UI/buttonUnavailable";
    static constexpr float kGrabSeconds = 2.6f;
    static constexpr int kDiamond = 0;
    static constexpr int kCoin = 3;

    // The lobby the prizes go to: whether one runs, and how they are set down there (by
    // default CreateItemCreateByDollNotificaiton).
    struct Lobby {
        std::function<bool()> running;
        std::function<void(const std::vector<int>& types, const std::vector<std::string>& itemIds, sim::FP delay)> drop;
    };
    static Lobby lobby;

    void Show() override;
    void OnUseWeaponCoinBtnClick();
    void OnUseDiamondBtnClick();
    void OnPlayDollMachineCallBack(const net::S2C_PlayDollMachine& protocol);
    void UpdateBtn();
    void UpdateNum();
    // type -1: nothing shown yet; an empty id: the miss line.
    void UpdateReward(int type, const std::string& itemId);
    void OnCloseBtnClick();

    // Schedules the prizes (parallel lists) in the lobby's simulation after delay of simulation
    // time, on free spots around the claw machine character.
    static void CreateItemCreateByDollNotificaiton(const std::vector<int>& type, const std::vector<std::string>& itemId,
                                                   sim::FP delayTime);

    // The spot of each prize, in the order won: a random one of those left (Normal stream),
    // taken out of the list, until only one is left, which every further prize shares.
    [[nodiscard]] static std::vector<sim::TDVector2> PrizeSpots(std::size_t prizes, std::vector<sim::TDVector2> spots);

    [[nodiscard]] const std::vector<int>& typeList() const { return typeList_; }
    [[nodiscard]] const std::vector<std::string>& itemIdList() const { return itemIdList_; }
    [[nodiscard]] bool isGetSomeThingBefore() const { return isGetSomeThingBefore_; }
    [[nodiscard]] int costTypeCache() const { return costTypeCache_; }
    [[nodiscard]] int coinCost() const { return coinCost_; }
    [[nodiscard]] int diamondCost() const { return diamondCost_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::Image>>& numImageArray() const { return numImageArray_; }
    [[nodiscard]] const std::string& coinClickSound() const { return coinClickSound_; }
    [[nodiscard]] const std::string& diamondClickSound() const { return diamondClickSound_; }
    [[nodiscard]] engine::Text& weaponNameText() const { return *weaponNameText_; }

protected:
    void Awake() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void SetGrabbing(bool on);
    void RequestGrab(int moneyType, int held, int cost, const char* moneyTerm);
    void ShowPrizeImage(engine::Image& image, const std::string& weaponId);
    void DropPending();

    engine::Ref<engine::Animator> clawAnimator_, lightAnimator_, effectAnimator_;
    engine::Ref<engine::Image> dollImage_, weaponImage_, dollNoAnimatorImage_;
    engine::Ref<engine::GameObject> numTra_, useWeaponCoinObj_, useDiamondObj_, btnObj_;
    engine::Ref<engine::GameObject> clawImageNoAnimatorObj_, lightImageNoAnimatorObj_;
    engine::Ref<engine::Button> closeBtn_, useWeaponCoinBtn_, useDiamondBtn_;
    engine::Ref<engine::Text> weaponNameText_;
    engine::Ref<UIRedImageHelper> redHelper_;
    engine::Ref<engine::Popup> notification_;
    std::vector<engine::Ref<engine::Image>> numImageArray_;
    int coinCost_ = 0, diamondCost_ = 0;
    std::shared_ptr<const config::BaseSettingConfigRow> soundRow_;
    std::vector<int> typeList_;
    std::vector<std::string> itemIdList_;
    bool isGetSomeThingBefore_ = false;
    int costTypeCache_ = kCoin;
    std::string coinClickSound_, diamondClickSound_;
    std::vector<int> grabTimers_;
};

}  // namespace ui
