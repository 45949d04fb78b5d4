#pragma once
// Components that fill lists and grids from data, keep a selection with a maximum, ease a
// scrolling log to its end, and size a text box and its frames to the text. Driven by the
// panel that owns them; clones of the item template are made on demand and never destroyed.
// Data entries are the panel's own values (std::any); the panel's callables read them.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"


namespace ui {

using ItemInit = std::function<void(engine::GameObject& item, const std::any& data, int index)>;

class ScrollRectInit : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<ScrollRectInit>& f) {
        f.Add("scrollRect", &ScrollRectInit::scrollRect).Add("itemObj", &ScrollRectInit::itemObj)
            .Add("containerTra", &ScrollRectInit::containerTra).Add("filterInputFilter", &ScrollRectInit::filterInputFilter)
            .Add("filterBtn", &ScrollRectInit::filterBtn);
    }
    engine::Ref<engine::ScrollRect> scrollRect;  // its content receives the items
    engine::Ref<engine::GameObject> itemObj;     // the item template, kept hidden
    engine::Ref<engine::Transform> containerTra; // optional: its popup element shows and hides the list
    engine::Ref<engine::Text> filterInputFilter; // optional: the filter's input text
    engine::Ref<engine::Button> filterBtn;       // optional: applies the filter
    std::vector<engine::Ref<engine::GameObject>> itemObjList;
    std::optional<std::vector<std::any>> dataArray;  // none: no entries
    ItemInit itemInit;
    std::function<bool(const std::any& data, const std::string& lowerFilter)> filterFunc;

    virtual void Refresh();
    // Shows the clones whose data passes the filter text (all for an empty text).
    void Filter();

protected:
    void Awake() override;
    int DataCount() const { return dataArray ? static_cast<int>(dataArray->size()) : 0; }

private:
    // The scroll view's viewport when the list was created, put back each time the container
    // has finished showing.
    engine::Ref<engine::RectTransform> viewport_;
};

class ScrollRectSelectInit : public ScrollRectInit {
public:
    static void DescribeFields(engine::FieldList<ScrollRectSelectInit>& f) {
        f.Inherit<ScrollRectInit>().Add("confirmBtn", &ScrollRectSelectInit::confirmBtn).Add("cancelBtn", &ScrollRectSelectInit::cancelBtn)
            .Add("shouldSelectMaxNum", &ScrollRectSelectInit::shouldSelectMaxNum).Add("maxSelectNum", &ScrollRectSelectInit::maxSelectNum);
    }
    using IndexAction = std::function<void(const std::vector<int>& selected)>;
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Button> cancelBtn;
    bool shouldSelectMaxNum = true;
    int maxSelectNum = 1;
    IndexAction onConfirmOKAction;
    IndexAction onConfirmNoOkAction;
    IndexAction onCancelAction;
    std::function<void(engine::GameObject& item, bool selected, int index)> itemIsSelectAction;
    std::vector<int> selectList;  // data indexes in selection order

    // Refreshes the items, clears the selection and binds every item's button to its toggle.
    void Refresh() override;
    // Toggles each index in order (pre-selection after a refresh); none does nothing.
    void SetSelectArray(const std::optional<std::vector<int>>& list);
    // What a click on item i, the confirm and the cancel button do.
    void ToggleIndex(int index);
    void Confirm();
    void Cancel();

private:
    void Mark(int index, bool selected);
};

class IGridLayoutGroupItemInit {
public:
    virtual ~IGridLayoutGroupItemInit() = default;
    virtual void Init(engine::GameObject& go) = 0;                      // once per clone
    virtual void Update(const std::any& objectData, int index) = 0;     // every refresh
};

class GridLayoutGroupInit : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<GridLayoutGroupInit>& f) { f.Add("itemObj", &GridLayoutGroupInit::itemObj); }
    engine::Ref<engine::GameObject> itemObj;
    std::vector<engine::Ref<engine::GameObject>> itemObjList;
    std::optional<std::vector<std::any>> dataArray;  // must be set before Refresh
    ItemInit itemInit;
    std::function<std::unique_ptr<IGridLayoutGroupItemInit>()> createItemInitFunc;
    std::vector<IGridLayoutGroupItemInit*> showingItemInitList;

    // std::logic_error without dataArray.
    void Refresh();
    engine::GameObject* GetItem(int index) const;
    // std::out_of_range when the clone at the index has no controller.
    IGridLayoutGroupItemInit& GetItemInit(int index) const;

private:
    std::map<int, std::unique_ptr<IGridLayoutGroupItemInit>> objInitDic;  // by clone index
};

// Eases a scroll view toward its bottom, a fifth of the way per frame, while its content is
// taller than the view (a growing log); back to the top and the authored height once hidden.
class AutoSetContentHeight : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoSetContentHeight>& f) { f.Add("scrollRect", &AutoSetContentHeight::scrollRect); }
    engine::Ref<engine::ScrollRect> scrollRect;
    float scrollHight = 0.0f;
    engine::Ref<engine::RectTransform> content;
    bool isPlay = false;
    float contentHeight = 0.0f;

protected:
    void Start() override;
    void Update() override;
};

enum class ReferenceSetMode : unsigned char { WidthHeight = 0, OnlyWidth = 1, OnlyHeight = 2 };

// Sizes its text's rectangle to the text (one side grown up to a limit) and the frames that
// follow it by their measured offsets.
class AutoSetTextSize : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoSetTextSize>& f) {
        f.Add("isExtenWidthFirst", &AutoSetTextSize::isExtenWidthFirst).Add("maxWidth", &AutoSetTextSize::maxWidth)
            .Add("maxHeight", &AutoSetTextSize::maxHeight).Add("referenceRectArray", &AutoSetTextSize::referenceRectArray)
            .Add("referenceSetModeArray", &AutoSetTextSize::referenceSetModeArray)
            .Add("referenceMinSize", &AutoSetTextSize::referenceMinSize)
            .Add("setPreferredSizeAwake", &AutoSetTextSize::setPreferredSizeAwake);
    }
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> textRect;
    bool isExtenWidthFirst = true;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    std::vector<engine::Ref<engine::RectTransform>> referenceRectArray;
    std::vector<ReferenceSetMode> referenceSetModeArray;
    std::vector<engine::Vector2> referenceMinSize;  // -1: no minimum on that side
    engine::Vector2 firstTextSizeDelta{};
    std::vector<engine::Vector2> offsetSizeDeltaArray;
    bool setPreferredSizeAwake = true;

    void AutoSet(bool isSetReferenceRectTransform);
    // The frame's size for the text's current size; std::invalid_argument for a rectangle that
    // is not a frame or a mode outside ReferenceSetMode.
    engine::Vector2 CalculateRenferenceSize(const engine::RectTransform& referenceRect, engine::Vector2 minSize,
                                            ReferenceSetMode mode) const;

protected:
    void Awake() override;
};

}  // namespace ui
