#pragma once

#include <string>

namespace engine {
class Image;
}

namespace ui {

// Registers the HUD's component classes that its templates name (the UI framework's and widgets'
// ones too). Safe to call more than once. The panels of the libraries beside the HUD (social,
// modes, run) are registered by their own libraries at start-up.
void RegisterHudComponents();

// The HUD's answers to the head popup (the client wires them into the social library's
// NewHeadIconInfoNotification::services): the party display's first slot wears the frame, and
// the local lockstep player's hero and skin drawn into the preview's image.
void ShowWornFrameOnParty(const std::string& frame);
void DrawLocalHeroHead(engine::Image& headIconImg);

}  // namespace ui
