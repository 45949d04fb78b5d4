#include "ui/modes/RegisterModes.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/JoinRoom.h"

namespace ui {

void RegisterModePanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<ChooseGameTypeNotification>();
    r.TypeOf<GameRoomSubPanel>();
    r.TypeOf<JoinRoomNotification>();
}

}  // namespace ui
