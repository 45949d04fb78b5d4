#pragma once

namespace engine {

class Popup;

// The popup's own controls going on: notHideable keeps outside hide requests off, not these.
void HideFromWithin(Popup& popup);

}  // namespace engine
