/*
 * Ties a panel's event and reply subscriptions to its visibility, and also holds the registry of
 * panels by name and the checked binding of template widgets. Awake looks for a popup element; if
 * there is one, its signals drive OnShow and OnHideSelf, otherwise enabling and disabling the
 * object does. Listeners are kept as a table of attach functions that is run at each show and
 * undone at each hide, with isAddEvent_ telling whether they are attached now. Network replies
 * follow a scope: while shown, one request, or the panel's life. OnDestroy detaches all of this
 * before the panel leaves the registry.
 */
#include "ui/framework/BaseUIPanel.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UIRoot.h"

namespace ui {

// ---- BaseUIPanel -------------------------------------------------------------------------------

void BaseUIPanel::Awake() {
    UIPanelManager::AddPanel(*this);
    if (auto* e = GetComponent<engine::PopupElement>()) {
        // Start, OnEnable and OnDisable test element_ to choose who drives visibility, so it has
        // to be set here, before they run.
        element_ = e;
        // Show and hide start before the animations; a popup's object goes once it has played out.
        elementConnections_.push_back(e->onShowStarted.Connect([this] { OnShow(); }));
        elementConnections_.push_back(e->onHideStarted.Connect([this] { OnHideSelf(); }));
        if (auto* popup = dynamic_cast<engine::Popup*>(e)) {
            // The popup's panel fills its custom-data slot (the first panel of the object).
            if (popup->Data() == nullptr) popup->SetData(this);
            // The order of these connections matters: OnDestroy tells them apart by position, 0
            // for show started, 1 for hide started and 2 for hide finished. The third exists only
            // for a popup.
            elementConnections_.push_back(e->onHideFinished.Connect([this] { OnOutAnimationsFinish(); }));
        }
    }
    // Only recorded at this point unless the panel is already shown; the dispatcher hears of it in
    // OnShow, so a hidden panel is not updated on reconnect.
    AddListener(kReconnectEvent, [this] { UpdateByReconnect(); });
}

void BaseUIPanel::Start() {
    // Covers an element that begins visible. Should its show signal arrive as well, the second
    // OnShow attaches nothing twice.
    if (engine::PopupElement* e = element_.Get(); e != nullptr && !e->startHidden) OnShow();
}

void BaseUIPanel::OnEnable() {
    if (!element_) OnShow();
}

void BaseUIPanel::OnDisable() {
    if (!element_) OnHideSelf();
}

namespace {
// Null stands for the NetSystemManager singleton. The pointer is not owned, so a replacement
// source must outlive the listenings attached to it.
net::NetSystemManager* g_replies = nullptr;
}  // namespace

void BaseUIPanel::SetReplySource(net::NetSystemManager* replies) { g_replies = replies; }
net::NetSystemManager& BaseUIPanel::ReplySource() { return g_replies ? *g_replies : net::NetSystemManager::Instance(); }

ReplyListening::ReplyListening(ReplyListening&& other) noexcept
    : type_(other.type_), add_(std::move(other.add_)), remove_(std::move(other.remove_)), attached_(other.attached_) {
    // The attachment now belongs to the new object. Clearing it here makes a later Stop on the
    // moved-from one do nothing, so the handler is not removed twice.
    other.attached_ = nullptr;
}

ReplyListening& ReplyListening::operator=(ReplyListening&& other) noexcept {
    if (this == &other) return *this;
    // The registration held so far is taken off before its remove_ function is overwritten;
    // afterwards nothing could detach it.
    Stop();
    type_ = other.type_;
    add_ = std::move(other.add_);
    remove_ = std::move(other.remove_);
    attached_ = other.attached_;
    other.attached_ = nullptr;
    return *this;
}

void ReplyListening::Start() {
    // Does nothing when already attached or when default-constructed without an add function, so
    // repeated calls register once.
    if (attached_ != nullptr || !add_) return;
    // The source is remembered, so Stop detaches from the same manager even if SetReplySource has
    // switched to another in between.
    attached_ = &BaseUIPanel::ReplySource();
    add_(*attached_);
}

void ReplyListening::Stop() {
    if (attached_ == nullptr) return;
    net::NetSystemManager* from = attached_;
    // Cleared before remove_ runs, so a Stop called from within it returns at once.
    attached_ = nullptr;
    remove_(*from);
}

void BaseUIPanel::AddReply(Scope scope, ReplyListening listening) {
    ReplyEntry& e = replies_.emplace_back(ReplyEntry{std::move(listening), scope});
    // A reply for life is heard from now on, shown or not. The others start here only if the panel
    // is currently attached; a WhileShown reply added earlier waits for the next OnShow.
    if (scope == Scope::ForLife || isAddEvent_) e.listening.Start();
}

void BaseUIPanel::AttachReplies(Scope scope) {
    for (ReplyEntry& e : replies_) {
        if (e.scope == scope) e.listening.Start();
    }
}

void BaseUIPanel::DetachReplies(Scope scope) {
    for (ReplyEntry& e : replies_) {
        if (e.scope == scope) e.listening.Stop();
    }
}

// Keeps one request entry per reply type, reusing an ended one as well, so asking repeatedly does
// not make the list grow. The listening starts even while the panel is hidden.
void BaseUIPanel::AddRequest(ReplyListening listening) {
    const auto it = std::find_if(replies_.begin(), replies_.end(), [&](const ReplyEntry& e) {
        return e.scope == Scope::Request && e.listening.type() == listening.type();
    });
    ReplyEntry& e = it != replies_.end() ? *it : replies_.emplace_back(ReplyEntry{{}, Scope::Request});
    e.listening = std::move(listening);  // the earlier registration goes first
    e.listening.Start();
}

void BaseUIPanel::EndRequest(std::type_index type) {
    for (ReplyEntry& e : replies_) {
        // The entry stays in the list, merely inactive, ready for AddRequest to fill again; this
        // is why AwaitsRequest also tests active().
        if (e.scope == Scope::Request && e.listening.type() == type) e.listening.Stop();
    }
}

bool BaseUIPanel::AwaitsRequest(std::type_index type) const {
    return std::any_of(replies_.begin(), replies_.end(), [type](const ReplyEntry& e) {
        return e.scope == Scope::Request && e.listening.type() == type && e.listening.active();
    });
}

std::size_t BaseUIPanel::AttachedReplies() const {
    return static_cast<std::size_t>(std::count_if(replies_.begin(), replies_.end(), [](const ReplyEntry& e) { return e.listening.active(); }));
}

engine::GameObject& FindChild(std::string_view owner, const engine::GameObject& parent, std::string_view path) {
    // Turns a null result into an exception naming owner, path and parent, so callers can use the
    // reference without a check.
    engine::GameObject* go = parent.Find(path);
    if (go == nullptr) {
        throw std::runtime_error(std::string(owner) + ": no \"" + std::string(path) + "\" under \"" + parent.Name() + "\"");
    }
    return *go;
}

void MissingChildComponent(std::string_view owner, const engine::GameObject& parent, std::string_view path, const std::string& type) {
    throw std::runtime_error(std::string(owner) + ": \"" + std::string(path) + "\" under \"" + parent.Name() + "\" has no " + type);
}

engine::GameObject& BaseUIPanel::FindChild(const engine::GameObject& parent, std::string_view path) const {
    return ui::FindChild(TypeName(), parent, path);
}

void BaseUIPanel::MissingChildComponent(const engine::GameObject& parent, std::string_view path, const std::string& type) const {
    ui::MissingChildComponent(TypeName(), parent, path, type);
}

void BaseUIPanel::OnDestroy() {
    // The element may already be gone, in which case there is nothing left to disconnect from.
    if (engine::PopupElement* e = element_.Get()) {
        std::size_t i = 0;
        for (std::uint64_t id : elementConnections_) {
            if (i == 0) e->onShowStarted.Disconnect(id);
            if (i == 1) e->onHideStarted.Disconnect(id);
            if (i == 2) e->onHideFinished.Disconnect(id);
            ++i;
        }
    }
    elementConnections_.clear();
    // A panel destroyed while shown still gets its OnHide through this call. For one already
    // hidden it returns early, and the detaching below finds only what is still active, such as
    // replies for life.
    OnHideSelf();
    DetachReplies(Scope::WhileShown);
    DetachReplies(Scope::Request);
    DetachReplies(Scope::ForLife);
    UIPanelManager::RemovePanel(*this);
}

void BaseUIPanel::OnShow() {
    // Guards against a second show without a hide between: running attach again would overwrite
    // the stored handles, and the first registrations could no longer be removed.
    if (!isAddEvent_) {
        for (Entry& entry : delegateDic_) entry.handle = entry.attach();
        isAddEvent_ = true;
        AttachReplies(Scope::WhileShown);
    }
    isShow_ = true;
}

void BaseUIPanel::DetachAll() {
    for (Entry& entry : delegateDic_) {
        if (entry.handle) core::EventDispatcher::Instance().RemoveListener(entry.name, entry.handle);
        // Only the handle is reset and the entry stays, so the next OnShow can attach it again and
        // a second DetachAll has nothing to remove.
        entry.handle = {};
    }
}

void BaseUIPanel::OnHideSelf() {
    // A request's answer is not heard once the panel hides, even one asked for before showing.
    DetachReplies(Scope::Request);
    // Limits OnHide to once per show, however many hide signals arrive.
    if (!isAddEvent_) return;
    DetachAll();
    DetachReplies(Scope::WhileShown);
    isAddEvent_ = false;
    isShow_ = false;
    // Runs after the flags are cleared, so a listener that an OnHide override adds is only
    // recorded and waits for the next show.
    OnHide();
}

void BaseUIPanel::OnOutAnimationsFinish() { GetGameObject().SetActive(false); }

// Empties the listener table, including the reconnect entry from Awake, and ends shown and request
// replies without calling OnHide. Replies for life stay attached.
void BaseUIPanel::ResetObj() {
    // A shown panel with an element is still attached here (the pool's deactivation does not
    // hide it): take its registrations off before the table goes.
    DetachAll();
    DetachReplies(Scope::WhileShown);
    DetachReplies(Scope::Request);
    isAddEvent_ = false;
    delegateDic_.clear();
}

// Uses the dynamic type, so a derived panel is registered under its own class name rather than the
// base's.
std::string BaseUIPanel::GetSpecialName() const { return engine::UnqualifiedTypeName(typeid(*this)); }

std::vector<std::string> BaseUIPanel::ListenerNames() const {
    std::vector<std::string> out;
    out.reserve(delegateDic_.size());
    for (const Entry& entry : delegateDic_) out.push_back(entry.name);
    return out;
}

void BaseUIPanel::AddListener(std::string_view eventName, core::EventHandler handler) {
    // The lambda owns copies of the name and the handler, because attach runs again at every show,
    // long after the caller's string_view may have ended.
    AddEntry(eventName, [name = std::string(eventName), fn = std::move(handler)] {
        return core::EventDispatcher::Instance().AddListener(name, fn);
    });
}

void BaseUIPanel::AddEntry(std::string_view eventName, std::function<core::EventHandle()> attach) {
    const bool known = std::any_of(delegateDic_.begin(), delegateDic_.end(),
                                   [eventName](const Entry& e) { return e.name == eventName; });
    // Names are unique in the table, which lets RemoveListener find its entry by name alone. The
    // check comes before anything is stored, so a rejected name leaves the table as it was.
    if (known) throw std::logic_error("该事件已经被注册：" + std::string(eventName));
    Entry& entry = delegateDic_.emplace_back(Entry{std::string(eventName), std::move(attach), {}});
    // A listener added while the panel is shown is attached at once instead of waiting for the
    // next show.
    if (isAddEvent_) entry.handle = entry.attach();
}

void BaseUIPanel::RemoveListener(std::string_view eventName) {
    const auto it = std::find_if(delegateDic_.begin(), delegateDic_.end(),
                                 [eventName](const Entry& e) { return e.name == eventName; });
    if (it == delegateDic_.end()) return;
    if (it->handle) core::EventDispatcher::Instance().RemoveListener(it->name, it->handle);
    delegateDic_.erase(it);
}

// ---- UIPanelManager ----------------------------------------------------------------------------

namespace {

struct Registry {
    std::map<std::string, engine::Ref<BaseUIPanel>, std::less<>> dic;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

// Set up on first use in each World: the root's hook runs OnLevelLoad after every scene load.
void UIPanelManager::EnsureHooked() {
    // Outside a World this does nothing, and AddPanel still records the panel.
    if (engine::World::TryCurrent() != nullptr) UIRoot::Get();
}

void UIPanelManager::AddPanel(BaseUIPanel& panel) {
    EnsureHooked();
    // One panel per name: a later panel of the same class replaces the earlier one in the
    // registry.
    Reg().dic[panel.GetSpecialName()] = &panel;
}

void UIPanelManager::RemovePanel(const BaseUIPanel& panel) {
    auto& dic = Reg().dic;
    if (const auto it = dic.find(panel.GetSpecialName()); it != dic.end()) dic.erase(it);
}

BaseUIPanel* UIPanelManager::GetPanel(std::string_view specialName) {
    auto& dic = Reg().dic;
    const auto it = dic.find(specialName);
    // The registry stores references, not ownership, so a name can still be listed when its panel
    // is gone; the caller gets null then too.
    return it == dic.end() ? nullptr : it->second.Get();
}

void UIPanelManager::DestroyPanel(BaseUIPanel& panel) { panel.GetWorld().Destroy(panel.GetGameObject()); }

void UIPanelManager::OnLevelLoad() {
    std::vector<engine::Ref<BaseUIPanel>> snapshot;
    // OnLevelChange may create or destroy panels and so alter the map, which would upset a direct
    // iteration. The copied references are tested again before each call, so a panel destroyed by
    // an earlier one is skipped.
    for (const auto& [name, panel] : Reg().dic) snapshot.push_back(panel);
    for (const auto& panel : snapshot) {
        if (BaseUIPanel* p = panel.Get()) p->OnLevelChange();
    }
}

std::size_t UIPanelManager::Count() {
    std::size_t n = 0;
    // Entries whose panel is gone are not counted, so this can be less than the size of the map.
    for (const auto& [name, panel] : Reg().dic) n += panel ? 1 : 0;
    return n;
}

// ---- UIElementBuilder --------------------------------------------------------------------------

engine::GameObject& UIElementBuilder::Widget(std::size_t index) const {
    if (index >= gameobjectList.size()) {
        throw std::out_of_range(GetGameObject().Name() + ": UIElementBuilder has " +
                                std::to_string(gameobjectList.size()) + " widgets, index " + std::to_string(index));
    }
    engine::GameObject* o = gameobjectList[index].Get();
    // An index within range can still fail, when the object listed there has since been destroyed.
    if (o == nullptr) {
        throw std::out_of_range(GetGameObject().Name() + ": UIElementBuilder widget " + std::to_string(index) + " is gone");
    }
    return *o;
}

// ---- WidgetBinder ------------------------------------------------------------------------------

WidgetBinder::WidgetBinder(engine::GameObject& root, std::string_view templatePath, std::string_view object,
                           std::span<const std::string_view> ids, std::string_view panel)
    : template_(templatePath), object_(object), panel_(panel), ids_(ids) {
    builder_ = root.GetComponent<UIElementBuilder>();
    if (builder_ == nullptr) Fail("\"" + root.Name() + "\" has no widget list");
    const WidgetList& list = builder_->gameobjectList;
    const std::vector<std::string>& authored = list.ids;
    // Ids and widgets are matched by position, so there must be exactly one id per widget before
    // any comparison makes sense.
    if (authored.size() != list.size()) Fail("the widget list has no ids (it was not read from the template)");
    for (std::size_t k = 0; k < ids_.size(); ++k) {
        // Being present is not enough, as Object looks up by index. With authored ids a, b and
        // bindings b, a, the first step finds b at 1 where the bindings have 0 and fails. The size
        // test covers a template with fewer ids than the bindings.
        if (k < authored.size() && authored[k] == ids_[k]) continue;
        const auto it = std::find(authored.begin(), authored.end(), ids_[k]);
        if (it == authored.end()) Fail("widget id \"" + std::string(ids_[k]) + "\" is missing");
        Fail("widget id \"" + std::string(ids_[k]) + "\" stands at " + std::to_string(it - authored.begin()) +
             " of the list, the panel's bindings have it at " + std::to_string(k));
    }
    // Here all bindings have matched their positions, so any surplus lies at the end and
    // authored[ids_.size()] is the first of it.
    if (authored.size() > ids_.size()) {
        Fail("widget id \"" + authored[ids_.size()] + "\" is not in the panel's bindings (generated from another version)");
    }
}

void WidgetBinder::Fail(const std::string& what) const {
    throw WidgetBindError("template \"" + std::string(template_) + "\", widget list on \"" + std::string(object_) + "\", panel " +
                          std::string(panel_) + ": " + what);
}

engine::GameObject& WidgetBinder::Object(std::size_t index) const {
    // An index out of range and a destroyed object end in the same error; "?" takes the place of
    // the id when the index has none.
    engine::GameObject* go = index < builder_->gameobjectList.size() ? builder_->gameobjectList[index].Get() : nullptr;
    if (go == nullptr) Fail("the object of widget id \"" + std::string(index < ids_.size() ? ids_[index] : "?") + "\" is gone");
    return *go;
}

void WidgetBinder::MissingComponent(std::size_t index, const std::string& type) const {
    // Object(index) may itself fail first, so a destroyed widget is reported as gone rather than
    // as lacking a component.
    Fail("widget id \"" + std::string(ids_[index]) + "\" (object \"" + Object(index).Name() + "\") has no " + type);
}

void WidgetBinder::Finish() {
    // Destroys the widget list component, not the object carrying it. Lookups go through builder_,
    // so they must all be done before this; a second Finish has no effect.
    if (builder_ != nullptr) builder_->GetWorld().Destroy(*builder_);
    builder_ = nullptr;
}

}  // namespace ui
