#pragma once
// The small operations of UIUtils that panels call everywhere: base localisation texts, the row
// form of the tips button, sound rows, toggle and drop-down looks, a flashing image, a text that
// shrinks into place, a shaking object, grid contents sized to their rows and the adventure
// map's text colours.

#include <memory>
#include <string>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

namespace engine {
class Behaviour;
class Button;
class Image;
class RectTransform;
class Sequence;
class Transform;
class Tween;
}  // namespace engine

namespace ui {
class DoubleText;
class MyDropdown;
}  // namespace ui

namespace ui::UIUtils {

// The translation of entry `index` of the base localisation row's value list.
std::string FastGetBaseI2LocalizeConfigLocalize(const std::string& config, int index);
// The tips of the row's value `rowValueIndex` (its localisation term), otherwise as the key form.
void FastSetTipsBtn(engine::Button& btn, const config::BaseI2LocalizeConfigRow& row, int tipsAndTargetAnchorPoint, int align,
                    int rowValueIndex, const std::string& tipsTitleKey);

// The setting row that names a sound effect (its first Value2 entry); none without one.
std::shared_ptr<const config::BaseSettingConfigRow> GetSoundEffectRow(const std::string& config);
void PlaySound(const std::shared_ptr<const config::BaseSettingConfigRow>& row);

// "<atlas>/<current sprite name up to its last '_'>1" when on, else "...0".
void UpdateToggleBtn(engine::Image& image, bool isOn, const std::string& atlasName);
// The image shows showSprite while the drop-down's list is open, hideSprite once it closes.
void FastSetMyDropDownImage(MyDropdown& dropdown, engine::Image& image, std::shared_ptr<const engine::Sprite> showSprite,
                            std::shared_ptr<const engine::Sprite> hideSprite);

// Alpha to 0 over 0.5 s and back over 0.5 s, without end.
std::shared_ptr<engine::Sequence> ImageFlashingAnimation(engine::Image& image);
// Scale 3 at once, then to 1 over a second.
std::shared_ptr<engine::Tween> TextBiggerToNormal(engine::Transform& tra);

// Shakes the transform around where it stands, `strengh` units each way, for `time` seconds of
// real time, then puts it back; a transform destroyed meanwhile ends the shake.
engine::Routine ShakeItemCoroutine(engine::Ref<engine::Transform> tra, float strengh, float time);
engine::RoutineHandle ShakeItem(engine::Behaviour& host, float strengh, float time);

// The content's height for its grid's rows of `num` columns: every child, or (the Change form)
// the active ones, the latter leaving a content of fewer than two children as it is.
void SetGridHeight(int num, engine::RectTransform& scrollContent);
void SetGridChangeHeight(int num, engine::RectTransform& scrollContent);

// The adventure map theme's colours of the scene, for both texts of a double text.
void SetDoubleTextColorByBaseBigMap(DoubleText& doubleText, const std::string& sceneName);

}  // namespace ui::UIUtils
