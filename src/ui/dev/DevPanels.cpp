/*
 * Registers the developer panels by type in the process-wide component registry, then leaves the
 * test components to RegisterTestComponents; it must run before a template that names one of them
 * is built.
 */
#include "ui/dev/DevPanels.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/dev/EditorRoomNotification.h"
#include "ui/dev/TestComponents.h"
#include "ui/dev/TestPendulum.h"
#include "ui/dev/UIEditorLogin.h"
#include "ui/dev/UIEditorRoom.h"
#include "ui/dev/UIMain.h"
#include "ui/dev/UIRoom.h"

namespace ui::dev {

void RegisterDevPanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<UIEditorLogin>();
    r.TypeOf<UIMain>();
    r.TypeOf<UIRoom>();
    r.TypeOf<UIEditorRoom>();
    r.TypeOf<EditorRoomNotification>();
    r.TypeOf<TestPendulum>();
    RegisterTestComponents();
}

}  // namespace ui::dev
