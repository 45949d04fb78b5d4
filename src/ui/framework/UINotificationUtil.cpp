/*
 * Opens, caches and hides popups, each known by its template path. GetPopup is the centre: it
 * looks in the kept or the scene cache and, on a miss, loads the template, creates the popup under
 * the UI root and stores a reference to it. The openers, generated from macro lists or written by
 * hand, build on it and differ in how they find and show the panel. Leaving a scene sweeps the
 * scene cache and leaves the kept one alone. The room start countdown keeps its flags in the same
 * static state, so the sweep resets them too.
 */
#include "ui/framework/UINotificationUtil.h"

#include <algorithm>
#include <typeinfo>

#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/bundle/Asset.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/TemplateLabels.h"
#include "ui/framework/UIRoot.h"

namespace ui {

// Defines one path string for each listed template. The strings are built at run time during
// static initialisation, so static initialisers in other source files must not read them.
#define UI_POPUP_CONSTANT(constant, file, cache) \
    const std::string UINotificationUtil::constant = std::string(UINotificationUtil::kPathPrefix) + #file ".prefab";
UI_POPUP_TEMPLATES(UI_POPUP_CONSTANT)
#undef UI_POPUP_CONSTANT

namespace {

using Dic = std::vector<std::pair<std::string, engine::Ref<engine::Popup>>>;

struct State {
    // The caches hold Refs and do not own the popups: one may be destroyed while its entry
    // remains, so a reader must test Get() for null.
    Dic keep;
    Dic scene;
    std::function<UINotificationUtil::LoadedTemplate(std::string_view)> source;
    RoomStartServices roomStart;
    bool countPending = false;
    bool masterStart = false;
    std::function<void(const std::string&)> toastOpener;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
State& S() {
    static State s;
    return s;
}

Dic::iterator FindIn(Dic& dic, std::string_view path) {
    return std::find_if(dic.begin(), dic.end(), [path](const auto& e) { return e.first == path; });
}

}  // namespace

// Uses the bundle manager when there is one and the world's own loading otherwise. The second is
// no fallback for the first: a path the bundles cannot deliver returns a null root, which GetPopup
// turns into a PopupOpenError.
UINotificationUtil::LoadedTemplate UINotificationUtil::DefaultTemplateSource(std::string_view path) {
    UINotificationUtil::LoadedTemplate out;
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        engine::AssetPtr asset;
        try {
            asset = bundles->LoadSync(path, BundleWorks::UnloadChoice::UnloadImmediately);
        } catch (const std::exception& e) {
            // The manager has logged the missing bundle; the opener reports the missing template.
            engine::Logger::Error(std::string(path) + ": " + e.what());
            return out;
        }
        // An asset of another kind fails the cast and leaves the root null, like a missing one.
        if (const auto* t = dynamic_cast<const engine::TemplateAsset*>(asset.get())) {
            out.root = t->Root();
            // The root belongs to the asset, so the handle travels with it and keeps the asset
            // alive until the copy is made.
            out.keep = asset;
        }
        return out;
    }
    try {
        out.root = &engine::World::Current().LoadTemplate(path);
    } catch (const std::exception&) {
        engine::Logger::Error(std::string(path) + "找不到");
    }
    return out;
}

namespace {

RoomStartServices LiveRoomStart() {
    RoomStartServices s;
    s.isConnected = [] { return room::NuvonNetwork::CustomIsConnected(); };
    s.closeRoom = [] {
        if (room::Room* r = room::NuvonNetwork::room()) r->IsOpen = false;
    };
    // The start message names the room data's synced-data scene, which lives above the UI
    // framework (battle_match): whoever runs the room sends it.
    s.sendRoomStart = [] {
        engine::UnfilledHook::Report("RoomStartServices.sendRoomStart", "the match client (app::MatchClient)");
    };
    s.openRoom = [] {
        if (room::Room* r = room::NuvonNetwork::room()) r->IsOpen = true;
    };
    // The opener is read at call time, so one set after these services were built is still used.
    s.showToast = [](const std::string& text) {
        if (S().toastOpener) S().toastOpener(text);
    };
    return s;
}

// Expands to one test per listed template. A path that is not listed gives false, so CacheOf puts
// it in the scene cache.
bool IsKept(std::string_view path) {
#define UI_POPUP_KEPT(constant, file, cache) \
    if (PopupCache::cache == PopupCache::Kept && path == UINotificationUtil::constant) return true;
    UI_POPUP_TEMPLATES(UI_POPUP_KEPT)
#undef UI_POPUP_KEPT
    return false;
}

std::vector<std::string> Paths(const Dic& dic) {
    std::vector<std::string> out;
    for (const auto& [path, popup] : dic) out.push_back(path);
    return out;
}

// Empties the scene cache and disposes of its popups, with hide animations before a scene load and
// without them when the scene is left in place.
void SweepScene(bool animate) {
    // The list is moved out first, so a popup that reaches the cache while being hidden or
    // destroyed cannot disturb this loop.
    Dic scene = std::move(S().scene);
    S().scene.clear();
    for (const auto& [path, ref] : scene) {
        engine::Popup* popup = ref.Get();
        if (popup == nullptr) continue;
        // Without animation, a notHideable popup is destroyed at once, visible or not. With
        // animation, it is hidden like the others if visible; if already hidden, no branch applies
        // to it.
        if (popup->notHideable && !animate) {
            popup->GetWorld().DestroyImmediate(popup->GetGameObject());
        } else if (popup->IsVisible()) {
            popup->Hide(true, !animate);
        } else if (!popup->notHideable) {
            // Already hidden (and inactive): nothing to animate, it goes at once.
            popup->GetWorld().Destroy(popup->GetGameObject());
        }
    }
    // The countdown's timer dies with the scene's timer manager.
    S().countPending = false;
    // A failure reported after the sweep must not reopen a room on account of the old scene's
    // start.
    S().masterStart = false;
}

}  // namespace

// An empty function brings DefaultTemplateSource back; popups already cached stay as they are.
void UINotificationUtil::SetTemplateSource(std::function<LoadedTemplate(std::string_view)> source) {
    S().source = std::move(source);
}

PopupCache UINotificationUtil::CacheOf(std::string_view path) { return IsKept(path) ? PopupCache::Kept : PopupCache::Scene; }

// A path belongs to one cache only, chosen by CacheOf, so the first entry found settles it, even
// when its popup has been destroyed and the result is null.
engine::Popup* UINotificationUtil::Cached(std::string_view path) {
    for (Dic* dic : {&S().scene, &S().keep}) {
        if (auto it = FindIn(*dic, path); it != dic->end()) return it->second.Get();
    }
    return nullptr;
}

std::vector<std::string> UINotificationUtil::SceneCachePaths() { return Paths(S().scene); }
std::vector<std::string> UINotificationUtil::KeptCachePaths() { return Paths(S().keep); }

// Throws PopupOpenError when the template is missing or Create rejects it. Nothing has been cached
// by then, so the next call tries again.
engine::Popup& UINotificationUtil::GetPopup(std::string_view path) {
    UIRoot& root = UIRoot::Get();
    Dic& dic = CacheOf(path) == PopupCache::Kept ? S().keep : S().scene;
    if (auto it = FindIn(dic, path); it != dic.end()) {
        if (engine::Popup* popup = it->second.Get()) return *popup;
        dic.erase(it);  // destroyed behind the cache's back: made again
    }
    // This local lives until the function returns, so its keep handle holds the template while
    // Create copies it.
    const LoadedTemplate loaded = S().source ? S().source(path) : DefaultTemplateSource(path);
    if (loaded.root == nullptr) {
        engine::Logger::Error("popup package: no template for " + std::string(path));
        throw PopupOpenError("no popup template " + std::string(path));
    }
    engine::Popup* popup = nullptr;
    try {
        popup = &engine::PopupManager::Create(*loaded.root, &root.GetGameObject(), TranslateTemplateLabels);
    } catch (const std::invalid_argument& e) {
        engine::Logger::Error(std::string("popup package: ") + e.what());
        throw PopupOpenError(std::string(path) + ": " + e.what());
    }
    dic.emplace_back(std::string(path), popup);
    return *popup;
}

// Makes a popup ahead of its first use, and returns null where GetPopup would throw
// PopupOpenError.
engine::Popup* UINotificationUtil::Preload(std::string_view path) {
    if (engine::Popup* popup = Cached(path)) return popup;
    // With neither a custom source nor bundles, the asset store is asked first, so an absent
    // template is skipped without the errors GetPopup would log.
    if (!S().source && BundleWorks::AssetBundleManager::Instance() == nullptr) {
        const engine::AssetStore* assets = engine::World::Current().Assets();
        if (assets == nullptr || !assets->Exists(path)) return nullptr;
    }
    try {
        return &GetPopup(path);
    } catch (const PopupOpenError&) {
        return nullptr;
    }
}

// Never creates a popup. The cache entry stays, so a later open finds the same popup if it still
// exists.
void UINotificationUtil::HideNotification(std::string_view path) {
    if (engine::Popup* popup = Cached(path)) popup->Hide(false, false);
}

void UINotificationUtil::BeforeSceneLoad() { SweepScene(true); }

void UINotificationUtil::LeaveSceneInPlace() { SweepScene(false); }

engine::Component* UINotificationUtil::CustomData(engine::Popup& popup, std::string_view path) {
    engine::Component* data = popup.Data();
    if (data == nullptr) throw PopupOpenError(std::string(path) + ": the popup has no panel in its custom data");
    return data;
}

void UINotificationUtil::ThrowWrongPanel(std::string_view path, const engine::Component& data, const std::string& expected) {
    throw PopupOpenError(std::string(path) + ": custom data is " + data.TypeName() + ", not " + expected);
}

void UINotificationUtil::ShowPanel(std::string_view path, std::string_view panelClass) {
    engine::Component* data = CustomData(GetPopup(path), path);
    auto* panel = dynamic_cast<BaseUIPanel*>(data);
    // The cast alone would accept any BaseUIPanel, so the type name is compared as well to make
    // sure it is the panel this opener is for.
    if (panel == nullptr || data->TypeName() != panelClass) ThrowWrongPanel(path, *data, std::string(panelClass));
    panel->Show();
}

// The qualified call runs PopupElement's own Show, even if Popup declares or overrides one.
void UINotificationUtil::ShowOnly(std::string_view path) { GetPopup(path).PopupElement::Show(); }

// The panel's class name becomes a string here, so the list must spell it exactly as TypeName()
// reports it.
#define UI_POPUP_SHOW_PANEL_DEF(opener, constant, panel) \
    void UINotificationUtil::opener() { ShowPanel(constant, #panel); }
UI_POPUP_SHOW_PANEL(UI_POPUP_SHOW_PANEL_DEF)
#undef UI_POPUP_SHOW_PANEL_DEF
#define UI_POPUP_SHOW_ONLY_DEF(opener, constant) \
    void UINotificationUtil::opener() { ShowOnly(constant); }
UI_POPUP_SHOW_ONLY(UI_POPUP_SHOW_ONLY_DEF)
#undef UI_POPUP_SHOW_ONLY_DEF

// ---- openers that do more -----------------------------------------------------------------------

constexpr const char* kRoomStartFiller = "the client's run services (app::ClientSession)";

// Services without isConnected count as unset: the next countdown or failure replaces the whole
// set with the live ones.
void UINotificationUtil::SetRoomStartServices(RoomStartServices services) { S().roomStart = std::move(services); }

bool UINotificationUtil::IsRoomStartCountPending() { return S().countPending; }

void UINotificationUtil::ShowRoomStartCountNotification(std::function<void()> delayAction, bool isMasterClient) {
    // One countdown at a time: a second call (a double press, a repeated room start message)
    // would send a second start and run the action twice.
    if (S().countPending) return;
    if (!S().roomStart.isConnected) S().roomStart = LiveRoomStart();
    const RoomStartServices& room = S().roomStart;
    if (isMasterClient) {
        // A master client that is not connected leaves before anything has changed: no popup, no
        // pending flag, and the action is not run.
        if (!room.isConnected()) return;
        room.closeRoom();
        room.sendRoomStart();
    }
    // Kept apart from countPending because the failure at 5.5 s still needs it, after the pending
    // flag was cleared at 3.5 s.
    S().masterStart = isMasterClient;
    engine::Popup& popup = GetPopup(RoomStartCountNotification);
    popup.PopupElement::Show();
    if (auto* holder = popup.GetComponent<BaseUIPanel>()) holder->Show();
    // Set only once the popup is open, so a PopupOpenError above does not block later countdowns.
    S().countPending = true;
    core::VessaTimerManager::Instance().SetTimer(
        [action = std::move(delayAction)] {
            // Cleared before the action runs, so an action that starts another countdown is not
            // turned away. At 3.5 s this comes half a second after the part writes 0 and 2 s
            // before it reports failure.
            S().countPending = false;
            if (action) action();
        },
        3.5f, 1, 0.0f);
}

void UINotificationUtil::ShowRoomStartFailure(const std::string& text) {
    if (!S().roomStart.isConnected) S().roomStart = LiveRoomStart();
    const RoomStartServices& room = S().roomStart;
    if (room.showToast) {
        room.showToast(text);
    } else {
        engine::UnfilledHook::Report("RoomStartServices.showToast", kRoomStartFiller);
    }
    // The room was closed for a start that never came: new players may join again.
    if (S().masterStart) {
        if (room.openRoom) {
            room.openRoom();
        } else {
            engine::UnfilledHook::Report("RoomStartServices.openRoom", kRoomStartFiller);
        }
    }
    // Cleared so that a second failure report does not open the room again.
    S().masterStart = false;
}

void UINotificationUtil::SetToastOpener(std::function<void(const std::string&)> opener) { S().toastOpener = std::move(opener); }

// Title and message are each optional: a template without one of them still shows the other. Both
// are written before the popup is shown.
void UINotificationUtil::ShowDebugLabelNotification(const std::string& title, const std::string& message) {
    engine::Popup& popup = GetPopup(LabelNotificationPath);
    if (engine::Text* t = popup.title.Get()) t->text = title;
    if (engine::Text* m = popup.message.Get()) m->text = message;
    popup.PopupElement::Show();
}

void UINotificationUtil::ShowCountNotification() {
    engine::Popup& popup = GetPopup(CountNotificationPath);
    popup.PopupElement::Show();
    // A popup can carry several panels, so the right one is picked by type name instead of taking
    // the first.
    for (BaseUIPanel* panel : popup.GetComponents<BaseUIPanel>()) {
        if (panel->TypeName() == "CountNotification") {
            panel->Show();
            return;
        }
    }
    throw PopupOpenError(CountNotificationPath + ": no CountNotification on the popup");
}

// Shows the popup element and hands back the panel without calling its Show. Where ShowPanel would
// throw over missing or different custom data, this returns null.
BaseUIPanel* UINotificationUtil::ShowCharacterNotification() {
    engine::Popup& popup = GetPopup(CharacterNotification);
    popup.PopupElement::Show();
    auto* panel = dynamic_cast<BaseUIPanel*>(popup.Data());
    return panel != nullptr && panel->TypeName() == "CharacterNotification" ? panel : nullptr;
}

// Drops the cache entries without destroying the popups they refer to. The emptied source and
// services make the defaults come back on next use; the toast opener is kept.
void UINotificationUtil::ResetForTesting() {
    S().keep.clear();
    S().scene.clear();
    S().countPending = false;
    S().masterStart = false;
    S().source = nullptr;
    S().roomStart = {};
}

}  // namespace ui
