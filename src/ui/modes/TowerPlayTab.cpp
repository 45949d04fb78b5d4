/*
 * Fills the play tab's factor rows and floor rows from the season's config row and keeps the floor
 * chests in step with the server's replies. Create copies two hidden templates once per entry,
 * with the chests starting in state 0. SendLevelTreasure asks for the real states, and
 * ApplyLevelTreasure writes the answer into the rows by position. A click on a chest in state 1
 * asks the account to open it; the reply reaches ApplyOpenTreasure, which updates the chests,
 * shows what the box held and logs it. The endless flag picks the season number, config table,
 * messages and log source.
 */
#include "ui/modes/TowerPlayTab.h"

#include <stdexcept>

#include "config/tables/MaterialConfig.h"
#include "config/tables/NewDeepDarkConfig.h"
#include "config/tables/NewTowerConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/common/UIUtils.h"
#include "ui/common/Popups.h"
#include "ui/framework/FindChild.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

constexpr int kOpenTreasureEvent = 20006;
// Width and height given to a factor icon that has no sprite, since there is no sprite rect to
// take them from.
constexpr float kNoSpriteSize = 60.0f;

int Season(bool endless) { return endless ? UIUtils::Account().data().darkNumOfPeriods : UIUtils::Account().data().numOfPeriods; }

// The season row's columns both modes read (the tower's floors are TowerLevel, the endless
// mode's DeepDarkLevel).
struct SeasonRow {
    // Sprites and terms are indexed by factor row, floors and treasures by floor row. The columns
    // may differ in length, so readers check the index against the one they use.
    std::vector<std::string> sprites, terms;
    std::vector<int> floors, treasures;
};

// The floors come in as an argument because their column has a different name in each table; the
// other columns are named alike.
template <class Row>
SeasonRow RowOf(const Row& row, const config::ConfigList<int32_t>& floors) {
    return {ListOf(row.FactorUISpriteSmall), ListOf(row.Factor_I2Localize), ListOf(floors), ListOf(row.NewTreasureConfig)};
}

// Throws the table's missing-key error when `must` and the season has no row.
std::optional<SeasonRow> SeasonOf(bool endless, int season, bool must) {
    if (endless) {
        // Get and TryGet give the same row type, so one branch serves both the strict and the
        // lenient lookup.
        const auto row = must ? config::NewDeepDarkConfig::Current().Get(season) : config::NewDeepDarkConfig::Current().TryGet(season);
        if (!row) return std::nullopt;
        return RowOf(*row, row->DeepDarkLevel);
    }
    const auto row = must ? config::NewTowerConfig::Current().Get(season) : config::NewTowerConfig::Current().TryGet(season);
    if (!row) return std::nullopt;
    return RowOf(*row, row->TowerLevel);
}

// Dereferencing is sound because the strict lookup throws instead of returning an empty optional.
// The season is read from the account at the time of the call, while the row counts use the number
// remembered by Create.
SeasonRow MustSeason(bool endless) { return *SeasonOf(endless, Season(endless), true); }

std::string FactorTerm(bool endless, const std::string& term) {
    return endless ? config::NewDeepDarkConfig::GetI2LocalizeTerm(term) : config::NewTowerConfig::GetI2LocalizeTerm(term);
}

// Color 3 in state 1 gives ChestTreasure/chestRewardLIcon_3_1.
std::string ChestSprite(int color, int state) { return core::Format("ChestTreasure/chestRewardLIcon_{0}_{1}", color, state); }

// Joins a reply column for the log, turning each entry into text with the given function: 3 and 5
// become "3;5". An absent column and an empty one both give an empty string.
template <class T, class F>
std::string Joined(const std::optional<std::vector<T>>& list, F text) {
    std::string out;
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) out += ';';
        out += text((*list)[i]);
    }
    return out;
}

}  // namespace

FactorItem::FactorItem(engine::GameObject& row, int index, bool endlessMode)
    : Index(index), endless(endlessMode), factorIcon(&ui::FindChild<engine::Image>("TowerPlayTab", row, "factorIcon")), factorIntroduce(&ui::FindChild<engine::Text>("TowerPlayTab", row, "factorIntroduce")) {}

void FactorItem::UpdateFactarInfo() {
    const SeasonRow season = MustSeason(endless);
    const auto& sprites = season.sprites;
    const auto& terms = season.terms;
    const std::size_t i = static_cast<std::size_t>(Index);
    // A factor beyond the sprite column gets no sprite, and the size below then stays at the
    // default square.
    factorIcon->sprite = i < sprites.size() ? SpriteManager::LoadSpriteForce(sprites[i]) : nullptr;
    engine::Vector2 size{kNoSpriteSize, kNoSpriteSize};
    if (factorIcon->sprite) {
        const auto rect = factorIcon->sprite->Rect();
        // The icon takes the sprite's own pixel size, so icons of different shapes are not
        // stretched into one box.
        size = {static_cast<float>(rect.width), static_cast<float>(rect.height)};
    }
    if (auto* rt = factorIcon->GetGameObject().GetComponent<engine::RectTransform>()) rt->sizeDelta = size;
    factorIntroduce->text = i < terms.size() ? core::Utils::GetTranslationSafely(FactorTerm(endless, terms[i])) : std::string();
}

LevelItem::LevelItem(engine::GameObject& go, int index, bool endlessMode)
    : Index(index),
      endless(endlessMode),
      row(&go),
      levelText(&ui::FindChild<engine::Text>("TowerPlayTab", go, "LevelText")),
      rewardBtn(&ui::FindChild<engine::Button>("TowerPlayTab", go, "RewardBtn")),
      rewardBtnImage(&ui::FindChild<engine::Image>("TowerPlayTab", go, "RewardBtn")),
      rewardBg(&ui::FindChild<engine::Image>("TowerPlayTab", go, "RewardBg")),
      rewardItem(&ui::FindChild("TowerPlayTab", go, "RewardGroup/RewardItem")),
      effect(&ui::FindChild("TowerPlayTab", go, "RewardBtn/effect")) {
    // This entry is only the template for CreateMaterial, which activates its copies; left active
    // it would show as an extra reward.
    rewardItem->SetActive(false);
}

// Finds the chest by the row's position in the season's chest column. A floor without a chest is a
// config error and throws, unlike a missing floor number, which shows as 0.
int LevelItem::TreasureId() const {
    const auto ids = MustSeason(endless).treasures;
    if (static_cast<std::size_t>(Index) >= ids.size()) {
        throw std::runtime_error("TowerPlayTab: season " + std::to_string(Season(endless)) + " has no chest for floor row " + std::to_string(Index));
    }
    return ids[static_cast<std::size_t>(Index)];
}

// Refreshes the row's texts, chest and reward lists from config and stores the chest state. It
// runs once while the row is built and again for each state reply, so it must stay repeatable; the
// reward entries are therefore made separately in CreateMaterial.
void LevelItem::UpdataLevelInfo(int num) {
    const SeasonRow season = MustSeason(endless);
    const auto& chest = config::NewTreasureConfig::Current().Get(TreasureId());
    treasureItemArray = ListOf(chest->ForUIType);
    createNumArray = ListOf(chest->ForUINum);
    // Without a config column there is still one empty string per reward item, so the list keeps
    // the length of the item list.
    itemConfig = chest->ForUIConfig ? *chest->ForUIConfig : std::vector<std::string>(treasureItemArray.size());
    getNum = num;
    const auto& floors = season.floors;
    const std::size_t i = static_cast<std::size_t>(Index);
    levelText->text = core::Format(core::Utils::GetTranslationSafely("层"), i < floors.size() ? floors[i] : 0);
    // Rarity counts from 1 and sprite colors from 0: rarity 1 gives color 0 and rarity 4 gives 3.
    // Rarity 0 would give -1 and falls back to color 3.
    color = chest->Rarity - 1 < 0 ? 3 : chest->Rarity - 1;
    // Must follow the color, which is part of the sprite's name.
    UpdateTreasureSprite(num);
    // In the waiting room the floors are shown without their chests, so nothing can be claimed
    // from there.
    const bool inRoom = row->GetWorld().ActiveScene().Name() == "Room";
    rewardBg->GetGameObject().SetActive(!inRoom);
    rewardBtn->GetGameObject().SetActive(!inRoom);
}

// Changes only the state, the chest picture and the effect, which is on for a claimable chest
// (state 1). The color must already have been set by UpdataLevelInfo.
void LevelItem::UpdateTreasureSprite(int num) {
    getNum = num;
    rewardBtnImage->sprite = SpriteManager::LoadSpriteForce(ChestSprite(color, num));
    effect->SetActive(num == 1);
}

// Adds one visible copy of the reward template per item. UpdataLevelInfo must have filled
// treasureItemArray first. Earlier copies are not removed, so a second call on the same row would
// double the rewards.
void LevelItem::CreateMaterial(int count, const std::vector<int>& config) {
    engine::GameObject* parent = rewardItem->Parent();
    for (int k = 0; k < count && static_cast<std::size_t>(k) < treasureItemArray.size(); ++k) {
        engine::GameObject& entry = row->GetWorld().Instantiate(*rewardItem, parent);
        entry.SetActive(true);
        const auto& material = config::MaterialConfig::Current().Get(treasureItemArray[static_cast<std::size_t>(k)]);
        ui::FindChild<engine::Image>("TowerPlayTab", entry, "RewardIcon").sprite = SpriteManager::LoadSpriteForce(material->UISpritePathSmall);
        // An item without a matching amount is still listed, as "x0".
        const int n = static_cast<std::size_t>(k) < config.size() ? config[static_cast<std::size_t>(k)] : 0;
        ui::FindChild<engine::Text>("TowerPlayTab", entry, "Num").text = core::Format("x{0}", n);
        rewardEntries.emplace_back(&entry);
    }
}

void LevelItem::OnClickRewardBtn() {
    // Looked up before the state is checked, so a floor without a chest throws whatever its state
    // is.
    const int treasure = config::NewTreasureConfig::Current().Get(TreasureId())->ID;
    if (getNum == 1) {
        // The row's state is left alone here; it changes only when a reply is applied, so a
        // refused claim leaves the chest claimable.
        UIUtils::Account().OpenTowerChest(treasure, endless);
    } else if (getNum == 0) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("未完成"));
    } else {
        Popups::ShowToast(core::Utils::GetTranslationSafely(endless ? "BoxGetSuccess" : "该宝箱已经领取过"));
    }
}

// The click handlers hold plain pointers to the rows, which are destroyed right after this body,
// so they must be disconnected first. A button that is already gone is skipped.
TowerPlayTab::~TowerPlayTab() {
    for (const auto& level : levelItemArray) {
        if (level->rewardBtn) level->rewardBtn->onClick.Disconnect(level->clickId);
    }
}

void TowerPlayTab::Create(const Widgets& widgets, bool endless) {
    w_ = widgets;
    endless_ = endless;
    if (!w_.factorGroup || !w_.levelContent) throw std::runtime_error("TowerPlayTab: a widget is missing");
    // Remembered before the rows are made, because both count methods look the season up by this
    // number.
    numberOfPeriods = Season(endless_);
    CreateFactorItem();
    CreateLevelItem();
}

// Also refreshes factorIdArray. A season without a config row leaves the list as it was, so at
// creation the tab simply gets no factor rows instead of an error. GetLevelCount treats the floors
// the same way.
int TowerPlayTab::GetFactorTypeCount() {
    if (const auto season = SeasonOf(endless_, numberOfPeriods, false)) factorIdArray = season->terms;
    return static_cast<int>(factorIdArray.size());
}

int TowerPlayTab::GetLevelCount() {
    if (const auto season = SeasonOf(endless_, numberOfPeriods, false)) levelIdArray = season->floors;
    return static_cast<int>(levelIdArray.size());
}

void TowerPlayTab::CreateFactorItem() {
    engine::GameObject& item = ui::FindChild("TowerPlayTab", *w_.factorGroup, "FactorItem");
    // The template stays in the tree as the source of the copies and is hidden so that it does not
    // show as a row of its own; each copy is then activated.
    item.SetActive(false);
    const int count = GetFactorTypeCount();
    for (int i = 0; i < count; ++i) {
        engine::GameObject& row = item.GetWorld().Instantiate(item, item.Parent());
        row.SetActive(true);
        auto factor = std::make_unique<FactorItem>(row, i, endless_);
        factor->UpdateFactarInfo();
        factorItemArray.push_back(std::move(factor));
    }
}

void TowerPlayTab::CreateLevelItem() {
    engine::GameObject& item = ui::FindChild("TowerPlayTab", *w_.levelContent, "LevelItem");
    item.SetActive(false);
    const int count = GetLevelCount();
    for (int i = 0; i < count; ++i) {
        engine::GameObject& row = item.GetWorld().Instantiate(item, item.Parent());
        row.SetActive(true);
        auto level = std::make_unique<LevelItem>(row, i, endless_);
        // Until the server answers, a chest counts as not done, so an early click gives only a
        // toast and no claim.
        level->UpdataLevelInfo(0);
        // Has to come after UpdataLevelInfo, which fills both lists passed here.
        level->CreateMaterial(static_cast<int>(level->treasureItemArray.size()), level->createNumArray);
        // The row lives on the heap behind a unique_ptr, so this pointer stays valid when the
        // vector grows and moves its entries.
        LevelItem* self = level.get();
        level->clickId = level->rewardBtn->onClick.Connect([self] { self->OnClickRewardBtn(); });
        levelItemArray.push_back(std::move(level));
    }
}

void TowerPlayTab::SendLevelTreasure() {
    player::UserDataManager& account = UIUtils::Account();
    // The user id hook may be unset; the request then goes out with an empty id.
    const std::string uid = account.services().localUserId ? account.services().localUserId() : std::string();
    if (endless_) {
        net::C2S_DeepDarkLeveTreasure ask;
        ask.uid = uid;
        account.net().SendMessage(ask, false);
    } else {
        net::C2S_TowerLeveTreasure ask;
        ask.uid = uid;
        account.net().SendMessage(ask, false);
    }
}

template <class Reply>
void TowerPlayTab::ApplyLevelTreasure(const Reply& m) {
    // A failed reply leaves the chests and the stored arrays as they were.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    levelTreasureArray = m.levelTreasureArray.value_or(std::vector<int32_t>{});
    levelTreasureIsOpenArray = m.levelTreasureIsOpenArray.value_or(std::vector<int32_t>{});
    // Rows and states pair up by position as far as the shorter list goes. With five rows and
    // three states, the last two rows keep their state.
    for (std::size_t i = 0; i < levelItemArray.size() && i < levelTreasureIsOpenArray.size(); ++i) {
        levelItemArray[i]->UpdataLevelInfo(levelTreasureIsOpenArray[i]);
    }
}

template <class Reply>
void TowerPlayTab::ApplyOpenTreasure(const Reply& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The open reply carries the states of the floors again, so the claimed chest changes its look
    // without another request.
    levelAllTreasureOpenArray = m.levelAllTreasureOpenArray.value_or(std::vector<int32_t>{});
    for (std::size_t i = 0; i < levelItemArray.size() && i < levelAllTreasureOpenArray.size(); ++i) {
        levelItemArray[i]->UpdateTreasureSprite(levelAllTreasureOpenArray[i]);
    }
    // The states above are applied even when the reply brings no box; only the reward display and
    // the logging need one.
    if (!m.itemData) return;
    const net::S2C_OpenBox& box = *m.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, false, true);
    const auto number = [](int32_t v) { return std::to_string(v); };
    const auto text = [](const net::String& s) { return s.value_or(std::string()); };
    session::LogManager& log = session::LogManager::Instance();
    // Types, configs and amounts are logged as three parallel lists joined by semicolons, so an
    // entry's position links them.
    log.LogEventToServer(kOpenTreasureEvent, nullptr,
                         {"0", "4", std::to_string(box.boxID), Joined(box.typeArray, number), Joined(box.configArray, text),
                          Joined(box.numArray, number)});
    // The reward log tells the two modes apart by this list, so each mode must keep its own.
    const std::vector<int> source = endless_ ? std::vector<int>{19, 18, -1, -1} : std::vector<int>{4, 4, -1, -1};
    log.LogByMaterialType(box.typeArray.value_or(std::vector<int32_t>{}), box.numArray.value_or(std::vector<int32_t>{}), source);
}

// The four callbacks give Replies a distinct member for each message type. The shared templates
// work because the paired messages use the same field names.
void TowerPlayTab::OnTowerLeverTreasureCallBack(const net::S2C_TowerLeveTreasure& m) { ApplyLevelTreasure(m); }
void TowerPlayTab::OnTowerOpenTreasureCallBack(const net::S2C_TowerOpenTreasure& m) { ApplyOpenTreasure(m); }
void TowerPlayTab::OnDeepDarkLeverTreasureCallBack(const net::S2C_DeepDarkLeveTreasure& m) { ApplyLevelTreasure(m); }
void TowerPlayTab::OnDeepDarkOpenTreasureCallBack(const net::S2C_DeepDarOpenTreasure& m) { ApplyOpenTreasure(m); }

}  // namespace ui
