/*
 * Lets the player change the account's nickname at the cost of one rename card. Which material is
 * the card comes from a settings row read in Awake, and that type drives the icon, the count and
 * the cost. A click checks the name locally, then either offers cards for sale or asks for
 * confirmation and sends the request. The new name is stored and the card deducted only when the
 * server's success reply arrives.
 */
#include "ui/social/Rename.h"

#include <regex>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NuvonNetwork.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/common/Popups.h"
#include "ui/bind/NewRenameNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
constexpr int kRenameEvent = 3021;

// UTF-8 as code points, for a pattern that names characters rather than bytes.
std::wstring Wide(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow, and its remaining bits start the code point.
        // For C3 A9 one byte follows: C3 leaves 3, shifted by six bits that is 192, and A9 adds
        // 41, giving 233, the letter é. The loop below stops at the end of the string, so a
        // sequence cut short reads nothing past it.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

void NewRenameNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewRenameNotification w;
    w.Bind(*this);
    numTxt_ = w.rnNum;
    renameBtn_ = w.rnRename;
    closeBtn_ = w.rnClose;
    iconImg_ = w.rnIcon;
    renameInput_ = w.rnInput;
    if (engine::GameObject* label = renameBtn_->GetGameObject().Find("Text")) renameTxt_ = label->GetComponent<engine::Text>();
    const auto setting = config::BaseSettingConfig::Current().TryGet("RenameCardType");
    if (!setting) engine::Logger::Error("NewRenameNotification: no BaseSettingConfig row \"RenameCardType\"");
    materialType_ = setting ? setting->Value1 : 0;
    if (const auto card = config::MaterialConfig::Current().TryGet(materialType_)) social::SetSprite(*iconImg_, card->UISpritePathSmall);
    OnClick(*renameBtn_, &NewRenameNotification::OnRenameBtnClick);
    OnClick(*closeBtn_, &NewRenameNotification::OnCloseBtnClick);
    ListenReply(&NewRenameNotification::OnChangeNameCallBack);
}

void NewRenameNotification::Show() {
    social::PopupOf(*this).Show();
    Refresh();
}

void NewRenameNotification::Refresh() {
    num_ = UIUtils::Account().GetMoneyNum(materialType_);
    numTxt_->text = GetTranslationSafely("Own") + std::to_string(num_);
    if (renameTxt_) renameTxt_->text = GetTranslationSafely(num_ < 1 ? "BuyRenameCard" : "RenameConfirm");
}

// Returns the translation key of the complaint, or an empty string for an accepted name. The
// pattern is itself a translated text, so it can differ by language.
std::string NewRenameNotification::CheckName(const std::string& name) {
    const std::string pattern = GetTranslationSafely("名称规范正则");
    bool matches = false;
    try {
        // The search accepts a match anywhere in the name, so a pattern meant for the whole name
        // has to anchor itself. A malformed pattern is logged and leaves matches false, which
        // refuses the name.
        matches = std::regex_search(Wide(name), std::wregex(Wide(pattern)));
    } catch (const std::regex_error& e) {
        engine::Logger::Error("NewRenameNotification: the name pattern \"" + pattern + "\" is no pattern (" + e.what() + ")");
    }
    if (!matches) return "昵称非法";
    // Lengths from 3 to 16 pass, both included. They are counted in UTF-16 units, where a
    // character above U+FFFF takes two.
    const std::size_t units = social::Utf16Units(name);
    if (units < 3 || units > 16) return "昵称长度非法";
    return {};
}

void NewRenameNotification::OnRenameBtnClick() {
    const std::string broken = CheckName(renameInput_->GetText());
    if (!broken.empty()) {
        Popups::ShowToast(GetTranslationSafely(broken));
        return;
    }
    // Uses the count from the last Refresh. Without a card the click leads to the offer and no
    // rename is sent.
    if (num_ < 1) {
        if (engine::RequiredHook(services.openRenameCardOffer, "NewRenameNotification.openRenameCardOffer", "app::RegisterClientPanels"))
            services.openRenameCardOffer();
        return;
    }
    UIUtils::ShowToastToBuy(materialType_, 1, WhileAlive([this] { SendRename(); }));
}

void NewRenameNotification::SendRename() {
    net::C2S_ChangeName m;
    m.uid = UIUtils::Account().userId();
    m.nickname = renameInput_->GetText();
    UIUtils::Account().net().SendMessage(m, false);
}

// A refusal shows the server's reason and leaves the popup open for another try. Success updates
// the account, the optional name display and the room's player name.
void NewRenameNotification::OnChangeNameCallBack(const net::S2C_ChangeName& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(core::Utils::GetApiMessageTranslation(protocol.rtCode));
        return;
    }
    const std::string nickname = protocol.nickname.value_or("");
    player::UserDataManager& account = UIUtils::Account();
    account.mutableData().Nickname = nickname;
    if (services.showNewName) services.showNewName(nickname);
    // The old name is read before SetPlayerName replaces it, because the log entry carries both
    // names.
    const std::string before = room::NuvonNetwork::playerName();
    session::LogManager::Instance().LogEventToServer(kRenameEvent, nullptr, {"0", before, nickname});
    room::NuvonNetwork::SetPlayerName(nickname);
    // The card is deducted before Refresh, so the count and the button label show what is left.
    account.CostMoneyNum(materialType_, 1);
    Refresh();
    Popups::ShowToast(GetTranslationSafely("RenameSuccess"));
    social::PopupOf(*this).Hide();
}

void NewRenameNotification::OnCloseBtnClick() { social::PopupOf(*this).Hide(); }

}  // namespace ui
