#include "ui/dev/EditorRoomNotification.h"

#include <limits>
#include <stdexcept>

#include "battle/match/AIRandomManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {

enum Widget : std::size_t {
    kChooseRandomCardPackageBtn, kUseBaseCardPackageToggle, kChooseBaseCardPackageBtn, kUseRandomTypeToggle,
    kRandomTypeDropdown, kUseRandomNumToggle, kRandomNumDropdown, kScrollRect, kAddAIObj, kAddAIBtn,
    kChooseNewCardPackageBtn, kLightFactorEditorBtn, kDarkFactorEditorBtn, kLightFactorBtn, kPopupWidgetCount
};

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// The codec's Int32 array: the count, then each element, all big-endian.
std::vector<uint8_t> Int32Array(const std::vector<int>& values) {
    std::vector<uint8_t> out;
    PutInt32(out, static_cast<int32_t>(values.size()));
    for (int v : values) PutInt32(out, v);
    return out;
}

void HideList() { UINotificationUtil::HideNotification(UINotificationUtil::BaseSelectListNotificationPath); }

std::vector<int32_t> Positions(const std::vector<int>& selection) { return {selection.begin(), selection.end()}; }

}  // namespace

EditorRoomPopupServices EditorRoomNotification::services;

template <class T>
T& EditorRoomNotification::Get(std::size_t i) const {
    T* c = widgets_.at(i)->GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("EditorRoomNotification: widget " + std::to_string(i) + " lacks its component");
    return *c;
}

void EditorRoomNotification::Awake() {
    BaseUIPanel::Awake();
    widgets_ = UIElementBuilder::TakeWidgets(*this, kPopupWidgetCount);
    for (Widget w : {kRandomTypeDropdown, kRandomNumDropdown}) {
        auto& d = Get<engine::Dropdown>(w);
        for (const std::string& text : d.optionTexts) d.options.push_back({text, nullptr});
        d.optionTexts.clear();
    }
    engine::Ref<EditorRoomNotification> self(this);
    Get<engine::Button>(kChooseRandomCardPackageBtn).onClick.Connect([self] {
        if (!self) return;
        Popups::ShowBaseSelectArrayNotification(
            services.cardPackageIds ? services.cardPackageIds() : std::vector<std::string>{}, self->randomSelectList_,
            std::numeric_limits<int>::min(),
            [self](const std::vector<int>& chosen) {
                if (!self) return;
                self->randomSelectList_ = chosen;
                if (services.writeRandomCardPackage) services.writeRandomCardPackage(Positions(chosen));
                HideList();
            },
            nullptr, [](const std::vector<int>&) { HideList(); });
    });
    Get<engine::Toggle>(kUseBaseCardPackageToggle).onValueChanged.Connect([self](bool isOn) {
        if (self) self->OnBaseToggle(isOn);
    });
    Get<engine::Button>(kChooseBaseCardPackageBtn).onClick.Connect([self] {
        if (!self) return;
        Popups::ShowBaseSelectArrayNotification(
            services.cardPackageIds ? services.cardPackageIds() : std::vector<std::string>{}, self->baseSelectList_,
            std::numeric_limits<int>::min(),
            [self](const std::vector<int>& chosen) {
                if (!self) return;
                self->baseSelectList_ = chosen;
                if (services.writeEditorSetting) {
                    services.writeEditorSetting(match::EditorCustomSetting::CustomBaseCardPackage, Int32Array(chosen));
                }
                HideList();
            },
            nullptr, [](const std::vector<int>&) { HideList(); });
    });
    Get<engine::Toggle>(kUseRandomTypeToggle).onValueChanged.Connect([self](bool isOn) {
        if (self) self->OnValueToggle(kRandomTypeDropdown, match::EditorCustomSetting::CustomCardPackageRandomType, -1, isOn);
    });
    Get<engine::Dropdown>(kRandomTypeDropdown).onValueChanged.Connect([self](int) {
        if (self) self->WriteValue(kRandomTypeDropdown, match::EditorCustomSetting::CustomCardPackageRandomType, -1);
    });
    Get<engine::Toggle>(kUseRandomNumToggle).onValueChanged.Connect([self](bool isOn) {
        if (self) self->OnValueToggle(kRandomNumDropdown, match::EditorCustomSetting::CustomRandomCardPackageNum, 0, isOn);
    });
    Get<engine::Dropdown>(kRandomNumDropdown).onValueChanged.Connect([self](int) {
        if (self) self->WriteValue(kRandomNumDropdown, match::EditorCustomSetting::CustomRandomCardPackageNum, 0);
    });
    AddListener("MainTutorialMenuEventOnPlayerDisconnect", [this](const core::EventArgs&) { UpdateView(); });

    Get<engine::Button>(kAddAIBtn).onClick.Connect([self] {
        if (self) self->OnAddAIBtnClick();
    });
    aiList_ = match::AIRandomManager::ParseAiList(services.aiListText ? services.aiListText() : std::string());
    for (int s = 0;; ++s) {
        engine::GameObject* slot = widgets_[kAddAIObj]->Find("AISelect" + std::to_string(s + 1));
        if (slot == nullptr) break;
        engine::GameObject* dropdownObject = slot->Find("Dropdown");
        auto* dropdown = dropdownObject ? dropdownObject->GetComponent<engine::Dropdown>() : nullptr;
        if (dropdown == nullptr) throw std::runtime_error("EditorRoomNotification: AISelect" + std::to_string(s + 1) + " has no Dropdown");
        dropdown->optionTexts.clear();
        dropdown->options.clear();
        for (const std::string& tree : aiList_) dropdown->options.push_back({tree, nullptr});
        dropdown->SetValueWithoutNotify(0);
        dropdown->RefreshShownValue();
        dropdown->onValueChanged.Connect([self, s](int index) {
            if (self) self->OnAISelectDropDownValueChanged(s, index);
        });
        aiSlots_.emplace_back(slot);
        aiSelectDropDown_.emplace_back(dropdown);
    }
    if (aiSlots_.size() < kAiSlots) throw std::runtime_error("EditorRoomNotification: fewer than three AI slots");

    for (const auto& [id, level] : services.newCardPackageRows ? services.newCardPackageRows() : std::vector<std::pair<std::string, int>>{}) {
        addNewCardPackageCardList_.push_back(id);
        for (int l = 1; l <= level; ++l) addNewCardPackageCardList_.push_back(id + std::to_string(l));
    }
    Get<engine::Button>(kChooseNewCardPackageBtn).onClick.Connect([self] {
        if (self) self->ChooseNewCards();
    });
    Get<engine::Button>(kLightFactorEditorBtn).onClick.Connect([self] {
        if (self) self->ChooseFactors(0);
    });
    Get<engine::Button>(kDarkFactorEditorBtn).onClick.Connect([self] {
        if (self) self->ChooseFactors(1);
    });
    Get<engine::Button>(kLightFactorBtn).onClick.Connect([] {
        if (services.openFactorWindow) services.openFactorWindow();
    });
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

void EditorRoomNotification::UpdateView() {
    const bool master = services.isMasterClient && services.isMasterClient();
    const auto named = [](int id) { return services.hasPlayerName && services.hasPlayerName(id); };
    for (Widget w : {kUseBaseCardPackageToggle, kUseRandomTypeToggle, kUseRandomNumToggle, kAddAIObj, kLightFactorEditorBtn,
                     kDarkFactorEditorBtn}) {
        widgets_[w]->SetActive(master);
    }
    widgets_[kChooseBaseCardPackageBtn]->SetActive(master && Get<engine::Toggle>(kUseBaseCardPackageToggle).IsOn());
    widgets_[kRandomTypeDropdown]->SetActive(master && Get<engine::Toggle>(kUseRandomTypeToggle).IsOn());
    widgets_[kRandomNumDropdown]->SetActive(master && Get<engine::Toggle>(kUseRandomNumToggle).IsOn());
    if (!master) return;
    widgets_[kAddAIBtn]->SetActive(!named(kFirstAiId + kAiSlots - 1));
    for (int s = 0; s < kAiSlots; ++s) {
        const int id = kFirstAiId + s;
        aiSlots_[static_cast<std::size_t>(s)]->SetActive(named(id));
        if (!named(id)) continue;
        const std::string tree = services.aiTree ? services.aiTree(id) : std::string();
        int at = 0;
        for (std::size_t i = 0; i < aiList_.size(); ++i) {
            if (aiList_[i] == tree) {
                at = static_cast<int>(i);
                break;
            }
        }
        aiSelectDropDown_[static_cast<std::size_t>(s)]->SetValueWithoutNotify(at);
    }
}

void EditorRoomNotification::OnBaseToggle(bool isOn) {
    widgets_[kChooseBaseCardPackageBtn]->SetActive(isOn);
    if (!isOn) baseSelectList_.clear();
    if (services.writeEditorSetting) {
        services.writeEditorSetting(match::EditorCustomSetting::CustomBaseCardPackage,
                                    isOn ? Int32Array(baseSelectList_) : std::vector<uint8_t>{});
    }
}

void EditorRoomNotification::OnValueToggle(std::size_t dropdown, match::EditorCustomSetting setting, int offset, bool isOn) {
    widgets_[dropdown]->SetActive(isOn);
    if (isOn) {
        WriteValue(dropdown, setting, offset);
        return;
    }
    if (services.writeEditorSetting) services.writeEditorSetting(setting, {});
    Get<engine::Dropdown>(dropdown).SetValueWithoutNotify(0);
}

void EditorRoomNotification::WriteValue(std::size_t dropdown, match::EditorCustomSetting setting, int offset) {
    std::vector<uint8_t> bytes;
    PutInt32(bytes, Get<engine::Dropdown>(dropdown).Value() + offset);
    if (services.writeEditorSetting) services.writeEditorSetting(setting, bytes);
}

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
    if (index < 0 || index >= static_cast<int>(aiList_.size())) return;
    // Written as the AI's room property: every peer takes the master's choice.
    if (services.setAiTree) services.setAiTree(kFirstAiId + dropDownIndex, aiList_[static_cast<std::size_t>(index)]);
}

void EditorRoomNotification::ChooseNewCards() {
    const int limit = services.maxPageCardNum ? services.maxPageCardNum() : 0;
    engine::Ref<EditorRoomNotification> self(this);
    Popups::ShowBaseSelectArrayNotification(
        addNewCardPackageCardList_, newCardPackageSelectList_, limit,
        [self](const std::vector<int>& chosen) {
            if (!self) return;
            self->newCardPackageSelectList_ = chosen;
            // Each entry names a card id: the level variants name the card of that level.
            std::vector<int32_t> rows;
            for (int at : chosen) {
                const std::string& card = self->addNewCardPackageCardList_.at(static_cast<std::size_t>(at));
                rows.push_back(services.cardRowPosition ? services.cardRowPosition(card) : -1);
            }
            if (services.writeNewCardPackage) services.writeNewCardPackage(rows);
            HideList();
        },
        [limit](const std::vector<int>&) {
            Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("警告"),
                                            core::Format(core::Utils::GetTranslationSafely("必须选择{0}张卡牌"), limit));
        },
        [](const std::vector<int>&) { HideList(); });
}

void EditorRoomNotification::ChooseFactors(int type) {
    std::vector<std::string> entries;
    for (const auto& [id, rowType] : services.factorRows ? services.factorRows() : std::vector<std::pair<int32_t, int>>{}) {
        if (rowType == type) entries.push_back(std::to_string(id));
    }
    engine::Ref<EditorRoomNotification> self(this);
    const auto keep = [self, type](const std::vector<int>& chosen) {
        if (!self) return;
        (type == 0 ? self->lightFactorSelectList_ : self->darkFactorSelectList_) = chosen;
        HideList();
    };
    Popups::ShowBaseSelectArrayNotification(entries, type == 0 ? lightFactorSelectList_ : darkFactorSelectList_,
                                            services.factorMaxNum ? services.factorMaxNum() : 0, keep, keep,
                                            [](const std::vector<int>&) { HideList(); });
}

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
