/*
 * Translates the labels of a new object tree and gives the world that pass to run on each panel
 * copy it makes.
 */
#include "ui/framework/TemplateLabels.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Text.h"

namespace ui {

// The written text is itself the lookup key, so a second pass would look up the translated text,
// not the original term.
void TranslateTemplateLabels(engine::GameObject& copy) {
    for (engine::Text* label : copy.GetComponentsInChildren<engine::Text>(true)) {
        if (label->text.empty()) continue;
        if (auto text = localization::LocalizationManager::TryGetTranslation(label->text)) label->text = *text;
    }
}

engine::GameObject& InstantiatePanelTemplate(engine::World& world, const engine::GameObject& root,
                                             engine::GameObject* parent) {
    return world.Instantiate(root, parent, TranslateTemplateLabels);
}

}  // namespace ui
