// A panel's template labels whose word is a localization term show in the language chosen, for
// a popup from the opener, for a screen instantiated from its template and for a screen that a
// scene file holds; a word with no term stays, labels under inactive objects are translated too,
// and what the panel's code writes when it wakes wins over the written word.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "PopupFixture.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/TemplateLabels.h"

namespace ui::test {
namespace {

// Writes its count label when it wakes, as panels fill their widgets; keeps what the template's
// title read then.
class LabelProbeNotification : public BaseUIPanel {
public:
    // Kept apart from the live label because the two can differ: a title translated only after the
    // panel woke would read correctly by the time a test looks, while this copy would still hold
    // the template's word.
    std::string titleAtAwake;
    void Awake() override {
        BaseUIPanel::Awake();
        // Read after the base class has woken, so a translation done in BaseUIPanel::Awake would
        // still count as in time.
        titleAtAwake = Label("Title").text;
        // The template's own word here, 提示, has a term. If the template's words were applied again
        // after this point, the label would read "Notice" or 提示 instead of "7".
        Label("Count").text = "7";
    }
    // Searches inactive objects too (the true argument), since Tip sits under the inactive Page.
    // The first match wins, so label names have to stay unique within the panel, and a missing
    // name throws with that name instead of handing back null.
    engine::Text& Label(const std::string& name) {
        for (engine::Text* t : GetGameObject().GetComponentsInChildren<engine::Text>(true)) {
            if (t->GetGameObject().Name() == name) return *t;
        }
        throw std::runtime_error("no label " + name);
    }
};

// Each child is one case: Title has a term, Name has none, Count has one but is overwritten in
// Awake, and Tip has one under an inactive parent. Title has to stay the first Text, because one
// test reads it by position.
constexpr const char* kTemplate = R"({"name": "ProbePanel", "components": [{"type": "Popup"}, {"type": "LabelProbeNotification"}],
  "children": [
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "开始"}}]},
    {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "阿尔法"}}]},
    {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "提示"}}]},
    {"name": "Page", "active": false, "children": [
      {"name": "Tip", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "提示"}}]}]}]})";

// The same screen as a scene's object, without the popup (a scene's screens are no popups).
constexpr const char* kScene = R"({"objects": [{"name": "ProbeScreen", "components": [{"type": "LabelProbeNotification"}],
  "children": [
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "开始"}}]},
    {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "阿尔法"}}]},
    {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "提示"}}]},
    {"name": "Page", "active": false, "children": [
      {"name": "Tip", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "提示"}}]}]}]}]})";

class TemplateLabels : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        // The template names this component by its type string, so it has to be registered before
        // anything builds the template or loads the scene.
        engine::ComponentRegistry::Global().Register<LabelProbeNotification>("LabelProbeNotification");
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese", "English"});
        // The Chinese word is itself the term, with index 0 for Chinese and 1 for English as in
        // the list above: 开始 gives 开始 or "Begin". 阿尔法 is left out on purpose, as the word without
        // a term.
        for (auto [term, english] : {std::pair{"开始", "Begin"}, {"提示", "Notice"}}) {
            source.SetTerm(term, 0, term);
            source.SetTerm(term, 1, english);
        }
        localization::LocalizationManager::AddSource(std::move(source));
        // Only NewStoreNotification is answered with the probe panel; other names still reach the
        // default source, so the rest of the popup world keeps its own templates.
        UINotificationUtil::SetTemplateSource([this](std::string_view asked) {
            if (asked != UINotificationUtil::NewStoreNotification) return UINotificationUtil::DefaultTemplateSource(asked);
            UINotificationUtil::LoadedTemplate t;
            t.root = &Template();
            return t;
        });
    }
    void TearDown() override {
        // The manager's state is static and would otherwise carry these two terms into the next
        // test.
        localization::LocalizationManager::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    // Built on first use and then shared, so the rounds of a test instantiate from one object and
    // a change made to it by one round would show in the next.
    engine::GameObject& Template() {
        if (template_ == nullptr) template_ = &engine::BuildTemplate(world.World(), kTemplate, "ProbePanel.prefab");
        return *template_;
    }
    engine::GameObject* template_ = nullptr;
};

struct Case {
    const char* language;
    const char* title;
    const char* tip;
};
// English comes first for a reason: had that round written "Begin" into the shared template, the
// Chinese round would find no term for "Begin" and fail on 开始.
constexpr Case kCases[] = {{"English", "Begin", "Notice"}, {"Chinese", "开始", "提示"}};

void ExpectLabels(LabelProbeNotification& panel, const Case& c) {
    EXPECT_EQ(panel.Label("Title").text, c.title);
    EXPECT_EQ(panel.titleAtAwake, c.title) << "translated before the panel wakes";
    EXPECT_EQ(panel.Label("Name").text, "阿尔法") << "no term";
    EXPECT_EQ(panel.Label("Count").text, "7") << "the panel's own text wins";
    EXPECT_EQ(panel.Label("Tip").text, c.tip) << "under an inactive object";
}

TEST_F(TemplateLabels, APopupsLabelsShowInTheLanguageChosen) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        ExpectLabels(UINotificationUtil::PanelOf<LabelProbeNotification>(UINotificationUtil::NewStoreNotification), c);
        // A popup left in the cache would bring its English words into the Chinese round. It is
        // destroyed at once because no frame runs between the rounds.
        world.World().DestroyImmediate(UINotificationUtil::Cached(UINotificationUtil::NewStoreNotification)->GetGameObject());
    }
    EXPECT_EQ(Template().GetComponentsInChildren<engine::Text>(true).front()->text, "开始") << "the template keeps its word";
}

TEST_F(TemplateLabels, AScreensLabelsShowInTheLanguageChosen) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        // Takes the same template past the popup opener, so this covers the translation made by
        // InstantiatePanelTemplate itself.
        engine::GameObject& screen = InstantiatePanelTemplate(world.World(), Template(), nullptr);
        ExpectLabels(*screen.GetComponent<LabelProbeNotification>(), c);
        world.World().DestroyImmediate(screen);
    }
}

TEST_F(TemplateLabels, AScenesLabelsShowInTheLanguageChosen) {
    const engine::World::SceneSource previous = world.World().GetSceneSource();
    // Answers for ProbeScene alone and passes other names to the source that was there before, or
    // reports no scene if none was set.
    world.World().SetSceneSource([&previous](std::string_view name) -> std::optional<std::string> {
        if (name == "ProbeScene") return std::string(kScene);
        return previous ? previous(name) : std::nullopt;
    });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        // Loaded afresh in each round, after the language is set, so the panel wakes under that
        // language. Additive mode leaves the scenes already loaded in place.
        engine::Scene& scene = world.World().LoadScene("ProbeScene", engine::LoadMode::Additive);
        engine::GameObject* screen = world.World().Find("ProbeScreen");
        ASSERT_NE(screen, nullptr);
        ExpectLabels(*screen->GetComponent<LabelProbeNotification>(), c);
        // The screen is looked up by name, so the first round's ProbeScreen has to be gone before
        // the next one loads, or Find could return the English one.
        world.World().UnloadScene(scene.Name());
    }
    world.World().SetSceneSource(previous);
}

}  // namespace
}  // namespace ui::test
