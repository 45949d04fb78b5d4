#pragma once
// The dropdown control: a caption showing the chosen option and, while open, a blocker over
// the whole canvas (a press on it closes the list), the list (on the root canvas, above the
// blocker, under the control) and one item (a toggle with an image and a text) per option. The objects are made and destroyed through virtual hooks so
// that derived controls can decorate them; Show makes blocker, list, then items in option
// order; Hide destroys the items, the list, then the blocker.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

class Canvas;
class RectTransform;

struct DropdownItem {
    Ref<GameObject> object;
    Ref<Text> text;
    Ref<Image> image;
    Ref<RectTransform> rectTransform;
    Ref<Toggle> toggle;
};

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };
    // A template's options are texts only (optionTexts), taken into options when the control wakes.
    static void DescribeFields(FieldList<Dropdown>& f) {
        f.Inherit<Selectable>().Add("optionTexts", &Dropdown::optionTexts).Add("captionText", &Dropdown::captionText)
            .Add("itemHeight", &Dropdown::itemHeight);
    }
    std::vector<OptionData> options;
    std::vector<std::string> optionTexts;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    float itemHeight = 30.0f;
    Signal<int> onValueChanged;

    int Value() const { return value_; }
    void SetValue(int v);  // clamped to the options; raises onValueChanged when it changes
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    GameObject* List() const { return list_.Get(); }
    const std::vector<DropdownItem>& Items() const { return items_; }

    void OnPointerClick(const PointerEvent& e) override;

protected:
    virtual GameObject& CreateBlocker(Canvas& rootCanvas);
    virtual void DestroyBlocker(GameObject& blocker);
    virtual GameObject& CreateDropdownList();
    virtual void DestroyDropdownList(GameObject& list);
    virtual DropdownItem CreateItem(GameObject& list, int index);
    virtual void DestroyItem(DropdownItem& item);
    void Awake() override;
    void OnDestroy() override;

private:
    void Set(int v, bool notify);
    int value_ = 0;
    Ref<GameObject> blocker_;
    Ref<GameObject> list_;
    std::vector<DropdownItem> items_;
};

}  // namespace engine
