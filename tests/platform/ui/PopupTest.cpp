/*
 * Drives popups through show, hide, timed closing and creation from templates, and checks their
 * visible state, alpha, scale and the order of their events. Show() and Hide() start an animation
 * and return; the tests then step frames until the element stops animating, unless they ask for
 * the instant form. Record() writes each event into a log shared by the fixture and the handlers.
 * Where a test records only after a first Show(), or clears the log, it does so to keep earlier
 * events out of the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupOwnClose.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

class Popups : public UiFixture {
protected:
    // The runner goes into the world before a test shows anything, so the popup animations have a
    // TweenRunner beside them when frames are stepped.
    Popups() { world.CreateObject("tweens").AddComponent<TweenRunner>(); }

    // The handlers share the log: the World (in the base) outlives this fixture's members and
    // still raises onDisabled while it tears down.
    void Record(PopupElement& e) {
        // Each handler holds its own copy of the shared pointer, so the vector lives until the
        // last handler is gone. Keeping only the pointer to the text is fine because string
        // literals last for the whole program.
        const auto note = [l = shared](const char* what) { return [l, what] { l->push_back(what); }; };
        e.onShowStarted.Connect(note("show started"));
        e.onShowFinished.Connect(note("show finished"));
        e.onShown.Connect(note("shown"));
        e.onHideStarted.Connect(note("hide started"));
        e.onHideFinished.Connect(note("hide finished"));
        e.onHidden.Connect(note("hidden"));
        e.onDisabled.Connect(note("disabled"));
    }
    // Frames of 0.05 s until the element stops animating (at most 2 s).
    void Settle(PopupElement& e) {
        // A popup may be destroyed at the end of its hide. The Ref then tests false and the loop
        // ends before it touches the dead element.
        Ref<PopupElement> r(&e);
        for (int i = 0; i < 40 && r && r->IsAnimating(); ++i) Frame(0.05);
    }

    // Must stay declared ahead of log, which is bound to *shared; members are initialised in the
    // order of their declaration.
    std::shared_ptr<std::vector<std::string>> shared = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& log = *shared;
};

TEST_F(Popups, ShowAndHideRaiseTheirEventsInOrder) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    Record(popup);
    popup.Show();
    // Visibility follows the request and not the animation: it is true from Show() on, while alpha
    // is still 0, and false from Hide() on, while the popup still fades.
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"show started"}));
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(rt.GetGameObject()), 0.0f);
    Settle(popup);
    EXPECT_EQ(log, (std::vector<std::string>{"show started", "show finished", "shown"}));
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(rt.GetGameObject()), 1.0f);
    EXPECT_EQ(rt.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    log.clear();
    popup.Hide();
    EXPECT_FALSE(popup.IsVisible());
    Settle(popup);
    // The closing "disabled" comes from the object being switched off once the hide has ended.
    EXPECT_EQ(log, (std::vector<std::string>{"hide started", "hide finished", "hidden", "disabled"}));
    EXPECT_FALSE(rt.GetGameObject().ActiveSelf());
}

TEST_F(Popups, AnimationsRunOnUnscaledTimeAndInstantSkipsThem) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    Record(popup);
    world.SetTimeScale(0.0f);  // a paused game still animates its popups
    popup.Show();
    Settle(popup);
    EXPECT_FALSE(popup.IsAnimating());
    log.clear();
    // The first argument asks for destruction after the hide, the second for no animation. The
    // full sequence is in the log before Hide() returns, with no frame run.
    popup.Hide(false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"hide started", "hide finished", "hidden", "disabled"}));
}

TEST_F(Popups, ShowingWhileHidingStopsTheHideWithoutItsFinish) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    popup.Show(true);
    Record(popup);
    popup.Hide();
    // One frame leaves the hide partly played. The new Show() drops it, so the log has no "hide
    // finished", "hidden" or "disabled", and the object stays active.
    Frame(0.05);
    popup.Show();
    Settle(popup);
    EXPECT_EQ(log, (std::vector<std::string>{"hide started", "show started", "show finished", "shown"}));
    EXPECT_TRUE(rt.GetGameObject().ActiveSelf());
}

TEST_F(Popups, NotHideableIgnoresHideAndDestroyAfterHideDestroys) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    // A Ref to the object turns false once the object is destroyed, so the check at the end does
    // not touch a dead object.
    Ref<GameObject> object(&rt.GetGameObject());
    popup.Show(true);
    popup.notHideable = true;
    // Even the instant, destroying form is refused while the flag is set, and no destruction is
    // left pending.
    popup.Hide(true, true);
    EXPECT_TRUE(popup.IsVisible());
    popup.notHideable = false;
    popup.Hide(true);
    Settle(popup);
    Frame();
    EXPECT_FALSE(object);
}

// A not-hideable popup's own controls still close it, and it stays not hideable for the next show.
TEST_F(Popups, NotHideableGivesWayToItsOwnClose) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    popup.notHideable = true;
    popup.Show(true);
    // This closes the popup with the flag still set. The second round shows that the exception
    // held for that one close: a plain Hide() is ignored again.
    HideFromWithin(popup);
    Settle(popup);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_TRUE(popup.notHideable);
    popup.Show(true);
    popup.Hide();
    Settle(popup);
    EXPECT_TRUE(popup.IsVisible());
}

// A template's stay duration: once shown, the popup hides itself after that much unscaled time;
// shown again, it counts from its new show; a not-hideable one stays.
TEST_F(Popups, APopupWithAStayDurationHidesItselfAfterItOnUnscaledTime) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    popup.stayDuration = 1.0f;
    world.SetTimeScale(0.0f);
    popup.Show(true);
    for (int i = 0; i < 18; ++i) Frame(0.05);
    EXPECT_TRUE(popup.IsVisible()) << "0.9 s of its 1 s";
    // Showing a popup that is already visible restarts its time. Without that, the next 18 frames
    // would bring it to 1.8 s and it would have gone.
    popup.Show(true);
    for (int i = 0; i < 18; ++i) Frame(0.05);
    EXPECT_TRUE(popup.IsVisible()) << "shown again: 0.9 s of a new second";
    // Four more frames make 22 * 0.05 = 1.1 s since the second show, a little past the limit, so
    // rounding in the summed steps does not matter.
    for (int i = 0; i < 4; ++i) Frame(0.05);
    EXPECT_FALSE(popup.IsVisible());
    Settle(popup);
    EXPECT_FALSE(rt.GetGameObject().ActiveSelf());
    popup.notHideable = true;
    popup.Show(true);
    // These 30 frames are 1.5 s, longer than the stay duration, yet the flag keeps the popup up.
    for (int i = 0; i < 30; ++i) Frame(0.05);
    EXPECT_TRUE(popup.IsVisible());
}

// Shown and hidden again, an element plays the same animations with the same events; shown
// again from its own show's end, it ends shown.
TEST_F(Popups, ShownAndHiddenAgainItAnimatesAlike) {
    RectTransform& rt = Box("popup", {300, 200});
    auto& popup = rt.GetGameObject().AddComponent<Popup>();
    Record(popup);
    // Plays one show and hide and returns seven samples (alpha and scale on three frames of the
    // show, alpha on one of the hide) with a copy of the log. The later runs are compared exactly,
    // so any state left over from an earlier run would show up as a different number.
    const auto cycle = [&] {
        std::vector<float> seen;
        log.clear();
        popup.Show();
        for (int i = 0; i < 3; ++i) {
            Frame(0.05);
            seen.push_back(CanvasGroup::EffectiveAlpha(rt.GetGameObject()));
            seen.push_back(rt.GetTransform().LocalScale().x);
        }
        Settle(popup);
        popup.Hide();
        Frame(0.05);
        seen.push_back(CanvasGroup::EffectiveAlpha(rt.GetGameObject()));
        Settle(popup);
        return std::make_pair(seen, log);
    };
    const auto first = cycle();
    EXPECT_EQ(first.second, (std::vector<std::string>{"show started", "show finished", "shown", "hide started",
                                                      "hide finished", "hidden", "disabled"}));
    EXPECT_EQ(cycle(), first);
    EXPECT_EQ(cycle(), first);

    bool again = true;
    popup.onShown.Connect([&] {
        // The Show() below raises onShown again when it finishes. Without this flag the handler
        // would hide and show the popup without end.
        if (!again) return;
        again = false;
        popup.Hide();
        popup.Show();
    });
    log.clear();
    popup.Show();
    Settle(popup);
    // The recording handler was connected first, so "shown" is logged before the hide that the
    // second handler starts. That hide is cut short and never logs its finish.
    EXPECT_EQ(log, (std::vector<std::string>{"show started", "show finished", "shown", "hide started", "show started",
                                             "show finished", "shown"}));
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(rt.GetGameObject()), 1.0f);
}

// The panel a popup carries in its data slot.
class Panel final : public Behaviour {};

TEST_F(Popups, ManagerCreatesFromATemplateWithDataTitleAndLookup) {
    GameObject& tmpl = world.CreateTemplate("Toast");
    tmpl.AddComponent<RectTransform>().sizeDelta = {200, 60};
    auto& p = tmpl.AddComponent<Popup>();
    p.elementCategory = "Notification";
    p.elementName = "Toast";
    GameObject& titleObject = world.CreateTemplate("Title");
    titleObject.SetParent(&tmpl, false);
    titleObject.AddComponent<RectTransform>();
    // The title points into the template's own child, so a copy has to be given its own child
    // instead; otherwise text set on one toast would change the template.
    p.title = &titleObject.AddComponent<Text>();

    Popup& a = PopupManager::Create(tmpl, &canvasObject);
    Popup& b = PopupManager::Create(tmpl, &canvasObject);
    EXPECT_EQ(a.GetGameObject().Name(), "Toast(Clone)");
    ASSERT_TRUE(a.title);
    EXPECT_NE(a.title.Get(), p.title.Get());  // the copy's own title
    a.title->text = "hello";
    auto& panel = a.GetGameObject().AddComponent<Panel>();
    a.SetData(&panel);
    EXPECT_EQ(a.DataAs<Panel>(), &panel);
    EXPECT_EQ(PopupManager::Visible(), (std::vector<Popup*>{&a, &b}));
    // The template has the same category and name but is not counted: only the two copies are
    // found.
    EXPECT_EQ(PopupElement::Find("Notification", "Toast").size(), 2u);
    EXPECT_TRUE(PopupElement::Find("Notification", "Other").empty());
    b.Hide(true, true);
    Frame();
    EXPECT_EQ(PopupManager::Visible(), (std::vector<Popup*>{&a}));
    EXPECT_EQ(PopupElement::FindCategory("Notification"), (std::vector<PopupElement*>{&a}));
    // The data slot does not keep its component alive. Once the panel is destroyed the slot reads
    // as null.
    world.DestroyImmediate(panel);
    EXPECT_EQ(a.Data(), nullptr);

    GameObject& bare = world.CreateTemplate("Bare");
    // A template without a Popup component is refused with an exception.
    EXPECT_THROW(PopupManager::Create(bare, &canvasObject), std::invalid_argument);
}

TEST_F(Popups, StartHiddenBeginsInactiveWithoutEvents) {
    GameObject& g = world.CreateObject("menu");
    // The object is inactive while it is put together, so startHidden and the handlers are in
    // place before Awake runs.
    g.SetActive(false);
    g.SetParent(&canvasObject, false);
    g.AddComponent<RectTransform>();
    auto& e = g.AddComponent<PopupElement>();
    e.startHidden = true;
    Record(e);
    g.SetActive(true);  // Awake: hides itself at once
    EXPECT_FALSE(g.ActiveSelf());
    EXPECT_FALSE(e.IsVisible());
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine::test
