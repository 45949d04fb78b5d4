// The UI driver acts through the event system at a widget's place: a click reaches the button
// under the pointer, a covered or disabled widget refuses, typing follows the entry's content
// type, a drag moves a slider; texts and states read back.

#include <gtest/gtest.h>

#include "platform/engine/SceneFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"

namespace ui::test {
namespace {

// Anchors and pivots at the top left make the positions offsets from that corner, with y negative
// downwards. Covered spans x 10 to 110 and 100 to 140 down; Cover spans 0 to 200 and 90 to 150, so
// it encloses the button, and it comes later among the siblings, so it lies on top. Moving or
// reordering either one breaks the refused click. The texts are no raycast targets, so a hit goes
// to the widget around them.
constexpr const char* kFormTemplate = R"({"name": "Form",
 "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
 "children": [
  {"name": "Ok", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [100, 40]}},
    {"type": "Image"}, {"type": "Button"}],
   "children": [{"name": "Label", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Text", "fields": {"text": "确定", "raycastTarget": false}}]}]},
  {"name": "Covered", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -100], "sizeDelta": [100, 40]}},
    {"type": "Image"}, {"type": "Button"}]},
  {"name": "Cover", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [0, -90], "sizeDelta": [200, 60]}},
    {"type": "Image"}]},
  {"name": "Disabled", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -200], "sizeDelta": [100, 40]}},
    {"type": "Image"}, {"type": "Button", "fields": {"interactable": false}}]},
  {"name": "Amount", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [300, -10], "sizeDelta": [200, 40]}},
    {"type": "Image"}, {"type": "InputField", "fields": {"contentType": 1, "characterLimit": 4, "textComponent": "amountText"}}],
   "children": [{"name": "Text", "id": "amountText", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]}]},
  {"name": "Volume", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [300, -100], "sizeDelta": [200, 20]}},
    {"type": "Image"}, {"type": "Slider"}]},
  {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})";

class DriverForm : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before BuildTemplate, which has to know the component types that the JSON names.
        RegisterUIComponents();
        world.AddScene("DriverScene");
        engine::GameObject& t = engine::BuildTemplate(world.World(), kFormTemplate, "Form.prefab");
        form = &world.World().Instantiate(t);
        auto* canvas = form->GetComponent<engine::Canvas>();
        // The size is fixed by hand so that the anchored widgets have known places. The frame that
        // follows runs with this size already set and before a driver looks for a widget.
        canvas->pixelWidth = 1280;
        canvas->pixelHeight = 720;
        world.Frame();
        form->Find("Ok")->GetComponent<engine::Button>()->onClick.Connect([this] { ++okClicks; });
        // Counted although no click should arrive: the zero checked later shows that the refused
        // click did not reach the button as well as throwing.
        form->Find("Covered")->GetComponent<engine::Button>()->onClick.Connect([this] { ++coveredClicks; });
    }
    sim::test::TestWorld world;
    engine::GameObject* form = nullptr;
    int okClicks = 0;
    int coveredClicks = 0;
};

TEST_F(DriverForm, ClicksWhatAPlayerCouldPress) {
    UIDriver d(*form);
    d.Click("Ok");
    EXPECT_EQ(okClicks, 1);
    // Ok has no Text of its own; the word comes from its Label child.
    EXPECT_EQ(d.ReadText("Ok"), "确定");
    EXPECT_THROW(d.Click("Covered"), UIDriverError);
    EXPECT_EQ(coveredClicks, 0);
    EXPECT_THROW(d.Click("Disabled"), UIDriverError);
    // An inactive widget and a name that does not exist are refused with the same error type as a
    // covered or disabled one.
    EXPECT_THROW(d.Click("Hidden"), UIDriverError);
    EXPECT_THROW(d.Click("Missing"), UIDriverError);
}

TEST_F(DriverForm, TypesDragsAndReadsState) {
    UIDriver d(*form);
    // True even though the letter was dropped: "12a34" loses its a and the remaining 1234 just
    // fills the limit of four.
    EXPECT_TRUE(d.Type("Amount", "12a34"));
    EXPECT_EQ(d.ReadText("Amount"), "1234");  // digits only, four at most
    EXPECT_EQ(d.ReadText("Amount/Text"), "1234");
    // The field is full, so nothing of the text gets in. That is reported by the return value,
    // whereas typing into a widget without an InputField throws.
    EXPECT_FALSE(d.Type("Amount", "5"));
    EXPECT_THROW(d.Type("Ok", "x"), UIDriverError);

    EXPECT_EQ(d.State("Volume").value, 0.0f);
    // The track is 200 wide, so a move of 60 alone would be 0.3 of it. Passing 0.5 from 0 shows
    // that the value follows the pointer's place on the track, not just the distance moved.
    d.Drag("Volume", {60.0f, 0.0f});
    EXPECT_GT(d.State("Volume").value, 0.5f);

    // Reading the state of an inactive widget does not throw, unlike clicking it. It reads as not
    // interactable although its template never turns that off, while Disabled is active and
    // refuses through its own field.
    const WidgetState hidden = d.State("Hidden");
    EXPECT_FALSE(hidden.active);
    EXPECT_FALSE(hidden.interactable);
    EXPECT_TRUE(d.State("Ok").interactable);
    EXPECT_FALSE(d.State("Disabled").interactable);
}

}  // namespace
}  // namespace ui::test
