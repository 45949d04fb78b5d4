#pragma once
// What the login, lobby and reconnection services need of the presentation and of other
// subsystems that are not built into this library: popups, scene loads, translations, the
// single-player state and the adventure-map saves. Every hook may be empty; an empty hook does
// nothing (or answers the neutral value). The app fills them; tests record them.

#include <functional>
#include <string>

namespace session {

struct SessionHooks {
  // Translation of a localization key (the key itself when empty).
  std::function<std::string(const std::string& key)> translate;
  // The shared warning popup.
  std::function<void(const std::string& title, const std::string& text, bool canClickHide)> showWarning;
  std::function<void()> hideWarning;
  std::function<std::string()> shownWarning;  // the text on show, empty when hidden
  std::function<void(const std::string& text)> removeQueuedWarnings;
  // The shared confirm popup; cancel may be empty (no cancel action).
  std::function<void(const std::string& title, const std::string& text, std::function<void()> confirm,
                     std::function<void()> cancel)>
      showConfirm;
  // The name-entry dialog: confirm receives the name and the invite code; the dialog stays open
  // until the login flow closes it.
  std::function<void(std::function<void(const std::string& name, const std::string& invite)> confirm,
                     std::function<void()> cancel)>
      showNameDialog;
  std::function<void()> closeNameDialog;
  // The name dialog's closing scene once the server has accepted the name: it calls enter when
  // it ends (and closes the dialog). Unset: the dialog closes and the game is entered at once.
  std::function<void(std::function<void()> enter)> playNameSettingGuide;
  // The real-name form.
  std::function<void(std::function<void()> confirm, std::function<void()> cancel)> showRealNameForm;
  // Scene loads through the scene loader ("LoadSceneAsync_Name_" + scene).
  std::function<void(const std::string& scene)> loadScene;
  std::function<std::string()> activeScene;
  // A single-player lockstep manager exists.
  std::function<bool()> singlePlayerRun;
  // The account store's lobby flag.
  std::function<bool()> isLobbyScene;
  // The scene loader's loading bar is up, and the account store's reconnect marker is set (a
  // cut-off noticed in the lobby itself).
  std::function<bool()> loadingBarActive;
  std::function<void()> markReconnect;
  std::function<void(const std::string& roomName)> deleteBigMapSave;
  // The announcement popup of the login screen, the screen's "SDK ready" notice, and quitting.
  std::function<void(const std::string& text)> showAnnouncement;
  std::function<void()> onSDKReady;
  std::function<void()> quitApplication;
  // A binding succeeded: the e-mail registration popup and the older settings window's binding
  // row go.
  std::function<void()> bindingSucceeded;

  std::string Translate(const std::string& key) const { return translate ? translate(key) : key; }
  std::string ActiveScene() const { return activeScene ? activeScene() : std::string(); }
};

}  // namespace session
