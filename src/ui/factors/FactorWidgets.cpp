/*
 * Turns factor configuration and account data into what the factor panels display: translated
 * text, sprites, numbered slots, star options and difficulty tiers. The free functions keep no
 * state between calls; ViewTimers holds the ids of its pending timers in a shared list. For a
 * tier, room difficulty and factor count become a band from 0 to 2, and the band gives label,
 * sprite and level. A level picks rows in TierRows, and FillTierRows writes such rows onto a list
 * of slots. A missing settings row throws, while a text lookup without a usable row falls back to
 * translating the key itself.
 */
#include "ui/factors/FactorWidgets.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/level/FactorTables.h"
#include "config/tables/MaterialConfig.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/World.h"
#include "platform/engine/Transform.h"
#include "player/rules/StrengthDataManager.h"
#include "player/store/UserDataManager.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::factors {

std::string Tr(std::string_view term) { return core::Utils::GetTranslationSafely(term); }

// The empty cell is caught before the table's folder is added, since a folder without a name would
// no longer look empty to Tr.
std::string TrFactor(std::string_view term) { return term.empty() ? std::string() : Tr(config::FactorConfig::GetI2LocalizeTerm(term)); }

std::string TrMaterial(std::string_view term) {
    return term.empty() ? std::string() : Tr(config::MaterialConfig::GetI2LocalizeTerm(term));
}

std::string Entry0(std::string_view key) {
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        // Three things can be absent: the row, its optional value list, and entries in that list.
        // The emptiness test must come before front(), which is undefined on an empty list. In
        // each of these cases the key is translated directly.
        if (const auto row = table->TryGet(std::string(key)); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            return Tr(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front()));
    }
    return Tr(key);
}

void SetActive(engine::GameObject* o, bool on) {
    // Writes only on a change, so calling this repeatedly with the same state does not reach
    // SetActive on the object.
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

void SetSprite(engine::Image* image, const std::string& path) {
    // An empty path clears the image instead of leaving the previous sprite on it.
    if (image) image->sprite = path.empty() ? nullptr : SpriteManager::LoadSpriteForce(path);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// Counts from 1 and stops at the first gap: with children base1, base2 and base4 the result holds
// two objects and base4 is not seen. Element k is therefore the child numbered k + 1.
std::vector<engine::GameObject*> Numbered(const engine::GameObject& parent, std::string_view base) {
    std::vector<engine::GameObject*> out;
    for (int i = 1;; ++i) {
        engine::GameObject* c = parent.Find(std::string(base) + std::to_string(i));
        if (c == nullptr) break;
        out.push_back(c);
    }
    return out;
}

void Place(engine::GameObject& o, engine::GameObject& parent) {
    o.SetParent(&parent, false);
    o.GetTransform().SetLocalPosition({0, 0, 0});
    o.GetTransform().SetLocalScale({1, 1, 1});
}

std::vector<engine::GameObject*> GrowNumbered(engine::GameObject& parent, std::string_view base, std::size_t count) {
    std::vector<engine::GameObject*> found = Numbered(parent, base);
    // Without base1 there is nothing to copy, so the result stays empty whatever count asks for.
    if (found.empty()) return found;
    // With two children found and count 4, k runs over 2 and 3 and creates base3 and base4. When
    // there are already more than count, the loop does not run and the surplus is returned too, so
    // the caller decides what to do with it.
    for (std::size_t k = found.size(); k < count; ++k) {
        engine::GameObject& copy = parent.GetWorld().Instantiate(*found.front(), &parent);
        copy.SetName(std::string(base) + std::to_string(k + 1));
        copy.GetTransform().SetLocalPosition({0, 0, 0});
        copy.GetTransform().SetLocalScale({1, 1, 1});
        copy.SetActive(true);
    }
    // Searches again by name, so the copies must have been renamed by now to be found in order.
    return Numbered(parent, base);
}

void ViewTimers::Set(float delay, std::function<void()> f) {
    // The id is known only after SetTimer returns, yet the callback needs it. Both share this
    // integer, which is filled in by the assignment and read when the timer fires.
    auto own = std::make_shared<int>(-1);
    // A weak reference keeps a pending callback from prolonging the list's life; once the view's
    // timers are gone, lock() yields null and f is not run.
    std::weak_ptr<std::vector<int>> ids = ids_;
    *own = core::VessaTimerManager::Instance().SetTimer([ids, own, f = std::move(f)] {
        const auto live = ids.lock();
        if (!live) return;
        // The id leaves the list before f runs, so inside f Running() no longer counts this timer,
        // and f may call Set or CancelAll without meeting its finished id.
        live->erase(std::remove(live->begin(), live->end(), *own), live->end());
        f();
    }, delay);
    ids_->push_back(*own);
}

void ViewTimers::CancelAll() {
    // Ids of timers that have fired were already erased by their callbacks, so this loop removes
    // only those still pending.
    for (int id : *ids_) core::VessaTimerManager::Instance().RemoveTimer(id);
    ids_->clear();
}

int SettingValue1(const std::string& key) {
    const auto row = config::BaseSettingConfig::Current().TryGet(key);
    if (!row) throw std::out_of_range("BaseSettingConfig has no row \"" + key + "\"");
    return row->Value1;
}

std::vector<int> SettingValue3(const std::string& key) {
    const auto row = config::BaseSettingConfig::Current().TryGet(key);
    if (!row) throw std::out_of_range("BaseSettingConfig has no row \"" + key + "\"");
    // A row without a Value3 list gives an empty vector; only a missing row is an error.
    return row->Value3 ? std::vector<int>(row->Value3->begin(), row->Value3->end()) : std::vector<int>{};
}

int MaxVitality() {
    // The choice follows the days left on the card: monthCardDay 0 reads "VitalityMax", 1 or more
    // reads "VitalityMaxMonthCard".
    return SettingValue1(UIUtils::Account().data().monthCardDay > 0 ? "VitalityMaxMonthCard" : "VitalityMax");
}

int CurrentVitality() { return UIUtils::Account().strengthDataManager().curStrength; }

void FillStarFilter(MyDropdown& dropdown) {
    static constexpr const char* kKeys[] = {"AllFactor", "FactorStar1", "FactorStar2", "FactorStar3",
                                            "FactorStar4", "FactorStar5", "FactorStar6"};
    // Runs parallel to kKeys: index 0 is the unfiltered option and index i stands for i stars.
    // Both arrays and the loop bound have to change together. An empty colour leaves the text
    // without a tag, while index 2 gives "<color=#43CFFF>" + text + "</color>".
    static constexpr const char* kColours[] = {"", "", "#43CFFF", "#43CFFF", "#FE5DFF", "#FE5DFF", "#F7C323"};
    dropdown.options.clear();
    for (int i = 0; i < 7; ++i) {
        std::string text = Entry0(kKeys[i]);
        if (*kColours[i] != '\0') text = std::string("<color=") + kColours[i] + ">" + text + "</color>";
        dropdown.options.push_back({text, SpriteManager::LoadSpriteForce("FactorNotification/factorTypeIcon_level_" + std::to_string(i))});
    }
    // Comes after the options are rebuilt, so the caption is taken from the new list.
    dropdown.RefreshShownValue();
}

// Both ids are expected to have a row in FactorConfig, because the results of Get are dereferenced
// directly.
bool SortsBefore(int a, int b, bool highestFirst) {
    const auto& table = config::FactorConfig::Current();
    return config::FactorSortsBefore(*table.Get(a), *table.Get(b), highestFirst);
}

void SortIds(std::vector<int>& ids, bool highestFirst) {
    // The stable sort leaves factors that compare equal in the order they had, so sorting an
    // unchanged list again does not shuffle it.
    std::stable_sort(ids.begin(), ids.end(), [highestFirst](int a, int b) { return SortsBefore(a, b, highestFirst); });
}

namespace {

// Expects band in 0 to 2, as it indexes kRoman, and takes every difficulty other than 1 as the
// Abyss case, so callers filter both first. Difficulty 1 yields levels 1 to 3 and difficulty 2
// levels 4 to 6: difficulty 2 with band 1 gives "-II" and level 5. The sprite depends on the band
// alone.
Tier TierOf(int roomDifficulty, int band) {
    static constexpr const char* kRoman[] = {"-I", "-II", "-III"};
    Tier t;
    t.sprite = "FactorNotification/factorGameHardLevel_" + std::to_string(band);
    if (roomDifficulty == 1) {
        t.label = Entry0("Nightmaredifficulty") + kRoman[band];
        t.level = band + 1;
    } else {
        t.label = Tr(band == 2 ? "AbyssStrs" : "AbyssStr") + kRoman[band];
        t.level = band + 4;
    }
    return t;
}

}  // namespace

Tier LightFactorTier(int roomDifficulty, int count) {
    if ((roomDifficulty != 1 && roomDifficulty != 2) || count < 0 || count > 6) {
        return {"", "FactorNotification/factorGameHardLevel_0", 0};
    }
    // Counts 0 to 2 make band 0, 3 and 4 band 1, 5 and 6 band 2. Three factors at difficulty 1
    // thus reach level 2.
    return TierOf(roomDifficulty, count <= 2 ? 0 : count <= 4 ? 1 : 2);
}

Tier DarkFactorTier(int roomDifficulty, int count) {
    // Only the difficulty is checked here: a count of 9 still lands in band 2, where the light
    // table would return its empty tier.
    if (roomDifficulty != 1 && roomDifficulty != 2) return {"", "", 1};
    return TierOf(roomDifficulty, count <= 2 ? 0 : count <= 4 ? 1 : 2);
}

std::vector<config::FactorConfig::RowPtr> TierRows(int level) {
    std::vector<config::FactorConfig::RowPtr> effects, rewards;
    for (const auto& row : config::FactorConfig::Current().rowList()) {
        if (row->Difficulty != level) continue;
        // Each kind is capped at two in table order, so later rows of the same level and type are
        // passed over. With a single effect row the rewards start at index 1, not 2.
        if (row->Type == 2 && effects.size() < 2) effects.push_back(row);
        if (row->Type == 3 && rewards.size() < 2) rewards.push_back(row);
    }
    effects.insert(effects.end(), rewards.begin(), rewards.end());
    return effects;
}

void FillTierRows(std::string_view owner, const std::vector<engine::GameObject*>& slots,
                  const std::vector<config::FactorConfig::RowPtr>& rows, std::string_view textChild) {
    for (std::size_t k = 0; k < slots.size(); ++k) {
        engine::GameObject& slot = *slots[k];
        // Slots beyond the rows are hidden before any child lookup, so they need no "Icon" or text
        // child. Rows beyond the slots are not shown.
        if (k >= rows.size()) {
            SetActive(&slot, false);
            continue;
        }
        SetSprite(slot.GetComponent<engine::Image>(), rows[k]->Background);
        SetSprite(&FindChild<engine::Image>(owner, slot, "Icon"), rows[k]->Icon);
        SetText(&FindChild<engine::Text>(owner, slot, textChild), TrFactor(rows[k]->Feature_I2Localize));
        // Activated last, once background, icon and text are all set, so a slot does not appear
        // with its former content.
        SetActive(&slot, true);
    }
}

// Stars count from 1 but sprite names from 0: star 6 gives "..._5".
std::string StarSprite(int starLevel) { return "FactorNotification/factorIconStar_bright_" + std::to_string(starLevel - 1); }
std::string BarSprite(int starLevel) { return "FactorNotification/factorBrightBar_" + std::to_string(starLevel - 1); }
std::string LongStarSprite(int starLevel) {
    return "FactorNotification/factorLongTextBarIcon_star_" + std::to_string(starLevel - 1);
}

}  // namespace ui::factors
