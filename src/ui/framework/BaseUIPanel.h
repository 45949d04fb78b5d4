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
//
// What every panel writes goes through the base too: button wiring that stops with the panel
// (OnClick, WhileAlive), the game server's replies heard while shown or for the panel's life
// (ListenReply, ListenReplyForLife), the answer to a request the panel sends, heard until it
// hides (ListenForReply), and the one child lookup pair (FindChild). Widgets of a template are
// bound through its generated ui::bind struct (WidgetBinder below).

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "core/events/IPoolObj.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/WhileAlive.h"
#include "platform/ui/Selectable.h"

namespace engine {
class PopupElement;
class World;
}  // namespace engine

namespace ui {

// One listener for a reply class on the panels' reply source (BaseUIPanel::ReplySource): Start
// attaches it once (again after Stop), Stop takes it off the front-end it went on, and so does
// its end. The panel base's listening is made of these; a part that is no panel and listens over
// a span of its own (a tab page whose listening outlasts its window's showing) holds one.
class ReplyListening {
public:
    template <class T, class O>
    static ReplyListening Of(O& owner, void (O::*method)(const T&)) {
        ReplyListening l;
        l.type_ = typeid(T);
        l.add_ = [o = &owner, method](net::NetSystemManager& n) { n.AddListener<T, O>(o, method); };
        l.remove_ = [o = &owner, method](net::NetSystemManager& n) { n.RemoveListener<T, O>(o, method); };
        return l;
    }
    ReplyListening() = default;
    ReplyListening(const ReplyListening&) = delete;
    ReplyListening& operator=(const ReplyListening&) = delete;
    ReplyListening(ReplyListening&& other) noexcept;
    ReplyListening& operator=(ReplyListening&& other) noexcept;
    ~ReplyListening() { Stop(); }

    void Start();
    void Stop();
    [[nodiscard]] bool active() const { return attached_ != nullptr; }
    [[nodiscard]] std::type_index type() const { return type_; }

private:
    std::type_index type_ = typeid(void);
    std::function<void(net::NetSystemManager&)> add_, remove_;
    net::NetSystemManager* attached_ = nullptr;
};

class BaseUIPanel : public engine::Behaviour, public core::IPoolObj {
public:
    static constexpr std::string_view kReconnectEvent = "UserDataEventOnS2CLogin";

    // The front-end panels hear the game server's replies on: the account store's (UIUtils sets
    // it with the account), or the process-wide one while none is set. Read when a reply
    // listener is attached; each is taken off the front-end it went on.
    static void SetReplySource(net::NetSystemManager* replies);
    [[nodiscard]] static net::NetSystemManager& ReplySource();

    // The panel counts as shown (set and cleared by this class only).
    [[nodiscard]] bool isShow() const { return isShow_; }
    // The table is on the bus.
    [[nodiscard]] bool isAddEvent() const { return isAddEvent_; }
    // The element that shows and hides the panel, or null for a panel driven by enabling.
    [[nodiscard]] engine::PopupElement* element() const { return element_.Get(); }
    // Event names of the table, in order.
    [[nodiscard]] std::vector<std::string> ListenerNames() const;
    // The reply listeners on a front-end now.
    [[nodiscard]] std::size_t AttachedReplies() const;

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

    // The callable runs only while this panel lives (for clicks, tweens and answers that may
    // come after it is gone); its arguments are passed on.
    template <class F>
    [[nodiscard]] auto WhileAlive(F&& f) {
        return engine::WhileAlive(*this, std::forward<F>(f));
    }
    // The callable's answer while this panel lives, else `gone` (a hook asked for a value, a
    // tween's "still valid").
    template <class R, class F>
    [[nodiscard]] auto WhileAliveOr(R gone, F&& f) {
        return engine::WhileAliveOr(*this, std::move(gone), std::forward<F>(f));
    }
    // A click on the button calls the member (or the callable) while this panel lives. Returns
    // the connection, for a row that rebinds its button.
    template <class P>
        requires std::is_base_of_v<BaseUIPanel, P>
    std::uint64_t OnClick(engine::Button& button, void (P::*member)()) {
        return button.onClick.Connect(WhileAlive([p = static_cast<P*>(this), member] { (p->*member)(); }));
    }
    template <class F>
        requires std::is_invocable_v<F&>
    std::uint64_t OnClick(engine::Button& button, F&& f) {
        return button.onClick.Connect(WhileAlive(std::forward<F>(f)));
    }

    // The widgets of a cell copied from a template of this panel (W a generated ui::bind
    // struct): bound on first use, which drops the cell's list, and kept on the cell. Bind a
    // cell after copying it, never copy a bound cell.
    template <class W>
    W& CellWidgets(engine::GameObject& cell) const {
        if (auto* kept = cell.GetComponent<BoundCell<W>>()) return kept->widgets;
        W widgets;
        widgets.Bind(cell, TypeName());
        BoundCell<W>& kept = cell.AddComponent<BoundCell<W>>();
        kept.widgets = std::move(widgets);
        return kept.widgets;
    }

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

    // A reply of class T goes to the member while the panel is shown: attached by OnShow,
    // taken off by OnHideSelf and destruction. Registered once, usually in Awake; a pooled
    // panel keeps its reply listeners across ResetObj.
    template <class T, class P>
        requires std::is_base_of_v<BaseUIPanel, P>
    void ListenReply(void (P::*method)(const T&)) {
        AddReply(Scope::WhileShown, ReplyListening::Of(*static_cast<P*>(this), method));
    }
    // The same for a part the panel owns (a tab made over its widgets); the part lives until
    // the panel is destroyed.
    template <class T, class O>
    void ListenReply(O& part, void (O::*method)(const T&)) {
        AddReply(Scope::WhileShown, ReplyListening::Of(part, method));
    }
    // The same from now until the panel is destroyed, shown or not (the HUD chat, the lobby's
    // level-up answer).
    template <class T, class P>
        requires std::is_base_of_v<BaseUIPanel, P>
    void ListenReplyForLife(void (P::*method)(const T&)) {
        AddReply(Scope::ForLife, ReplyListening::Of(*static_cast<P*>(this), method));
    }
    template <class T, class O>
    void ListenReplyForLife(O& part, void (O::*method)(const T&)) {
        AddReply(Scope::ForLife, ReplyListening::Of(part, method));
    }
    // The answer to a request the panel sends, from now (shown or about to show) until the
    // panel hides, is destroyed or ends it with EndReply. Asking again keeps one registration
    // per reply class: the one there is taken off and attached anew.
    template <class T, class P>
        requires std::is_base_of_v<BaseUIPanel, P>
    void ListenForReply(void (P::*method)(const T&)) {
        AddRequest(ReplyListening::Of(*static_cast<P*>(this), method));
    }
    template <class T>
    void EndReply() {
        EndRequest(typeid(T));
    }
    // A request's answer of class T is listened to now.
    template <class T>
    [[nodiscard]] bool AwaitsReply() const {
        return AwaitsRequest(typeid(T));
    }

    // The object at path under parent (a name or "a/b"), or the component T on it; a missing
    // one is std::runtime_error "<panel>: no \"<path>\" under \"<parent>\"" (or "... has no <T>").
    engine::GameObject& FindChild(const engine::GameObject& parent, std::string_view path) const;
    template <class T>
    T& FindChild(const engine::GameObject& parent, std::string_view path) const {
        engine::GameObject& go = FindChild(parent, path);
        T* c = go.GetComponent<T>();
        if (c == nullptr) MissingChildComponent(parent, path, engine::UnqualifiedTypeName(typeid(T)));
        return *c;
    }

private:
    template <class W>
    class BoundCell final : public engine::Component {
    public:
        W widgets;
    };
    enum class Scope { WhileShown, ForLife, Request };
    struct ReplyEntry {
        ReplyListening listening;
        Scope scope = Scope::WhileShown;
    };
    void AddReply(Scope scope, ReplyListening listening);
    void AttachReplies(Scope scope);
    void DetachReplies(Scope scope);
    void AddRequest(ReplyListening listening);
    void EndRequest(std::type_index type);
    [[nodiscard]] bool AwaitsRequest(std::type_index type) const;
    [[noreturn]] void MissingChildComponent(const engine::GameObject& parent, std::string_view path, const std::string& type) const;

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
    std::vector<ReplyEntry> replies_;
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
    // The panel under T's class name when it is a T. The name is made once per class: HUDs and
    // talks ask for their panels every frame.
    template <class T>
    [[nodiscard]] static T* GetPanel() {
        static const std::string name = engine::UnqualifiedTypeName(typeid(T));
        return dynamic_cast<T*>(GetPanel(name));
    }
    static void DestroyPanel(BaseUIPanel& panel);
    // OnLevelChange on every registered panel (a snapshot: panels may come and go meanwhile).
    static void OnLevelLoad();
    [[nodiscard]] static std::size_t Count();

private:
    static void EnsureHooked();
};

// The widget objects of an authored list, with the ids the template named them by (ids stays
// empty for a list filled in code).
struct WidgetList : std::vector<engine::Ref<engine::GameObject>> {
    using Base = std::vector<engine::Ref<engine::GameObject>>;
    using Base::Base;
    std::vector<std::string> ids;
};

}  // namespace ui

namespace engine {

// A widget list reads as a list of references and keeps each item's id.
template <>
struct FieldTraits<ui::WidgetList> {
    static constexpr std::string_view Name = "list";
    static void Read(ui::WidgetList& v, const nlohmann::json& in, const FieldContext* context) {
        FieldTraits<std::vector<Ref<GameObject>>>::Read(v, in, context);
        v.ids.clear();
        for (const nlohmann::json& item : in) v.ids.push_back(item.is_string() ? item.get<std::string>() : std::string());
    }
    static nlohmann::json Write(const ui::WidgetList& v, const FieldContext* context) {
        return FieldTraits<std::vector<Ref<GameObject>>>::Write(v, context);
    }
    static void Remap(ui::WidgetList& v, const ObjectMap& map) { FieldTraits<std::vector<Ref<GameObject>>>::Remap(v, map); }
};

}  // namespace engine

namespace ui {

// The authored widget list of a panel's object. The panel binds it in its creation step (through
// its template's generated ui::bind struct, or gameobjectList[i]) and then destroys the builder;
// the other lists are authoring data.
class UIElementBuilder : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<UIElementBuilder>& f) {
        f.Add("gameobjectList", &UIElementBuilder::gameobjectList)
            .Add("itemNameList", &UIElementBuilder::itemNameList)
            .Add("itemTypeList", &UIElementBuilder::itemTypeList)
            .Add("itemAuthorityType", &UIElementBuilder::itemAuthorityType);
    }
    WidgetList gameobjectList;
    std::vector<std::string> itemNameList;
    std::vector<std::string> itemTypeList;
    std::vector<int> itemAuthorityType;

    // The widget object at an authored index; std::out_of_range past the list's end, and for an
    // entry whose object is gone.
    [[nodiscard]] engine::GameObject& Widget(std::size_t index) const;
};

// A template whose widgets differ from the bindings generated from it: an id missing from its
// list, an id at another place, or a widget without its component.
class WidgetBindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The step under a generated Bind: the list on root, checked against the generated ids when
// made (the same ids in the same order), its widgets by generated position, then Finish
// destroys the list. Every error names the template, the list's object, the id and the panel.
class WidgetBinder {
public:
    WidgetBinder(engine::GameObject& root, std::string_view templatePath, std::string_view object,
                 std::span<const std::string_view> ids, std::string_view panel);
    [[nodiscard]] engine::GameObject& Object(std::size_t index) const;
    template <class T>
    [[nodiscard]] T& Get(std::size_t index) const {
        T* c = Object(index).GetComponent<T>();
        if (c == nullptr) MissingComponent(index, engine::UnqualifiedTypeName(typeid(T)));
        return *c;
    }
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void MissingComponent(std::size_t index, const std::string& type) const;

    UIElementBuilder* builder_ = nullptr;
    std::string_view template_, object_, panel_;
    std::span<const std::string_view> ids_;
};

}  // namespace ui
