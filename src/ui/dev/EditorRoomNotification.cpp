/*
 * Runs a developer popup in which the room's master picks card packages, random package settings,
 * AI players and factors. Awake wires the widgets and fills the lists, and UpdateView decides what
 * is visible from the master role, the toggles and the named AI ids. Contact with the room and the
 * card tables goes through the static services hooks, each tested before use because it may be
 * unset. Selections are kept as positions in the list that was offered, so a list must be built in
 * the same order whenever its positions are read. Settings are written as big-endian bytes, and an
 * empty byte list marks a setting as turned off.
 */
#include "ui/dev/EditorRoomNotification.h"

#include <limits>
#include <stdexcept>

#include "battle/match/AIRandomManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "ui/bind/EditorRoomNotification.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {

// Writes the highest byte first: 258 becomes 00 00 01 02 and -1 becomes FF FF FF FF. The unsigned
// copy keeps the shifts free of sign extension.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// The codec's Int32 array: the count, then each element, all big-endian.
std::vector<uint8_t> Int32Array(const std::vector<int>& values) {
    // {3, 7} gives twelve bytes: the count 2, then 3, then 7. An empty selection still gives four
    // zero bytes, which differs from the empty byte list written for a setting that is off.
    std::vector<uint8_t> out;
    PutInt32(out, static_cast<int32_t>(values.size()));
    for (int v : values) PutInt32(out, v);
    return out;
}

void HideList() { UINotificationUtil::HideNotification(UINotificationUtil::BaseSelectListNotificationPath); }

std::vector<int32_t> Positions(const std::vector<int>& selection) { return {selection.begin(), selection.end()}; }

}  // namespace

// One set of hooks shared by all instances of the popup. Those Awake reads, such as the AI list
// and the new card rows, must be set before the popup is built, as they are not read again later.
EditorRoomPopupServices EditorRoomNotification::services;

void EditorRoomNotification::Awake() {
    BaseUIPanel::Awake();
    bind::EditorRoomNotification w;
    w.Bind(*this);
    chooseBaseCardPackageBtn_ = w.chooseBaseCardPackageBtn;
    useBaseCardPackageToggle_ = w.useBaseSettingCardPackageToggle;
    useRandomTypeToggle_ = w.useBaseSettingCardPackageRandomToggle;
    randomTypeDropdown_ = w.cardTypeRandomTypeDropdown;
    useRandomNumToggle_ = w.useBaseSettingRandomCardPackageNumToggle;
    randomNumDropdown_ = w.randomCardPackageNumDropdown;
    addAIObj_ = w.addAIObj;
    addAIBtn_ = w.addAIBtn;
    lightFactorEditorBtn_ = w.lightFactorEditorBtn;
    darkFactorEditorBtn_ = w.darkFactorEditorBtn;
    // Moves the template's plain texts into the option entries, keeping their order, because the
    // position of an option is what WriteValue sends.
    for (engine::Dropdown* d : {randomTypeDropdown_.Get(), randomNumDropdown_.Get()}) {
        for (const std::string& text : d->optionTexts) d->options.push_back({text, nullptr});
        d->optionTexts.clear();
    }
    // The least int stands where ChooseNewCards passes a required number of cards, and the
    // callback that warns there is null here, so no number is asked for. The package ids are
    // fetched at each tap, while the kept positions preselect the former choice.
    OnClick(*w.chooseRandomCardPackageBtn, [this] {
        Popups::ShowBaseSelectArrayNotification(
            services.cardPackageIds ? services.cardPackageIds() : std::vector<std::string>{}, randomSelectList_,
            std::numeric_limits<int>::min(),
            WhileAlive([this](const std::vector<int>& chosen) {
                randomSelectList_ = chosen;
                if (services.writeRandomCardPackage) services.writeRandomCardPackage(Positions(chosen));
                HideList();
            }),
            nullptr, [](const std::vector<int>&) { HideList(); });
    });
    useBaseCardPackageToggle_->onValueChanged.Connect(WhileAlive([this](bool isOn) { OnBaseToggle(isOn); }));
    OnClick(*chooseBaseCardPackageBtn_, [this] {
        Popups::ShowBaseSelectArrayNotification(
            services.cardPackageIds ? services.cardPackageIds() : std::vector<std::string>{}, baseSelectList_,
            std::numeric_limits<int>::min(),
            WhileAlive([this](const std::vector<int>& chosen) {
                baseSelectList_ = chosen;
                // The base choice goes out as a counted byte array under a setting, unlike the
                // random choice above, which has its own hook and takes the positions directly.
                if (services.writeEditorSetting) {
                    services.writeEditorSetting(match::EditorCustomSetting::CustomBaseCardPackage, Int32Array(chosen));
                }
                HideList();
            }),
            nullptr, [](const std::vector<int>&) { HideList(); });
    });
    // The offset -1 makes the first option write -1 and the second 0. The toggle and the dropdown
    // handler below must use the same offset, or the same option would be written as two different
    // values.
    useRandomTypeToggle_->onValueChanged.Connect(WhileAlive([this](bool isOn) {
        OnValueToggle(*randomTypeDropdown_, match::EditorCustomSetting::CustomCardPackageRandomType, -1, isOn);
    }));
    randomTypeDropdown_->onValueChanged.Connect(WhileAlive([this](int) {
        WriteValue(*randomTypeDropdown_, match::EditorCustomSetting::CustomCardPackageRandomType, -1);
    }));
    // Offset 0: the option's position is written as it stands.
    useRandomNumToggle_->onValueChanged.Connect(WhileAlive([this](bool isOn) {
        OnValueToggle(*randomNumDropdown_, match::EditorCustomSetting::CustomRandomCardPackageNum, 0, isOn);
    }));
    randomNumDropdown_->onValueChanged.Connect(WhileAlive([this](int) {
        WriteValue(*randomNumDropdown_, match::EditorCustomSetting::CustomRandomCardPackageNum, 0);
    }));
    // A departure can change who is master and which ids are named, so visibility is worked out
    // again.
    AddListener("MainTutorialMenuEventOnPlayerDisconnect", [this](const core::EventArgs&) { UpdateView(); });

    OnClick(*addAIBtn_, &EditorRoomNotification::OnAddAIBtnClick);
    // The AI dropdowns are filled from this list in order, so a dropdown position is also an index
    // into aiList_. Reordering one without the other would assign the wrong tree.
    aiList_ = match::AIRandomManager::ParseAiList(services.aiListText ? services.aiListText() : std::string());
    // "AISelect1" is slot 0 and stands for the id kFirstAiId. The handler captures s by value, so
    // each dropdown keeps its own slot number after the loop moves on.
    for (int s = 0;; ++s) {
        engine::GameObject* slot = addAIObj_->Find("AISelect" + std::to_string(s + 1));
        if (slot == nullptr) break;
        engine::GameObject* dropdownObject = slot->Find("Dropdown");
        auto* dropdown = dropdownObject ? dropdownObject->GetComponent<engine::Dropdown>() : nullptr;
        if (dropdown == nullptr) throw std::runtime_error("EditorRoomNotification: AISelect" + std::to_string(s + 1) + " has no Dropdown");
        dropdown->optionTexts.clear();
        dropdown->options.clear();
        for (const std::string& tree : aiList_) dropdown->options.push_back({tree, nullptr});
        // Set silently and before the handler is connected, so filling the dropdown does not write
        // a tree for an AI.
        dropdown->SetValueWithoutNotify(0);
        dropdown->RefreshShownValue();
        dropdown->onValueChanged.Connect(WhileAlive([this, s](int index) { OnAISelectDropDownValueChanged(s, index); }));
        aiSlots_.emplace_back(slot);
        aiSelectDropDown_.emplace_back(dropdown);
    }
    // UpdateView indexes kAiSlots slots without a test, so a template with fewer is refused here.
    // Extra slots are accepted, but UpdateView does not touch them.
    if (aiSlots_.size() < kAiSlots) throw std::runtime_error("EditorRoomNotification: fewer than three AI slots");

    // Each card is followed by its level variants: id "A" with level 2 gives "A", "A1", "A2", and
    // level 0 gives just "A".
    for (const auto& [id, level] : services.newCardPackageRows ? services.newCardPackageRows() : std::vector<std::pair<std::string, int>>{}) {
        addNewCardPackageCardList_.push_back(id);
        for (int l = 1; l <= level; ++l) addNewCardPackageCardList_.push_back(id + std::to_string(l));
    }
    OnClick(*w.chooseNewCardPackageBtn, &EditorRoomNotification::ChooseNewCards);
    OnClick(*lightFactorEditorBtn_, [this] { ChooseFactors(0); });
    OnClick(*darkFactorEditorBtn_, [this] { ChooseFactors(1); });
    OnClick(*w.lightFactorBtn, [] {
        if (services.openFactorWindow) services.openFactorWindow();
    });
    // The close button is optional: a template without it, or without a button on it, still
    // builds.
    if (engine::GameObject* close = GetGameObject().Find("Background/CloseBtn")) {
        if (auto* button = close->GetComponent<engine::Button>()) {
            button->onClick.Connect([] { UINotificationUtil::HideNotification(UINotificationUtil::EditorRoomNotification); });
        }
    }
}

void EditorRoomNotification::OnShow() {
    BaseUIPanel::OnShow();
    UpdateView();
}

// For anyone but the master it hides the controls and returns early. The AI slots can be left as
// they are then, because they lie under addAIObj_, which is hidden.
void EditorRoomNotification::UpdateView() {
    const bool master = services.isMasterClient && services.isMasterClient();
    const auto named = [](int id) { return services.hasPlayerName && services.hasPlayerName(id); };
    for (engine::GameObject* o : {&useBaseCardPackageToggle_->GetGameObject(), &useRandomTypeToggle_->GetGameObject(),
                                  &useRandomNumToggle_->GetGameObject(), addAIObj_.Get(), &lightFactorEditorBtn_->GetGameObject(),
                                  &darkFactorEditorBtn_->GetGameObject()}) {
        o->SetActive(master);
    }
    // A chooser needs both the master role and its toggle on; the toggle handlers keep the same
    // rule between calls of UpdateView.
    chooseBaseCardPackageBtn_->GetGameObject().SetActive(master && useBaseCardPackageToggle_->IsOn());
    randomTypeDropdown_->GetGameObject().SetActive(master && useRandomTypeToggle_->IsOn());
    randomNumDropdown_->GetGameObject().SetActive(master && useRandomNumToggle_->IsOn());
    if (!master) return;
    // Looks at the last AI id alone: OnAddAIBtnClick takes the lowest unnamed id first, so the
    // last one is filled last.
    addAIBtn_->GetGameObject().SetActive(!named(kFirstAiId + kAiSlots - 1));
    for (int s = 0; s < kAiSlots; ++s) {
        const int id = kFirstAiId + s;
        aiSlots_[static_cast<std::size_t>(s)]->SetActive(named(id));
        if (!named(id)) continue;
        const std::string tree = services.aiTree ? services.aiTree(id) : std::string();
        // A tree missing from aiList_ shows the first option, without writing that option to the
        // room. Of duplicate names the first is shown.
        int at = 0;
        for (std::size_t i = 0; i < aiList_.size(); ++i) {
            if (aiList_[i] == tree) {
                at = static_cast<int>(i);
                break;
            }
        }
        // Silent, because a notified change would run OnAISelectDropDownValueChanged and write the
        // tree back to the room while it is merely being displayed.
        aiSelectDropDown_[static_cast<std::size_t>(s)]->SetValueWithoutNotify(at);
    }
}

// Turning off forgets the selection and writes no bytes. Turning on writes the current selection,
// so right after an off it sends a count of 0 until packages are chosen.
void EditorRoomNotification::OnBaseToggle(bool isOn) {
    chooseBaseCardPackageBtn_->GetGameObject().SetActive(isOn);
    if (!isOn) baseSelectList_.clear();
    if (services.writeEditorSetting) {
        services.writeEditorSetting(match::EditorCustomSetting::CustomBaseCardPackage,
                                    isOn ? Int32Array(baseSelectList_) : std::vector<uint8_t>{});
    }
}

// Shared by the random type and random number toggles. Turning on writes the option now shown at
// once, without waiting for a change of the dropdown.
void EditorRoomNotification::OnValueToggle(engine::Dropdown& dropdown, match::EditorCustomSetting setting, int offset, bool isOn) {
    dropdown.GetGameObject().SetActive(isOn);
    if (isOn) {
        WriteValue(dropdown, setting, offset);
        return;
    }
    if (services.writeEditorSetting) services.writeEditorSetting(setting, {});
    // The reset must be silent: a notified change would reach WriteValue and put a value back into
    // the setting just cleared.
    dropdown.SetValueWithoutNotify(0);
}

// Writes a single number with no count before it, unlike Int32Array. With offset -1, option 2 is
// sent as 1, the bytes 00 00 00 01.
void EditorRoomNotification::WriteValue(engine::Dropdown& dropdown, match::EditorCustomSetting setting, int offset) {
    std::vector<uint8_t> bytes;
    PutInt32(bytes, dropdown.Value() + offset);
    if (services.writeEditorSetting) services.writeEditorSetting(setting, bytes);
}

// Adds at most one AI per tap, at the lowest id without a name; when all are named it adds none.
// The role is tested again here and does not rest on the button being hidden.
void EditorRoomNotification::OnAddAIBtnClick() {
    if (!(services.isMasterClient && services.isMasterClient())) return;
    for (int id = kFirstAiId; id < kFirstAiId + kAiSlots; ++id) {
        if (services.hasPlayerName && services.hasPlayerName(id)) continue;
        if (services.addAiPlayer) services.addAiPlayer(id);
        break;
    }
    UpdateView();
}

void EditorRoomNotification::OnAISelectDropDownValueChanged(int dropDownIndex, int index) {
    // Drops a position outside the list, which is the case for all positions when no AI list was
    // supplied.
    if (index < 0 || index >= static_cast<int>(aiList_.size())) return;
    // Written as the AI's room property: every peer takes the master's choice.
    if (services.setAiTree) services.setAiTree(kFirstAiId + dropDownIndex, aiList_[static_cast<std::size_t>(index)]);
}

void EditorRoomNotification::ChooseNewCards() {
    const int limit = services.maxPageCardNum ? services.maxPageCardNum() : 0;
    Popups::ShowBaseSelectArrayNotification(
        addNewCardPackageCardList_, newCardPackageSelectList_, limit,
        WhileAlive([this](const std::vector<int>& chosen) {
            newCardPackageSelectList_ = chosen;
            // Each entry names a card id: the level variants name the card of that level.
            std::vector<int32_t> rows;
            // Rows follow the order of the selection. Without the lookup hook each card is sent as
            // -1, and a position outside the list throws from at().
            for (int at : chosen) {
                const std::string& card = addNewCardPackageCardList_.at(static_cast<std::size_t>(at));
                rows.push_back(services.cardRowPosition ? services.cardRowPosition(card) : -1);
            }
            if (services.writeNewCardPackage) services.writeNewCardPackage(rows);
            HideList();
        }),
        [limit](const std::vector<int>&) {
            // Warns about the required number and leaves the list open, so the selection can be
            // corrected; the other two callbacks close it.
            Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("警告"),
                                            core::Format(core::Utils::GetTranslationSafely("必须选择{0}张卡牌"), limit));
        },
        [](const std::vector<int>&) { HideList(); });
}

// Offers just the rows of one type, so a position counts within that type. With rows (10, 0), (11,
// 1), (12, 0), type 0 lists 10 and 12, and position 1 means 12.
void EditorRoomNotification::ChooseFactors(int type) {
    std::vector<std::string> entries;
    for (const auto& [id, rowType] : services.factorRows ? services.factorRows() : std::vector<std::pair<int32_t, int>>{}) {
        if (rowType == type) entries.push_back(std::to_string(id));
    }
    // The same callback is passed in both places where ChooseNewCards has an accepting and a
    // warning one, so the choice is kept in either case. Nothing is sent from here; Factors turns
    // the positions into ids.
    const auto keep = WhileAlive([this, type](const std::vector<int>& chosen) {
        (type == 0 ? lightFactorSelectList_ : darkFactorSelectList_) = chosen;
        HideList();
    });
    Popups::ShowBaseSelectArrayNotification(entries, type == 0 ? lightFactorSelectList_ : darkFactorSelectList_,
                                            services.factorMaxNum ? services.factorMaxNum() : 0, keep, keep,
                                            [](const std::vector<int>&) { HideList(); });
}

// Repeats the filter and order of ChooseFactors, on which the positions depend. With the rows of
// the example there, type 0 and selection {1, 5} give {12}: position 5 lies outside and is
// skipped.
std::vector<int32_t> EditorRoomNotification::Factors(int type, const std::vector<int>& selection) const {
    std::vector<int32_t> ids;
    for (const auto& [id, rowType] : services.factorRows ? services.factorRows() : std::vector<std::pair<int32_t, int>>{}) {
        if (rowType == type) ids.push_back(id);
    }
    std::vector<int32_t> out;
    for (int at : selection) {
        if (at >= 0 && at < static_cast<int>(ids.size())) out.push_back(ids[static_cast<std::size_t>(at)]);
    }
    return out;
}

}  // namespace ui::dev
