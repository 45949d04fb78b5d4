// The shared goods slot binds one set of widgets whatever prefix and suffix a template gives its
// ids ("gItemBtn_xr", "plgBtn"); an id with another stem, prefix or suffix, or a stem out of place, fails with a text
// naming the slot's object, the id and the panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/bind/BenefitColumn.h"
#include "ui/bind/GoodsSlot.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/Registration.h"

namespace ui::test {
namespace {

struct SlotCase {
    const char* name;
    std::vector<std::string> ids;
    // Parts of the error text; none when the slot must bind.
    std::vector<std::string> error;
};

// The stems with a prefix and suffix, then one id changed.
std::vector<std::string> Ids(const std::string& prefix, const std::string& suffix, std::size_t changed = 99,
                             const std::string& to = "") {
    std::vector<std::string> out;
    for (const std::string_view stem : bind::GoodsSlot::kStems) out.push_back(prefix + std::string(stem) + suffix);
    if (changed < out.size()) out[changed] = to;
    return out;
}

class SharedSlot : public ::testing::TestWithParam<SlotCase> {
protected:
    void SetUp() override {
        RegisterUIComponents();
        world.AddScene("SlotScene");
    }
    // A slot as the templates make it: its widgets in the stems' order, the effect one object
    // in the last three places.
    engine::GameObject& Slot(const std::vector<std::string>& ids) {
        engine::World& w = world.World();
        engine::GameObject& slot = w.CreateObject("GoodsItem");
        auto& list = slot.AddComponent<UIElementBuilder>();
        engine::GameObject* effect = nullptr;
        for (std::size_t i = 0; i < bind::GoodsSlot::kStems.size(); ++i) {
            const std::string_view stem = bind::GoodsSlot::kStems[i];
            if (stem == "Effect" && effect != nullptr) {
                list.gameobjectList.emplace_back(effect);
                continue;
            }
            engine::GameObject& o = w.CreateObject(std::string(stem));
            o.SetParent(&slot, false);
            if (stem == "Num" || stem == "Tips") {
                o.AddComponent<engine::Text>();
            } else {
                o.AddComponent<engine::Image>();
                if (stem == "Btn") o.AddComponent<engine::Button>();
            }
            if (stem == "Effect") effect = &o;
            list.gameobjectList.emplace_back(&o);
        }
        list.gameobjectList.ids = ids;
        return slot;
    }
    sim::test::TestWorld world;
};

TEST_P(SharedSlot, BindsByStemOrNamesWhatDiffers) {
    const SlotCase& c = GetParam();
    engine::GameObject& slot = Slot(c.ids);
    bind::GoodsSlot w;
    if (c.error.empty()) {
        w.Bind(slot, "SlotPanel");
        EXPECT_EQ(w.gItemBtn->GetGameObject().Name(), "Btn");
        EXPECT_EQ(w.gItemNum->GetGameObject().Name(), "Num");
        EXPECT_EQ(w.gItemTips->GetGameObject().Name(), "Tips");
        EXPECT_EQ(w.gItemBorder->GetGameObject().Name(), "Border");
        EXPECT_EQ(w.gItemEffect->GetGameObject().Name(), "Effect");
        EXPECT_EQ(w.objects[13].Get(), &w.gItemEffect->GetGameObject()) << "the effect's later places are its object";
        world.Frame();
        EXPECT_EQ(slot.GetComponent<UIElementBuilder>(), nullptr) << "the list is dropped once bound";
    } else {
        try {
            w.Bind(slot, "SlotPanel");
            ADD_FAILURE() << "bound a slot whose ids are not the stems";
        } catch (const WidgetBindError& e) {
            const std::string text = e.what();
            for (const std::string& part : c.error) EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
        }
    }
    world.World().DestroyImmediate(slot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedSlot,
    ::testing::Values(SlotCase{"Prefix", Ids("gItem", ""), {}}, SlotCase{"Suffix", Ids("gItem", "_xr"), {}},
                      SlotCase{"OtherPrefix", Ids("plg", ""), {}},
                      SlotCase{"PrefixAndSuffix", Ids("anv_gItem", "_asg"), {}},
                      SlotCase{"OtherSuffix",
                               Ids("gItem", "_xr", 7, "gItemTips_xs"),
                               {"\"GoodsItem\"", "panel SlotPanel", "widget id \"gItemTips_xr\" is missing"}},
                      SlotCase{"OtherStem",
                               Ids("clgItem", "", 2, "clgItemCount"),
                               {"\"GoodsItem\"", "panel SlotPanel", "widget id \"clgItemNum\" is missing"}},
                      SlotCase{"StemsSwapped",
                               [] {
                                   auto ids = Ids("gItem", "_ar");
                                   std::swap(ids[3], ids[4]);
                                   return ids;
                               }(),
                               {"panel SlotPanel", "widget id \"gItemFrame_ar\" stands at 4"}}),
    [](const ::testing::TestParamInfo<SlotCase>& i) { return std::string(i.param.name); });

// A slot whose stems take the object (the benefit page's column: its large-pack area and its
// pack row) binds whatever the objects carry, by each column's own prefix; a renamed id fails
// naming it.
TEST(SharedObjectSlot, BindsTheObjectsByStemOrNamesTheMissingId) {
    RegisterUIComponents();
    sim::test::TestWorld world;
    world.AddScene("SlotScene");
    engine::World& w = world.World();
    const auto column = [&w](const std::vector<std::string>& ids) -> engine::GameObject& {
        engine::GameObject& panel = w.CreateObject("Panel2");
        auto& list = panel.AddComponent<UIElementBuilder>();
        engine::GameObject& large = w.CreateObject("Item1");
        large.AddComponent<engine::Image>();
        engine::GameObject& row = w.CreateObject("Item2");
        for (engine::GameObject* o : {&large, &row}) {
            o->SetParent(&panel, false);
            list.gameobjectList.emplace_back(o);
        }
        list.gameobjectList.ids = ids;
        return panel;
    };
    engine::GameObject& good = column({"b1I1", "b1I2"});
    bind::BenefitColumn bound;
    bound.Bind(good, "BenefitSubPanel");
    EXPECT_EQ(bound.largeItems->Name(), "Item1") << "an object with an image is still its object";
    EXPECT_EQ(bound.rowItem->Name(), "Item2");
    engine::GameObject& renamed = column({"b1I1", "b1Row"});
    bind::BenefitColumn failed;
    try {
        failed.Bind(renamed, "BenefitSubPanel");
        ADD_FAILURE() << "bound a column whose row id is renamed";
    } catch (const WidgetBindError& e) {
        const std::string text = e.what();
        for (const char* part : {"\"Panel2\"", "panel BenefitSubPanel", "widget id \"b1I2\" is missing"}) {
            EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
        }
    }
    w.DestroyImmediate(good);
    w.DestroyImmediate(renamed);
}

}  // namespace
}  // namespace ui::test
