// The input dialogs: the plain dialog's confirm, cancel, auto-hide and tips; the name dialog in
// the start scene: the guide character's introduction before the input, the invite check's line,
// and the closing scene that shows the chosen name as typed (its tags shown, not applied) and
// enters the game.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/InputDialogs.h"
#include "ui/guide/RegisterGuide.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using Content = engine::InputField::ContentType;

// Runs the input dialogs in a popup world holding the Login and Grass_Level_1 scenes. Each test
// loads one scene, opens a dialog through Popups, works its controls by path through UIDriver, and
// reads back texts, active flags and callback results. Simulated time moves only as frames are
// stepped, so the helpers feed touch or mouse state and then run the frames that let the dialog
// see it. The input state and the EnterNewScene hook are static and outlive a test, which is why
// TearDown resets them.
class InputDialogs : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        std::ifstream in(tree_paths::SourceDir() + "/assets/Config/BaseSettingConfig.txt", std::ios::binary);
        std::stringstream rows;
        rows << in.rdbuf();
        config::BaseSettingConfig::LoadInstance(rows.str());
        world.AddScene("Login");
        world.AddScene("Grass_Level_1");
    }
    void TearDown() override {
        // The name dialog's test stores a lambda here that captures its local counter by
        // reference; left in place, the hook would point at a dead variable once that test
        // returns.
        InputFieldNotification::EnterNewScene() = nullptr;
        engine::Input::SetTouches({});
        BundlePopupWorld::TearDown();
    }
    // A popup that is not in the cache counts as hidden, so false covers both "never opened" and
    // "opened, then hidden".
    static bool Visible(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->IsVisible();
    }
    // The touch is in its Began phase for exactly one frame. The list is emptied straight after,
    // so the next frame does not see a second Began and take it for another tap.
    void Tap() {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        world.Frame(0.05);
        engine::Input::SetTouches({});
    }
    // The window's mouse: a press and its release.
    void Click() {
        // Press and release each need their own frame; set and cleared within one, the button
        // would never be seen down.
        engine::Input::SetMousePosition({640, 360});
        engine::Input::SetMouseButton(0, true);
        world.Frame(0.05);
        engine::Input::SetMouseButton(0, false);
        world.Frame(0.05);
    }
    // Polls before stepping, so a dialog already waiting costs no frame. The limit is 200 frames
    // of 0.05 s, 10 s of simulated time; after that it returns false and the caller's ASSERT names
    // the line that hung.
    bool UntilTapAwaited(InputFieldNotification& dialog) {
        for (int i = 0; i < 200; ++i) {
            if (dialog.canClick()) return true;
            world.Frame(0.05);
        }
        return false;
    }
};

TEST_F(InputDialogs, ThePlainDialogHandsItsTextToTheCallerAndHidesAsAsked) {
    LoadScene("Grass_Level_1");
    const std::string path = UINotificationUtil::BaseInputFieldConfirmNotificationPath;
    struct Case {
        const char* what;
        bool hideCancel, autoHide, isNameSetting;
        bool hiddenAfterConfirm;
    };
    // The last row sets autoHide as well as isNameSetting and still expects the dialog to stay, so
    // name setting must win over auto-hide.
    const Case cases[] = {
        {"auto-hide", false, true, false, true},
        {"caller hides", false, false, false, false},
        {"name setting never hides", true, true, true, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> confirmed;
        Popups::ShowBaseInputFieldIntConfirmNotificaition(
            "从第几帧开始", [&confirmed](const std::string& t) { confirmed.push_back(t); }, nullptr, Content::IntegerNumber,
            c.hideCancel, c.autoHide, c.isNameSetting, std::nullopt);
        Settle();
        UIDriver d = UIDriver::ForPopup(path);
        EXPECT_EQ(d.ReadText("Panel/Title"), "从第几帧开始") << c.what;
        EXPECT_EQ(d.Get("Panel/CancelBtn").ActiveSelf(), !c.hideCancel) << c.what;
        ASSERT_TRUE(d.Type("Panel/InputField", "12a3")) << c.what;
        d.Click("Panel/ConfirmBtn");
        // Read before Settle, so the callback has to run within the click itself. Comparing the
        // whole vector also fails if it runs twice.
        EXPECT_EQ(confirmed, std::vector<std::string>{"123"}) << c.what << ": digits only, as the input takes them";
        Settle();
        EXPECT_EQ(Visible(path), !c.hiddenAfterConfirm) << c.what;
        // Two of the rows leave the dialog open; hiding it here lets each row start from a closed
        // one.
        UINotificationUtil::HideNotification(path);
        Settle();
    }
}

TEST_F(InputDialogs, CancelRunsItsActionAndTipsStayUntilNewOnesCome) {
    LoadScene("Grass_Level_1");
    const std::string path = UINotificationUtil::BaseInputFieldConfirmNotificationPath;
    int cancelled = 0;
    Popups::ShowBaseInputFieldIntConfirmNotificaition("改名", nullptr, [&cancelled] { ++cancelled; }, Content::Standard, false,
                                                     false, false, std::string("RenameCardTips"));
    Settle();
    UIDriver d = UIDriver::ForPopup(path);
    EXPECT_EQ(d.ReadText("Panel/Tips"), "RenameCardTips");
    d.Click("Panel/CancelBtn");
    Settle();
    EXPECT_EQ(cancelled, 1);
    // autoHide is false in this call, so it is the cancel button that closes the dialog, whatever
    // that flag says.
    EXPECT_FALSE(Visible(path));
    Popups::ShowBaseInputFieldIntConfirmNotificaition("改名", nullptr, nullptr, Content::Standard, false, false, false,
                                                     std::nullopt);
    Settle();
    EXPECT_EQ(UIDriver::ForPopup(path).ReadText("Panel/Tips"), "RenameCardTips") << "no tips: the last ones stay";
    EXPECT_EQ(UIDriver::ForPopup(path).ReadText("Panel/InputField"), "") << "each opening clears the input";
}

TEST_F(InputDialogs, TheNameDialogIntroducesNamesAndEntersTheGameWithTheNameShownAsTyped) {
    LoadScene("Login");
    const std::string path = UINotificationUtil::NameInputFieldConfirmNotification;
    std::vector<std::pair<std::string, std::string>> confirmed;
    int entered = 0;
    InputFieldNotification::EnterNewScene() = [&entered] { ++entered; };
    Popups::ShowNameInputFieldIntConfirmNotificaition(
        "设置名字", [&confirmed](const std::string& n, const std::string& code) { confirmed.emplace_back(n, code); }, nullptr,
        Content::Standard, true, false, true, std::nullopt);
    // There is no Settle after opening, unlike in the plain dialog's tests: the loop below steps
    // the frames itself to catch each introduction line while it waits. The panel is held directly
    // because the test also calls its callbacks.
    auto& dialog = UINotificationUtil::PanelOf<InputFieldNotification>(path);
    UIDriver d = UIDriver::ForPopup(path);
    EXPECT_FALSE(d.Get("Panel/Title").ActiveSelf());
    // Two lines of the guide character, each typed in and then held until the tap; then the input.
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(UntilTapAwaited(dialog)) << "line " << line;
        EXPECT_FALSE(d.Get("Panel/InputField").ActiveSelf()) << "line " << line;
        EXPECT_TRUE(d.Get("AliceTalkItem").ActiveSelf());
        // The expected text goes through the same translation lookup, so the check does not depend
        // on the wording in the table.
        const std::string said = core::Utils::GetTranslationSafely(line == 0 ? "NameSetting_01" : "NameSetting_02");
        EXPECT_EQ(d.ReadText("AliceTalkItem/Image/Text"), said) << "typed in before the tap is awaited";
        // The first line is dismissed by touch and the second by mouse, so both kinds of input are
        // covered.
        if (line == 0) {
            Tap();
        } else {
            Click();  // at the window
        }
    }
    for (int i = 0; i < 5; ++i) world.Frame(0.05);
    Settle();
    EXPECT_TRUE(d.Get("Panel/InputField").ActiveSelf());
    EXPECT_TRUE(d.Get("Panel/InviteRow").ActiveSelf());
    EXPECT_FALSE(d.Get("AliceTalkItem").ActiveSelf());

    // The invite row: its check answered for a code that exists, one that does not, and a refusal.
    d.Click("Panel/InviteRow/InviteBtn");
    EXPECT_TRUE(d.Get("Panel/InviteRow/InviteInput").ActiveSelf());
    EXPECT_FALSE(d.Get("Panel/Tips").ActiveSelf());
    ASSERT_TRUE(d.Type("Panel/InviteRow/InviteInput", "AB12"));
    // The replies are handed straight to the panel's callback, with no server involved.
    net::S2C_SubmitInviteCode reply;
    reply.rtCode = 2001;
    reply.inviteCode = std::string("AB12");
    dialog.OnSubmitInviteCodeCallBack(reply);
    EXPECT_EQ(d.ReadText("Panel/InviteRow/CheckTxt"), "<color=#4AFF09>该邀请码可用！</color>");
    // Still 2001, but with an empty code: this is the answer for a code that does not exist.
    reply.inviteCode = std::string();
    dialog.OnSubmitInviteCodeCallBack(reply);
    EXPECT_EQ(d.ReadText("Panel/InviteRow/CheckTxt"), "<color=#FF0000>该邀请码错误!!!</color>");
    // The code is filled in again, so treating 4033 like 2001 would turn the line green; it has to
    // keep the red text of the reply before.
    reply.rtCode = 4033;
    reply.inviteCode = std::string("AB12");
    dialog.OnSubmitInviteCodeCallBack(reply);
    EXPECT_EQ(d.ReadText("Panel/InviteRow/CheckTxt"), "<color=#FF0000>该邀请码错误!!!</color>") << "only 2001 answers";

    const std::string typed = "<color=#FF0000>Vlad</color>";
    ASSERT_TRUE(d.Type("Panel/InputField", typed));
    d.Click("Panel/ConfirmBtn");
    ASSERT_EQ(confirmed.size(), 1u);
    // The name reaches the caller raw, tags included. The invite code goes with it even though the
    // check's line last showed an error.
    EXPECT_EQ(confirmed[0], std::make_pair(typed, std::string("AB12")));
    EXPECT_TRUE(Visible(path)) << "the name-setting dialog waits for the server's word";

    // Stands in for the server's acceptance: the closing scene is started by hand.
    dialog.PlayNameSettingGuide();
    EXPECT_EQ(d.ReadText("Panel/NameTxt"), "") << "the name types in";
    Settle();
    const std::string shown = d.ReadText("Panel/NameTxt");
    // The label holds the typed name wrapped by NoParse; stripping the rich text from it must give
    // back the very characters typed, tags and all.
    EXPECT_EQ(shown, engine::NoParse(typed));
    EXPECT_EQ(engine::StripRichText(shown), typed) << "the name's tags are shown, not applied";
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(UntilTapAwaited(dialog)) << "closing line " << line;
        // Checked before each of the two taps, so entering the game early, after only one closing
        // line, fails here.
        EXPECT_EQ(entered, 0);
        Tap();
    }
    for (int i = 0; i < 5; ++i) world.Frame(0.05);
    Settle();
    EXPECT_TRUE(dialog.isEndEdit());
    // A count, not a flag: the hook must fire exactly once.
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(Visible(path));
}

}  // namespace
}  // namespace ui::test
