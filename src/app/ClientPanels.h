#pragma once

namespace app {

// Every panel the client can show, registered by its library, and the links between panels of
// different libraries that only the client knows (the developer screens only in a developer
// build). The client calls it once at start-up, before any screen or popup opens; calling it
// again is harmless.
void RegisterClientPanels();

}  // namespace app
