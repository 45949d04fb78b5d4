#pragma once
// The base of every screen, popup, sub-panel and head-up widget, the registry of live panels by
// name, and the authored widget list a panel binds in its creation step.
//
// A panel keeps its own table of bus handlers (one per event name, in the order added). The
// table is on the bus only while the panel is shown: OnShow attaches every entry once, OnHideSelf
// takes every entry off again and then runs OnHide. What drives show and hide:
//   - a PopupElement (or Popup) on the panel's object: its show-started and hide-started events;
//     a popup's hide-finished event deactivates the object;
//   - otherwise the engine's enable and disable callbacks.
// Every entry remembers the registration it made, and removal (RemoveListener, ResetObj,
// destruction) takes exactly that registration off the bus: no handler outlives its panel, and
// none is attached twice.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace engine {
class PopupElement;
class World;
}  // namespace engine

namespace ui {

class BaseUIPanel : public engine::Behaviour, public core::IPoolObj {
public:
    static constexpr std::string_view kReconnectEvent = "UserDataEventOnS2CLogin";

    // The panel counts as shown (set and cleared by this class only).
    [[nodiscard]] bool isShow() const { return isShow_; }
    // The table is on the bus.
    [[nodiscard]] bool isAddEvent() const { return isAddEvent_; }
    // The element that shows and hides the panel, or null for a panel driven by enabling.
    [[nodiscard]] engine::PopupElement* element() const { return element_.Get(); }
    // Event names of the table, in order.
    [[nodiscard]] std::vector<std::string> ListenerNames() const;

    virtual void OnLevelChange() {}
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    // Returned to the pool: the table is taken off the bus, then emptied.
    void ResetObj() override;
    // The key the registry keeps the panel under: the class name unless a subclass says otherwise.
    [[nodiscard]] virtual std::string GetSpecialName() const;
    // The parameterless show hook; empty here. Typed Show(...) forms of subclasses call it first.
    virtual void Show() {}

    // The hidden callback and the out-animations-finished handler.
    void OnHideSelf();
    void OnOutAnimationsFinish();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void OnShow();
    virtual void OnHide() {}
    virtual void UpdateByReconnect() {}

    // Adds a handler under the name (attached at once while shown). A name already in the table
    // fails with "该事件已经被注册：" + name and leaves the table as it was.
    void AddListener(std::string_view eventName, core::EventHandler handler);
    template <typename... A, typename F>
        requires(sizeof...(A) <= core::EventArgs::kMax && std::is_invocable_v<F&, const A&...>)
    void AddListener(std::string_view eventName, F&& handler) {
        AddEntry(eventName, [name = std::string(eventName), fn = std::decay_t<F>(std::forward<F>(handler))] {
            return core::EventDispatcher::Instance().AddListener<A...>(name, fn);
        });
    }
    // Removes the name's entry and takes its own registration off the bus. The callable of the
    // second form is not compared: the entry's handler is the one that goes.
    void RemoveListener(std::string_view eventName);
    template <typename F>
    void RemoveListener(std::string_view eventName, F&&) {
        RemoveListener(eventName);
    }

private:
    struct Entry {
        std::string name;
        std::function<core::EventHandle()> attach;
        core::EventHandle handle;  // the registration while attached
    };
    void AddEntry(std::string_view eventName, std::function<core::EventHandle()> attach);
    void DetachAll();

    bool isAddEvent_ = false;
    bool isShow_ = false;
    std::vector<Entry> delegateDic_;
    engine::Ref<engine::PopupElement> element_;
    std::vector<std::uint64_t> elementConnections_;  // show-started, hide-started, hide-finished
};

// The live panels by their GetSpecialName(): one per name, the last added wins.
class UIPanelManager {
public:
    static void AddPanel(BaseUIPanel& panel);
    // Removes the entry under the panel's name, whichever panel it holds.
    static void RemovePanel(const BaseUIPanel& panel);
    [[nodiscard]] static BaseUIPanel* GetPanel(std::string_view specialName);
    // The panel under T's class name when it is a T.
    template <class T>
    [[nodiscard]] static T* GetPanel() {
        return dynamic_cast<T*>(GetPanel(engine::UnqualifiedTypeName(typeid(T))));
    }
    static void DestroyPanel(BaseUIPanel& panel);
    // OnLevelChange on every registered panel (a snapshot: panels may come and go meanwhile).
    static void OnLevelLoad();
    [[nodiscard]] static std::size_t Count();

private:
    static void EnsureHooked();
};

// The authored widget list of a panel's object. The panel reads gameobjectList[i] in its creation
// step (Widget below) and then destroys the builder; the other lists are authoring data.
class UIElementBuilder : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<UIElementBuilder>& f) {
        f.Add("gameobjectList", &UIElementBuilder::gameobjectList)
            .Add("itemNameList", &UIElementBuilder::itemNameList)
            .Add("itemTypeList", &UIElementBuilder::itemTypeList)
            .Add("itemAuthorityType", &UIElementBuilder::itemAuthorityType);
    }
    std::vector<engine::Ref<engine::GameObject>> gameobjectList;
    std::vector<std::string> itemNameList;
    std::vector<std::string> itemTypeList;
    std::vector<int> itemAuthorityType;

    // The widget object at an authored index; std::out_of_range past the list's end, and for an
    // entry whose object is gone.
    [[nodiscard]] engine::GameObject& Widget(std::size_t index) const;
    // The first count widgets of the list on the panel's object, which is then destroyed (the
    // creation step of a panel that binds by position). std::runtime_error when the object has no
    // list; std::out_of_range as Widget.
    [[nodiscard]] static std::vector<engine::Ref<engine::GameObject>> TakeWidgets(engine::Component& panel, std::size_t count);
};

}  // namespace ui
