// The shipped heroes' talent pages against the talent tab's node layouts: the tab lays out a
// hero's first two pages by page id, so each of them needs a layout (else the page draws no
// node) and may list no more talents than a layout places.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "platform/engine/AssetStore.h"
#include "ui/hero/TalentPages.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

std::string Shipped(const std::string& table) {
    return engine::ReadWholeFile(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (table + ".txt")).value_or("");
}

TEST(TalentPageLayouts, EveryShippedHerosLaidOutPagesHaveANodeLayout) {
    config::BaseSettingConfig::LoadInstance(Shipped("BaseSettingConfig"));
    config::TalentPageConfig::LoadInstance(Shipped("TalentPageConfig"));
    const auto& layouts = TalentSubPanel::getTalentBtnPos();
    int heroes = 0;
    for (const auto& row : config::BaseSettingConfig::Current().rowList()) {
        if (!row->ID.ends_with("TalentPage") || !row->Value3) continue;
        ++heroes;
        const auto& pages = *row->Value3;
        for (std::size_t i = 0; i < pages.size() && i < 2; ++i) {
            SCOPED_TRACE(row->ID + " page " + std::to_string(pages[i]));
            EXPECT_TRUE(layouts.contains(pages[i])) << "has no node layout";
            const auto page = config::TalentPageConfig::Current().TryGet(pages[i]);
            ASSERT_TRUE(page) << "has no TalentPageConfig row";
            EXPECT_LE(page->TalentID ? page->TalentID->size() : 0u, static_cast<std::size_t>(TalentSubPanel::kNodes));
        }
    }
    EXPECT_GE(heroes, 2);
}

}  // namespace
}  // namespace ui::test
