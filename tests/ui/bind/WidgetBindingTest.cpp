// Generated widget bindings against a copy of a real template: the copy as it stands binds every
// widget by its id and drops the list; a renamed id, a changed order, a missing widget and an id
// the bindings do not know each fail with a text naming the template, the id and the panel.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/SceneFile.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/bind/RenameFixture.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/Registration.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using nlohmann::json;

// Parsed afresh for each case, so one case's change cannot reach the next. A fixture that cannot
// be opened throws here, since empty input is not valid JSON.
json FixtureJson() {
    std::ifstream in(tree_paths::SourceDir() + "/tests/ui/bind/fixtures/RenameFixture.prefab");
    return json::parse(in);
}

// The object carrying the id, anywhere under node.
json* ObjectWithId(json& node, const std::string& id) {
    // A node without an id reads as the empty string and is passed over, so the id looked for must
    // not be empty. The node itself is tested before its children, and the first match wins.
    if (node.value("id", "") == id) return &node;
    if (node.contains("children")) {
        for (json& child : node["children"]) {
            if (json* found = ObjectWithId(child, id)) return found;
        }
    }
    // The cases below dereference the result at once, so the ids they ask for must stand in the
    // fixture.
    return nullptr;
}

// Returns a reference into the document, so a case edits the list in place. Only the root's own
// components are searched.
json& WidgetIds(json& root) {
    for (json& c : root["components"]) {
        if (c["type"] == "UIElementBuilder") return c["fields"]["gameobjectList"];
    }
    throw std::logic_error("the fixture has no widget list");
}

struct BindCase {
    // Becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(json&)> change;
    // Parts of the error text; none when the copy must bind.
    std::vector<std::string> error;
};

const std::string kTemplate = "template \"fixtures/RenameFixture.prefab\"";
const std::string kPanel = "panel RenamePanel";

class WidgetBinding : public ::testing::TestWithParam<BindCase> {
protected:
    void SetUp() override {
        RegisterUIComponents();
        world.AddScene("BindScene");
    }
    sim::test::TestWorld world;
};

TEST_P(WidgetBinding, BindsByIdOrNamesWhatDiffers) {
    const BindCase& c = GetParam();
    json doc = FixtureJson();
    // The change must come before the template is built, because dump() turns the document into
    // text there and later edits would not reach it.
    c.change(doc);
    engine::GameObject& t = engine::BuildTemplate(world.World(), doc.dump(), "RenameFixture.prefab");
    engine::GameObject& o = world.World().Instantiate(t);
    bind::RenameFixture w;
    if (c.error.empty()) {
        w.Bind(o, "RenamePanel");
        EXPECT_EQ(w.rnNum->GetGameObject().Name(), "Num");
        EXPECT_EQ(w.rnRename->GetGameObject().Name(), "RenameBtn");
        EXPECT_EQ(w.rnClose->GetGameObject().Name(), "CloseBtn");
        EXPECT_EQ(w.rnIcon->GetGameObject().Name(), "Icon");
        EXPECT_EQ(w.rnInput->GetGameObject().Name(), "RenameInput");
        // The objects stand at their ids' places, which a panel naming its widgets by place uses.
        static_assert(bind::RenameFixture::At("rnClose") == 2 && bind::RenameFixture::At("rnInput") == 4);
        // Fatal on a mismatch, since the lines below index the objects by place.
        ASSERT_EQ(w.objects.size(), bind::RenameFixture::kIds.size());
        EXPECT_EQ(w.objects[bind::RenameFixture::At("rnNum")].Get(), &w.rnNum->GetGameObject());
        EXPECT_EQ(w.objects[bind::RenameFixture::At("rnClose")].Get(), &w.rnClose->GetGameObject());
        EXPECT_EQ(w.objects[bind::RenameFixture::At("rnInput")].Get(), &w.rnInput->GetGameObject());
        // The list is looked for only after a frame has run, so its removal need not be complete
        // when Bind returns.
        world.Frame();
        EXPECT_EQ(o.GetComponent<UIElementBuilder>(), nullptr) << "the list is dropped once bound";
    } else {
        try {
            w.Bind(o, "RenamePanel");
            // Records the failure without leaving the test, so the instance is still destroyed
            // below.
            ADD_FAILURE() << "bound a template that differs from its bindings";
        } catch (const WidgetBindError& e) {
            const std::string text = e.what();
            for (const std::string& part : c.error) EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
        }
        EXPECT_NE(o.GetComponent<UIElementBuilder>(), nullptr) << "a failed bind leaves the list";
    }
    world.World().DestroyImmediate(o);
}

// Example of an expected text: swapping places 1 and 2 puts rnRename at 2 while the bindings have
// it at 1. The unknown id is appended, so every generated id keeps its place and the extra one
// alone must fail the bind.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetBinding,
    ::testing::Values(
        BindCase{"AsGenerated", [](json&) {}, {}},
        BindCase{"RenamedId",
                 [](json& d) {
                     // The id is changed on the object and at place 2 of the list, so the two
                     // still agree and only the bindings differ.
                     ObjectWithId(d, "rnClose")->at("id") = "rnCloseBtn";
                     WidgetIds(d)[2] = "rnCloseBtn";
                 },
                 {kTemplate, kPanel, "widget id \"rnClose\" is missing"}},
        BindCase{"SwappedOrder",
                 [](json& d) { std::swap(WidgetIds(d)[1], WidgetIds(d)[2]); },
                 {kTemplate, kPanel, "widget id \"rnRename\" stands at 2", "have it at 1"}},
        BindCase{"MissingComponent",
                 [](json& d) {
                     json& comps = ObjectWithId(d, "rnClose")->at("components");
                     for (auto it = comps.begin(); it != comps.end(); ++it) {
                         if ((*it)["type"] == "Button") {
                             comps.erase(it);
                             // The erase invalidates the iterator, so the loop must end here.
                             break;
                         }
                     }
                 },
                 {kTemplate, kPanel, "widget id \"rnClose\" (object \"CloseBtn\") has no Button"}},
        BindCase{"UnknownId",
                 [](json& d) { WidgetIds(d).push_back("rnInputT"); },
                 {kTemplate, kPanel, "widget id \"rnInputT\" is not in the panel's bindings"}}),
    [](const ::testing::TestParamInfo<BindCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ui::test
