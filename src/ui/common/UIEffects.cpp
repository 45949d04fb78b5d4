/*
 * Collects helpers that panels call on widgets they already hold: localized texts and tips from
 * config rows, sounds, toggle and dropdown sprites, small animations, grid heights and title
 * colours. They keep no state of their own. Helpers whose work goes on after they return, such as
 * the flashing, the shake and the dropdown handlers, hold checked references, so a destroyed
 * widget is skipped.
 */
#include "ui/common/UIEffects.h"

#include <stdexcept>

#include "core/audio/AudioClipManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/common/UIUtils.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui::UIUtils {

namespace {

// Rows of the grid laid out on the content for that many children.
void SizeGrid(int num, engine::RectTransform& content, int children) {
    auto* grid = content.GetGameObject().GetComponent<engine::GridLayoutGroup>();
    if (grid == nullptr) throw std::invalid_argument(content.GetGameObject().Name() + " has no grid layout");
    if (num <= 0) throw std::invalid_argument("a grid of " + std::to_string(num) + " columns");
    // Rounds up to whole rows: 7 children in 3 columns give (7 + 2) / 3 = 3. With cells 100 high
    // and spacing 10 that makes 320 plus the padding.
    const int rows = (children + num - 1) / num;
    content.sizeDelta.y = grid->cellSize.y * static_cast<float>(rows) + grid->spacing.y * static_cast<float>(rows - 1) +
                          grid->padding.top + grid->padding.bottom;
}

}  // namespace

std::string FastGetBaseI2LocalizeConfigLocalize(const std::string& config, int index) {
    const auto& row = config::BaseI2LocalizeConfig::Current().Get(config);
    const auto& values = row->value1_I2Localize;
    // The value list is optional and the index starts at 0. The sign is tested before the cast,
    // which would turn a negative index into a huge one.
    if (!values || index < 0 || static_cast<std::size_t>(index) >= values->size()) {
        throw std::out_of_range("BaseI2LocalizeConfig " + config + " has no value " + std::to_string(index));
    }
    return core::Utils::GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*values)[static_cast<std::size_t>(index)]));
}

void FastSetTipsBtn(engine::Button& btn, const config::BaseI2LocalizeConfigRow& row, int tipsAndTargetAnchorPoint, int align,
                    int rowValueIndex, const std::string& tipsTitleKey) {
    const auto& values = row.value1_I2Localize;
    if (!values || rowValueIndex < 0 || static_cast<std::size_t>(rowValueIndex) >= values->size()) {
        throw std::out_of_range("BaseI2LocalizeConfig " + row.ID + " has no value " + std::to_string(rowValueIndex));
    }
    // Hands the term itself, not its translation, to the overload that takes a term.
    FastSetTipsBtn(btn, config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*values)[static_cast<std::size_t>(rowValueIndex)]),
                   tipsAndTargetAnchorPoint, align, tipsTitleKey);
}

// Returns null for a row without sounds, which PlaySound accepts as silence, so callers can pass
// the result straight on.
std::shared_ptr<const config::BaseSettingConfigRow> GetSoundEffectRow(const std::string& config) {
    const auto& row = config::BaseSettingConfig::Current().Get(config);
    if (!row->Value2 || row->Value2->empty()) return nullptr;
    return row;
}

void PlaySound(const std::shared_ptr<const config::BaseSettingConfigRow>& row) {
    if (!row || !row->Value2 || row->Value2->empty()) return;
    // Only the first sound of the row is played.
    core::AudioClipManager::PlayEffectSound(row->Value2->front(), false);
}

void UpdateToggleBtn(engine::Image& image, bool isOn, const std::string& atlasName) {
    const std::string name = image.sprite ? image.sprite->name : std::string();
    // Keeps the current sprite's name up to and including its last underscore and swaps the rest
    // for the state: "btn_sound_0" switched on in atlas "Common" loads "Common/btn_sound_1".
    // Without a sprite or an underscore the prefix is empty, giving "Common/1".
    const auto cut = name.rfind('_');
    const std::string prefix = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    image.sprite = SpriteManager::LoadSpriteForce(atlasName + "/" + prefix + (isOn ? "1" : "0"));
}

void FastSetMyDropDownImage(MyDropdown& dropdown, engine::Image& image, std::shared_ptr<const engine::Sprite> showSprite,
                            std::shared_ptr<const engine::Sprite> hideSprite) {
    engine::Ref<engine::Image> target(&image);
    // Handlers are added to those already connected, so this is meant to be called once per
    // dropdown. Both sprites are kept alive by the handlers.
    dropdown.onCreateBlocker.Connect([target, showSprite](engine::GameObject&) {
        if (target) target.Get()->sprite = showSprite;
    });
    dropdown.onDestroyBlocker.Connect([target, hideSprite](engine::GameObject&) {
        if (target) target.Get()->sprite = hideSprite;
    });
}

std::shared_ptr<engine::Sequence> ImageFlashingAnimation(engine::Image& image) {
    engine::Ref<engine::Image> g(&image);
    // The getter falls back to 1 and the setter does nothing once the image is gone; the alive
    // test tells the tween the same.
    auto get = [g] { return g ? g->color.a : 1.0f; };
    auto set = [g](float a) {
        if (g) g.Get()->color.a = a;
    };
    auto alive = [g] { return static_cast<bool>(g); };
    std::shared_ptr<engine::Sequence> s = engine::Tweens::MakeSequence();
    s->Append(engine::Tweens::To<float>(get, set, 0.0f, 0.5f, alive));
    s->Append(engine::Tweens::To<float>(get, set, 1.0f, 0.5f, alive));
    // One loop fades to 0 and back to 1 in half a second each. It repeats without end, so stopping
    // it is up to whoever holds the returned sequence.
    s->SetLoops(-1);
    return s;
}

std::shared_ptr<engine::Tween> TextBiggerToNormal(engine::Transform& tra) {
    // The enlarged scale is applied at once, so the text is already three times its size before
    // the one-second tween begins.
    tra.SetLocalScale({3.0f, 3.0f, 1.0f});
    return engine::Tweens::Scale(tra, engine::Vector3::One(), 1.0f);
}

engine::Routine ShakeItemCoroutine(engine::Ref<engine::Transform> tra, float strengh, float time) {
    if (!tra) co_return;
    engine::World& world = engine::World::Current();
    // Each offset is taken from this resting position rather than the last one, so the object
    // cannot drift. A strengh of 5 keeps it within 5 units, and z is unchanged.
    const engine::Vector3 base = tra->Position();
    const float end = world.RealtimeSinceStartup() + time;
    while (end > world.RealtimeSinceStartup() && tra) {
        const engine::RandomPoint p = engine::Random::Engine().InsideUnitCircle();
        tra.Get()->SetPosition({base.x + p.x * strengh, base.y + p.y * strengh, base.z});
        co_await engine::WaitFrames{1};
    }
    // The object may have been destroyed during the last wait, so it is tested again before being
    // put back.
    if (!tra) co_return;
    tra.Get()->SetPosition(base);
}

engine::RoutineHandle ShakeItem(engine::Behaviour& host, float strengh, float time) {
    // Shakes the host's own transform, with the routine running on that same host.
    return host.StartRoutine(ShakeItemCoroutine(engine::Ref<engine::Transform>(&host.GetTransform()), strengh, time));
}

void SetGridHeight(int num, engine::RectTransform& scrollContent) {
    // Inactive children count too, unlike in SetGridChangeHeight: 5 children, 2 of them inactive,
    // in 2 columns give 3 rows here and 2 there.
    SizeGrid(num, scrollContent, static_cast<int>(scrollContent.GetGameObject().ChildCount()));
}

void SetGridChangeHeight(int num, engine::RectTransform& scrollContent) {
    engine::GameObject& go = scrollContent.GetGameObject();
    // Fewer than two children, active or not, leave the height as it was.
    if (go.ChildCount() < 2) return;
    int active = 0;
    for (std::size_t i = 0; i < go.ChildCount(); ++i) active += go.Child(i).ActiveSelf() ? 1 : 0;
    SizeGrid(num, scrollContent, active);
}

void SetDoubleTextColorByBaseBigMap(DoubleText& doubleText, const std::string& sceneName) {
    if (sceneName == "BigMap") {
        doubleText.SetColor(RgbColour(189, 239, 255), RgbColour(126, 191, 212));
    } else if (sceneName == "BigMapGrass") {
        doubleText.SetColor(RgbColour(197, 230, 176), RgbColour(151, 193, 125));
    } else if (sceneName == "BigMapBlood") {
        doubleText.SetColor(RgbColour(255, 190, 181), RgbColour(202, 115, 103));
    } else {
        // Any other scene name gets this pair, so the colours are always set.
        doubleText.SetColor(RgbColour(166, 255, 232), RgbColour(88, 200, 173));
    }
}

}  // namespace ui::UIUtils
