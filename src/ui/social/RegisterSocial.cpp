/*
 * Makes the social panel classes known to the global component registry and gives the HUD two
 * callbacks into the chat, so the HUD code needs no direct use of these panels.
 */
#include "ui/social/RegisterSocial.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "ui/common/HudLinks.h"
#include "ui/social/Announcement.h"
#include "ui/social/Chat.h"
#include "ui/social/Friends.h"
#include "ui/social/Heads.h"
#include "ui/social/Mail.h"
#include "ui/social/Rename.h"

namespace ui {

void RegisterSocialPanels() {
    auto& r = engine::ComponentRegistry::Global();
    // The calls are made for their effect on the registry; the returned values are not used.
    r.TypeOf<UIChat>();
    r.TypeOf<ChatNotification>();
    r.TypeOf<SpeakerSubPanel>();
    r.TypeOf<AnnouncementNotification>();
    r.TypeOf<MailNotification>();
    r.TypeOf<NewRenameNotification>();
    r.TypeOf<NewHeadIconInfoNotification>();
    r.TypeOf<SelectPlayerHeadNotification>();
    r.TypeOf<FriendListSubPanel>();
    r.TypeOf<AddFriendNotification>();
    // The HUD lays out the chat buttons and closes the chat view through its links.
    HudLinks::chat = []() -> HudChat* { return UIPanelManager::GetPanel<UIChat>(); };
    // A chat panel object without a ChatNotification component is left as it is.
    HudLinks::closeChatView = [](engine::GameObject& chatPanel) {
        if (auto* notification = chatPanel.GetComponent<ChatNotification>()) notification->OnChatBtnClick();
    };
}

}  // namespace ui
