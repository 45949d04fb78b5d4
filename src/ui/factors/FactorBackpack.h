#pragma once
// The lobby's factor views behind a row of tabs: tab 0 the factor bag, tab 1 the astrolabe,
// tab 2 the factor store, the egg smashing view beside them. Each view is a panel on a child
// view of the popup, shown and hidden by activating it, and talks to the game server through
// the account store's front-end; the server prices and grants every split, smash, prime and box.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/FactorConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class MyDropdown;

// Widgets, in the template list's order: 0 background (parent of "btn1".. and "ChildView1"..), 1 close.
class FactorBackpackNotification : public BaseUIPanel {
public:
    void Show() override;
    void OnClickBtn(int index);
    void OpenPanel(int index);
    void OnClickClose();
    void Onshake();
    [[nodiscard]] int ViewCount() const { return static_cast<int>(views_.size()); }
    // A tab's object (the guide points at it), null past the tabs.
    [[nodiscard]] engine::GameObject* tab(std::size_t i) const { return i < tabs_.size() ? tabs_[i].go.Get() : nullptr; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnDestroy() override;

private:
    struct Tab {
        engine::Ref<engine::GameObject> go, light, effect;
        int effectTimer = -1;
    };
    engine::Ref<engine::GameObject> background_;
    engine::Ref<engine::Button> close_;
    std::vector<Tab> tabs_;
    std::vector<engine::Ref<engine::GameObject>> views_;
};

// Tab 0: the light factors owned, with a star filter, a two-way sort, the selected factor's
// details and a counter to split copies into fragments. The selection follows the factor (its
// id), so a re-sort or a filter never makes a split name another factor than the one shown.
//
// Widgets, in the template list's order: 0 decompose, 1 reduce, 2 add, 3 max, 4 icon, 5 name, 6 star strip,
// 7 feature, 8 introduction, 9 count, 10 fragments, 11 decline mark, 12 rise mark, 13 sort
// caption, 14 plate template, 15 grid, 16 shatter effect, 17 detail pane, 18 star button,
// 19 sort button, 20 star filter.
class BackpackView : public BaseUIPanel {
public:
    void OnFactorBtnClick(int index);
    void OnFactorStarDropDown(int index);
    void OnSortBtnClick();
    void OnReduceBtnClick();
    void OnAddBtnClick();
    void OnMaxBtnClick();
    void OnDecomposeBtnClick();
    void OnSplitFactorCallBack(const net::S2C_SplitFactor& m);
    // The beginner guide's presses.
    void OnGuideCilckAddBtn() { OnAddBtnClick(); }
    void OnGuideClickDecomposeBtn() { OnDecomposeBtnClick(); }

    // The factor ids of the plates in grid order, and the id of the factor shown (0 for none).
    [[nodiscard]] std::vector<int> PlateIds() const;
    [[nodiscard]] int SelectedId() const { return selectedId_; }
    [[nodiscard]] int SplitCount() const { return tempcurFactorNum_; }
    // The guide's walkthrough points at these.
    // The bag's first grid cell's plate; an empty bag's first cell.
    [[nodiscard]] engine::GameObject* firstPlate() const {
        if (!plates_.empty()) return plates_.front().go.Get();
        return grid_ ? grid_->Find("Brilliance1") : nullptr;
    }
    [[nodiscard]] engine::GameObject* decomposeBtn() const { return decompose_ ? &decompose_->GetGameObject() : nullptr; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    struct Plate {
        engine::Ref<engine::GameObject> go;
        config::FactorConfig::RowPtr row;
        int amount = 0;
        bool shown = true;
    };
    void Init();
    void UpdateGrid();
    void SortGrid();
    void Sort(bool highestFirst);
    void SetSortText(bool highToLow);
    void UpdateBackpackView(int level);
    void SetDecomposeNum();
    void SetSelectFactor(const config::FactorConfigRow& row);
    void DrawPlate(Plate& p);
    void SplitFactorSuccess(int fragments);
    [[nodiscard]] int IndexOf(int id) const;

    engine::Ref<engine::Button> decompose_, reduce_, add_, max_, sort_;
    engine::Ref<engine::Image> icon_, level_;
    engine::Ref<engine::Text> name_, feature_, explan_, decomposeNum_, getNum_, sortContent_;
    engine::Ref<engine::GameObject> decline_, rise_, plate_, grid_, broken_, explanView_;
    engine::Ref<MyDropdown> dropdown_;
    std::vector<Plate> plates_;
    int selectedId_ = 0;
    int tempcurFactorNum_ = 0;
    int getbrokennum_ = 0;
    bool isRise_ = false;
    bool isSort_ = false;
    int starLevel_ = 0;
    bool isSpiltSucces_ = true;
    // The split sent and not yet answered: its factor and count.
    std::optional<std::pair<int, int>> pendingSplit_;
    int brokenTimer_ = -1;
};

// The eggs: each unbroken egg is bought at the server's price; the server says which egg holds
// which factor and grants it; the view plays the hammer and reveals the factor. Its timers stop
// when it hides.
//
// Widgets, in the template list's order: 0 rules, 1 change, 2 four, 3 countdown, 4 countdown caption, 5 money,
// 6 money icon.
class SmashEggView : public BaseUIPanel {
public:
    void OnBrokenEggIndex(int index);
    void OnSmashEggCallBack(const net::S2C_Smashegg& m);
    void OnFactorDataCallBack(const net::S2C_FactorData& m);
    void OnRuleBtnClick();
    [[nodiscard]] int price() const { return price_; }
    [[nodiscard]] std::int64_t timeleft() const { return timeleft_; }
    [[nodiscard]] std::size_t RunningTimers() const { return timers_.Running(); }
    [[nodiscard]] bool EggBroken(int index) const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Egg {
        engine::Ref<engine::GameObject> go, icon, buy, btnbg, get, name, hammer, brokenegg, factorbox, smash;
        int factorid = 0;
        bool broken = false;
    };
    void SetMagicCrystal();
    void UpdaTime();
    void SetBroken(Egg& e, int id);
    void SetIntact(Egg& e);
    void ShowFactor(Egg& e, int id);
    void SendState();

    engine::Ref<engine::Button> rule_;
    engine::Ref<engine::Text> timeText_, nextFree_, materialNum_;
    engine::Ref<engine::Image> materialIcon_;
    std::vector<Egg> eggs_;
    int price_ = 0;
    std::int64_t timeleft_ = 0;
    int curBrokenIndex_ = -1;
    float countdown_ = 0.0f;
    bool isCountdown_ = false;
    // The smash sent and not yet answered.
    bool smashPending_ = false;
    factors::ViewTimers timers_;
};

// The astrolabe: fragments poured into the plate being primed, then the centre box, whose chest
// gives a reward box. Only what was poured since the last send is sent, nothing when nothing was
// poured, and only the reply to the view's own box request is taken.
//
// Widgets, in the template list's order: 0 plates' root, 1 prime button, 2 slider, 3 slider text, 4 centre box,
// 5 side box, 6 fragment count, 7 hint.
class AstrolabeView : public BaseUIPanel {
public:
    static constexpr int kPlates = 6;
    static constexpr int kBoxId = 100001;
    void OnPrimeBtnDownClick(int addNum);
    void OnPrimeBtnUpClick();
    void OpenBoxSendMessage();
    void OnAstrolabeDataCallBack(const net::S2C_AstrolabeData& m);
    void OnPrimeAstrolabeCallBack(const net::S2C_PrimeAstrolabe& m);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& m);

    // The press-and-hold input: press, one frame of holding, release.
    void Press();
    void Hold(float deltaTime);
    void Release();

    [[nodiscard]] int Level() const { return level_; }
    [[nodiscard]] int curPrimeNum() const { return curPrimeNum_; }
    [[nodiscard]] int curFactorNum() const { return curFactorNum_; }
    [[nodiscard]] int needfactorfragment() const { return need_; }
    [[nodiscard]] bool PrimeEnabled() const { return raycast_; }
    // The prime control, held rather than clicked (a template may give it no button).
    [[nodiscard]] engine::GameObject* primeBtn() const { return primeObj_.Get(); }
    [[nodiscard]] std::size_t RunningTimers() const { return timers_.Running(); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Layout();
    void SetPrimeBtn(bool on);
    void Stage(bool priming, bool notEnough);
    void BreakPlate(int index);
    void OpenCentre();
    void OpenSide();
    void Ask();

    engine::Ref<engine::GameObject> astrola_, centre_, right_, primeObj_;
    engine::Ref<engine::Button> prime_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::Text> sliderText_, fragmentNum_, prompt_;
    std::vector<engine::Ref<engine::GameObject>> plates_;
    std::vector<int> needs_;
    int level_ = 0;
    int need_ = 1;
    int curPrimeNum_ = 0;
    int curFactorNum_ = 0;
    int finallyPrimeNum_ = 0;
    // What has been sent since the last state reply.
    int sentSinceReport_ = 0;
    bool primeFull_ = false;
    bool centreOpen_ = false;
    bool raycast_ = false;
    // The press-and-hold state.
    bool pressed_ = false;
    float held_ = 0.0f;
    float ramp_ = 0.0f;
    int num_ = 1;
    // Own requests waiting for their replies.
    int asks_ = 0;
    bool boxPending_ = false;
    factors::ViewTimers timers_;
};

}  // namespace ui
