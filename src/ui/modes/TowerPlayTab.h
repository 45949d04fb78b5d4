#pragma once
// The tower panel's play tab: the season's factors and floors, each floor row with its reward
// chest. The rows are built once from the config tables at the panel's creation; the chest
// states come from the game server each time the panel shows and after each claim (0 floor not
// done, 1 claimable, anything else claimed). The panel hears the two replies for it while shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

class FactorItem {
public:
    FactorItem(engine::GameObject& row, int index, bool endless = false);
    void UpdateFactarInfo();

    int Index = 0;
    bool endless = false;
    engine::Ref<engine::Image> factorIcon;
    engine::Ref<engine::Text> factorIntroduce;
};

class LevelItem {
public:
    LevelItem(engine::GameObject& row, int index, bool endless = false);
    void UpdataLevelInfo(int num);
    void UpdateTreasureSprite(int num);
    void CreateMaterial(int count, const std::vector<int>& config);
    void OnClickRewardBtn();

    int Index = 0;
    bool endless = false;
    std::vector<int> treasureItemArray, createNumArray;
    std::vector<std::string> itemConfig;
    int getNum = 0;
    int color = 0;
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Button> rewardBtn;
    engine::Ref<engine::Image> rewardBtnImage, rewardBg;
    engine::Ref<engine::GameObject> rewardItem, effect;
    std::vector<engine::Ref<engine::GameObject>> rewardEntries;
    std::uint64_t clickId = 0;

private:
    int TreasureId() const;
};

class TowerPlayTab {
public:
    struct Widgets {
        engine::Ref<engine::GameObject> factorGroup;   // holds the template "FactorItem"
        engine::Ref<engine::GameObject> levelContent;  // holds the template "LevelItem"
    };

    // At the panel's creation: reads the season and builds the factor rows, then the floor rows.
    // The endless mode's tab reads the dark season and asks for and claims its own chests.
    void Create(const Widgets& widgets, bool endless = false);
    int GetFactorTypeCount();
    int GetLevelCount();
    void CreateFactorItem();
    void CreateLevelItem();
    // The chest replies the tab hears, handed to its panel's listening (while shown):
    // listen(tab, member) for the tower's two, or the endless mode's two.
    template <class F>
    void Replies(F&& listen) {
        if (endless_) {
            listen(*this, &TowerPlayTab::OnDeepDarkLeverTreasureCallBack);
            listen(*this, &TowerPlayTab::OnDeepDarkOpenTreasureCallBack);
        } else {
            listen(*this, &TowerPlayTab::OnTowerLeverTreasureCallBack);
            listen(*this, &TowerPlayTab::OnTowerOpenTreasureCallBack);
        }
    }
    void SendLevelTreasure();

    void OnTowerLeverTreasureCallBack(const net::S2C_TowerLeveTreasure& protocol);
    void OnTowerOpenTreasureCallBack(const net::S2C_TowerOpenTreasure& protocol);
    void OnDeepDarkLeverTreasureCallBack(const net::S2C_DeepDarkLeveTreasure& protocol);
    void OnDeepDarkOpenTreasureCallBack(const net::S2C_DeepDarOpenTreasure& protocol);

    TowerPlayTab() = default;
    TowerPlayTab(const TowerPlayTab&) = delete;
    TowerPlayTab& operator=(const TowerPlayTab&) = delete;
    // The chest buttons stop calling their rows.
    ~TowerPlayTab();

    int numberOfPeriods = 0;
    std::vector<std::string> factorIdArray;
    std::vector<int> levelIdArray;
    std::vector<std::unique_ptr<FactorItem>> factorItemArray;
    std::vector<std::unique_ptr<LevelItem>> levelItemArray;
    std::vector<int> levelTreasureIsOpenArray, levelAllTreasureOpenArray, levelTreasureArray;

    [[nodiscard]] bool Endless() const { return endless_; }

private:
    template <class Reply>
    void ApplyLevelTreasure(const Reply& m);
    template <class Reply>
    void ApplyOpenTreasure(const Reply& m);

    Widgets w_;
    bool endless_ = false;
};

}  // namespace ui
