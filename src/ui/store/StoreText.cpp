/*
 * Turns the name of a localisation row into display text by translating the term of the row's
 * first entry.
 */
#include "ui/store/StoreText.h"

#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/text/UtilsText.h"

namespace ui::store {

std::string BaseEntry(std::string_view rowName) {
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        // Without a table, a row, an entry list or a first entry, control falls through and the
        // name itself is translated.
        if (const auto row = table->TryGet(std::string(rowName)); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            return core::Utils::GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front()));
    }
    return core::Utils::GetTranslationSafely(rowName);
}

}  // namespace ui::store
