#pragma once
// The developer room's "more settings" popup: every player picks its random card packages and
// new-style cards; the master overrides the card-package base settings, adds up to three AI
// players (ids 50 to 52) and picks each one's behaviour tree, and picks the light and dark
// factors the developer room writes when the match starts. An AI's tree is written as that AI's
// room property, so every peer plays the same tree. Tables and room state: EditorRoomPopupServices.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/match/RoomKeys.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Dropdown;
}

namespace ui::dev {

struct EditorRoomPopupServices {
    std::function<bool()> isMasterClient;
    // The AI list file (match::AIRandomManager::kAiListPath).
    std::function<std::string()> aiListText;
    // The room state: whether player id has a name, and the AI tree it holds for id.
    std::function<bool(int id)> hasPlayerName;
    std::function<std::string(int id)> aiTree;
    // The master's writes: the AI player's keys (one property write), its tree.
    std::function<void(int id)> addAiPlayer;
    std::function<void(int id, const std::string& tree)> setAiTree;
    std::function<void(match::EditorCustomSetting, const std::vector<uint8_t>&)> writeEditorSetting;
    std::function<void(const std::vector<int32_t>& rows)> writeRandomCardPackage;
    std::function<void(const std::vector<int32_t>& rows)> writeNewCardPackage;
    // Table rows in table order: card package ids; new-style card package (id, level); factor
    // (id, type 0 light / 1 dark); the card row position of a card id (-1 when none).
    std::function<std::vector<std::string>()> cardPackageIds;
    std::function<std::vector<std::pair<std::string, int>>()> newCardPackageRows;
    std::function<std::vector<std::pair<int32_t, int>>()> factorRows;
    std::function<int(const std::string& cardId)> cardRowPosition;
    std::function<int()> maxPageCardNum;  // "NormalNewCardPackageCardNum"
    std::function<int()> factorMaxNum;    // "FactorMaxNum"
    std::function<void()> openFactorWindow;  // the factor window in editor mode
};

class EditorRoomNotification : public BaseUIPanel {
public:
    static constexpr int kFirstAiId = 50;
    static constexpr int kAiSlots = 3;
    // Set by the developer room that opens the popup. Optional, each: no card packages, and no
    // setting written, without them.
    static EditorRoomPopupServices services;

    void UpdateView();
    [[nodiscard]] std::vector<int32_t> GetLightFactor() const { return Factors(0, lightFactorSelectList_); }
    [[nodiscard]] std::vector<int32_t> GetDarkFactor() const { return Factors(1, darkFactorSelectList_); }
    [[nodiscard]] const std::vector<std::string>& aiList() const { return aiList_; }
    [[nodiscard]] const std::vector<std::string>& addNewCardPackageCardList() const { return addNewCardPackageCardList_; }

    void OnAddAIBtnClick();
    void OnAISelectDropDownValueChanged(int dropDownIndex, int index);

protected:
    void Awake() override;
    void OnShow() override;

private:
    void OnBaseToggle(bool isOn);
    void OnValueToggle(engine::Dropdown& dropdown, match::EditorCustomSetting setting, int offset, bool isOn);
    void WriteValue(engine::Dropdown& dropdown, match::EditorCustomSetting setting, int offset);
    void ChooseFactors(int type);
    void ChooseNewCards();
    std::vector<int32_t> Factors(int type, const std::vector<int>& selection) const;

    engine::Ref<engine::Button> chooseBaseCardPackageBtn_, addAIBtn_, lightFactorEditorBtn_, darkFactorEditorBtn_;
    engine::Ref<engine::Toggle> useBaseCardPackageToggle_, useRandomTypeToggle_, useRandomNumToggle_;
    engine::Ref<engine::Dropdown> randomTypeDropdown_, randomNumDropdown_;
    engine::Ref<engine::GameObject> addAIObj_;
    std::vector<engine::Ref<engine::GameObject>> aiSlots_;
    std::vector<engine::Ref<engine::Dropdown>> aiSelectDropDown_;
    std::vector<std::string> aiList_;
    std::vector<std::string> addNewCardPackageCardList_;
    std::vector<int> randomSelectList_, baseSelectList_, newCardPackageSelectList_, lightFactorSelectList_,
        darkFactorSelectList_;
};

}  // namespace ui::dev
