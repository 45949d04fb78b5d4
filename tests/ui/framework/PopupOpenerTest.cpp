// The popup opener: one instance per template and cache, the scene cache swept before a scene
// load while the kept cache lives on, hiding by path, and templates that fail cached nowhere.
// Popups come from the bundles built from assets/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupFixture.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::test {
namespace {

// A panel of a template with arguments, as the panel families build them.
class ProbeNotification : public BaseUIPanel {
public:
    std::vector<std::string> calls;
    using BaseUIPanel::Show;
    int Show(int page, const std::string& name) {
        BaseUIPanel::Show();
        calls.push_back(std::to_string(page) + ":" + name);
        return page * 2;
    }
};

class MailNotification : public BaseUIPanel {
public:
    int shows = 0;
    void Show() override { ++shows; }
};

class PopupOpener : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        engine::ComponentRegistry::Global().Register<ProbeNotification>("ProbeNotification");
        engine::ComponentRegistry::Global().Register<MailNotification>("MailNotification");
    }
    // Templates of panels this library does not own come from text; the rest from the bundles.
    void ServeFromText(std::string path, std::string text) {
        UINotificationUtil::SetTemplateSource([this, path, text](std::string_view asked) {
            ++loads;
            if (asked != path) return UINotificationUtil::DefaultTemplateSource(asked);
            UINotificationUtil::LoadedTemplate t;
            t.root = &engine::BuildTemplate(world.World(), text, "Probe.prefab");
            return t;
        });
    }
    int loads = 0;
};

TEST_F(PopupOpener, OneInstancePerTemplateInItsCache) {
    UINotificationUtil::ShowBlackNotification();
    engine::Popup* first = UINotificationUtil::Cached(UINotificationUtil::BlackNotification);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());
    UINotificationUtil::HideNotification(UINotificationUtil::BlackNotification);
    Settle();
    EXPECT_FALSE(first->IsVisible());
    UINotificationUtil::ShowBlackNotification();
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::BlackNotification), first);
    EXPECT_TRUE(first->IsVisible());

    UINotificationUtil::ShowDebugLabelNotification("标题", "内容");
    engine::Popup* label = UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->title->text, "标题");
    EXPECT_EQ(label->message->text, "内容");
    EXPECT_EQ(UINotificationUtil::SceneCachePaths(), std::vector<std::string>{UINotificationUtil::BlackNotification});
    EXPECT_EQ(UINotificationUtil::KeptCachePaths(), std::vector<std::string>{UINotificationUtil::LabelNotificationPath});
    EXPECT_EQ(UINotificationUtil::BlackNotification, "Assets.Resources.Prefab.UI.Notification.BlackNotification.prefab");
    EXPECT_EQ(UINotificationUtil::CountNotificationPath, "Assets.Resources.Prefab.UI.Notification.NewCountNotification.prefab");
}

// A popup made early (a confirm, a reveal) and opened again over a window made later is drawn
// over that window, as on its first opening, however it is shown; one still shown keeps its place.
TEST_F(PopupOpener, APopupOpenedAgainIsDrawnOverTheOnesMadeSince) {
    UINotificationUtil::ShowBlackNotification();
    engine::Popup* early = UINotificationUtil::Cached(UINotificationUtil::BlackNotification);
    ASSERT_NE(early, nullptr);
    UINotificationUtil::HideNotification(UINotificationUtil::BlackNotification);
    Settle();
    UINotificationUtil::ShowDebugLabelNotification("窗口", "后来的");
    engine::Popup* later = UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(early->GetGameObject().Parent(), later->GetGameObject().Parent());
    EXPECT_LT(early->GetGameObject().SiblingIndex(), later->GetGameObject().SiblingIndex());

    UINotificationUtil::ShowBlackNotification();
    EXPECT_GT(early->GetGameObject().SiblingIndex(), later->GetGameObject().SiblingIndex());

    // Asked for while shown, the window beneath stays beneath.
    UINotificationUtil::ShowDebugLabelNotification("窗口", "再次");
    EXPECT_GT(early->GetGameObject().SiblingIndex(), later->GetGameObject().SiblingIndex());

    // Shown by its panel rather than the opener (a page over the window that opened it) too.
    UINotificationUtil::HideNotification(UINotificationUtil::LabelNotificationPath);
    Settle();
    later->Show();
    EXPECT_GT(later->GetGameObject().SiblingIndex(), early->GetGameObject().SiblingIndex());
}

TEST_F(PopupOpener, SceneLoadSweepsSceneCacheAndKeepsKeptPopups) {
    UINotificationUtil::ShowBlackNotification();
    UINotificationUtil::ShowDebugLabelNotification("a", "b");
    UINotificationUtil::HideNotification(UINotificationUtil::LabelNotificationPath);
    engine::Ref<engine::Popup> scenePopup(UINotificationUtil::Cached(UINotificationUtil::BlackNotification));
    engine::Ref<engine::Popup> keptPopup(UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath));
    Settle();

    LoadScene("SecondScene");
    EXPECT_FALSE(scenePopup) << "a scene popup outlived its scene";
    EXPECT_TRUE(UINotificationUtil::SceneCachePaths().empty());
    ASSERT_TRUE(keptPopup);
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath), keptPopup.Get());

    // The kept popup keeps its state and answers to its path in the next scene.
    UINotificationUtil::ShowDebugLabelNotification("c", "d");
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath), keptPopup.Get());
    EXPECT_TRUE(keptPopup->IsVisible());
    UINotificationUtil::HideNotification(UINotificationUtil::LabelNotificationPath);
    Settle();
    EXPECT_FALSE(keptPopup->IsVisible());

    // Opened again after the load, a scene popup is a new instance.
    UINotificationUtil::ShowBlackNotification();
    EXPECT_NE(UINotificationUtil::Cached(UINotificationUtil::BlackNotification), nullptr);
}

TEST_F(PopupOpener, SweepDestroysHiddenScenePopupsToo) {
    UINotificationUtil::ShowBlackNotification();
    engine::Ref<engine::Popup> popup(UINotificationUtil::Cached(UINotificationUtil::BlackNotification));
    UINotificationUtil::HideNotification(UINotificationUtil::BlackNotification);
    Settle();
    ASSERT_TRUE(popup);
    LoadScene("SecondScene");
    EXPECT_FALSE(popup);
}

// A scene built into the running world: no loading screen covers the change, so its popups go
// at once, as an unload would take them (the not-hideable ones too, which ignore the sweep's
// hide); kept popups stay.
TEST_F(PopupOpener, LeavingASceneInPlaceTakesItsPopupsAtOnce) {
    for (const bool notHideable : {true, false}) {
        SCOPED_TRACE(notHideable ? "not hideable" : "hideable");
        UINotificationUtil::ShowBlackNotification();
        UINotificationUtil::ShowDebugLabelNotification("a", "b");
        engine::Ref<engine::Popup> scenePopup(UINotificationUtil::Cached(UINotificationUtil::BlackNotification));
        engine::Ref<engine::Popup> keptPopup(UINotificationUtil::Cached(UINotificationUtil::LabelNotificationPath));
        ASSERT_TRUE(scenePopup);
        scenePopup->notHideable = notHideable;
        Settle();

        UINotificationUtil::LeaveSceneInPlace();
        EXPECT_TRUE(UINotificationUtil::SceneCachePaths().empty());
        if (scenePopup) {
            EXPECT_FALSE(scenePopup->IsVisible());
            const auto* group = scenePopup->GetComponent<engine::CanvasGroup>();
            EXPECT_TRUE(group == nullptr || group->alpha == 0.0f) << "the popup still draws over the next scene";
        }
        world.Frame();  // no animation time: the next frame has it gone
        EXPECT_FALSE(scenePopup) << "a scene popup outlived its scene";
        ASSERT_TRUE(keptPopup);
        EXPECT_TRUE(keptPopup->IsVisible());
        UINotificationUtil::HideNotification(UINotificationUtil::LabelNotificationPath);
        Settle();
    }
}

TEST_F(PopupOpener, FailedLoadsAreCachedNowhereAndTriedAgain) {
    ServeFromText("unused", "{}");
    // No such template in the bundles (its panel family is not built).
    EXPECT_THROW(UINotificationUtil::ShowHuntingNotification(), PopupOpenError);
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::HuntingNotification), nullptr);
    EXPECT_THROW(UINotificationUtil::ShowHuntingNotification(), PopupOpenError);
    EXPECT_EQ(loads, 2) << "the second opening did not try the load again";
    // A template without the popup component.
    EXPECT_THROW((void)UINotificationUtil::GetPopup("Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab"), PopupOpenError);
    EXPECT_TRUE(UINotificationUtil::SceneCachePaths().empty());
    EXPECT_TRUE(UINotificationUtil::KeptCachePaths().empty());
    // The sweep has nothing unusable to visit.
    LoadScene("SecondScene");
    // Hiding a path nothing opened does nothing.
    UINotificationUtil::HideNotification(UINotificationUtil::SettingNotificationPath);
}

TEST_F(PopupOpener, OpenerWithArgumentsReusesItsPanel) {
    ServeFromText(UINotificationUtil::NewStoreNotification,
                  R"({"name": "NewStoreNotification", "components": [{"type": "Popup"}, {"type": "ProbeNotification"}]})");
    EXPECT_EQ(UINotificationUtil::Open<ProbeNotification>(UINotificationUtil::NewStoreNotification, 3, "甲"), 6);
    EXPECT_EQ(UINotificationUtil::Open<ProbeNotification>(UINotificationUtil::NewStoreNotification, 4, "乙"), 8);
    auto& panel = UINotificationUtil::PanelOf<ProbeNotification>(UINotificationUtil::NewStoreNotification);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"3:甲", "4:乙"}));
    EXPECT_EQ(loads, 1);
    // Another panel class than the opener expects fails after the popup was made.
    EXPECT_THROW((void)UINotificationUtil::PanelOf<MailNotification>(UINotificationUtil::NewStoreNotification), PopupOpenError);
}

TEST_F(PopupOpener, ParameterlessOpenerCallsTheNamedPanel) {
    ServeFromText(UINotificationUtil::MailNotification,
                  R"({"name": "MailNotification", "components": [{"type": "Popup"}, {"type": "MailNotification"}]})");
    UINotificationUtil::ShowMailNotification();
    UINotificationUtil::ShowMailNotification();
    auto& panel = UINotificationUtil::PanelOf<MailNotification>(UINotificationUtil::MailNotification);
    EXPECT_EQ(panel.shows, 2);
    EXPECT_TRUE(panel.isShow());
    EXPECT_EQ(loads, 1);
}

TEST_F(PopupOpener, WrongPanelClassFailsTheParameterlessOpener) {
    ServeFromText(UINotificationUtil::HuntingNotification,
                  R"({"name": "HuntingNotification", "components": [{"type": "Popup"}, {"type": "MailNotification"}]})");
    EXPECT_THROW(UINotificationUtil::ShowHuntingNotification(), PopupOpenError);
    ServeFromText(UINotificationUtil::ExchangeNotification, R"({"name": "ExchangeNotification", "components": [{"type": "Popup"}]})");
    EXPECT_THROW(UINotificationUtil::ShowExchangeNotification(), PopupOpenError);
}

}  // namespace
}  // namespace ui::test
