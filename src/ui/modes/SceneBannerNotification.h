#pragma once
// The level banner of a run: the mode or difficulty, the level's name and the extra cards the
// level adds to the decks. Filled once, when the popup is made; every show holds two seconds,
// fades out in one and hides. Widgets, in the template list's order: 0 mode text, 1 level name, 2 card row
// template, 3 card list group.

#include <string>
#include <vector>

#include "config/tables/CardConfig.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class SceneBannerNotification : public BaseUIPanel {
public:
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kFadeSeconds = 1.0f;

    // One card row: the card's picture, name and description.
    struct Devilitem {
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<engine::Image> insetImg;
        engine::Ref<engine::Text> devilname;
        engine::Ref<engine::Text> devilexplain;
        std::string spritePath;
        void UpDateItem(const config::CardConfigRow& row);
    };

    using BaseUIPanel::Show;
    void Show() override;
    void Fade();
    void GameType();
    void SceneName();
    void SetCardPos();
    // The level's extra cards as the banner lists them: without the "LevelMaterialCard"
    // prefixes, each once (all of them, duplicates too, when the setting has no list).
    [[nodiscard]] static std::vector<std::string> ShownCards(const std::vector<std::string>& cards);

    [[nodiscard]] const std::vector<Devilitem>& devilitems() const { return devilitems_; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::Text> place_;
    engine::Ref<engine::Text> scenename_;
    engine::Ref<engine::GameObject> item_;
    engine::Ref<engine::GameObject> devil_;
    engine::Ref<engine::Popup> notification_;
    std::vector<Devilitem> devilitems_;
};

}  // namespace ui
