// The full-screen window frame from its template in assets/: the parts a window uses, two levels
// of tabs made on demand and hidden when a later list is shorter, and the painting of the
// selected tab.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/SceneFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/common/FullViewNotification.h"
#include "ui/common/Notifications.h"
#include "ui/framework/Registration.h"
#include "ui/widgets/SpriteManager.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

// A window on the frame: its parts and tabs as the test asks.
class TabsTestView final : public BaseFullViewNotification {
public:
    // Static because the window is created inside Open, before a case has an object to set them
    // on. Nothing resets them between tests, so a case must set every flag its checks depend on.
    static inline bool showFirst = false, showSecond = false, showDown = false, showTop = false;
    int closes = 0;
    void Tabs(int count, const std::vector<FirstTabItemData>& data) { CreateFirtTabItem(count, data); }
    void SecondTabs(int count, const std::vector<SecondTabItemData>& data) { CreateSecondTabItem(count, data); }
    void Select(int index) { UpdateFirstTabBtnState(index); }
    engine::GameObject& Left() const { return *leftObj; }
    // The object that carries the second-level list. Its parents matter too, so the cases ask
    // whether it is active in the hierarchy.
    engine::GameObject& SecondList() const { return secondBtnList->GetGameObject(); }
    engine::GameObject& DownTips() const { return *downTipObj; }
    engine::GameObject& TopTips() const { return *topTipObj; }
    engine::Button& Close() const { return *closeBtn; }

protected:
    // Copies the static flags into the window's own, so changing a flag later does not touch a
    // window that is already open.
    void SetData() override {
        titleTxt().text = "Pets";
        isShowFirstList = showFirst;
        isShowSecondList = showSecond;
        isShowDownTips = showDown;
        isShowTopTips = showTop;
    }
    void OnCloseBtnClick() override { ++closes; }
};

// Reads the real template, so a change to that asset is felt by these tests. Only the first match
// is replaced, and the spacing must be exactly as in the search text. Without a match the text is
// returned as it was, and Open then throws because the window's class is not on the object.
std::string FrameText() {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Prefab/UI/Common/BaseFullViewNotification.prefab");
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // The window's own class on the frame, as each window's template names it.
    const std::string base = "\"type\": \"BaseFullViewNotification\"";
    const auto at = s.find(base);
    if (at != std::string::npos) s.replace(at, base.size(), "\"type\": \"TabsTestView\"");
    return s;
}

class FullViewFrame : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUIComponents();
        RegisterCommonPopups();
        // The altered template names TabsTestView, so the class must be registered before Open
        // builds from it.
        engine::ComponentRegistry::Global().TypeOf<TabsTestView>();
        SpriteManager::ResetAll();
        world.AddScene("Windows");
        // The sprites the tabs paint with, in an atlas of the common cache.
        engine::GameObject& atlas = world.World().CreateObject("CommonUI");
        // Each child gets a texture of its own, so two names never share a sprite and the cases
        // can tell the paintings apart. A sprite is later loaded by the atlas object's name and
        // the child's, as in "CommonUI/dark".
        for (const char* name : {"UIremake_normalLeftTag_1_1", "UIremake_normalLeftTag_2_1", "dark", "light"}) {
            engine::GameObject& s = world.World().CreateObject(name);
            s.SetParent(&atlas, false);
            s.AddComponent<engine::SpriteRenderer>().sprite =
                engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
        canvas_ = &world.World().CreateObject("Canvas");
        canvas_->AddComponent<engine::Canvas>();
    }
    void TearDown() override { SpriteManager::ResetAll(); }

    // Each call builds the template anew and puts another window under the same canvas; windows
    // opened earlier in the test stay there.
    TabsTestView& Open() {
        engine::GameObject& frame = engine::BuildTemplate(world.World(), FrameText(), "BaseFullViewNotification.prefab");
        engine::GameObject& window = world.World().Instantiate(frame, canvas_);
        auto* view = window.GetComponent<TabsTestView>();
        if (view == nullptr) throw std::runtime_error("the frame did not take the window's class");
        return *view;
    }
    // The cases compare what this returns with a tab's own sprite, which relies on repeated loads
    // of one path giving the same sprite object.
    static SpritePtr Sprite(const std::string& path) { return SpriteManager::LoadSpriteForce(path); }
    // Reads each tab's own switch, so a hidden parent does not make a shown tab count as hidden.
    static std::vector<bool> Active(const std::vector<std::unique_ptr<BaseFullViewNotification::TabItem>>& tabs) {
        std::vector<bool> out;
        for (const auto& t : tabs) out.push_back(t->go->ActiveSelf());
        return out;
    }

    sim::test::TestWorld world;
    engine::GameObject* canvas_ = nullptr;
};

TEST_F(FullViewFrame, TheWindowShowsOnlyThePartsItUsesAndHearsItsCloseButton) {
    struct Case {
        bool first, second, down, top;
        bool secondTabsVisible;
    };
    // The second case asks for second-level tabs without the bottom strip and the third shows the
    // strip without asking for the tabs; in both the list must stay invisible. Only the first case
    // has both.
    for (const Case& c : {Case{true, true, true, true, true}, Case{false, true, false, false, false},
                          Case{true, false, true, false, false}}) {
        TabsTestView::showFirst = c.first;
        TabsTestView::showSecond = c.second;
        TabsTestView::showDown = c.down;
        TabsTestView::showTop = c.top;
        TabsTestView& view = Open();
        EXPECT_EQ(view.titleTxt().text, "Pets");
        EXPECT_EQ(view.Left().ActiveSelf(), c.first);
        EXPECT_EQ(view.DownTips().ActiveSelf(), c.down);
        EXPECT_EQ(view.TopTips().ActiveSelf(), c.top);
        EXPECT_EQ(view.SecondList().ActiveInHierarchy(), c.secondTabsVisible) << "second-level tabs need the bottom strip";
        view.Close().onClick.Emit();
        // The count belongs to the window, and each round opens a new one, so it is 1 every time.
        EXPECT_EQ(view.closes, 1);
    }
}

TEST_F(FullViewFrame, FiveTabsThenThreeHidesTheLastTwoAndTheSelectionPaintsEveryTab) {
    TabsTestView::showFirst = true;
    TabsTestView& view = Open();
    std::vector<FirstTabItemData> five(5);
    for (int i = 0; i < 5; ++i) {
        five[i].Index = i;
        five[i].Name = "tab" + std::to_string(i);
    }
    view.Tabs(5, five);
    // Copies the first three entries with their Index values, so only the names edited below
    // differ from what the tabs already show.
    std::vector<FirstTabItemData> three(five.begin(), five.begin() + 3);
    three[2].Name.clear();  // an empty name keeps the label
    three[0].Name = "renamed";
    view.Tabs(3, three);
    const auto& tabs = view.firstTabItemList();
    // The list never shrinks: tabs 3 and 4 are kept but switched off, ready for a longer list.
    ASSERT_EQ(tabs.size(), 5u) << "tabs are reused, not made again";
    EXPECT_EQ(Active(tabs), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(tabs[0]->nameTxt->text, "renamed");
    EXPECT_EQ(tabs[2]->nameTxt->text, "tab2");
    // Makes the painting checks mean something: if the two sprites were missing or the same, the
    // comparisons below would hold whichever tab was selected.
    ASSERT_NE(Sprite("CommonUI/UIremake_normalLeftTag_1_1"), nullptr);
    ASSERT_NE(Sprite("CommonUI/UIremake_normalLeftTag_1_1"), Sprite("CommonUI/UIremake_normalLeftTag_2_1"));
    view.Select(1);
    const engine::Color dim = BaseFullViewNotification::UnselectedLabelColour();
    // Runs over all five tabs, so the two hidden ones must be repainted as well. Tab 1 gets the
    // first sprite and a white label, the others the second sprite and the dim colour.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool selected = i == 1;
        EXPECT_EQ(tabs[i]->bgImg->sprite, Sprite(selected ? "CommonUI/UIremake_normalLeftTag_1_1" : "CommonUI/UIremake_normalLeftTag_2_1")) << i;
        EXPECT_EQ(tabs[i]->nameTxt->color.r, selected ? 1.0f : dim.r) << i;
        EXPECT_EQ(tabs[i]->nameTxt->color.g, selected ? 1.0f : dim.g) << i;
    }
    EXPECT_FLOAT_EQ(dim.r * 255, 175);
    EXPECT_FLOAT_EQ(dim.g * 255, 141);
    EXPECT_FLOAT_EQ(dim.b * 255, 121);
    // No tab has index 9, so nothing matches and every tab is painted as unselected, including tab
    // 1, which was selected before.
    view.Select(9);
    for (const auto& t : tabs) EXPECT_EQ(t->bgImg->sprite, Sprite("CommonUI/UIremake_normalLeftTag_2_1"));
}

TEST_F(FullViewFrame, OwnSpritesPaintTheTabsAndASecondLevelTabSelectsItselfWhenPressed) {
    TabsTestView::showFirst = true;
    TabsTestView::showSecond = true;
    TabsTestView::showDown = true;
    TabsTestView& view = Open();
    std::vector<FullViewTabData> data(3);
    // The dark path comes before the light one: the first is shown while a tab is unselected, the
    // second once it is selected. The same vector is handed to both levels of tabs below.
    for (int i = 0; i < 3; ++i) data[i] = {{}, i, "CommonUI/dark", "CommonUI/light", "s" + std::to_string(i)};
    ASSERT_NE(Sprite("CommonUI/light"), nullptr);
    ASSERT_NE(Sprite("CommonUI/light"), Sprite("CommonUI/dark"));
    // The count decides how many tabs are made, so a list of three with a count of two is accepted
    // and its last entry goes unused.
    view.Tabs(2, data);
    view.Select(0);
    EXPECT_EQ(view.firstTabItemList()[0]->bgImg->sprite, Sprite("CommonUI/light"));
    EXPECT_EQ(view.firstTabItemList()[1]->bgImg->sprite, Sprite("CommonUI/dark"));
    view.SecondTabs(3, data);
    const auto& second = view.secondTabItemList();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1]->bgImg->sprite, Sprite("CommonUI/dark")) << "a new tab shows its dark sprite";
    // Only the press is sent; the test calls no selection method. The window itself must light the
    // third tab and leave the first one dark.
    second[2]->button->onClick.Emit();
    EXPECT_EQ(second[2]->bgImg->sprite, Sprite("CommonUI/light"));
    EXPECT_EQ(second[0]->bgImg->sprite, Sprite("CommonUI/dark"));
    EXPECT_EQ(second[2]->nameTxt->text, "s2");
    // The count may be smaller than the list but not larger: the fourth tab would need data[3],
    // and the list ends at data[2].
    EXPECT_THROW(view.SecondTabs(4, data), std::out_of_range) << "a list shorter than the count";
}

}  // namespace
}  // namespace ui::test
