/*
 * Shared helpers that turn item types, rarities, amounts and timestamps into translated texts,
 * colours and sprites for UI panels, and test whether the player can pay. A numeric type drives
 * most calls: low types use the fixed tables here, others a config row. Balances are read through
 * Account(), so SetAccount decides whose money and cards are seen, just as SetClock decides the
 * present for the elapsed-time checks. Item labels flow from MaterialKindLabel or
 * ItemNameAndRarity, through the rarity table, into the setters that write a Text. Purchase
 * dialogs build their text first and check the balance again on confirmation.
 */
#include "ui/common/UIUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/OpenTreasureConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/PetSigilConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::UIUtils {

namespace {

using core::Utils::GetTranslationSafely;

// Not owned. While null, Account() uses the UserDataManager singleton; a store set here must stay
// alive until SetAccount replaces it.
player::UserDataManager* g_account = nullptr;
// While empty, NowUnixSeconds reads the system clock.
std::function<std::int64_t()> g_clock;

// rgba is packed with red in the highest byte and alpha in the lowest, so 0x43CFFFFF is red 0x43,
// green 0xCF, blue 0xFF, opaque. The name is a localisation key, translated at each use rather
// than stored translated.
struct RarityLook {
    std::uint32_t rgba;
    const char* name;
};
// The position is the rarity number, 0 to 4, so reordering entries changes the colour and name of
// every item that carries that rarity.
constexpr std::array<RarityLook, 5> kRarities{{{0xFFFFFFFFu, "普通"},
                                               {0x43CFFFFFu, "稀有"},
                                               {0xFE5DFFFFu, "史诗"},
                                               {0xF7C323FFu, "传说"},
                                               {0xD22527FFu, "绝世"}}};

// Has to pass before kRarities is indexed, since the array access itself does no range check.
bool KnownRarity(int rarity) { return rarity >= 0 && rarity < static_cast<int>(kRarities.size()); }

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty: it would match at every position and the loop
// would not end.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Names for money types 0 to 6; null tells the caller to look in MaterialConfig or to report the
// type. The order must match the colour table in SetMoneyTextAndColor.
const char* FixedMoneyName(int type) {
    static constexpr std::array<const char*, 7> names{"钻石", "萤石", "星星", "公仔游戏币", "魔晶", "经验", "巡夜信物"};
    return type >= 0 && type < 7 ? names[static_cast<size_t>(type)] : nullptr;
}

// Only types 0 to 4 have a cost sentence of their own. Types 5 and 6 have a fixed name but no
// sentence, so ShowMoreToastToBuy builds theirs from the general material sentence.
const char* CostLineKey(int type) {
    static constexpr std::array<const char*, 5> keys{"钻石耗费", "萤石耗费", "星星耗费", "公仔游戏币耗费", "魔晶耗费"};
    return type >= 0 && type < 5 ? keys[static_cast<size_t>(type)] : nullptr;
}

// The translated money name for the not-enough toast; none for a type without name.
std::optional<std::string> MoneyName(int type) {
    if (const char* fixed = FixedMoneyName(type)) return GetTranslationSafely(fixed);
    const auto row = config::MaterialConfig::Current().TryGet(type);
    if (!row) return std::nullopt;
    return GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->Name_I2Localize));
}

constexpr std::string_view kNoMoneyType = "没有该类型的MoneyType ";

}  // namespace

// Passing null returns to the singleton and also clears the panels' reply source, so both switch
// together.
void SetAccount(player::UserDataManager* store) {
    g_account = store;
    // Panels hear the replies on the front-end of the account they show.
    BaseUIPanel::SetReplySource(store ? &store->net() : nullptr);
}
player::UserDataManager& Account() { return g_account ? *g_account : player::UserDataManager::Instance(); }

// Tells two cases apart: a package id the config does not know throws, while a known package the
// player does not hold gives -1. CanCardBoxLevelUp counts on the -1, because adding one then asks
// for level 0. Null entries in the player's list are skipped and the first match wins.
int GetCardPackageLevel(const std::string& cardPackageId) {
    if (!config::ConfigHelper::CardPackageLevelDataList().contains(cardPackageId)) {
        throw std::out_of_range("CardPackageLevelDataList has no package " + cardPackageId);
    }
    for (const auto& p : Account().data().packageDataList) {
        if (p && p->cardPackage.value_or("") == cardPackageId) return p->level;
    }
    return -1;
}

// ---- rarities ----

engine::Color GetGameItemColor(int rarity) {
    // An unknown rarity is logged and drawn black instead of throwing, so a bad config value still
    // leaves a panel that can be shown.
    if (!KnownRarity(rarity)) {
        engine::Logger::Error("GetCardColor没有Rarity：" + std::to_string(rarity));
        return engine::Color::Black();
    }
    return engine::Color::FromRgba8(kRarities[static_cast<size_t>(rarity)].rgba);
}

std::string GetGameItemColorStr(int rarity) {
    if (!KnownRarity(rarity)) {
        engine::Logger::Error("GetGameItemColorStr没有Rarity：" + std::to_string(rarity));
        return "错误";
    }
    return GetTranslationSafely(kRarities[static_cast<size_t>(rarity)].name);
}

// Colour and name in one call. rarityStr is written on both paths, so the caller never keeps an
// old value after an unknown rarity.
engine::Color GetOpenTreasureItemColor(int rarity, std::string& rarityStr) {
    if (!KnownRarity(rarity)) {
        rarityStr = "错误";
        engine::Logger::Error("GetOpenTreasureItemColor没有Rarity：" + std::to_string(rarity));
        return engine::Color::Black();
    }
    rarityStr = GetTranslationSafely(kRarities[static_cast<size_t>(rarity)].name);
    return engine::Color::FromRgba8(kRarities[static_cast<size_t>(rarity)].rgba);
}

namespace {

// The money kinds a gold drop grants (its GoldConfig Type), as localisation keys.
constexpr std::array<const char*, 7> kGoldKinds = {"金币", "灵魂", "星星", "钻石", "经验", "魔晶", "萤石"};

// Throws outside 0 to 6, which lets callers index kGoldKinds with the result directly. This
// numbering is separate from the money types: 钻石 is 3 here but 0 in FixedMoneyName, so the two
// must not be mixed.
int GoldKind(const config::GoldConfigRow& row) {
    if (row.Type < 0 || row.Type >= static_cast<int>(kGoldKinds.size())) {
        throw std::invalid_argument(core::Format("goldRow:{0}没有type:{1}", row.ID, row.Type));
    }
    return row.Type;
}

}  // namespace

// Only type 2 reads config, as the id of a GoldConfig row whose kind supplies the name; for the
// other types it matters only in the error message.
std::string GetGameItemTypeName(int type, const std::string& config) {
    switch (type) {
        case 1: return GetTranslationSafely("武器");
        case 2: return GetTranslationSafely(kGoldKinds[static_cast<std::size_t>(GoldKind(*config::GoldConfig::Current().Get(config)))]);
        case 3: return GetTranslationSafely("卡牌");
        case 4: return GetTranslationSafely("技能2");
        case 5: return GetTranslationSafely("药瓶");
        default: throw std::invalid_argument(core::Format("没有此类型的type：{0} configId：{1}", type, config));
    }
}

std::string GetGoldNameNum(const config::GoldConfigRow& goldRow) {
    const int kind = GoldKind(goldRow);
    // Kinds 1 and 3 are blue, 5 and 6 purple, and the remaining 0, 2 and 4 gold. A row of kind 3
    // with Money 50 shows the translated 钻石 followed by *50 in blue.
    const char* colour = (kind == 1 || kind == 3) ? "43CFFF" : (kind == 5 || kind == 6) ? "FE5DFF" : "F7C323";
    return core::Format("<color=#{0}>{1}*{2}</color>", colour, GetGameItemTypeName(2, goldRow.ID), goldRow.Money);
}

// Six hex digits for rich text colour tags. The shift drops the alpha byte, so 0x43CFFFFF becomes
// 43CFFF; six digits and the terminator fit the buffer.
std::string ColorHex(const engine::Color& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c.ToRgba8() >> 8));
    return buf;
}

// These strings are the row keys GetBaseSetting looks up in BaseSettingConfig, so they must match
// the table, spelling included. The return after the switch covers an integer cast to the enum
// that equals none of the listed values.
std::string_view BaseSettingName(BaseSettingEnum scope) {
    switch (scope) {
        case BaseSettingEnum::ForgeIconTypeScope: return "ForgeIconTypeScope";
        case BaseSettingEnum::DrawingIconTypeScope: return "DrawingIconTypeScope";
        case BaseSettingEnum::MoneyIconTypeScope: return "MoneyIconTypeScope";
        case BaseSettingEnum::ActivityIconTypeScope: return "ActivityIconTypeScope";
        case BaseSettingEnum::BadgeIconTypeScope: return "BadgeIconTypeScope";
        case BaseSettingEnum::CardFrageIconTypeScope: return "CardFrageIconTypeScope";
        case BaseSettingEnum::FactorIconTypeScope: return "FactorIconTypeScope";
        case BaseSettingEnum::MaterialTypeForUIScope: return "MaterialTypeForUIScope";
        case BaseSettingEnum::SigilIconTypeScope: return "SigilIconTypeScope";
        case BaseSettingEnum::RenameCardTypeScope: return "RenameCardTypeScope";
        case BaseSettingEnum::FactorFrageIconTypeScope: return "FactorFrageIconTypeScope";
        case BaseSettingEnum::PetBakeLevelIconTypeScope: return "PetBakeLevelIconTypeScope";
        case BaseSettingEnum::Null: return "Null";
    }
    return "Null";
}

// Maps an item type to the scope whose configured range contains it. Three types are their own
// scope and return before any table is read; negative types and types outside every range give
// Null.
BaseSettingEnum GetBaseSetting(int type) {
    if (type == 23 || type == 100 || type == 2098) return static_cast<BaseSettingEnum>(type);
    if (type < 0) return BaseSettingEnum::Null;
    static constexpr std::array<int, 10> kRanged{0, 1, 2, 3, 4, 5, 6, 7, 8, 23};
    // The first range that contains the type wins, so the list order decides if ranges overlap.
    // Each row visited must have two bounds, otherwise the lookup throws even when a later scope
    // would have matched.
    for (int member : kRanged) {
        const auto scope = static_cast<BaseSettingEnum>(member);
        const auto& row = config::BaseSettingConfig::Current().Get(std::string(BaseSettingName(scope)));
        if (!row->Value3 || row->Value3->size() < 2) {
            throw std::out_of_range("BaseSettingConfig " + std::string(BaseSettingName(scope)) + ": Value3 needs two bounds");
        }
        // Bounds written high to low are meant negated; the loaded row is left as it is.
        int lo = (*row->Value3)[0], hi = (*row->Value3)[1];
        // Bounds of -10 and -20 arrive high to low and become 10 and 20, so type 15 falls inside.
        if (lo > hi) {
            lo = -lo;
            hi = -hi;
        }
        if (lo <= type && type <= hi) return scope;
    }
    return BaseSettingEnum::Null;
}

// Types count from 1 while the array counts from 0, hence the minus one. Anything outside 1 to 4
// gives an empty text and no log entry.
std::string GetPetSigilTypeName(int type) {
    static constexpr std::array<const char*, 4> names{"力印", "法印", "护印", "魂印"};
    if (type < 1 || type > 4) return "";
    return GetTranslationSafely(names[static_cast<size_t>(type - 1)]);
}

// ---- money ----

engine::Color GetMoneyColorNew(int moneyType) {
    // A SpecialColor of -1 means the row has no colour of its own, and the colour of its rarity is
    // used.
    const auto& row = config::MaterialConfig::Current().Get(moneyType);
    if (row->SpecialColor == -1) return GetGameItemColor(row->Rarity);
    return core::Utils::Int2Color(row->SpecialColor);
}

namespace {
std::string CostColour(int moneyType, bool needSetMoneyColor) {
    return needSetMoneyColor ? ColorHex(GetMoneyColorNew(moneyType)) : "FFFFFF";
}
}  // namespace

// Shows held amount, slash, cost. The held part is red only when it is below the cost: holding 30
// of 50 is red, holding exactly 50 is gold. The cost is white unless the caller asks for the
// money's own colour.
std::string MoneyCostTextNew(int moneyType, int costNum, bool needSetMoneyColor) {
    const int held = Account().GetMoneyNum(moneyType);
    return "<color=#" + std::string(held < costNum ? "FF050B" : "F7C323") + ">" + std::to_string(held) + "</color>/<color=#" +
           CostColour(moneyType, needSetMoneyColor) + ">" + std::to_string(costNum) + "</color>";
}

void SetMoneyCostTextNew(engine::Text& text, int moneyType, int costNum, bool needSetMoneyColor) {
    text.text = MoneyCostTextNew(moneyType, costNum, needSetMoneyColor);
}

// The cost alone, without the held amount, so it does not read the account.
std::string MoneyCostTextNew1(int moneyType, int costNum, bool needSetMoneyColor) {
    return "<color=#" + CostColour(moneyType, needSetMoneyColor) + ">" + std::to_string(costNum) + "</color>";
}

void SetMoneyCostTextNew1(engine::Text& text, int moneyType, int costNum, bool needSetMoneyColor) {
    text.text = MoneyCostTextNew1(moneyType, costNum, needSetMoneyColor);
}

// Changes only the number at the end of the icon's sprite name. An image showing "iconBig_3" and
// given type 1 loads "CommonUI/iconBig_1". Types outside 0 to 6 are logged and the image stays as
// it was.
void SetMoneySprite(engine::Image& moneyImage, int moneyType) {
    if (moneyType < 0 || moneyType > 6) {
        engine::Logger::Error("素材SetMoneySprite尚未实现");
        return;
    }
    // The icon keeps its own look: the current sprite's name up to its last '_' picks the family.
    const std::string name = moneyImage.sprite ? moneyImage.sprite->name : std::string();
    const auto cut = name.rfind('_');
    // An icon whose template gives it no picture takes the plain family, not a sprite named "0".
    const std::string prefix = cut == std::string::npos ? std::string("moneyIcon_") : name.substr(0, cut + 1);
    moneyImage.sprite = SpriteManager::LoadSpriteForce("CommonUI/" + prefix + std::to_string(moneyType));
}

// An empty format prints the bare number; otherwise each {0} in the format is replaced by it. A
// type SetMoneySprite refuses still gets its number written.
void SetCostNum(engine::Image& image, engine::Text& text, int type, int num, std::string_view numFormat) {
    SetMoneySprite(image, type);
    text.text = numFormat.empty() ? std::to_string(num) : Replace(std::string(numFormat), "{0}", std::to_string(num));
}

void SetMoneyTextAndColor(engine::Text& text, int moneyType) {
    // Indexed by money type in the order of FixedMoneyName. The null check on the name is the only
    // range check before this array is used, so both tables must keep the same length.
    static constexpr std::array<engine::Color, 7> colours{
        engine::Color{67 / 255.0f, 207 / 255.0f, 1.0f, 1.0f},          engine::Color{238 / 255.0f, 203 / 255.0f, 77 / 255.0f, 1.0f},
        engine::Color{247 / 255.0f, 195 / 255.0f, 35 / 255.0f, 1.0f},  engine::Color{0.0f, 0.0f, 1.0f, 1.0f},
        engine::Color{254 / 255.0f, 93 / 255.0f, 1.0f, 1.0f},          engine::Color{247 / 255.0f, 195 / 255.0f, 35 / 255.0f, 1.0f},
        engine::Color{254 / 255.0f, 93 / 255.0f, 1.0f, 1.0f}};
    const char* name = FixedMoneyName(moneyType);
    if (name == nullptr) {
        engine::Logger::Error(std::string(kNoMoneyType) + std::to_string(moneyType));
        return;
    }
    text.text = GetTranslationSafely(name);
    text.color = colours[static_cast<size_t>(moneyType)];
}

void SetMoneyTextNameAndColorNew(engine::Text& text, int moneyType) {
    const auto& row = config::MaterialConfig::Current().Get(moneyType);
    text.text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    text.color = GetMoneyColorNew(moneyType);
}

// Any spriteType other than 0 selects the big picture, 0 the small one.
void SetMoneySpriteNew(engine::Image& image, int moneyType, int spriteType) {
    const auto& row = config::MaterialConfig::Current().Get(moneyType);
    image.sprite = SpriteManager::LoadSpriteForce(spriteType != 0 ? row->UISpritePathBig : row->UISpritePathSmall);
}

// Also wires the tips, with the material's introduction as body and its name as title. An image
// whose object carries no Button only gets the sprite.
void SetMoneySpriteNew(engine::Image& image, int moneyType, int spriteType, int tipsAndTargetAnchorPoint, int align) {
    SetMoneySpriteNew(image, moneyType, spriteType);
    const auto& row = config::MaterialConfig::Current().Get(moneyType);
    if (auto* btn = image.GetGameObject().GetComponent<engine::Button>()) {
        FastSetTipsBtn(*btn, config::MaterialConfig::GetI2LocalizeTerm(row->Introduction_I2Localize), tipsAndTargetAnchorPoint, align,
                       config::MaterialConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    }
}

// Fixed names come first, then the MaterialConfig row. A type found in neither is logged and the
// player sees no toast.
void ShowToastMoneyNotEnough(int moneyType) {
    const auto name = MoneyName(moneyType);
    if (!name) {
        engine::Logger::Error(std::string(kNoMoneyType) + std::to_string(moneyType));
        return;
    }
    Popups::ShowToast(*name + GetTranslationSafely("不足"));
}

// Returns whether the player can pay; the toast appears on refusal, not on success. Type -1 marks
// something money cannot buy and is always refused with its own message.
bool ShowToastIfEnoughToBuy(int moneyType, int money) {
    if (moneyType == -1) {
        Popups::ShowToast(GetTranslationSafely("限特殊活动获取"));
        return false;
    }
    // Types 0 to 4 are asked of GetMoneyNum below. All others must have a MaterialConfig row and
    // are counted from materialDic; an unknown type is refused with a log entry only.
    if (moneyType < 0 || moneyType > 4) {
        if (!config::MaterialConfig::Current().TryGet(moneyType)) {
            engine::Logger::Error(std::string(kNoMoneyType) + std::to_string(moneyType));
            return false;
        }
        const auto& materials = Account().data().materialDic;
        const auto it = materials.find(moneyType);
        // A material missing from the player's map counts as 0, so a price of 0 still passes.
        if ((it == materials.end() ? 0 : it->second) >= money) return true;
        ShowToastMoneyNotEnough(moneyType);
        return false;
    }
    if (Account().GetMoneyNum(moneyType) >= money) return true;
    ShowToastMoneyNotEnough(moneyType);
    return false;
}

void ShowToastToBuy(int moneyType, int money, std::function<void()> onConfirm) {
    ShowMoreToastToBuy({moneyType}, {money}, std::move(onConfirm));
}

// Builds one line per cost, asks for confirmation, and calls onConfirm only if every cost can be
// paid at that moment. This function does not deduct anything itself; spending is left to
// onConfirm.
void ShowMoreToastToBuy(const std::vector<int>& moneyType, const std::vector<int>& money, std::function<void()> onConfirm) {
    // Both lists are walked with one index, here and again in the confirm handler.
    if (moneyType.size() != money.size()) throw std::invalid_argument("ShowMoreToastToBuy: one amount per money type");
    std::string content;
    for (size_t i = 0; i < moneyType.size(); ++i) {
        const int t = moneyType[i];
        if (const char* key = CostLineKey(t)) {
            content += GetTranslationSafely(key);
        } else if (const auto row = config::MaterialConfig::Current().TryGet(t)) {
            // The material sentence has two placeholders: {1} takes the name here and {0} the
            // amount below, as in the fixed sentences.
            content += Replace(GetTranslationSafely("素材耗费"), "{1}",
                               GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->Name_I2Localize)));
        } else {
            engine::Logger::Error(std::string(kNoMoneyType) + std::to_string(t));
        }
        // Runs over the whole text so far, yet fills only the newest line, because the {0} of
        // earlier lines has already been replaced by their amounts.
        content = Replace(content, "{0}", std::to_string(money[i]));
        content += "\n";
    }
    // The handler holds its own copies of the lists and the callback, so it does not depend on the
    // caller's arguments still existing when the player answers.
    Popups::ShowBaseConfirmNotification(
        GetTranslationSafely("提示"), content,
        [moneyType, money, onConfirm = std::move(onConfirm)] {
            // The balance may have fallen while the dialog was open: check again.
            for (size_t i = 0; i < moneyType.size(); ++i) {
                const int t = moneyType[i];
                if (Account().IsMoneyEnough(t, money[i])) continue;
                ShowToastMoneyNotEnough(t);
                // Types 1 and 1200 get a second dialog after the toast, and confirming it opens
                // the MagicShop store page. Other types stop at the toast.
                if (t == 1 || t == 1200) {
                    const std::string name =
                        t == 1 ? GetTranslationSafely("萤石")
                               : GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm("materialName_1200"));
                    Popups::ShowBaseConfirmNotification(
                        GetTranslationSafely("提示"),
                        name + GetTranslationSafely("不足") + GetTranslationSafely("CardRewardShopTip"),
                        [] { Popups::ShowNewStoreNotification("MagicShop"); }, nullptr, "");
                }
                // The first cost that falls short ends the handler, so the player sees one
                // shortage at a time and onConfirm is not called.
                return;
            }
            if (onConfirm) onConfirm();
        },
        nullptr, "");
}

// The price rises with the number of other characters that already own the skin of the same
// number. With prices 100, 200, 300 and one such owner the result is 200 and nextPrice 300; with
// two owners it is 300 and nextPrice 0, meaning no further step. A row without prices costs 0, and
// a single price applies whatever is owned.
int GetSkinPrice(const std::vector<std::shared_ptr<player::MyRoleData>>& roles, const config::SkinConfigRow& row,
                 int& nextPrice) {
    nextPrice = 0;
    if (!row.UnlockMoneyNum || row.UnlockMoneyNum->empty()) return 0;
    const auto& prices = *row.UnlockMoneyNum;
    if (prices.size() == 1) return prices[0];
    const std::string& id = row.ID;
    // Splits the id at its trailing digits: "Foo12" gives character "Foo" and number 12. An id
    // that does not end in a digit gets number 0.
    size_t cut = id.size();
    while (cut > 0 && id[cut - 1] >= '0' && id[cut - 1] <= '9') --cut;
    const std::string character = id.substr(0, cut);
    const int number = cut < id.size() ? std::atoi(id.c_str() + cut) : 0;
    size_t owned = 0;
    for (const auto& role : roles) {
        // The skin's own character is left out, so only the others push the price up. Roles
        // without a skin list count as not owning it.
        if (!role || role->role.value_or("") == character || !role->skinArray) continue;
        if (std::find(role->skinArray->begin(), role->skinArray->end(), number) != role->skinArray->end()) ++owned;
    }
    // With three prices, three owners would index past the end; this reports the config mismatch
    // by throwing instead.
    if (owned >= prices.size()) {
        throw std::out_of_range("SkinConfig " + id + ": " + std::to_string(owned) + " owners but " +
                                std::to_string(prices.size()) + " prices");
    }
    if (owned + 1 < prices.size()) nextPrice = prices[owned + 1];
    return prices[owned];
}

// A next price other than 0 selects the sentence that shows both prices. Money type 0 uses the 钻石
// wording and every other type the 萤石 wording.
std::string GetSkinPriceText(const std::vector<std::shared_ptr<player::MyRoleData>>& roles, const config::SkinConfigRow& row) {
    int next = 0;
    const int price = GetSkinPrice(roles, row, next);
    const bool diamonds = row.UnlockMoneyType == 0;
    if (next != 0) {
        return Replace(Replace(GetTranslationSafely(diamonds ? "皮肤钻石耗费" : "皮肤萤石耗费"), "{0}", std::to_string(price)),
                       "{1}", std::to_string(next));
    }
    return Replace(GetTranslationSafely(diamonds ? "钻石耗费" : "萤石耗费"), "{0}", std::to_string(price));
}

// ---- time, date, Chinese numerals ----

namespace {
// Uses the first text of the row. A row without one throws, so a missing unit name cannot pass
// unnoticed as a bare number.
std::string Unit(const char* id) {
    const auto& row = config::BaseI2LocalizeConfig::Current().Get(id);
    if (!row->value1_I2Localize || row->value1_I2Localize->empty()) {
        throw std::out_of_range(std::string("BaseI2LocalizeConfig ") + id + " has no text");
    }
    return GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[0]));
}
std::string Gold(std::int64_t n) { return "<color=#F7C323>" + std::to_string(n) + "</color>"; }
}  // namespace

// num is how many units to show, starting from days; values other than 1, 2 or 3 show all four.
// The rest is cut, not rounded: 93784 seconds is 1 day, 2 hours, 3 minutes and 4 seconds, and with
// num 2 only the day and hours appear.
std::string ConventLongTimeToString(std::int64_t time, int num) {
    const std::int64_t days = time / 86400, hours = time % 86400 / 3600, minutes = time % 86400 % 3600 / 60,
                       seconds = time % 60;
    std::string text = Gold(days) + Unit("Day");
    if (num == 1) return text;
    text += Gold(hours) + Unit("Hour");
    if (num == 2) return text;
    text += Gold(minutes) + Unit("Minute");
    if (num == 3) return text;
    return text + Gold(seconds) + Unit("Second");
}

// Reads the fields as wall time in the machine's own time zone, since mktime works that way. The
// tm structure counts years from 1900 and months from 0, hence the two subtractions.
std::int64_t ConvertDateTimeToLong(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

DateTime ConvertLongToDateTime(std::int64_t timestamp) {
    using namespace std::chrono;
    // Moves the instant by eight hours and then splits it as if it were UTC, so the result is
    // UTC+8 wall time whatever zone the machine uses. Timestamp 0 gives 1 January 1970, 08:00:00.
    const sys_seconds at{seconds{timestamp + 8 * 3600}};
    // Rounds towards the past, not towards zero, so times before 1970 also get a time of day that
    // is not negative.
    const auto day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> tod{at - day};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(tod.hours().count()),
            static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count())};
}

// Replaces the time source for everything that goes through NowUnixSeconds; an empty function
// brings the system clock back.
void SetClock(std::function<std::int64_t()> nowUnixSeconds) { g_clock = std::move(nowUnixSeconds); }

std::int64_t NowUnixSeconds() {
    if (g_clock) return g_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Counts full spans of 86400 seconds since the given time, not calendar days: 86399 seconds are
// still 0 days, even if midnight has passed.
bool CheckDayTime(std::int64_t time, int dayCount) { return (NowUnixSeconds() - time) / 86400 >= dayCount; }

bool CheckSecondTime(std::int64_t time) { return (NowUnixSeconds() - time) % 60 > 0; }

// Writes a number in Chinese numerals by cutting it into groups of four digits, spelling each
// group with 千, 百 and 十, and joining them with 万, 亿 and higher units. 10203 splits into 1 and
// 0203, spelled 一 and 零二百零三, which join to 一万零二百零三.
std::string ConvertToChinese(std::int64_t input) {
    static const std::array<std::string, 10> digits{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const std::array<std::string, 16> units{"个", "十", "百", "千", "万", "亿", "兆", "京",
                                                   "垓", "秭", "穰", "沟", "涧", "正", "载", "极"};
    const bool negative = input < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(input) : static_cast<std::uint64_t>(input);
    const std::string all = std::to_string(magnitude);
    std::vector<std::string> groups;
    // Only the first group may be short, so that all later groups line up on four digits: a length
    // of 5 starts with 1 digit, a length of 8 with 4.
    const size_t first = all.size() % 4 == 0 ? 4 : all.size() % 4;
    groups.push_back(all.substr(0, first));
    for (size_t at = first; at < all.size(); at += 4) groups.push_back(all.substr(at, 4));

    std::vector<std::string> texts;
    for (const std::string& g : groups) {
        std::string t;
        int count = 0;  // characters written
        bool lastZero = false;
        const size_t len = g.size();
        for (size_t j = 0; j < len; ++j) {
            const int d = g[j] - '0';
            if (d == 0) {
                // A run of zeros is written as a single 零.
                if (!lastZero) {
                    t += digits[0];
                    ++count;
                }
                lastZero = true;
                continue;
            }
            lastZero = false;
            // The unit follows from the digits still to come in the group. The last digit gets 个
            // for now, which is removed after the loop.
            t += digits[static_cast<size_t>(d)] + units[len - 1 - j];
            count += 2;
        }
        const std::string zero = digits[0], ones = units[0];
        // A trailing zero is not spoken, so 1000 ends as 一千. The count keeps a group made only of
        // zeros as one 零, which the joining step below relies on.
        if (count >= 2 && t.ends_with(zero)) t.resize(t.size() - zero.size());
        if (t.ends_with(ones)) t.resize(t.size() - ones.size());
        texts.push_back(t);
    }
    const std::string yiShi = digits[1] + units[1];
    // A leading 一十 is shortened to 十, so 12 reads 十二. Only the first group is treated, leaving 一十
    // inside a longer number intact.
    if (texts[0].size() > digits[1].size() && texts[0].starts_with(yiShi)) texts[0].erase(0, digits[1].size());

    std::string out;
    const size_t n = texts.size();
    if (n == 1) {
        out = texts[0];
    } else {
        for (size_t c = 0; c < n; ++c) {
            // A zero group before the last is dropped along with its unit, so 100000005 gives 一亿零五
            // without a 万.
            const bool allZero = groups[c].find_first_not_of('0') == std::string::npos;
            if (c + 1 == n) {
                // A last group of only zeros adds nothing: 10000 is 一万. The number 0 does not come
                // here, because a single group is returned as it stands.
                if (texts[c] != digits[0]) out += texts[c];
            } else if (!allZero) {
                // With three groups the first gets units[5], 亿, and the second units[4], 万; each
                // further group in front moves one unit up.
                out += texts[c] + units[n + 2 - c];
            }
        }
    }
    return negative ? "-" + out : out;
}

// ---- small checks ----

bool CanCardBoxLevelUp() {
    for (const auto& [id, levels] : config::ConfigHelper::CardPackageLevelDataList()) {
        // Packages not yet held report level -1, so this asks for their row 0. A package without a
        // row for the next level is passed over.
        const auto row = levels.GetRow(GetCardPackageLevel(id) + 1);
        if (row && Account().IsMoneyEnough(row->MoneyType, row->MoneyNum)) return true;
    }
    return false;
}

// True as soon as one held card can be raised. Without card data the answer is false.
bool CardIsCanLevelUp() {
    const auto& cards = Account().data().newCardPackageData;
    if (!cards) return false;
    for (const std::string& id : cards->allPlayerHaveCardList()) {
        const int level = cards->GetCardLevel(id);
        const auto& row = config::NewCardPackageConfig::Current().Get(id);
        const int held = Account().GetMoneyNum(row->MaterialConfig);
        const auto& prices = row->LevelUpNeedMaterialNum;
        // The price for reaching a level stands at that level's index, so a card at level 2 reads
        // entry 3. The range checks must come before the access, since the price list may be
        // absent or shorter than the level limit.
        if (level < row->Level && prices && level + 1 >= 0 && static_cast<std::size_t>(level + 1) < prices->size() &&
            held >= (*prices)[static_cast<std::size_t>(level + 1)]) {
            return true;
        }
    }
    return false;
}

// Lengths up to 2 give 1, up to 4 give 2, longer ones 3. Room difficulty 2 moves the result up to
// 4, 5 or 6, so a length of 3 yields 2 or 5.
int GetFactorDifficulty(int factorLength) {
    const int base = factorLength <= 2 ? 1 : factorLength <= 4 ? 2 : 3;
    return match::RoomCustomDataManager::Instance().difficulty == 2 ? base + 3 : base;
}

// Applies the stored effect choice: 0 shows the effect, 1 hides it except for the local player,
// and any other value hides it for everyone. With choice 1 the local player's object is left as it
// is, not switched on. SetActive is called only when the state really changes.
void ShowAndHidePlayerEffect(const battle::PropertyHolder& holder, engine::GameObject& go) {
    const int show = GetPlayerSkillEffectShow();
    if (show == 0) {
        if (!go.ActiveSelf()) go.SetActive(true);
    } else if (show == 1 && holder.isLocalPlayer()) {
        return;
    } else if (go.ActiveSelf()) {
        go.SetActive(false);
    }
}

int GetPlayerSkillEffectShow() {
    return core::PlayerPrefsManager::GetPlayerPrefs<std::int32_t>(core::PlayerPrefsKey::PlayerEffectShow, 0);
}

void SetPlayerSkillEffectShow(int choice) {
    core::PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(core::PlayerPrefsKey::PlayerEffectShow, choice);
}

// The setting is stored as the text True or False. Anything else counts as not chosen yet: the
// given default is then saved, so later calls read that stored answer rather than a default of
// their own.
bool GetPlayerAutoActiveCard(bool def) {
    const std::string stored = core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::PlayerAutoActiveCard, std::string());
    if (stored == "True") return true;
    if (stored == "False") return false;
    SetPlayerAutoActiveCard(def);
    return def;
}

void SetPlayerAutoActiveCard(bool on) {
    core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::PlayerAutoActiveCard, on ? "True" : "False");
}

// A remaining count of 0 gives false and a positive one true. A negative count gives true only
// when the total is -1.
bool SetGiftBtnGrey(int totalnum, int lavenum, int /*laveTime*/) { return lavenum != 0 && (totalnum == -1 || lavenum > 0); }

// Strips the difficulty prefix, so both variants of a scene lead to the same base map name; a
// scene without the prefix keeps its name.
std::string BigMapSceneToBaseBigMap(const std::string& sceneName) {
    if (sceneName == "BigMapFirst") return "BigMap";
    return Replace(sceneName, "Difficult_", "");
}

}  // namespace ui::UIUtils

namespace ui::UIUtils {

namespace {

// Each table class turns a cell into its localisation term in its own way, so the table argument
// has to match what the text belongs to.
template <class Table>
std::string Tr(std::string_view cell) {
    return GetTranslationSafely(Table::GetI2LocalizeTerm(cell));
}

template <class Table, class Key>
const typename Table::RowPtr& Need(const Key& key) {
    return Table::Current().Get(key);
}

// Accepts a number only if nothing follows it: "12" parses, "12a" and an empty text do not.
// Callers use that to tell a numeric box id from other text.
std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

// Gives the type of the first item a treasure box displays, which stands for the whole box where
// one rarity or label is needed. An id that is not a number is looked up as 0.
int FirstUIType(const std::string& boxId) {
    const auto& box = *config::NewTreasureConfig::Current().Get(ParseInt(boxId).value_or(0));
    if (!box.ForUIType || box.ForUIType->empty()) {
        throw std::out_of_range("NewTreasureConfig " + boxId + " has no display item");
    }
    return (*box.ForUIType)[0];
}

// Picks the table that holds the rarity for the item's type, with config as the row id there.
// Types without a case of their own use the rarity of their MaterialConfig row and ignore config.
int GetMaterialRarity(int type, const std::string& config) {
    // Handled before the lookup below, because a box takes the rarity of its first display item
    // and not that of material row 30.
    if (type == 30) return config::MaterialConfig::Current().Get(FirstUIType(config))->Rarity;
    const auto& material = *config::MaterialConfig::Current().Get(type);
    switch (type) {
        case 7: return Need<config::NewCardPackageConfig>(config)->Rarity;
        case 8:
        case 9: return Need<config::SkinConfig>(config)->Rarity;
        case 21: {
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(config);
            if (!row) throw std::out_of_range("ShipBodyEffectConfig " + config + " 找不到");
            return row->Rarity;
        }
        case 22: return Need<config::BirthAndEesurrectionEffectConfig>(config)->Rarity;
        case 24: return Need<config::PlayerHeadConfig>(config)->Rarity;
        case 25: return Need<config::PlayerHeadFrameConfig>(config)->Rarity;
        case 28: Need<config::PetConfig>(config); return 0;
        default: return material.Rarity;
    }
}

// Works out the kind text and colour without touching any widget. Types with their own case are
// settled by the first switch; the rest are sorted by the scope GetBaseSetting finds. written
// tells the caller whether the text is to be used at all.
KindLabel MaterialKindLabel(const std::string& config, int type) {
    if (type == 30) {
        if (!ParseInt(config)) return {};
        // A box is labelled as the kind of its first display item, by calling this function again
        // with that type.
        return MaterialKindLabel("", FirstUIType(config));
    }
    KindLabel out;
    out.written = true;
    out.color = GetGameItemColor(config::MaterialConfig::Current().Get(type)->Rarity);
    const auto& names = *config::BaseI2LocalizeConfig::Current().Get("MaterialTypeName");
    // Entries of the MaterialTypeName row are addressed by fixed position, so their order in the
    // table must match the indices used below. A missing one throws with its index.
    const auto cell = [&](std::size_t i) -> const std::string& {
        if (!names.value1_I2Localize || names.value1_I2Localize->size() <= i) {
            throw std::out_of_range("BaseI2LocalizeConfig MaterialTypeName has no entry " + std::to_string(i));
        }
        return (*names.value1_I2Localize)[i];
    };
    const auto label = [&](std::size_t i) { return Tr<config::BaseI2LocalizeConfig>(cell(i)); };
    // Replaces the starting colour, taken from the material row, with that of the concrete item.
    // With prefix set, the rarity name goes in front, so rarity 2 puts the translated 史诗 before
    // the kind.
    const auto byRarity = [&](std::string text, bool prefix) {
        const int r = GetMaterialRarity(type, config);
        out.text = (prefix ? GetGameItemColorStr(r) : std::string()) + text;
        out.color = GetGameItemColor(r);
    };
    switch (type) {
        case 7: byRarity(label(9), true); return out;
        case 8: byRarity(label(10), true); return out;
        case 9: byRarity(label(11), true); return out;
        case 21: byRarity(label(7), false); return out;
        case 22: byRarity(label(8), true); return out;
        case 24: byRarity(Tr<config::PlayerHeadConfig>(cell(12)), true); return out;
        case 25: byRarity(Tr<config::PlayerHeadFrameConfig>(cell(13)), true); return out;
        case 28:
            Need<config::PetConfig>(config);
            out.text = label(14);
            // Pets take the fixed rarity 3 for their colour and skip byRarity, because
            // GetMaterialRarity answers 0 for type 28.
            out.color = GetGameItemColor(3);
            return out;
        default: break;
    }
    using S = BaseSettingEnum;
    switch (GetBaseSetting(type)) {
        case S::ForgeIconTypeScope: out.text = label(1); break;
        case S::DrawingIconTypeScope: out.text = label(2); break;
        case S::ActivityIconTypeScope: out.text = label(3); break;
        case S::BadgeIconTypeScope: out.text = label(4); break;
        case S::CardFrageIconTypeScope: out.text = label(5); break;
        case S::FactorIconTypeScope: out.text = label(6); break;
        // No kind text for this scope, but the colour set above remains valid and
        // SetMaterialColorByRarity still applies it to a plain item.
        case S::MaterialTypeForUIScope: out.written = false; break;
        case S::SigilIconTypeScope: {
            const auto& sigil = *Need<config::PetSigilConfig>(type);
            out.text = GetGameItemColorStr(sigil.Rarity) + label(15);
            out.color = GetGameItemColor(sigil.Rarity);
            break;
        }
        case S::MoneyIconTypeScope: {
            static constexpr std::array<std::uint32_t, 5> money{0x43CFFFFFu, 0xF7C323FFu, 0xF7C323FFu, 0x0000FFFFu,
                                                               0xFE5DFFFFu};
            // Types in the money range but outside 0 to 4 are logged, keep the colour of their
            // material row and still get the general label.
            if (type >= 0 && type <= 4) out.color = engine::Color::FromRgba8(money[static_cast<std::size_t>(type)]);
            else engine::Logger::Error("没有该类型的MoneyType " + std::to_string(type));
            out.text = label(0);
            break;
        }
        default: out.text = label(0); break;
    }
    return out;
}

void SetMaterialColorByRarity(const std::string& config, int type, engine::Text& text) {
    const KindLabel label = MaterialKindLabel(config, type);
    // An unwritten label still colours the text, except for a box, where both text and colour stay
    // untouched.
    if (type != 30 || label.written) text.color = label.color;
    if (label.written) text.text = label.text;
}

// Returns the translated name and the rarity together. The two may come from different tables:
// type 7 takes its name from CardConfig and its rarity from NewCardPackageConfig, type 8 its name
// from BaseI2LocalizeConfig and its rarity from SkinConfig.
std::pair<std::string, int> ItemNameAndRarity(const std::string& config, int type) {
    switch (type) {
        case 7: {
            const auto& card = *Need<config::CardConfig>(config);
            return {Tr<config::CardConfig>(card.Name_I2Localize), Need<config::NewCardPackageConfig>(config)->Rarity};
        }
        case 8: {
            const auto& names = *config::BaseI2LocalizeConfig::Current().Get(config);
            if (!names.value1_I2Localize || names.value1_I2Localize->empty()) {
                throw std::out_of_range("BaseI2LocalizeConfig " + config + " has no text");
            }
            return {Tr<config::BaseI2LocalizeConfig>((*names.value1_I2Localize)[0]), Need<config::SkinConfig>(config)->Rarity};
        }
        case 9: {
            const auto& skin = *Need<config::SkinConfig>(config);
            return {Tr<config::SkinConfig>(skin.Name_I2Localize), skin.Rarity};
        }
        case 21: {
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(config);
            if (!row) throw std::out_of_range("ShipBodyEffectConfig " + config + " 找不到");
            return {Tr<config::ShipBodyEffectConfig>(row->ShipBodyName_I2Localize), row->Rarity};
        }
        case 22: {
            const auto& row = *Need<config::BirthAndEesurrectionEffectConfig>(config);
            return {Tr<config::BirthAndEesurrectionEffectConfig>(row.EffectName_I2Localize), row.Rarity};
        }
        case 24: {
            const auto row = config::PlayerHeadConfig::Current().TryGet(config);
            if (!row) throw std::out_of_range("PlayerHeadConfig " + config + " 找不到");
            return {Tr<config::PlayerHeadConfig>(row->Name_I2Localize), row->Rarity};
        }
        case 25: {
            const auto& row = *Need<config::PlayerHeadFrameConfig>(config);
            return {Tr<config::PlayerHeadFrameConfig>(row.Name_I2Localize), row.Rarity};
        }
        case 28: return {Tr<config::PetConfig>(Need<config::PetConfig>(config)->Name_I2Localize), 3};
        // A box always gets the name 未知 and only its rarity depends on the row. An id that finds
        // no row gives rarity 0 instead of throwing.
        case 30: {
            const auto box = config::NewTreasureConfig::Current().TryGet(ParseInt(config).value_or(0));
            return {Tr<config::NewTreasureConfig>("未知"), box ? box->Rarity : 0};
        }
        default: {
            const auto& m = *config::MaterialConfig::Current().Get(type);
            return {Tr<config::MaterialConfig>(m.Name_I2Localize), m.Rarity};
        }
    }
}

// The name is always written; the colour changes only when isColor is set, so a caller can keep
// the one its layout gives.
void SetItemName(const std::string& config, int type, engine::Text& nameTxt, bool isColor) {
    const auto [name, rarity] = ItemNameAndRarity(config, type);
    nameTxt.text = name;
    if (isColor) nameTxt.color = GetGameItemColor(rarity);
}

}  // namespace ui::UIUtils
