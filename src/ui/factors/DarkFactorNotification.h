#pragma once
// The dark factors of a run that carries light factors: one per light factor, drawn when the
// level's simulation starts. The first lockstep player may lock factors, pay vitality to redraw
// the others and start; every decision travels as a synced UI message and is applied by every
// peer in the same step from the same random stream, and the time limit ends the panel on every
// peer alike. The end opens the contract.
//
// A redraw payload names slots ("$"-joined): one outside the factors or named twice makes the
// whole message ignored on every peer. With fewer candidates than slots, the first slots of the
// payload are redrawn and the others keep their factors.
//
// Widgets, in the template list's order: 0 close, 1 vitality bar, 2 vitality text, 3 info area, 4 slot root,
// 5 redraw, 6 redraw cost, 7 lock, 8 unlock, 9 difficulty area, 10 time bar, 11 time text,
// 12 empty space, 13 start, 14 the master's buttons.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/synced/TandemBaseUIPanel.h"

namespace ui {

// The slots a redraw payload names, in its order; none when a part is no number, a slot lies
// outside [0, count) or is named twice.
[[nodiscard]] std::optional<std::vector<int>> ParseRedrawSlots(const std::string& payload, std::size_t count);
// The draw tier of n dark factors: (n + 1) / 2 at room difficulty 1, (n + 7) / 2 at 2, else 0.
[[nodiscard]] int DarkFactorDrawTier(int count, int roomDifficulty);
// Redraws the slots from the simulation's random stream: candidates are the dark factors of the
// tier not kept in another slot (the redrawn slots' own factors stay candidates), each drawn at
// most once; with fewer candidates than slots the later slots keep their factors.
[[nodiscard]] std::vector<int32_t> RedrawDarkFactors(const std::vector<int32_t>& factors, const std::vector<int>& slots,
                                                     int roomDifficulty);

class DarkFactorNotification : public TandemBaseUIPanel {
public:
    enum Operation { EnterGame = 0, RandomCard = 1 };

    // What the panel needs of the run. Optional, each (the instance's and the defaults): the match
    // flow's services without it.
    struct Services {
        std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
        std::function<void(const std::string& uid, const std::shared_ptr<net::BaseProtocol>&)> queueResend;
        std::function<std::string()> localUid;
        std::function<std::string()> activeScene;
        std::function<std::string()> newId;
        // The light factors take effect (the match flow's InitFactor).
        std::function<void()> initFactor;
        // Opens the contract with the light factors, the level's rows and the dark factors.
        std::function<void(const std::vector<int>&, const std::vector<int>&, const std::vector<int>&)> openContract;
    };
    Services services;
    static inline Services defaults;

    using BaseUIPanel::Show;
    void Show(const std::vector<int32_t>& materialArray, bool isEditor);

    [[nodiscard]] const std::vector<int32_t>& MaterialArray() const { return materialArray_; }
    [[nodiscard]] const std::vector<int>& LockFactorIndexList() const { return lockIndices_; }
    [[nodiscard]] int needconsume() const { return needconsume_; }

    void OnCloseClick();
    void OnRandomClick();
    void OnshacklesClick();
    void OnUnshacklesClick();
    void OnClickBlack();
    void OnClickEnterGame();
    void OnFactorClick(int index);

    void OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) override;
    bool TandemEnd() override;

protected:
    void Awake() override;
    void OnShow() override;
    void Update() override;
    void OnMasterClientUIMessage(int type, const std::string& msg) override;
    void HidePanel() override;

private:
    struct Slot {
        engine::Ref<engine::GameObject> go, card, lock, light, shackles;
        bool unblock = false;
        bool shackled = false;
    };
    void Init();
    void ResetView();
    void UpdateRandomConsume();
    void SetShacklesShow(bool locked);
    void UpdaTimeSlder(float t);
    void ShowInfo(int id);
    void ShowOverview();
    void SetDifficult();
    void Pay();

    engine::Ref<engine::Button> closeBtn_, randomBtn_, shacklesBtn_, unshacklesBtn_, blankBtn_, enterBtn_;
    engine::Ref<engine::Slider> slider_, timeSlider_;
    engine::Ref<engine::Text> valueText_, consume_, timeText_;
    engine::Ref<engine::GameObject> info_, astrolabe_, nightmare_, masterButtons_;
    std::vector<Slot> slots_;
    std::vector<int32_t> materialArray_;
    bool isEditor_ = false;
    bool isMasterClient_ = false;
    int curFactorIndex_ = 0;
    std::vector<int> lockIds_, lockIndices_;
    int maxStrength_ = 1;
    int countdown_ = 0;
    static constexpr int kMaxLocks = 5;
    // The redraw's cost by the number locked, 0 to kMaxLocks: zero until the setting is read.
    std::vector<int> vitalityarray_ = std::vector<int>(kMaxLocks + 1, 0);
    int needconsume_ = 0;
    bool isCanRandom_ = true;
};

// The contract that follows: the run's light factors, the level's effects and rewards and the
// dark factors, with a head per player. Every player may skip; once all have, the game starts at
// most 2 s later. Widgets, in the template list's order: 0 light rows, 1 reward rows, 2 dark rows, 3 time text,
// 4 skip, 5 player heads.
class NightPatrolContractNotification : public TandemBaseUIPanel {
public:
    enum Operation { Skip = 0 };
    using BaseUIPanel::Show;
    void Show(const std::vector<int>& light, const std::vector<int>& rewards, const std::vector<int>& dark);
    void OnSkipBtnClick();
    void TandemAwake() override;
    void OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) override;

    [[nodiscard]] int skipNum() const { return skipNum_; }
    [[nodiscard]] int64_t endTimeRaw() const { return endTimeRaw_; }

protected:
    void Awake() override;
    void OnShow() override;
    void Update() override;
    void OnClientUIMessage(int playerId, int type, const std::string& msg) override;
    void HidePanel() override;

private:
    void UpdateTime(float t);
    void ShowRows(engine::GameObject& root, const std::vector<int>& ids, int kind);

    engine::Ref<engine::GameObject> light_, rewards_, dark_, players_;
    engine::Ref<engine::Text> timeText_;
    engine::Ref<engine::Button> skipBtn_;
    std::vector<int> lightIds_, rewardIds_, darkIds_;
    int autotime_ = 0;
    std::string beginGameContent_;
    int64_t endTimeRaw_ = 0;  // the end on the synced UI clock, raw fixed-point seconds
    int skipNum_ = 0;
};

namespace Popups {
// The dark factors of the scene's panel; none while the scene has none.
[[nodiscard]] std::optional<std::vector<int32_t>> DarkFactorMaterials();
void ShowDarkFactorNotification(const std::vector<int32_t>& materialArray, bool isEditor);
void ShowNightPatrolContractNotification(const std::vector<int>& light, const std::vector<int>& rewards,
                                         const std::vector<int>& dark);
}  // namespace Popups

}  // namespace ui
