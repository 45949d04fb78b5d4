/*
 * Fills the level banner once from the room, the active scene and the level's card list, then
 * plays the same timed fade each time it is shown. Awake binds the widgets, stores the popup and
 * writes the texts and card rows, so the room and level data must be in place before the panel is
 * created. Showing goes through Show to the popup, while OnShow starts the tween that ends by
 * hiding that popup. A later change of mode, level or cards does not reach a banner that already
 * exists, because showing it reads none of them again.
 */
#include "ui/modes/SceneBannerNotification.h"

#include <algorithm>
#include <stdexcept>

#include "battle/level/LevelManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/SceneConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "ui/bind/SceneBannerNotification.h"
#include "ui/framework/FindChild.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

// The row is a copy of the template, so its parts are looked up by child name inside that copy and
// not among the panel's bound widgets.
SceneBannerNotification::Devilitem MakeItem(engine::GameObject& row) {
    SceneBannerNotification::Devilitem item;
    item.gameObject = &row;
    constexpr std::string_view me = "SceneBannerNotification.Devilitem";
    item.insetImg = &FindChild<engine::Image>(me, row, "insert");
    item.devilname = &FindChild<engine::Text>(me, row, "ex-Level");
    item.devilexplain = &FindChild<engine::Text>(me, row, "explain");
    return item;
}

}  // namespace

// spritePath records the path that was asked for even when no sprite loads; in that case the image
// keeps the picture it had.
void SceneBannerNotification::Devilitem::UpDateItem(const config::CardConfigRow& row) {
    spritePath = row.Sprite;
    if (SpritePtr sprite = SpriteManager::LoadSpriteForce(row.Sprite)) insetImg->sprite = std::move(sprite);
    devilname->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row.Name_I2Localize));
    devilexplain->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row.Introduction_I2Localize));
}

void SceneBannerNotification::Awake() {
    BaseUIPanel::Awake();
    bind::SceneBannerNotification w;
    w.Bind(*this);
    place_ = w.bPlace;
    scenename_ = w.bScene;
    item_ = w.bItem;
    devil_ = w.bDevil;
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error("SceneBannerNotification: no popup on " + GetGameObject().Name());
    notification_ = popup;
    popup->SetData(this);
    GameType();
    SceneName();
    SetCardPos();
}

void SceneBannerNotification::Show() {
    BaseUIPanel::Show();
    // The qualified name calls the PopupElement version directly, without virtual dispatch to an
    // override in Popup.
    notification_->PopupElement::Show();
}

void SceneBannerNotification::OnShow() {
    BaseUIPanel::OnShow();
    Fade();
}

// Holds for 2 seconds, then takes the group's current alpha to 0 over 1 second and hides the
// popup, about 3 seconds after the start. A panel without a CanvasGroup gets no tween, so nothing
// here hides it.
void SceneBannerNotification::Fade() {
    auto* group = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (group == nullptr) return;
    // The lambdas capture these references and not the panel, since they run seconds later. Each
    // one tests its reference before using it, in case the object has gone by then.
    engine::Ref<engine::CanvasGroup> target = group;
    engine::Ref<engine::Popup> popup = notification_;
    engine::Tweens::To<float>([target] { return target ? target->alpha : 0.0f; },
                              [target](float a) {
                                  if (target) target->alpha = a;
                              },
                              0.0f, kFadeSeconds, [target] { return static_cast<bool>(target); })
        ->SetDelay(kHoldSeconds)
        .OnComplete([popup] {
            if (popup) popup->Hide();
        });
}

void SceneBannerNotification::GameType() {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    std::string text;
    // Only mode 2 reads the difficulty: 0 and 1 have their own names and any other value takes the
    // third. Mode 0 hides the text's object, and an unlisted mode leaves the text empty.
    switch (room.gameType) {
        case 2:
            text = room.difficulty == 0 ? "普通难度" : room.difficulty == 1 ? "噩梦难度" : "深渊难度";
            if (room.difficulty == 0) devil_->SetActive(false);
            break;
        case 1: text = "历练秘境"; break;
        case 0: place_->GetGameObject().SetActive(false); break;
        default: break;
    }
    place_->text = text.empty() ? std::string() : core::Utils::GetTranslationSafely(text);
}

void SceneBannerNotification::SceneName() {
    // The level the match flow plays; the client builds its battles into the world's own scene,
    // whose name is no level's.
    std::string scene = match::CustomTandemManager::services ? match::CustomTandemManager::services->ActiveSceneName() : std::string();
    if (scene.empty()) scene = GetGameObject().GetWorld().ActiveScene().Name();
    // A scene without a row is logged and the name text stays as the template has it.
    if (const auto row = config::SceneConfig::Current().TryGet(scene)) {
        scenename_->text = core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    } else {
        engine::Logger::Error(scene + " 没有在SceneConfig");
    }
}

// Keeps the order of first appearance. With the prefix list {"M_"}, the cards {"M_1", "A", "B",
// "A"} give {"A", "B"}.
std::vector<std::string> SceneBannerNotification::ShownCards(const std::vector<std::string>& cards) {
    const auto setting = config::BaseSettingConfig::Current().TryGet("LevelMaterialCard");
    if (!setting || !setting->Value2) return cards;
    std::vector<std::string> out;
    for (const std::string& id : cards) {
        // rfind with position 0 can match only at the start, which makes it a prefix test. An
        // empty prefix in the setting would match every card.
        const bool prefixed = std::any_of(setting->Value2->begin(), setting->Value2->end(),
                                          [&](const std::string& p) { return id.rfind(p, 0) == 0; });
        if (!prefixed && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    return out;
}

void SceneBannerNotification::SetCardPos() {
    const std::optional<std::vector<std::string>> added = battle::level::LevelManager::Instance().GetAddBaseCard();
    if (!added) return;
    const std::vector<std::string> cards = ShownCards(*added);
    // Rows are added until there is one per listed card. Each copy is switched on explicitly
    // because it takes over the template's active state.
    while (devilitems_.size() < cards.size()) {
        engine::Transform* parent = item_->GetTransform().Parent();
        engine::GameObject& row = GetGameObject().GetWorld().Instantiate(*item_, parent ? &parent->GetGameObject() : nullptr);
        row.GetTransform().SetLocalScale({1, 1, 1});
        row.SetActive(true);
        devilitems_.push_back(MakeItem(row));
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        devilitems_[i].gameObject->SetActive(true);
        // The row is dereferenced straight away, so an id that gets this far needs an entry in
        // CardConfig.
        devilitems_[i].UpDateItem(*config::CardConfig::Current().Get(cards[i]));
    }
}

}  // namespace ui
