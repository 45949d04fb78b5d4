#pragma once
// The panel on the room start countdown's popup: Show() puts the displayed count back to its
// first number. The count itself (3, 2, 1, the network-error hide) belongs to the mode panels.

#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class CountdownHolderPanel : public BaseUIPanel {
public:
    static void DescribeFields(engine::FieldList<CountdownHolderPanel>& f) {
        f.Add("countText", &CountdownHolderPanel::countText).Add("firstCount", &CountdownHolderPanel::firstCount);
    }
    engine::Ref<engine::Text> countText;
    std::string firstCount = "3";

    void Show() override {
        BaseUIPanel::Show();
        if (engine::Text* t = countText.Get()) t->text = firstCount;
    }
};

}  // namespace ui
