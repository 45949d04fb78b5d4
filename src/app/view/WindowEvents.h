#pragma once
// A scripted person's hands: the window's own input events pushed into SDL's queue, so that a
// press takes the window's real path to the widget, as a person's does.

namespace app::window_events {

// A key by its SDL key code, down or up.
void PushKey(int key, bool down, unsigned windowId);
// The pointer to a window pixel (from the top left).
void PushPointer(int x, int y, unsigned windowId);
// The left mouse button at a window pixel, down or up.
void PushButton(bool down, int x, int y, unsigned windowId);

}  // namespace app::window_events
