// The social and profile panels driven through their templates: the announcement board and the
// loudspeaker strip, the mail popup against the game server in the same process, renaming, the
// head icon popups and the friend list. Texts from other players and downloads show literally;
// ids without rows are drawn with defaults; a bundle that answers no claim is not revealed.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "battle/characters/PropertyHolder.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Transform.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "config/tables/PlayerHeadConfig.h"
#include "platform/room/NetworkingPeer.h"
#include "core/events/EventName.h"
#include "core/text/FilterSensitiveWords.h"
#include "platform/tween/TweenManager.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/Announcement.h"
#include "ui/social/Chat.h"
#include "ui/social/Friends.h"
#include "ui/social/Heads.h"
#include "ui/social/Mail.h"
#include "ui/bind/FriendListSubPanel.h"
#include "ui/bind/MailNotification.h"
#include "ui/bind/NewHeadIconInfoNotification.h"
#include "ui/bind/SelectPlayerHeadNotification.h"
#include "ui/social/Rename.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

using social::SpritePathOf;

class SocialPanels : public SocialWorld {};

// Reads a cell's part by its place in the builder's list; at() throws for an index past the end.
// In the chat cells used below 0 is the head picture, 1 the sender's name and 2 the line itself.
// Asking for GameObject gives the part itself instead of one of its components.
template <class T>
T* PartOf(engine::GameObject& cell, std::size_t index) {
    auto* b = cell.GetComponent<UIElementBuilder>();
    engine::GameObject& go = *b->gameobjectList.at(index);
    if constexpr (std::is_same_v<T, engine::GameObject>) return &go;
    else return go.GetComponent<T>();
}

// Bound cells, by their widget ids.
bind::NewHeadIconInfoNotification_HeadItem& HeadCell(NewHeadIconInfoNotification& p, engine::GameObject& cell) {
    return p.CellWidgets<bind::NewHeadIconInfoNotification_HeadItem>(cell);
}
bind::SelectPlayerHeadNotification_HeadItem& ChooserCell(SelectPlayerHeadNotification& p, engine::GameObject& cell) {
    return p.CellWidgets<bind::SelectPlayerHeadNotification_HeadItem>(cell);
}

bind::FriendListSubPanel_FriendItem& FriendCell(FriendListSubPanel& p, engine::GameObject& cell) {
    return p.CellWidgets<bind::FriendListSubPanel_FriendItem>(cell);
}

// ---- announcement board and loudspeaker ---------------------------------------------------------

TEST_F(SocialPanels, TheBoardMakesOneTabPerPageAndShowsItsTextsLiterally) {
    // The first title and the third content carry tags on purpose: if the board let them work as
    // markup, Shown would strip them and the comparisons below would fail.
    const std::string doc = R"([{"btn":"News","title":"<color=red>Big</color>","content":"one"},
                               {"btn":"B","title":"t2","content":"two"},{"btn":"C","title":"t3","content":"<b>three</b>"}])";
    ASSERT_TRUE(Popups::ShowAnnouncementNotification(doc));
    Settle();
    auto& board = Panel<AnnouncementNotification>(UINotificationUtil::AnnouncementNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::AnnouncementNotification);
    ASSERT_EQ(board.allBtns().size(), 3u);
    // Tabs are named by their page index, which is what makes the path "Background/Tabs/2" below
    // the third page.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(board.allBtns()[static_cast<std::size_t>(i)]->Name(), std::to_string(i));
    EXPECT_EQ(Shown(*d.Get("Background/Title").GetComponent<engine::Text>()), "<color=red>Big</color>") << "the title shows as it stands";
    // The first page is selected without a press, and the selected tab is told from the others by
    // its picture alone.
    EXPECT_EQ(SpritePathOf(*board.allBtns()[0]), "HuntingInfoNotification/navWoodenBarMid_select");
    EXPECT_EQ(SpritePathOf(*board.allBtns()[1]), "HuntingInfoNotification/navWoodenBarMid");
    d.Click("Background/Tabs/2");
    EXPECT_EQ(board.shownPage(), 2);
    EXPECT_EQ(Shown(*d.Get("Background/Content").GetComponent<engine::Text>()), "<b>three</b>");
    EXPECT_EQ(SpritePathOf(*board.allBtns()[2]), "HuntingInfoNotification/navWoodenBarMid_select");

    // A second showing in the same scene has only the new document's tabs.
    ASSERT_TRUE(Popups::ShowAnnouncementNotification(R"([{"btn":"Only","title":"x","content":"y"}])"));
    Settle();
    ASSERT_EQ(board.allBtns().size(), 1u);
    // The first showing left four children, the template and three tabs. Two now means the old
    // tabs were destroyed and not merely hidden, while the template survived to be copied again.
    EXPECT_EQ(d.Get("Background/Tabs").ChildCount(), 2u) << "the template and one tab";
}

// Each document fails at a different point: the parse, the outer array, a missing field, a field
// of the wrong type and an array entry that is no object. The refusal has to come before the popup
// is shown, so the return value, the visibility and the log are checked together.
TEST_F(SocialPanels, AMalformedBoardIsRefusedWithAClearLogLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "[{"},
        {"an object", R"({"btn":"a","title":"b","content":"c"})"},
        {"a page without its title", R"([{"btn":"a","content":"c"}])"},
        {"a number for a text", R"([{"btn":"a","title":3,"content":"c"}])"},
        {"a page that is no object", R"(["page"])"},
    };
    for (const auto& [name, doc] : cases) {
        // Cleared for each document, so the count of one below belongs to this case and also
        // catches a refusal logged twice.
        tables->errors.clear();
        EXPECT_FALSE(Popups::ShowAnnouncementNotification(doc)) << name;
        EXPECT_FALSE(Visible(UINotificationUtil::AnnouncementNotification)) << name;
        ASSERT_EQ(tables->errors.size(), 1u) << name;
        EXPECT_NE(tables->errors[0].find("AnnouncementNotification: the board is refused"), std::string::npos) << name;
    }
}

TEST_F(SocialPanels, TheLoudspeakerScrollsEachQueuedLineInTurnAndHidesWhenEmpty) {
    engine::GameObject& strip = Instantiate(SpeakerSubPanel::kTemplate);
    auto& speaker = *strip.GetComponent<SpeakerSubPanel>();
    EXPECT_FALSE(strip.ActiveSelf()) << "nothing queued";
    // Scrolling goes at 5.5 characters a second with a floor of 4 seconds: 11 characters would
    // need 2 and are held at 4, while 44 / 5.5 gives 8.
    EXPECT_EQ(SpeakerSubPanel::ScrollSeconds(std::string(11, 'x')), 4.0f);
    EXPECT_EQ(SpeakerSubPanel::ScrollSeconds(std::string(44, 'x')), 8.0f);
    net::S2C_ServerSpeaker m;
    m.content = std::string("<color=red>sale</color>");
    // The time field is a number of repeats: this message puts its line into the queue twice.
    m.time = 2;
    Deliver(m);
    ASSERT_TRUE(strip.ActiveSelf());
    EXPECT_EQ(Shown(*speaker.speakerText()), "<color=red>sale</color>");
    net::S2C_ServerSpeaker other;
    other.content = std::string("second");
    other.time = 1;
    Deliver(other);  // waits for the running scroll
    // Two repeats and the second message's one line. The line being scrolled still counts, since
    // it leaves the queue when its scroll is over.
    EXPECT_EQ(store->speakerQueue().size(), 3u);
    for (const char* expected : {"<color=red>sale</color>", "second"}) {
        EXPECT_EQ(Shown(*speaker.speakerText()), expected);
        // The extra 0.05 carries the clock just past the end of the scroll, where the strip has
        // moved on to the next entry. The first text was queued twice, so its second round is also
        // run out before "second" is looked for.
        Run(SpeakerSubPanel::ScrollSeconds(expected) + 0.05f);
        if (std::string(expected) != "second") Run(4.0f);  // the second repeat of the first line
    }
    EXPECT_TRUE(store->speakerQueue().empty());
    EXPECT_FALSE(strip.ActiveSelf());
}

// A line that is a term scrolls its text in the language shown, for as long as that text takes; an
// operator's line that is no term scrolls as it came.
TEST_F(SocialPanels, ALoudspeakerLineThatIsATermScrollsInTheLanguageShown) {
    // Drops the fixture's source, which knows one language; this test needs a term with two texts.
    // The index in SetTerm follows the language list, so 0 is Chinese and 1 is English.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese", "English"});
    source.SetTerm("欢迎新猎人！", 0, "欢迎新猎人！");
    source.SetTerm("欢迎新猎人！", 1, "Welcome to the hunt, new hunters, one and all!");
    localization::LocalizationManager::AddSource(std::move(source));
    engine::GameObject& strip = Instantiate(SpeakerSubPanel::kTemplate);
    auto& speaker = *strip.GetComponent<SpeakerSubPanel>();
    const struct {
        const char* language;
        const char* line;
        const char* shown;
    } cases[] = {
        {"English", "欢迎新猎人！", "Welcome to the hunt, new hunters, one and all!"},
        {"Chinese", "欢迎新猎人！", "欢迎新猎人！"},
        {"English", "限时折扣", "限时折扣"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.line);
        // Set before the line arrives, because the text and the scroll time are both looked at
        // right after the delivery.
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        net::S2C_ServerSpeaker m;
        m.content = std::string(c.line);
        m.time = 1;
        Deliver(m);
        EXPECT_EQ(Shown(*speaker.speakerText()), c.shown);
        // The English line's 46 characters take 46 / 5.5 seconds, past the Chinese line's 4.
        engine::TweenManager::Default().Update(SpeakerSubPanel::ScrollSeconds(c.shown) - 0.2f);
        EXPECT_TRUE(speaker.Scrolling()) << "still scrolling";
        engine::TweenManager::Default().Update(0.25f);
        EXPECT_FALSE(strip.ActiveSelf()) << "scrolled through";
    }
    // The two-language source must not stay behind in the shared manager, nor the language chosen
    // last.
    localization::LocalizationManager::ResetForTesting();
}

// ---- mail -------------------------------------------------------------------------------------

class MailPanel : public SocialWorld {
protected:
    // The server's mails of the account, pushed as a login would list them.
    void PushMails() {
        // Goes through Deliver and not Exchange, since no request asks for these mails. A test
        // calls it after its SendMail calls and before it shows the popup.
        for (const gameserver::Mail& m : game.store().Mails("me", 10)) Deliver(*gameserver::GameServer::MailMessage(m));
    }
};

// Follows one mail through its whole life: read on opening, claimed, claimed again, deleted. A
// bundle that belongs to no claim is slipped in before the first claim and after the second, the
// two moments at which the popup must not be waiting for one.
TEST_F(MailPanel, AMailIsReadClaimedOnceAndDeletedAndAnotherBundleIsNotRevealed) {
    // The reward is 50 of type 0, which the checks below find again as diamonds.
    ASSERT_TRUE(game.SendMail("me", "<b>gift</b>", "for you", "GM", 30, {{0, "", 50}}));
    PushMails();
    UINotificationUtil::ShowMailNotification();
    Settle();
    auto& mail = Panel<MailNotification>(UINotificationUtil::MailNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::MailNotification);
    ASSERT_EQ(mail.MailCells().size(), 1u);
    EXPECT_EQ(Sent<net::C2S_ReadMail>().size(), 1u) << "the first mail is selected and read";
    EXPECT_EQ(SpritePathOf(mail.CellWidgets<bind::MailNotification_MailItem>(*mail.MailCells()[0]).miIcon->GetGameObject()), "MailNotification/mailHeadIcon_1");
    EXPECT_EQ(Shown(*d.Get("Background/MailArea/MailTitle").GetComponent<engine::Text>()), "<b>gift</b>");
    EXPECT_TRUE(d.State("Background/MailArea/ReceiveBtn").active);
    EXPECT_FALSE(d.State("Background/MailArea/DeleteBtn").active);
    Exchange();  // the read

    // Another panel's bundle while the popup is shown: neither revealed nor granted.
    const int diamonds = store->diamond();
    net::S2C_OpenBox stray;
    // 2001 is the success code in the replies of these tests, so the bundle is turned away for
    // want of a claim and not because of its code. The 999 is far from the mail's 50, which makes
    // a wrong grant easy to tell from a double one.
    stray.rtCode = 2001;
    stray.typeArray = std::vector<int32_t>{0};
    stray.configArray = std::vector<net::String>{std::string()};
    stray.numArray = std::vector<int32_t>{999};
    Deliver(stray);
    EXPECT_FALSE(Visible(UINotificationUtil::OpenTreasureNotification));
    EXPECT_EQ(store->diamond(), diamonds);

    d.Click("Background/MailArea/ReceiveBtn");
    ASSERT_EQ(Sent<net::C2S_OpenMailTreasure>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_OpenMailTreasure>()[0]->uid, "me");
    Exchange();  // the claim's reply and its bundle
    EXPECT_TRUE(Visible(UINotificationUtil::OpenTreasureNotification)) << "its own bundle is revealed";
    // The bundle passes both the account store and the popup. Exactly 50 shows that one of them
    // adds it and the other just displays it.
    EXPECT_EQ(store->diamond(), diamonds + 50) << "granted once, by the account";
    // Status 2 is the claimed state; it swaps the receive button for the delete button.
    EXPECT_EQ(mail.currentSelectMailData()->status, 2);
    EXPECT_FALSE(d.State("Background/MailArea/ReceiveBtn").active);
    EXPECT_TRUE(d.State("Background/MailArea/DeleteBtn").active);
    EXPECT_TRUE(mail.CellWidgets<bind::MailNotification_Item>(*mail.RewardCells()[0]).riYes->GetGameObject().ActiveSelf()) << "the claimed mark";

    // A second claim of the same mail: the server refuses it and nothing more is granted.
    mail.OnReceiveBtnClick();
    Exchange();
    // The refused claim must not leave the popup waiting: if it did, this bundle could pass for
    // the answer, and its 999 must not show up in the balance.
    Deliver(stray);
    EXPECT_EQ(store->diamond(), diamonds + 50);

    // The reveal popup is still showing, so it is put away before the press on the mail popup's
    // own button.
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    d.Click("Background/MailArea/DeleteBtn");
    Exchange();
    EXPECT_TRUE(game.store().Mails("me", 10).empty()) << "deleted on the server";
    // With its last mail gone the popup swaps the whole mail area for the empty notice, without
    // being shown again.
    EXPECT_TRUE(d.State("Background/NoMail").active);
    EXPECT_FALSE(d.State("Background/MailArea").active);
}

// Each mail of the list and each reward of a mail has a place of its own: a press at a cell's
// centre reaches that cell, and no two cells cover each other.
TEST_F(MailPanel, EveryMailAndRewardCellTakesThePressAtItsOwnCentre) {
    // Four mails in all, and one of them with three rewards of different types, so both lists have
    // several cells to compare.
    for (const char* title : {"one", "two", "three"}) ASSERT_TRUE(game.SendMail("me", title, "body", "GM", 30, {}));
    ASSERT_TRUE(game.SendMail("me", "gifts", "body", "GM", 30, {{0, "", 5}, {4, "", 6}, {2, "", 7}}));
    PushMails();
    UINotificationUtil::ShowMailNotification();
    Settle();
    auto& mail = Panel<MailNotification>(UINotificationUtil::MailNotification);
    const auto& mails = UIUtils::Account().data().mailDataList;
    // Looked up by title, so the test does not depend on the order in which the server lists the
    // mails.
    const auto gifts = std::find_if(mails.begin(), mails.end(), [](const auto& m) { return m->title.value_or("") == "gifts"; });
    ASSERT_NE(gifts, mails.end());
    mail.OnMailItemClick(*gifts);
    Settle();
    // Selecting a mail builds new reward cells; the layout has to be brought up to date before
    // their rectangles are read.
    engine::Canvas::ForceUpdateCanvases();
    // The raycast gives the graphic hit, which may be a picture or a text deep inside the cell.
    // Walking up its parents until the cell turns up accepts those too; a hit on nothing or on
    // another cell ends in false.
    const auto reaches = [](engine::GameObject& cell) {
        const engine::Canvas* canvas = engine::Canvas::Of(cell);
        const engine::Rect at = cell.GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Graphic* hit = engine::EventSystem::Raycast(canvas->CanvasToScreen(at.Center()));
        for (const engine::GameObject* h = hit ? &hit->GetGameObject() : nullptr; h != nullptr; h = h->Parent()) {
            if (h == &cell) return true;
        }
        return false;
    };
    const std::pair<const char*, std::vector<engine::GameObject*>> lists[] = {{"mail", mail.MailCells()}, {"reward", mail.RewardCells()}};
    for (const auto& [name, cells] : lists) {
        ASSERT_EQ(cells.size(), std::string(name) == "mail" ? 4u : 3u) << name;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(reaches(*cells[i])) << name << " cell " << i;
            const engine::Rect a = cells[i]->GetComponent<engine::RectTransform>()->CanvasRect();
            // Starts at i + 1, so each pair is compared once and no cell with itself.
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                const engine::Rect b = cells[j]->GetComponent<engine::RectTransform>()->CanvasRect();
                // The area of the overlap is compared, not mere contact, so neighbours that share
                // an edge pass.
                EXPECT_EQ(engine::Rect::Intersect(a, b).width * engine::Rect::Intersect(a, b).height, 0.0f) << name << " cells " << i << " and " << j;
            }
        }
    }
}

// More mails than the list's view holds: the wheel and a drag over the cells bring the last mail
// into the view, where a press selects it; the list stops at both ends, a drag clicks no cell,
// and showing the popup again starts at the top.
TEST_F(MailPanel, ALongMailListScrollsByWheelAndDragToItsLastMailAndStopsAtBothEnds) {
    // Enough cells to overflow the view, which the check that the scroll range is above zero
    // confirms before anything relies on it.
    constexpr int kMails = 10;
    for (int i = 0; i < kMails; ++i) ASSERT_TRUE(game.SendMail("me", "mail " + std::to_string(i), "body", "GM", 30, {}));
    PushMails();
    UINotificationUtil::ShowMailNotification();
    Settle();
    engine::Canvas::ForceUpdateCanvases();
    auto& mail = Panel<MailNotification>(UINotificationUtil::MailNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::MailNotification);
    const std::vector<engine::GameObject*> cells = mail.MailCells();
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kMails));
    engine::GameObject& view = d.Get("Background/MailArea/MailScroll");
    auto* scroll = view.GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Positions are kept in canvas units while the event system takes screen points, so the canvas
    // is needed to turn one into the other.
    const engine::Canvas* canvas = engine::Canvas::Of(view);
    const auto screenOf = [canvas](engine::GameObject& o) {
        return canvas->CanvasToScreen(o.GetComponent<engine::RectTransform>()->CanvasRect().Center());
    };
    // A cell is reached when a press at its centre lands on it (the view's mask clips the rest).
    const auto reaches = [](engine::Vector2 screen, engine::GameObject& cell) {
        const engine::Graphic* hit = engine::EventSystem::Raycast(screen);
        for (const engine::GameObject* h = hit ? &hit->GetGameObject() : nullptr; h != nullptr; h = h->Parent()) {
            if (h == &cell) return true;
        }
        return false;
    };
    const engine::Vector2 centre = screenOf(view);
    engine::EventSystem& events = engine::EventSystem::Current();
    // Forty steps are more than this list can use, so the content is pressed against one end: -1
    // takes it to the bottom, 1 to the top. The events go to the view's centre, which does not
    // move when the cells do.
    const auto wheel = [&](float steps) {
        for (int i = 0; i < 40; ++i) events.Scroll(centre, {0.0f, steps});
        engine::Canvas::ForceUpdateCanvases();
    };
    // The distance the content may travel. Its anchored y runs from 0 at the top to this value at
    // the bottom.
    const float range = scroll->ScrollRange().y;
    ASSERT_GT(range, 0.0f) << "the cells take more than the view";
    EXPECT_TRUE(reaches(screenOf(*cells.front()), *cells.front()));
    EXPECT_FALSE(reaches(screenOf(*cells.back()), *cells.back())) << "below the view at first";

    wheel(-1.0f);
    engine::RectTransform& content = *scroll->content;
    EXPECT_EQ(content.anchoredPosition.y, range) << "stops at the bottom";
    EXPECT_TRUE(reaches(screenOf(*cells.back()), *cells.back()));
    EXPECT_FALSE(reaches(screenOf(*cells.front()), *cells.front()));
    // Opening the popup has already sent one read for the mail selected first, so the press is
    // measured against the count so far.
    const std::size_t reads = Sent<net::C2S_ReadMail>().size();
    // Down and up at the same point, with no move between them, make a click; the drag below
    // starts with the same call and must not end in one.
    events.PointerDown(screenOf(*cells.back()));
    events.PointerUp(screenOf(*cells.back()));
    // The cells stand in the order of the account's mail list, so the last cell must select the
    // last entry.
    EXPECT_EQ(mail.currentSelectMailData(), UIUtils::Account().data().mailDataList.back()) << "the last mail is pressed";
    EXPECT_EQ(Sent<net::C2S_ReadMail>().size(), reads + 1);

    wheel(1.0f);
    EXPECT_EQ(content.anchoredPosition.y, 0.0f) << "stops at the top";
    EXPECT_TRUE(reaches(screenOf(*cells.front()), *cells.front()));

    // A drag that starts on a cell pulls the list up with the pointer and selects nothing.
    const engine::Vector2 from = screenOf(*cells[1]);
    const float pull = 150.0f;
    events.PointerDown(from);
    // Five moves of 30 pixels each, as a real pointer would travel, instead of one jump.
    for (int step = 1; step <= 5; ++step) events.PointerMove({from.x, from.y + pull * static_cast<float>(step) / 5.0f});
    events.PointerUp({from.x, from.y + pull});
    engine::Canvas::ForceUpdateCanvases();
    // The pull is in screen pixels and the content moves in canvas units, hence the division: 150
    // pixels are 150 units at a scale of 1 and 100 at a scale of 1.5. The range caps it in case
    // the list is shorter than the pull.
    EXPECT_EQ(content.anchoredPosition.y, std::min(range, pull / canvas->scaleFactor));
    EXPECT_EQ(mail.currentSelectMailData(), UIUtils::Account().data().mailDataList.back()) << "the drag clicked no cell";
    EXPECT_EQ(Sent<net::C2S_ReadMail>().size(), reads + 1);
    // Far past the end it stays at the bottom, with the last mail in the view.
    const engine::Vector2 again = screenOf(*cells[5]);
    // The drag starts on a cell that is in the view after the first pull and ends 2000 pixels
    // higher, far more than is left to scroll.
    events.PointerDown(again);
    for (int step = 1; step <= 5; ++step) events.PointerMove({again.x, again.y + 400.0f * static_cast<float>(step)});
    events.PointerUp({again.x, again.y + 2000.0f});
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(content.anchoredPosition.y, range);
    EXPECT_TRUE(reaches(screenOf(*cells.back()), *cells.back()));

    UINotificationUtil::HideNotification(UINotificationUtil::MailNotification);
    Settle();
    UINotificationUtil::ShowMailNotification();
    Settle();
    // The list was left at its bottom, so zero here means that showing the popup put it back.
    EXPECT_EQ(content.anchoredPosition.y, 0.0f) << "shown again from the top";
}

// The detail's scroll views of the mail shown: the text-only body, the body of a mail with
// rewards and the reward row.
class MailDetail : public MailPanel {
protected:
    void SetUp() override {
        MailPanel::SetUp();
        for (int i = 0; i < 40; ++i) longBody += "line " + std::to_string(i) + "\n";
    }
    // Pushes the mails once, so a test must have sent its mails to the server before it calls
    // this.
    void Open() {
        PushMails();
        UINotificationUtil::ShowMailNotification();
        Settle();
        engine::Canvas::ForceUpdateCanvases();
    }
    MailNotification& Mail() { return Panel<MailNotification>(UINotificationUtil::MailNotification); }
    // Goes through the same handler as a press on the mail's cell and takes the first mail with
    // that title, so titles in a test should differ. A failed ASSERT leaves this helper but not
    // the test that called it.
    void Select(const std::string& title) {
        const auto& mails = UIUtils::Account().data().mailDataList;
        const auto it = std::find_if(mails.begin(), mails.end(), [&](const auto& m) { return m->title.value_or("") == title; });
        ASSERT_NE(it, mails.end()) << title;
        Mail().OnMailItemClick(*it);
        Settle();
        engine::Canvas::ForceUpdateCanvases();
    }
    // Takes a path below the mail area. The ScrollRect found is the frame; its content member is
    // the part that moves.
    engine::ScrollRect& View(const char* path) {
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::MailNotification);
        auto* scroll = d.Get(std::string("Background/MailArea/") + path).GetComponent<engine::ScrollRect>();
        EXPECT_NE(scroll, nullptr) << path;
        return *scroll;
    }
    static engine::Vector2 ScreenCentre(engine::GameObject& o) {
        return engine::Canvas::Of(o)->CanvasToScreen(o.GetComponent<engine::RectTransform>()->CanvasRect().Center());
    }
    // Sends the wheel through the event system at the view's centre, so the view gets it the way
    // it would from a player. The default of forty steps runs into the end of the bodies used
    // here; a small count leaves the body part way.
    static void Wheel(engine::ScrollRect& view, engine::Vector2 steps, int times = 40) {
        for (int i = 0; i < times; ++i) engine::EventSystem::Current().Scroll(ScreenCentre(view.GetGameObject()), steps);
        engine::Canvas::ForceUpdateCanvases();
    }
    std::string longBody;
};

// A body longer than its view reaches as far as its wrapped lines: the wheel takes it to its end,
// where it stops, and back to the top; every mail shown starts at its top.
TEST_F(MailDetail, ABodyLongerThanItsViewScrollsByWheelToItsEndAndBackAndEachMailStartsAtTheTop) {
    ASSERT_TRUE(game.SendMail("me", "long", longBody, "GM", 30, {}));
    // Ten rewards, so this mail takes the layout with a reward row, where the body has a different
    // view from the one of a text-only mail.
    ASSERT_TRUE(game.SendMail("me", "long gift", longBody, "GM", 30, {{0, "", 5}, {4, "", 6}, {0, "", 7}, {4, "", 8}, {0, "", 9}, {4, "", 10}, {0, "", 11}, {4, "", 12}, {0, "", 13}, {4, "", 100}}));
    Open();
    const struct {
        const char* mail;
        const char* view;
    } cases[] = {{"long", "TextMessage/TextScroll"}, {"long gift", "ItemMessage/ItemScroll"}, {"long", "TextMessage/TextScroll"}};
    for (const auto& c : cases) {
        Select(c.mail);
        engine::ScrollRect& view = View(c.view);
        engine::RectTransform& body = *view.content;
        const auto* text = body.GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr) << c.mail;
        const float shown = view.GetComponent<engine::RectTransform>()->LocalRect().height;
        // The height the wrapped text really needs, taken from its layout and not from the box it
        // stands in.
        const float lines = static_cast<float>(text->Layout().height);
        ASSERT_GT(lines, shown) << c.mail << ": the body is longer than its view";
        EXPECT_EQ(body.LocalRect().height, lines) << c.mail << ": the body's box holds all its lines";
        // What sticks out is what can be scrolled: a text 900 high in a view of 300 gives 600. The
        // zero for x means that long lines wrap instead of scrolling sideways.
        EXPECT_EQ(view.ScrollRange(), engine::Vector2(0.0f, lines - shown)) << c.mail;
        EXPECT_EQ(body.anchoredPosition.y, 0.0f) << c.mail << ": shown from the top";

        Wheel(view, {0.0f, -1.0f});
        EXPECT_EQ(body.anchoredPosition.y, lines - shown) << c.mail << ": stops at its end";
        const engine::Rect frame = view.GetComponent<engine::RectTransform>()->CanvasRect();
        // Canvas y grows upwards, so y is a rectangle's lower edge and yMax its upper one. At the
        // end the lower edges of body and view meet; back at the top the upper ones do.
        EXPECT_EQ(body.CanvasRect().y, frame.y) << c.mail << ": its last line at the view's bottom";
        Wheel(view, {0.0f, 1.0f});
        EXPECT_EQ(body.anchoredPosition.y, 0.0f) << c.mail << ": back at the top";
        EXPECT_EQ(body.CanvasRect().yMax(), frame.yMax()) << c.mail;
        Wheel(view, {0.0f, -1.0f}, 3);
        // One wheel step moves the content by scrollSensitivity, and three of them stay short of
        // the end. The body is left there for the next round and for the reopening after the loop.
        EXPECT_EQ(body.anchoredPosition.y, 3 * view.scrollSensitivity) << c.mail << ": left part way down";
    }
    // Shown again, the selected mail's body starts at its top.
    UINotificationUtil::HideNotification(UINotificationUtil::MailNotification);
    Settle();
    UINotificationUtil::ShowMailNotification();
    Settle();
    EXPECT_EQ(View("TextMessage/TextScroll").content->anchoredPosition.y, 0.0f);
}

// More rewards than the row's view holds: the row reaches as far as its cells, a drag over them
// brings the last cell into the view and stops there, and the next mail's row starts at its left.
TEST_F(MailDetail, AMailWithMoreRewardsThanFitScrollsItsRowToItsLastCell) {
    std::vector<gameserver::MailItem> many;
    // The amounts run from 1 to 10, with one cell for each entry even though the type is the same
    // throughout.
    for (int i = 0; i < 10; ++i) many.push_back({0, "", i + 1});
    ASSERT_TRUE(game.SendMail("me", "many", "body", "GM", 30, many));
    ASSERT_TRUE(game.SendMail("me", "few", "body", "GM", 30, {{0, "", 1}}));
    Open();
    Select("many");
    engine::ScrollRect& row = View("ItemMessage/Rewards");
    const std::vector<engine::GameObject*> cells = Mail().RewardCells();
    ASSERT_EQ(cells.size(), 10u);
    const auto reaches = [](engine::GameObject& cell) {
        const engine::Graphic* hit = engine::EventSystem::Raycast(ScreenCentre(cell));
        for (const engine::GameObject* h = hit ? &hit->GetGameObject() : nullptr; h != nullptr; h = h->Parent()) {
            if (h == &cell) return true;
        }
        return false;
    };
    // Ten cells of 80 with 8 between them, in a view 520 wide.
    EXPECT_EQ(row.ScrollRange(), engine::Vector2(10 * 80 + 9 * 8 - 520, 0.0f));
    EXPECT_EQ(row.content->anchoredPosition.x, 0.0f);
    EXPECT_TRUE(reaches(*cells.front()));
    EXPECT_FALSE(reaches(*cells.back())) << "past the view's right edge at first";

    engine::EventSystem& events = engine::EventSystem::Current();
    // The third cell starts 176 units into the row, two cells of 80 and two gaps of 8, so it lies
    // well within the view of 520 and can be grabbed.
    const engine::Vector2 from = ScreenCentre(*cells[2]);
    events.PointerDown(from);
    // 2000 pixels to the left in steps of 400, far more than the row has to give.
    for (int step = 1; step <= 5; ++step) events.PointerMove({from.x - 400.0f * static_cast<float>(step), from.y});
    events.PointerUp({from.x - 2000.0f, from.y});
    engine::Canvas::ForceUpdateCanvases();
    // The row runs to the right, so its content moves to the left and x turns negative: 800 for
    // the cells plus 72 for the gaps minus 520 makes 352, and the end is at -352.
    EXPECT_EQ(row.content->anchoredPosition.x, -row.ScrollRange().x) << "stops at its last cell";
    EXPECT_TRUE(reaches(*cells.back()));
    EXPECT_FALSE(reaches(*cells.front()));

    // The mails share one row view, so without a reset the offset of the long row would carry over
    // and push the single reward out of sight.
    Select("few");
    EXPECT_EQ(row.content->anchoredPosition.x, 0.0f) << "the next mail's row starts at its left";
    Select("many");
    EXPECT_EQ(row.content->anchoredPosition.x, 0.0f);
    EXPECT_TRUE(reaches(*Mail().RewardCells().front()));
}

// A short mail fits its views: nothing to scroll, and neither the wheel nor a drag moves them.
TEST_F(MailDetail, AShortMailHasNothingToScroll) {
    ASSERT_TRUE(game.SendMail("me", "short", "two\nlines", "GM", 30, {}));
    ASSERT_TRUE(game.SendMail("me", "short gift", "one line", "GM", 30, {{0, "", 5}, {4, "", 6}, {2, "", 7}}));
    Open();
    const struct {
        const char* mail;
        const char* view;
    } cases[] = {{"short", "TextMessage/TextScroll"}, {"short gift", "ItemMessage/ItemScroll"}, {"short gift", "ItemMessage/Rewards"}};
    for (const auto& c : cases) {
        Select(c.mail);
        engine::ScrollRect& view = View(c.view);
        EXPECT_EQ(view.ScrollRange(), engine::Vector2(0.0f, 0.0f)) << c.view;
        // Both axes are turned at once and in differing directions, so a view that gave way to one
        // side would be caught, whichever axis it scrolls on. The single step in the middle covers
        // a nudge that a long run might undo.
        Wheel(view, {1.0f, -1.0f});
        Wheel(view, {-1.0f, 1.0f}, 1);
        Wheel(view, {-1.0f, -1.0f});
        EXPECT_EQ(view.content->anchoredPosition, engine::Vector2(0.0f, 0.0f)) << c.view;
    }
}

// The login tells the server no language: a mail's title, body and sender that are terms show in
// the language chosen, in the list and the detail; a text that is no term shows as sent.
TEST_F(MailPanel, AMailsTextsThatAreTermsShowInTheLanguageChosen) {
    // Needs a second language, so the fixture's one-language source is replaced by a new one.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese", "English"});
    const std::pair<const char*, const char*> terms[] = {{"见面礼", "A welcome gift"}, {"请领取附件。", "Take the attachment."}, {"系统", "System"}};
    for (const auto& [term, english] : terms) {
        // The term is its own Chinese text, as the server sends it; English is the second language
        // of the list.
        source.SetTerm(term, 0, term);
        source.SetTerm(term, 1, english);
    }
    localization::LocalizationManager::AddSource(std::move(source));
    ASSERT_TRUE(game.SendMail("me", "见面礼", "请领取附件。", "系统", 30, {{0, "", 5}}));
    // None of these three texts is a term, and the title has tags in it, so it must come through
    // both untranslated and literal.
    ASSERT_TRUE(game.SendMail("me", "限时<b>折扣</b>", "只此一天", "巡夜社", 30, {}));
    PushMails();
    const struct {
        const char* language;
        std::size_t mail;
        const char* title;
        const char* body;
        const char* sender;
    } cases[] = {
        {"English", 0, "A welcome gift", "Take the attachment.", "System"},
        {"Chinese", 0, "见面礼", "请领取附件。", "系统"},
        {"English", 1, "限时<b>折扣</b>", "只此一天", "巡夜社"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.title);
        // The language changes while the popup is hidden, and showing it again has to redraw the
        // list as well as the detail.
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        UINotificationUtil::ShowMailNotification();
        Settle();
        auto& mail = Panel<MailNotification>(UINotificationUtil::MailNotification);
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::MailNotification);
        ASSERT_EQ(mail.MailCells().size(), 2u);
        const auto& mails = UIUtils::Account().data().mailDataList;
        // Found by the text as it was sent: translation happens when the mail is drawn, and the
        // stored mail keeps the term.
        const auto it = std::find_if(mails.begin(), mails.end(), [&](const auto& m) { return m->content.value_or("") == (c.mail == 0 ? "请领取附件。" : "只此一天"); });
        ASSERT_NE(it, mails.end());
        const std::size_t at = static_cast<std::size_t>(it - mails.begin());
        EXPECT_EQ(Shown(*mail.CellWidgets<bind::MailNotification_MailItem>(*mail.MailCells()[at]).miTitle), c.title) << "the list";
        mail.OnMailItemClick(*it);
        EXPECT_EQ(Shown(*d.Get("Background/MailArea/MailTitle").GetComponent<engine::Text>()), c.title);
        EXPECT_EQ(Shown(*d.Get("Background/MailArea/Author").GetComponent<engine::Text>()), c.sender);
        // The first mail has a reward and so shows its body in the view above the reward row,
        // while the second uses the text-only view.
        const std::string body = Shown(*d.Get(c.mail == 0 ? "Background/MailArea/ItemMessage/ItemScroll/ItemText"
                                                           : "Background/MailArea/TextMessage/TextScroll/TextText").GetComponent<engine::Text>());
        // Finding the text at position 0 means that the body starts with it; what may follow is
        // left open.
        EXPECT_EQ(body.rfind(c.body, 0), 0u) << body;
        UINotificationUtil::HideNotification(UINotificationUtil::MailNotification);
        Settle();
    }
    localization::LocalizationManager::ResetForTesting();
}

// Two layouts of a line are checked. Type 0 puts the amount behind the bracket, as "】 *5"; type 24
// looks its name up by id and puts the amount inside, as " 1】".
TEST_F(MailPanel, RewardLinesTakeTheirTypesFormatAndAnIdWithoutARowIsNamedAndLogged) {
    const std::string diamond = MailNotification::RewardLine(0, "", 5);
    EXPECT_NE(diamond.find("】 *5"), std::string::npos) << diamond;
    const std::string head = MailNotification::RewardLine(24, "A", 1);
    EXPECT_NE(head.find(" 1】"), std::string::npos) << head;
    tables->errors.clear();
    const std::string missing = MailNotification::RewardLine(24, "<b>Z</b>", 1);
    // The id comes from the server and goes into a line with markup of its own. It is still there
    // after the markup is stripped, so it was escaped.
    EXPECT_NE(engine::StripRichText(missing).find("<b>Z</b>"), std::string::npos) << "the server's id shows literally";
    EXPECT_EQ(tables->errors.size(), 1u);
}

// ---- rename -----------------------------------------------------------------------------------

TEST_F(SocialPanels, TheNameRuleChecksThePatternFirstThenTheLength) {
    // The second text is the complaint expected, and an empty one means the name is accepted.
    // Lengths from 3 to 16 pass, counted in characters and not in bytes: the Chinese name of two
    // characters takes six bytes and is still too short, while the one of three passes. The emoji
    // fails the pattern, though its length would do.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab", "昵称长度非法"},          {"abc", ""},
        {std::string(16, 'a'), ""},      {std::string(17, 'a'), "昵称长度非法"},
        {"a<b>", "昵称非法"},            {"x", "昵称长度非法"},
        {"\xe5\xb0\x8f\xe6\x98\x8e", "昵称长度非法"}, {"\xe5\xb0\x8f\xe6\x98\x8e\xe5\x90\x8c", ""},
        {"ab\xf0\x9f\x98\x80", "昵称非法"},
    };
    for (const auto& [name, broken] : cases) EXPECT_EQ(NewRenameNotification::CheckName(name), broken) << name;
}

TEST_F(SocialPanels, ARenameWithoutACardGoesToTheOfferAndWithOneIsSentAndShown) {
    int offers = 0;
    // A static hook that writes to a local of this test, which is why the last line empties it
    // again.
    NewRenameNotification::services.openRenameCardOffer = [&] { ++offers; };
    UINotificationUtil::ShowNewRenameNotification();
    Settle();
    auto& rename = Panel<NewRenameNotification>(UINotificationUtil::NewRenameNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewRenameNotification);
    // The card's type comes from the Value1 that the fixture put into the settings table.
    EXPECT_EQ(rename.materialType(), 301);
    EXPECT_EQ(d.ReadText("Background/Num"), "拥有:0");
    EXPECT_EQ(d.ReadText("Background/RenameBtn"), "BuyRenameCard");
    ASSERT_TRUE(d.Type("Background/RenameInput", "Fresh"));
    // The same button has two jobs. Without a card it leads to the offer: no request is sent, and
    // the popup stays open with the typed name in it.
    d.Click("Background/RenameBtn");
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(Sent<net::C2S_ChangeName>().empty());
    EXPECT_TRUE(Visible(UINotificationUtil::NewRenameNotification));

    // One card on both sides; the confirmation's yes sends the request.
    ASSERT_TRUE(ledger.Add("me", 301, 1));
    store->AddOutsideType(301, "", 1);
    // Shows the popup anew so that it reads the card count again. The name typed before is still
    // in the field, as the request below proves.
    rename.Show();
    Settle();
    EXPECT_EQ(d.ReadText("Background/RenameBtn"), "RenameConfirm");
    d.Click("Background/RenameBtn");
    Confirm();
    ASSERT_EQ(Sent<net::C2S_ChangeName>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_ChangeName>()[0]->nickname, "Fresh");
    // The reply renames the account, and the card is gone from both counts; the client's and the
    // server's are checked apart at the end.
    Exchange();
    EXPECT_EQ(store->data().Nickname, "Fresh");
    EXPECT_EQ(game.store().Find("me")->nickname, "Fresh");
    EXPECT_EQ(d.ReadText("Background/Num"), "拥有:0");
    EXPECT_EQ(d.ReadText("Background/RenameBtn"), "BuyRenameCard");
    EXPECT_EQ(ledger.Balance("me", 301), 0);
    EXPECT_EQ(store->GetMoneyNum(301), 0) << "the server's balances agree with the local deduction";

    // A refusal shows the result code's text and changes nothing.
    rename.Show();
    net::S2C_ChangeName refused;
    refused.rtCode = 4005;
    refused.nickname = std::string("Fresh");
    Deliver(refused);
    // No term is set for this code, so the toast shows the key it looked up, with the result code
    // at its end.
    EXPECT_EQ(Toasts().back(), "ApiMessage/4005");
    EXPECT_EQ(store->data().Nickname, "Fresh");
    NewRenameNotification::services = {};
}

// ---- heads and frames -------------------------------------------------------------------------

TEST_F(SocialPanels, OwnedHeadsComeFirstAndOnlyAnOwnedUnwornOneCanBeSaved) {
    // Written straight into the account, so a head and a frame are already worn when the popup
    // opens.
    store->mutableData().playerHead = "A";
    store->mutableData().playerHeadFrame = "F1";
    UINotificationUtil::ShowNewHeadIconInfoNotification();
    Settle();
    // Opening asks the server what the account owns. The answer is made by hand below instead of
    // through Exchange, because it must own an id without a row.
    ASSERT_EQ(Sent<net::C2S_HeadInfoRefreshView>().size(), 1u);
    auto& heads = Panel<NewHeadIconInfoNotification>(UINotificationUtil::NewHeadIconInfoNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewHeadIconInfoNotification);
    net::S2C_HeadInfoRefreshView info;
    info.rtCode = 2001;
    info.playerHeadArray = std::vector<net::String>{std::string("A"), std::string("C"), std::string("Z")};
    info.playerHeadFrameArray = std::vector<net::String>{std::string("F1")};
    tables->errors.clear();
    Deliver(info);
    // The owned ids come in the order the server sent them, the unknown Z included, then the rest
    // of the table in row order: A, C, Z, then B, D.
    EXPECT_EQ(heads.showHeadList(), (std::vector<std::string>{"A", "C", "Z", "B", "D"}));
    const auto cells = heads.HeadCells();
    ASSERT_EQ(cells.size(), 5u);
    // A head that is not owned gets the bar picture ending in "_none"; cells 3 and 1 are B and C
    // in the order just checked.
    EXPECT_EQ(SpritePathOf(HeadCell(heads, *cells[3]).hhBg->GetGameObject()), "CommonUI/CommonUI_midItemBar_1_none");
    EXPECT_EQ(SpritePathOf(HeadCell(heads, *cells[1]).hhBg->GetGameObject()), "CommonUI/CommonUI_midItemBar_1");
    EXPECT_EQ(SpritePathOf(HeadCell(heads, *cells[2]).hhIcon->GetGameObject()), "Head/A") << "an owned id without a row: the first row's picture";
    EXPECT_EQ(ErrorsWith("no row \"Z\""), 1u);
    EXPECT_EQ(d.ReadText("Background/State"), "Wearing") << "the worn head shows first";
    EXPECT_FALSE(d.State("Background/SaveBtn").active);
    // The index counts in the list as shown and not in the table, so 3 is B here although B is the
    // table's second row.
    heads.OnHeadCellClick(3);  // B, not owned
    EXPECT_EQ(d.ReadText("Background/State"), "NotUnLock");
    EXPECT_FALSE(d.State("Background/SaveBtn").active);
    heads.OnHeadCellClick(1);  // C, owned
    EXPECT_TRUE(d.State("Background/SaveBtn").active);
    d.Click("Background/SaveBtn");
    // Saving just sends the wish. The worn head changes when the reply arrives, which the refusal
    // and the success below show one after the other.
    ASSERT_EQ(Sent<net::C2S_ChangePlayerHead>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_ChangePlayerHead>()[0]->newHead, "C");
    net::S2C_ChangePlayerHead refused;
    refused.rtCode = 4001;
    refused.newHead = std::string("A");
    Deliver(refused);
    // The account still wears A, so a refusal leaves no trace but the toast, shown here by its
    // term key.
    EXPECT_EQ(Toasts().back(), "SaveHeadFail");
    EXPECT_EQ(store->data().playerHead, "A");
    net::S2C_ChangePlayerHead done;
    done.rtCode = 2001;
    done.newHead = std::string("C");
    Deliver(done);
    EXPECT_EQ(store->data().playerHead, "C");
    EXPECT_EQ(d.ReadText("Background/State"), "Wearing");
    // Reopening starts on the head page.
    heads.SelectPage(1);
    UINotificationUtil::HideNotification(UINotificationUtil::NewHeadIconInfoNotification);
    Settle();
    // Checked while the popup is still hidden: the page goes back at closing, not at the next
    // opening.
    EXPECT_EQ(heads.pageIndex(), 0);
}

TEST_F(SocialPanels, TheOlderChooserSendsOnlyAChangeAndAlwaysCloses) {
    // B is the second row, so the worn head is cell 1; the cells here follow the table and do not
    // sort by ownership.
    store->mutableData().playerHead = "B";
    UINotificationUtil::ShowSelectPlayerHeadNotification();
    Settle();
    auto& chooser = Panel<SelectPlayerHeadNotification>(UINotificationUtil::SelectPlayerHeadNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::SelectPlayerHeadNotification);
    const auto cells = chooser.Cells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(SpritePathOf(ChooserCell(chooser, *cells[1]).shItem->GetGameObject()), "SettingNotification/cardIconWoodenBarYellow");
    EXPECT_TRUE(ChooserCell(chooser, *cells[1]).shLight->GetGameObject().ActiveSelf());
    // The worn head is still the one picked, so there is nothing to change: no request goes out,
    // yet the popup closes as it does after a real choice.
    d.Click("Background/UseHeadBtn");
    EXPECT_TRUE(Sent<net::C2S_ChangePlayerHead>().empty());
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::SelectPlayerHeadNotification));

    UINotificationUtil::ShowSelectPlayerHeadNotification();
    Settle();
    chooser.OnCellSelect(3);
    // Two marks that are easily confused: the light follows the pick, while the yellow bar follows
    // the head the account wears. After picking D the light has left cell 1 and the bar has not.
    EXPECT_FALSE(ChooserCell(chooser, *cells[1]).shLight->GetGameObject().ActiveSelf()) << "the highlight moves";
    EXPECT_EQ(SpritePathOf(ChooserCell(chooser, *cells[1]).shItem->GetGameObject()), "SettingNotification/cardIconWoodenBarYellow")
        << "the yellow bar stays on the worn head";
    // A head the account does not own: the server refuses it.
    chooser.OnUseHeadBtnClick();
    ASSERT_EQ(Sent<net::C2S_ChangePlayerHead>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_ChangePlayerHead>()[0]->newHead, "D");
    // The worn head must come from the server's answer and not from the pick, so after the refusal
    // it is still B.
    Exchange();
    EXPECT_EQ(store->data().playerHead, "B");
}

// ---- friends ----------------------------------------------------------------------------------

TEST_F(SocialPanels, FriendsShowTheirStateAndAHeadWithoutARowIsDrawnWithTheDefault) {
    // The third value is the state: 0 offline, 1 online, 2 in the room named next to it. After the
    // room come the head and the frame; "nohead" has no row in the table.
    std::vector<room::FriendInfo> friends = {
        {"u1", "<color=red>Red</color>", 1, "", "A", "F2"},
        {"u2", "Zed", 2, "r9", "nohead", "F1"},
        {"u3", "Off", 0, "", "B", "F1"},
    };
    std::string myRoom;
    std::vector<std::pair<std::string, int>> invited;
    // The hooks are static and hold references to locals of this test, while the panel lives on
    // until TearDown. They have to be emptied before the test returns, or a later redraw would
    // read locals that are gone.
    FriendListSubPanel::services.friends = [&] { return friends; };
    FriendListSubPanel::services.roomName = [&] { return myRoom; };
    FriendListSubPanel::services.invite = [&](const std::string& id, int value) { invited.emplace_back(id, value); };
    tables->errors.clear();
    engine::GameObject& list = Instantiate(FriendListSubPanel::kTemplate);
    auto& panel = *list.GetComponent<FriendListSubPanel>();
    EXPECT_TRUE(FriendListSubPanel::IsNeedFindFriend);
    const auto cells = panel.Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(Shown(*FriendCell(panel, *cells[0]).fiName.Get()), "<color=red>Red</color>");
    EXPECT_EQ(SpritePathOf(FriendCell(panel, *cells[1]).fiHead->GetGameObject()), "Head/A");
    // Asks for at least one line and not for exactly one, so the number of redraws does not
    // matter.
    EXPECT_GT(ErrorsWith("no row \"nohead\" for a friend"), 0u);
    EXPECT_TRUE(FriendCell(panel, *cells[2]).fiOffline->GetGameObject().ActiveSelf()) << "the offline label";
    for (auto* c : cells) {
        EXPECT_FALSE(FriendCell(panel, *c).fiInvite->GetGameObject().ActiveSelf()) << "no invite outside a room";
    }
    EXPECT_TRUE(FriendCell(panel, *cells[1]).fiJoin->GetGameObject().ActiveSelf()) << "an online player may join a friend's room";

    // In a waiting room of its own: both the online friend and the one in another room can be invited.
    inWaitingRoom = true;
    myRoom = "r1";
    // The panel does not watch the lists itself; this event makes it draw again from the services,
    // with the room name and the flag set just before.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnFriendListUpdate);
    EXPECT_TRUE(FriendCell(panel, *cells[0]).fiInvite->GetGameObject().ActiveSelf());
    EXPECT_TRUE(FriendCell(panel, *cells[1]).fiInvite->GetGameObject().ActiveSelf());
    EXPECT_FALSE(FriendCell(panel, *cells[2]).fiInvite->GetGameObject().ActiveSelf()) << "not an offline one";
    FriendCell(panel, *cells[0]).fiInvite->onClick.Emit();
    EXPECT_EQ(invited, (std::vector<std::pair<std::string, int>>{{"u1", 0}}));
    EXPECT_FALSE(FriendCell(panel, *cells[0]).fiInvite->GetGameObject().ActiveSelf()) << "pressed, the button hides";
    // Now the player's room is the one u2 is in, so the same friend who could be invited from r1
    // no longer can.
    myRoom = "r9";
    core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnFriendListUpdate);
    EXPECT_FALSE(FriendCell(panel, *cells[1]).fiInvite->GetGameObject().ActiveSelf()) << "a friend in the player's own room";

    // Opening one friend's settings pauses the refresh and keeps that cell through redraws.
    panel.OnDeletFriendBtnClick(1);
    EXPECT_FALSE(FriendListSubPanel::IsNeedFindFriend);
    // Changed in the list behind the service, so a redraw of this cell would show "Renamed". It
    // keeps "Zed" because its settings are open.
    friends[1].Name = "Renamed";
    core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnFriendListUpdate);
    EXPECT_EQ(Shown(*FriendCell(panel, *cells[1]).fiName.Get()), "Zed");
    // One friend's settings are open at a time, so opening the first cell gives the second back to
    // the refresh.
    panel.OnDeletFriendBtnClick(0);
    EXPECT_FALSE(panel.IsRefresh(1)) << "opening another closes the first";
    // Deleting asks first; the request leaves when yes is pressed in the dialog.
    panel.OnDeleteConfirm(0);
    Confirm();
    ASSERT_EQ(Sent<net::C2S_DeleteFriend>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_DeleteFriend>()[0]->uid, "me");
    EXPECT_EQ(*Sent<net::C2S_DeleteFriend>()[0]->friend_, "u1");
    // With the deletion confirmed the settings are closed, so the refresh that was paused above
    // runs again.
    EXPECT_TRUE(FriendListSubPanel::IsNeedFindFriend);
    FriendListSubPanel::services = {};
}

// The room's game type and difficulty are any member's writes: an invite from a room of values
// past the int range carries the largest value instead of an overflowed one.
TEST_F(SocialPanels, AnInviteFromARoomOfOutOfRangeValuesCarriesAPinnedValue) {
    std::vector<room::FriendInfo> friends = {{"u2", "Zed", 2, "r9", "A", "F1"}};
    std::vector<std::pair<std::string, int>> invited;
    FriendListSubPanel::services.friends = [&] { return friends; };
    FriendListSubPanel::services.roomName = [] { return std::string("r1"); };
    FriendListSubPanel::services.invite = [&](const std::string& id, int value) { invited.emplace_back(id, value); };
    auto& room = match::RoomCustomDataManager::Instance();
    // The room data is a singleton, so the values found here are put back for the tests that
    // follow.
    const auto saved = std::pair{room.gameType, room.difficulty};
    // Either number fits into an int by itself; it is the value made out of the two that would
    // not.
    room.gameType = 3000000;
    room.difficulty = 30000000;
    // Set before the panel is made, so its first drawing already counts as being in a waiting room
    // and offers the invite.
    inWaitingRoom = true;
    engine::GameObject& list = Instantiate(FriendListSubPanel::kTemplate);
    auto& panel = *list.GetComponent<FriendListSubPanel>();
    const auto cells = panel.Cells();
    ASSERT_EQ(cells.size(), 1u);
    FriendCell(panel, *cells[0]).fiInvite->onClick.Emit();
    // Put back before the comparison, since the invite has already been recorded and the room
    // values are no longer needed.
    std::tie(room.gameType, room.difficulty) = saved;
    FriendListSubPanel::services = {};
    // The result has to stay at the largest int. An overflow would typically turn up as a negative
    // or an unrelated number, which this exact comparison rejects.
    EXPECT_EQ(invited, (std::vector<std::pair<std::string, int>>{{"u2", std::numeric_limits<int>::max()}}));
}

TEST_F(SocialPanels, AnEmptyFriendNameSendsNothingAndKeepsThePopup) {
    UINotificationUtil::ShowAddFriendNotification();
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::AddFriendNotification);
    // Nothing is typed yet. The popup has to stay so that the name can still be entered, which the
    // second half does with the same button.
    d.Click("Background/SendBtn");
    EXPECT_TRUE(Sent<net::C2S_FriendAdd>().empty());
    EXPECT_TRUE(Visible(UINotificationUtil::AddFriendNotification));
    ASSERT_TRUE(d.Type("Background/NameInput", "Mae"));
    d.Click("Background/SendBtn");
    ASSERT_EQ(Sent<net::C2S_FriendAdd>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_FriendAdd>()[0]->targetName, "Mae");
}

}  // namespace
}  // namespace ui::test

namespace ui::test {
namespace {

// ---- chat -------------------------------------------------------------------------------------

class ChatPanels : public SocialWorld {
protected:
    // Chat lines pass through the room data manager, which is tied to the fixture's network here,
    // so what Hear delivers reaches the panels. Actors 1 and 2 have names and 1 is the player;
    // other ids count as having left. The first name has tags in it, so a name can be checked for
    // literal display as well.
    void SetUp() override {
        SocialWorld::SetUp();
        match::RoomCustomDataManager::Instance().Init(tables->net, peer);
        ChatBox::services.playerName = [](int id) -> std::optional<std::string> {
            if (id == 1) return std::string("<b>Ann</b>");
            if (id == 2) return std::string("Bob");
            return std::nullopt;
        };
        ChatBox::services.localActor = [] { return 1; };
    }
    // The hooks and the room manager are shared by the whole process and outlive the test. The
    // listeners are released while the network they hang on still exists, and the base then takes
    // down the panels and the store.
    void TearDown() override {
        ChatBox::services = {};
        UIChat::isSinglePlayer = nullptr;
        match::RoomCustomDataManager::Instance().ReleaseListeners();
        match::RoomCustomDataManager::Instance().ClearData();
        SocialWorld::TearDown();
    }
    // A line comes back from the room in the same message class in which it is sent. Type 0 is a
    // typed line, type 1 an emoji whose content is its number.
    void Hear(int id, int type, const std::string& content) {
        net::C2S_Chat m;
        m.id = id;
        m.type = type;
        m.content = content;
        Deliver(m);
    }
    room::NetworkingPeer peer;
};

TEST_F(ChatPanels, LinesShowLiterallyUnderTheirSenderAndALeftSenderDoesNotBreakTheHistory) {
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    Hear(2, 0, "<color=red>hi</color>");
    // No translation is set for the separator, so its term 冒号 stands between the name and the
    // text.
    EXPECT_EQ(Shown(*chat.msgText()), "Bob冒号<color=red>hi</color>");
    // Looks at the raw text: the colour tag of the line's own format must still work as markup
    // while the sender's tags do not.
    EXPECT_NE(chat.msgText()->text.find("<color=white>"), std::string::npos) << "the format's own colour stays";
    tables->errors.clear();
    // Actor 7 has no name. The strip cannot name the sender, so it logs the id and keeps Bob's
    // line, but the line itself still goes into the history.
    Hear(7, 0, "from one who left");
    EXPECT_EQ(ErrorsWith("OnChatCallBack找不到id 7"), 1u);
    EXPECT_EQ(Shown(*chat.msgText()), "Bob冒号<color=red>hi</color>") << "the newest line stays";
    Hear(1, 1, "3");  // an emoji never enters the history
    chat.OnChatBtnClick();
    const auto cells = chat.box().Cells();
    // Three messages came in and two are listed: Bob's line and the one from the sender who left,
    // drawn as "?" with the default picture.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(Shown(*PartOf<engine::Text>(*cells[0], 2)), "<color=red>hi</color>");
    EXPECT_EQ(Shown(*PartOf<engine::Text>(*cells[1], 1)), "?");
    EXPECT_EQ(SpritePathOf(*PartOf<engine::GameObject>(*cells[1], 0)), "CommonUI/headIcon_default");
}

TEST_F(ChatPanels, ATypedLineIsBoundedAndSentUnderTheLocalActorAndEmojisCoolDown) {
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    UIDriver d(hud);
    chat.OnChatBtnClick();
    auto* input = d.Get("ChatObj/Glide/Input").GetComponent<engine::InputField>();
    input->SetText("");
    chat.OnSendBtnClick();
    EXPECT_TRUE(Sent<net::C2S_Chat>().empty()) << "an empty input";
    // The limit is 30 characters: 31 are refused and left in the field to be shortened, 30 are
    // sent and the field is emptied.
    input->SetText(std::string(31, 'x'));
    chat.OnSendBtnClick();
    EXPECT_TRUE(Sent<net::C2S_Chat>().empty());
    EXPECT_EQ(input->GetText(), std::string(31, 'x')) << "the refused text stays";
    input->SetText(std::string(30, 'y'));
    chat.OnSendBtnClick();
    ASSERT_EQ(Sent<net::C2S_Chat>().size(), 1u);
    EXPECT_EQ(Sent<net::C2S_Chat>()[0]->id, 1);
    EXPECT_EQ(*Sent<net::C2S_Chat>()[0]->content, std::string(30, 'y'));
    EXPECT_TRUE(input->GetText().empty());
    // A word list of one entry. "Oh DARN" is turned into small letters, loses its space and has
    // the four letters of the word replaced by stars, which gives "oh****".
    core::FilterSensitiveWords::InitFromText("darn");
    input->SetText("Oh DARN");
    chat.OnSendBtnClick();
    // The word list is static, so it is dropped as soon as the line has been sent.
    core::FilterSensitiveWords::ResetForTesting();
    ASSERT_EQ(Sent<net::C2S_Chat>().size(), 2u);
    EXPECT_EQ(*Sent<net::C2S_Chat>()[1]->content, "oh****") << "the word filter's form is what leaves";

    chat.OnEmojiBtnClick();
    EXPECT_TRUE(chat.isEmojiShow());
    EXPECT_FALSE(chat.isChatShow()) << "the two overlays exclude each other";
    // An emoji goes out as a chat message of type 1 with the cell's index as its text, and starts
    // the cool-down.
    chat.OnEmojiCellClick(3);
    ASSERT_EQ(Sent<net::C2S_Chat>().size(), 3u);
    EXPECT_EQ(Sent<net::C2S_Chat>()[2]->type, 1);
    EXPECT_EQ(*Sent<net::C2S_Chat>()[2]->content, "3");
    EXPECT_FALSE(chat.canClickEmojiBtn());
    // The cell's handler has to hold back by itself here: calling it directly goes past the
    // button.
    chat.OnEmojiCellClick(4);
    EXPECT_EQ(Sent<net::C2S_Chat>().size(), 3u) << "within the cool-down";
    Run(5.2f);
    EXPECT_TRUE(chat.canClickEmojiBtn());
}

TEST_F(ChatPanels, AloneALineComesBackAtOnceWithoutAServer) {
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    // Alone, the line is put into the room's list on the spot instead of being sent, so the strip
    // and the history fill without an Exchange.
    UIChat::isSinglePlayer = [] { return true; };
    chat.OnChatBtnClick();
    UIDriver(hud).Get("ChatObj/Glide/Input").GetComponent<engine::InputField>()->SetText("solo");
    chat.OnSendBtnClick();
    // Looks at the whole record and not just at chat messages, so traffic of another kind would be
    // noticed too.
    EXPECT_TRUE(transport.operations.empty()) << "nothing goes to a server";
    EXPECT_EQ(Shown(*chat.msgText()), "<b>Ann</b>冒号solo");
    ASSERT_EQ(match::RoomCustomDataManager::Instance().chatList.size(), 1u);
    ASSERT_EQ(chat.box().Cells().size(), 1u);
    EXPECT_EQ(Shown(*PartOf<engine::Text>(*chat.box().Cells()[0], 2)), "solo");
}

TEST_F(ChatPanels, TheMapsChatAreaOpensOnItsEventAndFollowsTheRoomsLinesOnlyWhileOpen) {
    UINotificationUtil::ShowChatNotification();
    Settle();
    auto& area = Panel<ChatNotification>(UINotificationUtil::ChatNotification);
    EXPECT_FALSE(area.isChatShow());
    // Showing the popup leaves the area closed; this event is what opens it.
    core::EventDispatcher::Instance().Dispatcher(ChatNotification::kShowEvent);
    EXPECT_TRUE(area.isChatShow());
    Hear(2, 0, "<i>map</i>");
    ASSERT_EQ(area.box().Cells().size(), 1u);
    EXPECT_EQ(Shown(*PartOf<engine::Text>(*area.box().Cells()[0], 2)), "<i>map</i>");
    area.OnBeginGame();
    EXPECT_FALSE(area.isChatShow());
    Run(0.5f);  // the closing tween's end
    Hear(2, 0, "unseen");
    // The line did arrive, but the area keeps the single cell it had when it was closed.
    EXPECT_EQ(area.box().Cells().size(), 1u) << "closed, the area is not redrawn";
    area.OnShortCutBtnClick(0);
    EXPECT_TRUE(Sent<net::C2S_Chat>().empty()) << "no canned phrases without their row";
    // The phrases are one text split at the semicolons. The row is added late so that the press
    // above could be tried without it.
    tables->Table("BaseI2LocalizeConfig", {{"ShortcutStatement", {{"value1_I2Localize", "p1;p2;p3;p4;p5;p6"}}}}, true);
    tables->Load();
    area.OnShortCutClick();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChatNotification);
    EXPECT_TRUE(d.ReadText("Background/ChatObj/Glide/ShortCutContent/FastItem2").ends_with("p2"));
    // The handler counts from 0 and the item names from 1, so index 1 and FastItem2 both mean
    // "p2".
    area.OnShortCutBtnClick(1);
    ASSERT_EQ(Sent<net::C2S_Chat>().size(), 1u);
    EXPECT_TRUE(Sent<net::C2S_Chat>()[0]->content->ends_with("p2")) << *Sent<net::C2S_Chat>()[0]->content;
    EXPECT_FALSE(d.State("Background/ChatObj/Glide/ShortCutContent").active) << "the phrases hide once one is sent";
}

TEST_F(ChatPanels, TheButtonsTakeTheirPlacesAndTheCardBoxRingGoesAfterThreeSeconds) {
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    UIDriver d(hud);
    // Reads the place anew on each call. The buttons are compared with marker objects in the
    // template, so moving a marker there does not break the test, whereas the fixed numbers below
    // are the panel's own.
    auto at = [&](const char* path) { return d.Get(path).GetComponent<engine::RectTransform>()->anchoredPosition; };
    chat.ChangeBtnPos(true);
    EXPECT_EQ(at("Bottom/ChatBtn").y, at("Bottom/downrect").y);
    EXPECT_EQ(at("EmojiGroup/EmojiBtn").y, at("EmojiGroup/downrect").y);
    EXPECT_EQ(at("EmojiSelect/EmojiArrow").y, -128.0f);
    chat.ChangeBtnPos(false);
    EXPECT_EQ(at("Bottom/ChatBtn").y, at("Bottom/uprect").y);
    EXPECT_EQ(at("ChatObj/Glide/ChatArrow").y, 20.0f);
    // Moves the chat button sideways to its third marker and hides the backpack button, which the
    // later ChangeBtnPos brings back.
    chat.SetBtnPosAndActive();
    EXPECT_EQ(at("Bottom/ChatBtn").x, at("Bottom/moverect").x);
    EXPECT_FALSE(d.State("BackpackObj/BackpackBtn").active);
    chat.ChangeArrowAndPosition();
    EXPECT_EQ(at("ChatObj").x, -320.5f);

    chat.ChangeBtnPos(false);  // the buttons show again
    // Two effects start together and end differently: the glow lasts as long as the count is above
    // zero, the ring for three seconds, which is why the clock is moved by 3.2.
    chat.UpdateCardBoxBtn(2);
    EXPECT_EQ(chat.cardactivation(), 2);
    EXPECT_TRUE(d.State("NewCardGroup/NewCardBoxBtn/OpenEffect").active);
    EXPECT_TRUE(d.State("NewCardGroup/NewCardBoxBtn/Image").active);
    Run(3.2f);
    EXPECT_TRUE(d.State("NewCardGroup/NewCardBoxBtn/OpenEffect").active) << "the glow stays while cards wait";
    EXPECT_FALSE(d.State("NewCardGroup/NewCardBoxBtn/Image").active) << "the ring is short";
    chat.UpdateCardBoxBtn(0);
    EXPECT_FALSE(d.State("NewCardGroup/NewCardBoxBtn/OpenEffect").active);
    // Glowing or not, the card-box button says what it is: its template gave it a colour only.
    EXPECT_EQ(test::PlainControls(hud), std::vector<std::string>{});
    EXPECT_EQ(d.ReadText("NewCardGroup/NewCardBoxBtn"), "卡");
}

TEST_F(ChatPanels, TheOverlaysOpenAndCloseByTheirTweensAndTheKeypadEnterSends) {
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    UIDriver d(hud);
    auto scale = [&](const char* path) { return d.Get(path).GetTransform().LocalScale().x; };
    chat.OnChatBtnClick();
    EXPECT_TRUE(d.State("ChatObj").active);
    // Half a second is longer than the opening and closing tweens, so the state read after it is
    // the final one.
    Run(0.5f);
    EXPECT_EQ(scale("ChatObj/Glide"), 1.0f) << "opened by its tween";
    // Opening the emojis closes the chat box in the same press. For a moment both are active, and
    // the chat box goes inactive at the end of its tween.
    chat.OnEmojiBtnClick();
    EXPECT_TRUE(d.State("EmojiSelect").active);
    EXPECT_TRUE(d.State("ChatObj").active) << "the chat box closes by its tween, not at once";
    Run(0.5f);
    EXPECT_FALSE(d.State("ChatObj").active) << "the closing tween's end hides it";
    EXPECT_EQ(scale("EmojiSelect/Glide"), 1.0f);
    // A second press on the same button closes the overlay again, this time with nothing opening
    // in its place.
    chat.OnEmojiBtnClick();
    Run(0.5f);
    EXPECT_FALSE(d.State("EmojiSelect").active);

    d.Get("ChatObj/Glide/Input").GetComponent<engine::InputField>()->SetText("enter");
    // Held for one frame and then released, with a frame after each change. That must send one
    // line and no more, and it leaves no pressed key in the shared input state.
    engine::Input::SetKey("keypad enter", true);
    world.Frame(0.02f);
    engine::Input::SetKey("keypad enter", false);
    world.Frame(0.02f);
    ASSERT_EQ(Sent<net::C2S_Chat>().size(), 1u);
    EXPECT_EQ(*Sent<net::C2S_Chat>()[0]->content, "enter");
}

TEST_F(ChatPanels, TheRunsButtonsOpenTheirPopupsForTheRememberedCharacterAndTellTheGuide) {
    std::vector<std::string> heard;
    // Returns the listener's handle, which is needed at the end: the callback writes to a local
    // vector and has to be removed before that is gone.
    auto listen = [&](const char* name) {
        return core::EventDispatcher::Instance().AddListener<>(name, [&heard, name] { heard.push_back(name); });
    };
    const auto box = listen("BeginnerGuideEventOnOpenCardMagicBox");
    const auto pack = listen("BeginnerGuideEventOnOpenBackPack");
    int tours = 0;
    UIChat::openRoomTour = [&] { ++tours; };
    std::vector<int> activations;
    std::vector<battle::PropertyHolder*> opened;
    UIChat::onCardBoxClick = [&](int n) { activations.push_back(n); };
    UIChat::onBackpackClick = [&](battle::PropertyHolder* h) { opened.push_back(h); };
    bool popupOpen = false;
    std::vector<battle::PropertyHolder*> refreshed;
    // The return value tells the panel whether the backpack popup is open. While it is false, a
    // pick-up makes the panel remember the character for its button.
    UIChat::refreshBackpack = [&](battle::PropertyHolder& h) {
        if (popupOpen) refreshed.push_back(&h);
        return popupOpen;
    };
    auto& hero = world.World().CreateObject("Hero").AddComponent<battle::PropertyHolder>();
    auto& other = world.World().CreateObject("Other").AddComponent<battle::PropertyHolder>();

    // The panel looks at the active scene when it is made, so the scene has to be in place before
    // Instantiate.
    world.World().SetActiveScene(world.AddScene("BeginnerGuideStage1"));
    engine::GameObject& hud = Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    auto& chat = *hud.GetComponent<UIChat>();
    UIDriver d(hud);
    EXPECT_FALSE(d.State("EmojiGroup/EmojiBtn").active) << "the first lesson has no emojis";
    // The stage's backpack lesson highlights the panel's child by this name: without it the
    // lesson would pause the stage under nothing shown.
    const engine::GameObject* backpack = hud.Find("BackpackObj");
    ASSERT_NE(backpack, nullptr);
    EXPECT_EQ(backpack->Parent(), &hud);
    EXPECT_NE(backpack->Find("BackpackBtn"), nullptr);
    chat.GetPickUpItem(hero);
    chat.UpdateCardBoxBtn(2);
    // (no canvas here for the driver's presses: the buttons' own clicks)
    for (const char* b : {"CardGroup/CardBoxBtn", "NewCardGroup/NewCardBoxBtn", "BackpackObj/BackpackBtn"}) {
        d.Get(b).GetComponent<engine::Button>()->onClick.Emit();
    }
    // Both card-box buttons hand over the waiting count of 2 and each tells the guide, hence two
    // equal entries here and two in heard.
    EXPECT_EQ(activations, (std::vector<int>{2, 2}));
    EXPECT_EQ(opened, (std::vector<battle::PropertyHolder*>{&hero}));
    EXPECT_EQ(heard, (std::vector<std::string>{"BeginnerGuideEventOnOpenCardMagicBox", "BeginnerGuideEventOnOpenCardMagicBox",
                                               "BeginnerGuideEventOnOpenBackPack"}));
    popupOpen = true;
    // With the popup open the pick-up goes to the refresh hook, and the character remembered for
    // the button is left alone.
    chat.GetPickUpItem(other);
    EXPECT_EQ(refreshed, (std::vector<battle::PropertyHolder*>{&other})) << "an open backpack follows the pick-up";
    EXPECT_EQ(chat.Holder(), &hero) << "and the remembered character stays";
    EXPECT_EQ(tours, 0);

    // The room: a first-level hunter who never passed it gets the tour, once the flag is set no more.
    player::UserData& data = UIUtils::Account().mutableData();
    const int level = data.hunterLevel;
    // The tour needs the room scene, hunter level 1 and the passed flag at 0 together. The next
    // panel is made with just the flag changed, so the count staying at 1 is due to the flag.
    data.hunterLevel = 1;
    UIUtils::Account().SetPassedRoom(0);
    world.World().SetActiveScene(world.AddScene("Room"));
    Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    EXPECT_EQ(tours, 1);
    UIUtils::Account().SetPassedRoom(1);
    Instantiate("Assets.Resources.Prefab.UI.Social.UIChat.prefab");
    EXPECT_EQ(tours, 1);
    // Puts back the level that was changed through the account's live data.
    data.hunterLevel = level;
    // The dispatcher and the hooks below are static, and what they hold refers to locals of this
    // test.
    core::EventDispatcher::Instance().RemoveListener("BeginnerGuideEventOnOpenCardMagicBox", box);
    core::EventDispatcher::Instance().RemoveListener("BeginnerGuideEventOnOpenBackPack", pack);
    UIChat::openRoomTour = nullptr;
    UIChat::onCardBoxClick = nullptr;
    UIChat::onBackpackClick = nullptr;
    UIChat::refreshBackpack = nullptr;
}

}  // namespace
}  // namespace ui::test
