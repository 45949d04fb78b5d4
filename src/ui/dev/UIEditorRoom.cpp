/*
 * Fills the developer room's dropdowns from the services and the template, and writes the picks
 * into the room through the same services. Role changes share one path: a handler builds or copies
 * a role record, and WriteRole joins it with the current weapon text and hands both on. Replay
 * names and levels are kept in lists that match their dropdowns index by index, so entering the
 * game can turn dropdown values into the ReplayRecord statics. Awake must come first, as it binds
 * the widgets behind w_.
 */
#include "ui/dev/UIEditorRoom.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "battle/match/SaveRecordManager.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Popup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/dev/EditorRoomNotification.h"
#include "ui/bind/UIEditorRoom.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {

// Reads the table that is current at the call, so the content tables must be loaded before; the
// result is a copy of the ids.
std::vector<std::string> TableLongMapIds() {
    std::vector<std::string> out;
    for (const auto& row : config::LongBigMapConfig::Current().rowList()) out.push_back(row->ID);
    return out;
}

std::vector<std::string> TableWeaponNames() {
    std::vector<std::string> out;
    for (const auto& row : config::WeaponConfig::Current().rowList()) out.push_back(row->WeaponName);
    return out;
}

std::vector<std::string> TablePetIds() {
    std::vector<std::string> out;
    for (const auto& row : config::PetConfig::Current().rowList()) out.push_back(row->ID);
    return out;
}
namespace {

// After any of these the master flag or the player count may differ, so they all lead to
// UpdateView.
constexpr const char* kEditorRoomEvents[] = {"MainTutorialMenuEventOnCreateRoom", "MainTutorialMenuEventOnPlayerConnect",
                                       "MainTutorialMenuEventOnPlayerDisconnect"};

// Replaces the entries and selects the first without a change event, so refilling a list writes no
// role and loads no levels. A caller that wants the effect of entry 0 has to run the handler
// itself.
void SetOptions(engine::Dropdown& d, const std::vector<std::string>& texts) {
    d.options.clear();
    for (const std::string& t : texts) d.options.push_back({t, nullptr});
    d.SetValueWithoutNotify(0);
    d.RefreshShownValue();
}

// The template's entries, taken now: the panel wakes before its dropdowns do.
void TakeTemplateOptions(engine::Dropdown& d) {
    for (const std::string& text : d.optionTexts) d.options.push_back({text, nullptr});
    // Emptied once taken, so a second take adds nothing and the entries are not doubled.
    d.optionTexts.clear();
}

std::string OptionText(const engine::Dropdown& d, int index) {
    // An index outside the list, such as 0 on an empty dropdown, gives an empty text instead of a
    // read past the end.
    if (index < 0 || index >= static_cast<int>(d.options.size())) return {};
    return d.options[static_cast<std::size_t>(index)].text;
}

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The level number of "<scene>_Level<n>.data": the digits after the last "Level".
int LevelNumber(const std::string& file) {
    std::string name = file;
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".data") == 0) name.resize(name.size() - 5);
    // The last match counts, so a scene name may contain the word too: "LevelTown_Level12.data"
    // gives "12". Without any match the whole name is tried, so "7.data" gives 7.
    const std::size_t at = name.rfind("Level");
    const std::string digits = at == std::string::npos ? name : name.substr(at + 5);
    // Nine digits at most keep std::stoi within int: 999999999 fits, while ten digits might not.
    const bool number = !digits.empty() && digits.size() <= 9 &&
                        std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // Caught in OnReplayDropdownValueChanged, which logs the text and drops the whole reload.
    if (!number) throw std::runtime_error(digits + "Can not Translate To int");
    return std::stoi(digits);
}

// How many rows "<key>1", "<key>2", ... exist, up to the first missing number.
int NumberedRows(const std::function<bool(const std::string&)>& has, const std::string& key) {
    // With rows "Knight1", "Knight2" and "Knight4" the result is 2, as the gap at 3 ends the
    // count. An unset check gives 0.
    int n = 0;
    while (has && has(key + std::to_string(n + 1))) ++n;
    return n;
}

// Counts from 0 up to and including last, so an entry's index equals its number and handlers can
// use the index as the level or skin directly. Numbers(2) gives "0", "1", "2"; Numbers(0) still
// gives one entry.
std::vector<std::string> Numbers(int last) {
    std::vector<std::string> out;
    for (int i = 0; i <= last; ++i) out.push_back(std::to_string(i));
    return out;
}

// The settings popup's factor picks, when the popup was made in this scene.
bool PopupFactors(std::vector<int32_t>& light, std::vector<int32_t>& dark) {
    // Looks only at a popup that already exists. When there is none, false is returned and both
    // vectors stay untouched.
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::EditorRoomNotification);
    auto* panel = popup ? popup->GetComponent<EditorRoomNotification>() : nullptr;
    if (panel == nullptr) return false;
    light = panel->GetLightFactor();
    dark = panel->GetDarkFactor();
    return true;
}

}  // namespace

EditorRoomServices UIEditorRoom::services;

void UIEditorRoom::Awake() {
    BaseUIPanel::Awake();
    // Held by the panel because the handlers reach the widgets through w_ long after Awake has
    // returned. It is bound first and only then stored as const.
    auto w = std::make_shared<bind::UIEditorRoom>();
    w->Bind(*this);
    w_ = w;
    // Has to run before the options are read or replaced below: the scene list is built on top of
    // these entries, while the weapon and pet lists discard theirs.
    for (engine::Dropdown* d : {w->sceneDropDown.Get(), w->characterDropDown.Get(), w->replayDropdown.Get(),
                                w->characterLevelDropDown.Get(), w->characterSkinDropDown.Get(), w->replayLevelDropDown.Get(),
                                w->weaponDropDown.Get(), w->weapon2DropDown.Get(), w->petbtn.Get()}) {
        TakeTemplateOptions(*d);
    }
    OnClick(*w_->enterGameBtn, &UIEditorRoom::OnEnterGameBtnClick);
    OnClick(*w_->backBtn, [] {
        if (services.leaveRoom) services.leaveRoom();
    });
    w_->sceneDropDown->onValueChanged.Connect(WhileAlive([this](int index) {
        if (services.setGameSceneName) services.setGameSceneName(OptionText((*w_->sceneDropDown), index));
    }));
    OnClick(*w_->playerListBtn, [] { Popups::ShowRoomNotification([](int) {}); });
    w_->characterDropDown->onValueChanged.Connect(WhileAlive([this](int index) { OnCharacterValueChange(index); }));
    w_->characterLevelDropDown->onValueChanged.Connect(WhileAlive([this](int index) {
        // The index is the level itself. The strengthen ids are emptied along with it, so none
        // from the former level is written with the new one.
        ChangeOwnRole([index](player::MyRoleData& r) {
            r.roleLevel = index;
            r.strengthenId = std::vector<int32_t>{};
        });
    }));
    w_->characterSkinDropDown->onValueChanged.Connect(WhileAlive([this](int index) {
        ChangeOwnRole([index](player::MyRoleData& r) { r.curSkin = index; });
    }));
    w_->recordToggle->onValueChanged.Connect(WhileAlive([this](bool isOn) {
        // Recording and replaying exclude each other; OnReplayToggleValueChanged does the reverse.
        // Both act on the other toggle only when switched on, so the two handlers cannot chase
        // each other.
        if (isOn) (*w_->replayToggle).SetIsOn(false);
    }));
    w_->replayToggle->onValueChanged.Connect(WhileAlive([this](bool isOn) { OnReplayToggleValueChanged(isOn); }));
    w_->replayDropdown->onValueChanged.Connect(WhileAlive([this](int index) { OnReplayDropdownValueChanged(index); }));
    OnClick(*w_->moreSettingBtn, [] { UINotificationUtil::ShowEditorRoomNotification(); });
    w_->sceneNameInputField->onValueChanged.Connect(WhileAlive([this](const std::string&) { RefreshSceneNameList(); }));
    for (const char* event : kEditorRoomEvents) AddListener(event, [this](const core::EventArgs&) { UpdateView(); });
    OnClick(*w_->talentBtn, &UIEditorRoom::OnTalentBtnClick);

    // The scene list: the template's entries, the file's scenes, then every long map.
    auto& scenes = (*w_->sceneDropDown);
    // Taken before the other scenes are appended, so sceneNameList_ holds the template's entries
    // alone until the first RefreshSceneNameList.
    for (const auto& o : scenes.options) sceneNameList_.push_back(o.text);
    const std::string text = services.sceneListText ? services.sceneListText() : std::string();
    std::size_t from = 0;
    // The test includes from == size, so a text ending in a line break yields a last empty line:
    // "A\r\nB\r\n" becomes "A\r", "B\r" and "". SceneLines then skips the empty one and returns
    // "A" and "B".
    while (from <= text.size()) {
        const std::size_t end = text.find('\n', from);
        sceneStrArray_.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    for (const std::string& scene : SceneLines()) {
        // A blank line holds just its carriage return and comes out of SceneLines as an empty
        // string, hence the empty test.
        if (!scene.empty() && !exincludeSet.contains(scene)) scenes.options.push_back({scene, nullptr});
    }
    for (const std::string& id : services.longMapIds ? services.longMapIds() : std::vector<std::string>{}) {
        scenes.options.push_back({id, nullptr});
    }
    scenes.RefreshShownValue();
    // No change event fires for the entry shown first, so its name is sent from here.
    if (services.setGameSceneName) services.setGameSceneName(OptionText(scenes, 0));

    weaponNames_ = services.weaponNames ? services.weaponNames() : std::vector<std::string>{};
    // The leading blank entry stands for no weapon and shifts the names by one: weaponNames_[0] is
    // dropdown entry 1. GetWeaponSerialize undoes that shift.
    std::vector<std::string> weapons{""};
    weapons.insert(weapons.end(), weaponNames_.begin(), weaponNames_.end());
    for (engine::Dropdown* d : {w_->weaponDropDown.Get(), w_->weapon2DropDown.Get()}) {
        SetOptions(*d, weapons);
        d->onValueChanged.Connect(WhileAlive([this](int) {
            // The role itself stays as it is; the rewrite is needed because WriteRole reads both
            // weapon dropdowns and sends their text along.
            ChangeOwnRole([](player::MyRoleData&) {});
        }));
    }
    std::vector<std::string> pets{""};
    for (const std::string& id : services.petIds ? services.petIds() : std::vector<std::string>{}) pets.push_back(id);
    SetOptions((*w_->petbtn), pets);
    w_->petbtn->onValueChanged.Connect([](int) { engine::Logger::Error("暂时不可用"); });
}

// Each non-empty line less its last character (the carriage return of the file's line ends).
std::vector<std::string> UIEditorRoom::SceneLines() const {
    std::vector<std::string> out;
    for (const std::string& line : sceneStrArray_) {
        if (!line.empty()) out.push_back(line.substr(0, line.size() - 1));
    }
    return out;
}

void UIEditorRoom::OnShow() {
    BaseUIPanel::OnShow();
    UpdateView();
    if (services.writePlayerName) services.writePlayerName();
    if (services.writeEditorSetting) services.writeEditorSetting(match::EditorCustomSetting::NewCardPackge, {1});
    // Fills the level and skin lists and writes a first role record, so the player has one before
    // touching any dropdown.
    OnCharacterValueChange(0);
    w_->recordToggle->SetIsOn(true);
}

void UIEditorRoom::UpdateView() {
    // An unset service counts as not being master, which hides the start button, the scene list
    // and the replay toggle.
    const bool master = services.isMasterClient && services.isMasterClient();
    w_->enterGameBtn->GetGameObject().SetActive(master);
    w_->sceneDropDown->GetGameObject().SetActive(master);
    w_->replayToggle->GetGameObject().SetActive(master);
    // Switching it off runs the toggle's handler, which also hides the replay selectors, so a
    // player who is no longer master is not left with them.
    if (!master) w_->replayToggle->SetIsOn(false);
    w_->playerNumText->text = core::Format(core::Utils::GetTranslationSafely(PlayerNumFormat), services.playerCount ? services.playerCount() : 0);
}

void UIEditorRoom::RefreshSceneNameList() {
    auto& scenes = (*w_->sceneDropDown);
    scenes.options.clear();
    // Rebuilt from the file's lines and the long maps, so the template's own entries drop out of
    // the list at the first filter change.
    sceneNameList_ = SceneLines();
    for (const std::string& id : services.longMapIds ? services.longMapIds() : std::vector<std::string>{}) sceneNameList_.push_back(id);
    // Both sides are lowered, so "CITY" finds "OldCity_2". An empty filter keeps every name that
    // is not excluded.
    const std::string filter = Lower(w_->sceneNameInputField->GetText());
    for (const std::string& name : sceneNameList_) {
        if (!filter.empty() && Lower(name).find(filter) == std::string::npos) continue;
        if (!name.empty() && !exincludeSet.contains(name)) scenes.options.push_back({name, nullptr});
    }
    // With no match the dropdown stays empty, and the scene name sent last remains in force.
    if (scenes.options.empty()) return;
    scenes.SetValueWithoutNotify(0);
    scenes.RefreshShownValue();
    // The selection above was made silently, so the first match has to be sent explicitly.
    if (services.setGameSceneName) services.setGameSceneName(scenes.options.front().text);
}

std::string UIEditorRoom::GetWeaponSerialize(int index) const {
    // Index 0 is the blank entry and gives the fixed "1^"; index 1 gives weaponNames_[0] followed
    // by "^".
    return index <= 0 || index > static_cast<int>(weaponNames_.size()) ? std::string("1^")
                                                                         : weaponNames_[static_cast<std::size_t>(index - 1)] + "^";
}

std::string UIEditorRoom::GetWeaponSerialize() const {
    const int first = w_->weaponDropDown->Value();
    const int second = w_->weapon2DropDown->Value();
    // The text is empty only when both dropdowns are blank. With names "Bow" and "Axe" and values
    // 2 and 0 the result is "Axe^$1^", so a lone weapon keeps its slot.
    if (first == 0 && second == 0) return {};
    return GetWeaponSerialize(first) + "$" + GetWeaponSerialize(second);
}

// The role writes of this panel all pass through here, which is how the weapon text always matches
// the dropdowns at the moment of writing.
void UIEditorRoom::WriteRole(const match::RolePtr& role) {
    if (!services.writeRole) return;
    match::RoleSetup setup;
    setup.roleData = role;
    setup.weaponSerialize = GetWeaponSerialize();
    services.writeRole(std::move(setup));
}

void UIEditorRoom::ChangeOwnRole(const std::function<void(player::MyRoleData&)>& change) {
    // Before the room echoes the own record there is nothing to change.
    match::RolePtr current = services.ownRole ? services.ownRole() : nullptr;
    if (!current) return;
    // Works on a copy: the record from ownRole is shared, and a change should reach the room
    // through the write and not by altering that object in place.
    auto role = std::make_shared<player::MyRoleData>(*current);
    change(*role);
    WriteRole(role);
}

void UIEditorRoom::OnCharacterValueChange(int index) {
    const std::string hero = OptionText((*w_->characterDropDown), w_->characterDropDown->Value());
    // Refilling puts both dropdowns back to 0 before their values are read below, so a new hero
    // starts at level 0 and skin 0. A hero with three property rows is offered levels 0 to 3.
    SetOptions((*w_->characterLevelDropDown), Numbers(NumberedRows(services.hasPropertyRow, hero)));
    SetOptions((*w_->characterSkinDropDown), Numbers(NumberedRows(services.hasSkinRow, hero)));
    // A fresh record and not a copy of the own one, so this also works before the room has echoed
    // any.
    auto role = std::make_shared<player::MyRoleData>();
    role->role = OptionText((*w_->characterDropDown), index);
    role->roleLevel = w_->characterLevelDropDown->Value();
    role->talentLevel = 1000;
    role->normalTalentLevel = 1000;
    role->curSkin = w_->characterSkinDropDown->Value();
    WriteRole(role);
}

void UIEditorRoom::OnTalentBtnClick() {
    match::RolePtr current = services.ownRole ? services.ownRole() : nullptr;
    if (!current) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("该角色没有天赋"));
        return;
    }
    auto copy = std::make_shared<player::MyRoleData>(*current);
    if (!services.openHeroWindow) return;
    // The window and the closing callback share this one copy, so what the window changes in it is
    // what gets written on closing.
    services.openHeroWindow(copy, WhileAlive([this, copy] {
        (*w_->characterLevelDropDown).SetValueWithoutNotify(copy->roleLevel);
        (*w_->characterSkinDropDown).SetValueWithoutNotify(copy->curSkin);
        // The dropdowns were set silently just before. A change event would have gone through
        // ChangeOwnRole and written the older record from the room.
        WriteRole(copy);
    }));
}

void UIEditorRoom::OnReplayToggleValueChanged(bool isEnable) {
    w_->replaySelectObj->SetActive(isEnable);
    w_->replayLevelSelectObj->SetActive(isEnable);
    w_->loadRecordModeToggle->GetGameObject().SetActive(isEnable);
    if (!isEnable) return;
    w_->recordToggle->SetIsOn(false);
    replayNames_ = match::SaveRecordManager::GetRecordArray();
    SetOptions((*w_->replayDropdown), replayNames_);
    if (replayNames_.empty()) {
        // Cleared together with the dropdown, so levels of an earlier listing cannot be started.
        replayLevels_.clear();
        SetOptions((*w_->replayLevelDropDown), {});
        return;
    }
    // SetOptions raises no event, so the levels of the first replay are loaded by hand.
    OnReplayDropdownValueChanged(0);
}

void UIEditorRoom::OnReplayDropdownValueChanged(int index) {
    if (index < 0 || index >= static_cast<int>(replayNames_.size())) return;
    // Collected in a local list first, so a name that fails to parse leaves replayLevels_ and its
    // dropdown as they were, still matching each other.
    std::vector<std::pair<int, std::string>> levels;
    try {
        for (const std::string& file : match::SaveRecordManager::GetRecordLevelArray(replayNames_[static_cast<std::size_t>(index)])) {
            // Carries no level number, so LevelNumber would throw on it and the whole list would
            // be lost.
            if (file == "BaseData.data") continue;
            levels.emplace_back(LevelNumber(file), file);
        }
    } catch (const std::runtime_error& e) {
        // A file that is no level record: the list stays as it was.
        engine::Logger::Error(e.what());
        return;
    }
    // Sorted by number because by name "Level10" would come before "Level2". Equal numbers keep
    // the order they were listed in.
    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    replayLevels_ = std::move(levels);
    std::vector<std::string> names;
    for (const auto& [level, file] : replayLevels_) names.push_back(file);
    SetOptions((*w_->replayLevelDropDown), names);
}

void UIEditorRoom::OnEnterGameBtnClick() {
    using sim::ReplayRecord;
    if (w_->replayToggle->IsOn()) {
        const int replay = w_->replayDropdown->Value();
        const int level = w_->replayLevelDropDown->Value();
        // Nothing to replay: the start waits for a recorded room and level.
        if (replay >= static_cast<int>(replayNames_.size()) || level >= static_cast<int>(replayLevels_.size())) {
            // Also reached with empty lists: a dropdown without entries is left at value 0, and 0
            // >= 0 holds.
            Popups::ShowToast(core::Utils::GetTranslationSafely("没有录像"));
            return;
        }
        ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
        ReplayRecord::ReplayPath = match::SaveRecordManager::SearchDirectory() + "/" + replayNames_[static_cast<std::size_t>(replay)];
        ReplayRecord::IsDeepLoadRecord = w_->loadRecordModeToggle->IsOn();
        ReplayRecord::IsSaveRecord = false;
        // The number parsed from the file, not the dropdown index: with levels 3 and 5 listed,
        // index 1 starts level 5.
        ReplayRecord::ReplayLevel = replayLevels_[static_cast<std::size_t>(level)].first;
    } else {
        // The statics outlive a match, so mode, saving and level are set again here and nothing of
        // an earlier replay lingers in them.
        ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
        ReplayRecord::IsSaveRecord = w_->recordToggle->IsOn();
        ReplayRecord::ReplayLevel = 1;
    }
    std::vector<int32_t> light, dark;
    // When editorFactors is set, its answer is final: on false nothing is written, and the popup
    // is not asked.
    if (services.editorFactors ? services.editorFactors(light, dark) : PopupFactors(light, dark)) {
        if (services.writeFactors) services.writeFactors(light, dark);
    }
    // Comes last, so the replay statics and the factors are in place when the game starts.
    if (services.enterGame) services.enterGame();
}

}  // namespace ui::dev
