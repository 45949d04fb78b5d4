/*
 * Answers small questions for mode panels from config tables and the player's account: a
 * translated text, a summed setting, and whether an entry can be paid for. The two affordability
 * checks return a bool and can show a toast on the way, so calling them has a visible effect.
 */
#include "ui/modes/ModeWidgets.h"

#include <numeric>
#include <stdexcept>

#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"

namespace ui::modes {

// The key itself serves as the term when the table, the row or its list is missing or empty.
std::string LocalizeEntry0(std::string_view key) {
    std::string term(key);
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        if (const auto row = table->TryGet(std::string(key)); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            term = config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front());
    }
    return core::Utils::GetTranslationSafely(term);
}

// A missing row throws, but a row without a list sums to 0; {3, 4, 5} gives 12.
int SettingSum(const std::string& key) {
    const auto row = config::BaseSettingConfig::Current().TryGet(key);
    if (!row) throw std::out_of_range("BaseSettingConfig has no row \"" + key + "\"");
    const auto& list = row->Value3;
    return list ? std::accumulate(list->begin(), list->end(), 0) : 0;
}

bool HasVitalityFor(int cost) {
    if (UIUtils::Account().strengthDataManager().curStrength >= cost) return true;
    Popups::ShowToast(core::Format(LocalizeEntry0("VitalityNotEnough"), std::to_string(cost)));
    return false;
}

bool CanPayEntry(const std::string& affixation, bool freeCosts) {
    const auto row = config::AffixationConfig::Current().TryGet(affixation);
    if (!row) throw std::out_of_range("AffixationConfig has no row \"" + affixation + "\"");
    const auto& types = freeCosts ? row->FreeType : row->PayType;
    const auto& nums = freeCosts ? row->FreeNum : row->PayNum;
    if (!types) return true;
    for (std::size_t i = 0; i < types->size(); ++i) {
        // A type without a matching amount counts as 0: types {1, 2} with amounts {5} check 5 of
        // type 1 and 0 of type 2. The first refusal ends the loop, leaving later costs unchecked.
        const int num = nums && i < nums->size() ? (*nums)[i] : 0;
        if (!UIUtils::ShowToastIfEnoughToBuy((*types)[i], num)) return false;
    }
    return true;
}

}  // namespace ui::modes
