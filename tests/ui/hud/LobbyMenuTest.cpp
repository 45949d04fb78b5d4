// The lobby menu's question button opens the base setting's web page, and only a web address:
// the setting comes from a downloaded table whose rows the server may override.
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/BaseSettingConfig.h"

namespace ui::test {
namespace {

TEST(LobbyAddress, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://example.invalid/question", true},
        {"http://example.invalid", true},
        {"HTTPS://Example.invalid/a?b=c#d", true},
        {"https://example.invalid:8443/q", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.invalid/", false},
        {"httpsx://example.invalid", false},
        {"https://", false},
        {"https:///path", false},
        {"", false},
        {" https://example.invalid", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\"><script>", false},
        {"intent://example.invalid#Intent;end", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UIGame::IsWebAddress(c.url), c.web) << c.url;
}

class LobbyHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        world.AddScene("Lobby");
        LoadScene("Lobby");
        UIGame::openUrl = [this](const std::string& url) { opened.push_back(url); };
        MakeHud();
    }
    void TearDown() override {
        UIGame::openUrl = nullptr;
        HudWorld::TearDown();
    }
    void ClickQuestion() { game().WidgetObject(UIGame::QuestionBtn).GetComponent<engine::Button>()->onClick.Emit(); }
    std::vector<std::string> opened;
};

TEST_F(LobbyHud, TheQuestionButtonOpensTheSettingsPageOnlyWhenItIsAWebAddress) {
    ClickQuestion();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/question"}) << "the shipped setting";
    config::BaseSettingConfig::LoadInstance("OpenUrl$0$0$0$file:///etc/passwd$$$\n");
    ClickQuestion();
    EXPECT_EQ(opened.size(), 1U) << "an overridden row that is no web address is not opened";
}

}  // namespace
}  // namespace ui::test
