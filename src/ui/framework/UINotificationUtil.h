#pragma once
// The one way to open a popup: every popup template is created once through the popup package,
// kept in one of two caches by its template path, and reused on every later opening. Popups of
// the scene cache are hidden and destroyed before each scene load; the kept cache lives for the
// process. A popup's panel sits in the popup's custom-data slot; the opener calls it with its own
// arguments.
//
// A template that cannot be loaded, or that has no Popup, fails the opener (PopupOpenError)
// and is cached nowhere: the next opening tries the load again.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/PopupCatalogue.h"

namespace engine {
class GameObject;
class Popup;
}  // namespace engine

namespace ui {

enum class PopupCache { Scene, Kept };

// An opener could not get its popup (no template, no Popup on it) or its panel (empty custom
// data, another panel class).
class PopupOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the room start countdown needs of the room client and the room data. Optional as a whole:
// with none installed (no isConnected) the room client's NuvonNetwork front and the shared toast
// stand in; the start message (the room data's scene, above this library) has no stand-in and
// reports itself unfilled. An installed set must carry openRoom and showToast: a failed start
// called without them reports them unfilled. Tests record instead.
struct RoomStartServices {
    std::function<bool()> isConnected;
    // Sets the current room, if any, not open.
    std::function<void()> closeRoom;
    // Sends the room start message naming the synced-data scene to the room.
    std::function<void()> sendRoomStart;
    // Sets the current room, if any, open again (a start that failed).
    std::function<void()> openRoom;
    std::function<void(const std::string&)> showToast;
};

class UINotificationUtil {
public:
    static constexpr std::string_view kPathPrefix = "Assets.Resources.Prefab.UI.Notification.";

#define UI_POPUP_CONSTANT(constant, file, cache) static const std::string constant;
    UI_POPUP_TEMPLATES(UI_POPUP_CONSTANT)
#undef UI_POPUP_CONSTANT

    // The loaded template of a path (null when there is none) and what keeps it alive while the
    // opener copies it.
    struct LoadedTemplate {
        const engine::GameObject* root = nullptr;
        std::shared_ptr<const void> keep;
    };
    // Where templates come from: the asset-bundle manager when one runs, else the World's asset
    // store. Tests may install their own; an empty function restores the default.
    static void SetTemplateSource(std::function<LoadedTemplate(std::string_view path)> source);
    static LoadedTemplate DefaultTemplateSource(std::string_view path);

    [[nodiscard]] static PopupCache CacheOf(std::string_view path);
    // The cached popup of a path (scene cache first), or null.
    [[nodiscard]] static engine::Popup* Cached(std::string_view path);
    [[nodiscard]] static std::vector<std::string> SceneCachePaths();
    [[nodiscard]] static std::vector<std::string> KeptCachePaths();
    // The popup of a path from its cache, created and shown on a miss.
    static engine::Popup& GetPopup(std::string_view path);
    // GetPopup ahead of the popup's first use, when its template is there: null, with nothing
    // logged, when no bundles run and the world's assets do not hold it (tests may install a
    // source that has it), or when the template turns out unusable (logged by GetPopup).
    static engine::Popup* Preload(std::string_view path);

    // Hides the cached popup of a path with its animation and keeps it; nothing when none.
    static void HideNotification(std::string_view path);
    // Before a scene load: every scene popup hidden and destroyed after its animation; the scene
    // cache emptied. Hooked to the World's before-load event on first use.
    static void BeforeSceneLoad();
    // The next scene is built into the running world instead of loaded: no loading screen covers
    // the change, so every scene popup goes at once (a shown one hidden without its animation,
    // the not-hideable ones, which the sweep leaves to the unload, destroyed).
    static void LeaveSceneInPlace();

    // The popup of a path with its panel of class Panel; the panel operation is the caller's.
    template <class Panel>
    static Panel& PanelOf(std::string_view path) {
        engine::Component* data = CustomData(GetPopup(path), path);
        auto* panel = dynamic_cast<Panel*>(data);
        if (panel == nullptr) ThrowWrongPanel(path, *data, engine::UnqualifiedTypeName(typeid(Panel)));
        return *panel;
    }
    // The opener of a template with arguments: Panel::Show(args...) on the popup's panel, its
    // result returned.
    template <class Panel, class... A>
    static decltype(auto) Open(std::string_view path, A&&... args) {
        return PanelOf<Panel>(path).Show(std::forward<A>(args)...);
    }

    // Openers without arguments.
#define UI_POPUP_OPENER(opener, constant, ...) static void opener();
    UI_POPUP_SHOW_PANEL(UI_POPUP_OPENER)
    UI_POPUP_SHOW_ONLY(UI_POPUP_OPENER)
#undef UI_POPUP_OPENER

    // The room start countdown: on the master (logged in) the room is closed and the room start
    // message sent; the countdown popup shows and after 3.5 s of real time delayAction runs.
    // While one countdown is pending a second call does nothing at all, so one start is sent and
    // one action runs. The pending mark goes with the scene (and its timers).
    static void ShowRoomStartCountNotification(std::function<void()> delayAction, bool isMasterClient);
    [[nodiscard]] static bool IsRoomStartCountPending();
    static void SetRoomStartServices(RoomStartServices services);
    // The countdown ran out in its scene: the toast, and the master opens the room again.
    static void ShowRoomStartFailure(const std::string& text);
    // The toast of the shared popups (set when they are registered).
    static void SetToastOpener(std::function<void(const std::string&)> opener);
    // The HUD's debug label: title and message set on the popup's own texts.
    static void ShowDebugLabelNotification(const std::string& title, const std::string& message);
    // Shows "NewCountNotification", then Show() on its "CountNotification" panel.
    static void ShowCountNotification();
    // Shows "CharacterNotification" and gives its panel when that is a "CharacterNotification".
    static BaseUIPanel* ShowCharacterNotification();

    // Forgets both caches and the countdown mark without touching the popups (tests).
    static void ResetForTesting();

private:
    static engine::Component* CustomData(engine::Popup& popup, std::string_view path);
    [[noreturn]] static void ThrowWrongPanel(std::string_view path, const engine::Component& data,
                                             const std::string& expected);
    static void ShowPanel(std::string_view path, std::string_view panelClass);
    static void ShowOnly(std::string_view path);
};

}  // namespace ui
