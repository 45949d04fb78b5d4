/*
 * Get hands out the installed object or, while none is set, one default built on first use.
 */
#include "battle/mapeditor/MapEditorServices.h"

namespace battle::mapeditor {

namespace {
MapEditorServices* g_services = nullptr;
}

MapEditorServices& MapEditorServices::Get() {
    static MapEditorServices defaults;
    return g_services ? *g_services : defaults;
}

void MapEditorServices::Set(MapEditorServices* services) { g_services = services; }

}  // namespace battle::mapeditor
