#pragma once
// A panel's template writes its labels in the default language; a label whose word is a
// localization term shows that term's text in the language chosen. Every panel and popup made
// from a template goes through here, before it wakes, so what a panel's code writes into a
// label later wins; a word that is no term (a name, a number) stays as written. A loaded scene's
// objects go through the same pass before they wake (RegisterUIComponents sets it up).

#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace ui {

// Puts every label of the copy or scene object (inactive ones too) into the language chosen.
void TranslateTemplateLabels(engine::GameObject& copy);

// Instantiates a panel template under `parent` with its labels translated before it wakes.
engine::GameObject& InstantiatePanelTemplate(engine::World& world, const engine::GameObject& root,
                                             engine::GameObject* parent);

}  // namespace ui
