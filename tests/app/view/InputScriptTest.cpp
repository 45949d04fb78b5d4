// The window's input scripts: what a line may say, and when each part's events are pushed into
// SDL's queue (on the dummy video driver; no window is opened).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/view/InputScript.h"
#include "common/TreePaths.h"

namespace app {
namespace {

// Two halves: a table of script texts that must read or be refused, then a closer look at what a
// read script keeps of its lines. Parse returns whether the text reads and hands back either the
// script or an error, so both are checked for every row.
TEST(InputScript, ReadsEveryActionAndNamesTheLineItCannotRead) {
    struct Case {
        const char* text;
        bool ok;
        const char* errorLine;  // the line the error names
    };
    const std::vector<Case> cases = {
        {"10 keydown Left Ctrl\n12 keyup d  # a comment\n", true, ""},
        {"1 mousedown 4 5\n2 mouseup 4 5\n3 mousemove 0 0\n", true, ""},
        {"3 wheel 40 50 0 -2\n4 wheel 40 50 1 0\n", true, ""},
        {"3 wheel 40 50 0\n", false, "line 1"},
        {"3 wheel 40 50 0 0\n", false, "line 1"},
        {"3 wheel -1 50 0 1\n", false, "line 1"},
        {"3 wheel 40 50 0 1 2\n", false, "line 1"},
        {"at login\n30 text room code 7\nat lobby\n", true, ""},
        {"\n  \n# only comments\n", true, ""},
        {"5 keydown NoSuchKey\n", false, "line 1"},
        {"5 mousedown 4\n", false, "line 1"},
        {"5 text\n", false, "line 1"},
        {"1 keyup d\nat\n", false, "line 2"},
        {"1 keyup d\nat two words\n", false, "line 2"},
        {"-1 keyup d\n", false, "line 1"},
        {"1x keyup d\n", false, "line 1"},
        {"1 jump\n", false, "line 1"},
        {"at lobby\n9 shot mail MailPopup\n10 shot lobby\n", true, ""},
        {"1 keyup d\n9 shot\n", false, "line 2"},
        {"9 shot mail MailPopup more\n", false, "line 1"},
        {"9 shot ../mail\n", false, "line 1"},
        {"4 resize 2048 1536\n", true, ""},
        {"4 resize 2048\n", false, "line 1"},
        {"4 resize 100 100\n", false, "line 1"},
        {"4 resize 1280 720 1\n", false, "line 1"},
        {"at lobby\n4 wait UINewTalk\n", true, ""},
        {"4 wait\n", false, "line 1"},
        {"4 wait UINewTalk NPCSmith\n", true, ""},
        {"4 wait UINewTalk NPCSmith NPCAlchemist\n", false, "line 1"},
        {"at lobby\n4 hears NPCAlchemist\n", true, ""},
        {"4 hears\n", false, "line 1"},
        {"4 hears NPCSmith NPCAlchemist\n", false, "line 1"},
        {"4 gone MailNotification\n", true, ""},
        {"4 gone\n", false, "line 1"},
        {"4 gone MailNotification Mail\n", false, "line 1"},
        {"4 arrives\n4 arrives Demo_Short1\n", true, ""},
        {"4 arrives Demo_Short1 Demo_Short2\n", false, "line 1"},
        {"4 reads 邮箱或密码错误\n4 reads two words\n", true, ""},
        {"4 reads\n", false, "line 1"},
        {"at lobby\n4 becomes Bowman\n", true, ""},
        {"4 becomes\n", false, "line 1"},
        {"4 becomes Bowman BloodMage\n", false, "line 1"},
        {"at guide-stage\n4 walk GuideBagBottle\n5 walk AddBloodBottle5 within 120\n", true, ""},
        {"4 walk\n", false, "line 1"},
        {"4 walk GuideBagBottle AddBloodBottle5\n", false, "line 1"},
        {"at guide-stage\n4 hunt Slime within 240\n5 hunt BeginnerGuide_FinalBossUlner_2\n", true, ""},
        {"4 hunt\n", false, "line 1"},
        {"4 hunt Slime BeginnerGuide_FinalBossUlner_2\n", false, "line 1"},
        {"4 wait UINewTalk NPCSmith within 30\n4 gone Mail within 2.5\n4 arrives within 90\n", true, ""},
        {"at finish within 900\n4 hears NPCSmith within 5\n", true, ""},
        {"4 wait UINewTalk within 0\n", false, "line 1"},
        {"4 wait UINewTalk within -3\n", false, "line 1"},
        {"4 wait within 30\n", false, "line 1"},
        {"1 keyup d\nat finish within\n", false, "line 2"},
        {"1 keyup d\nat finish within 0\n", false, "line 2"},
        {"at battle\n4 fight\nat finish\n1 fight off\n", true, ""},
        {"4 fight on\n", false, "line 1"},
        {"4 fight off now\n", false, "line 1"},
        {"4 fight through\n5 fight\n6 fight off\n", true, ""},
        {"4 fight through now\n", false, "line 1"},
        {"at battle\n4 revive\nat finish\n1 revive off\n", true, ""},
        {"4 revive on\n", false, "line 1"},
        {"4 revive off now\n", false, "line 1"},
        {"4 revive through\n", false, "line 1"},
    };
    // A fresh script and error for each row, so that nothing a former text left behind can make a
    // row pass.
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_EQ(InputScript::Parse(c.text, script, error), c.ok) << c.text;
        if (!c.ok) {
            // rfind with position 0 can match only at the start, so the error must begin with the
            // line it blames; the wording after it is free. A plain find would also accept the
            // line being named somewhere later in the message.
            EXPECT_EQ(error.rfind(c.errorLine, 0), 0U) << c.text << " -> " << error;
        }
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at login\n30 text room code 7\n", script, error));
    ASSERT_EQ(script.parts().size(), 1U);
    EXPECT_EQ(script.parts()[0].screen, "login");
    // The text action keeps the rest of its line as one key, spaces and digits included: "30 text
    // room code 7" gives frame 30 and the key "room code 7", not three arguments.
    EXPECT_EQ(script.parts()[0].events[0].key, "room code 7");
    // What each wait kind keeps of its line, and its bound.
    ASSERT_TRUE(InputScript::Parse("at finish within 900\n"
                                   "1 gone MailNotification\n"
                                   "2 arrives Demo_Short1 within 90\n"
                                   "3 reads 邮箱 或 within 密码 within 4\n"
                                   "4 wait UINewTalk NPCSmith within 0.5\n"
                                   "5 becomes Bowman within 20\n",
                                   script, error))
        << error;
    ASSERT_EQ(script.parts().size(), 1U);
    // A bound on the "at" line belongs to the part and limits the wait for its screen; the bounds
    // on the event lines below are kept on their events and limit only those.
    EXPECT_EQ(script.parts()[0].within, 900);
    const auto& e = script.parts()[0].events;
    ASSERT_EQ(e.size(), 5U);
    // Comparing tuples checks the fields together, and a mismatch fails as one. A wait without a
    // written bound keeps 0 here, not the default; the queue tests below show such a wait expiring
    // after kWaitSeconds. Awaited() is the phrase that Waiting() and Expired() build their
    // messages from, so a change of its wording shows in those tests too.
    EXPECT_EQ(std::tuple(e[0].panel, e[0].within, e[0].Awaited()), std::tuple("MailNotification", 0.0, "for MailNotification to go"));
    EXPECT_EQ(std::tuple(e[1].key, e[1].within, e[1].Awaited()), std::tuple("Demo_Short1", 90.0, "for the heroes to arrive in Demo_Short1"));
    // Only a "within" that closes the line with its number is the bound. From "邮箱 或 within 密码
    // within 4" the last two words give 4 and the first "within" stays part of the label, so a
    // label may contain that word.
    EXPECT_EQ(std::tuple(e[2].key, e[2].within), std::tuple("邮箱 或 within 密码", 4.0));
    EXPECT_EQ(std::tuple(e[3].panel, e[3].npc, e[3].within), std::tuple("UINewTalk", "NPCSmith", 0.5));
    EXPECT_TRUE(e[4].IsWait());
    EXPECT_EQ(std::tuple(e[4].key, e[4].within, e[4].Awaited()), std::tuple("Bowman", 20.0, "for the hero to become Bowman"));
}

// Gives each test an SDL event queue of its own: SetUp starts the events subsystem and TearDown
// shuts SDL down, so events one test leaves unread don't reach the next. The tests play a script
// through Frame, one call for one frame, and compare what came out of the queue.
class InputScriptQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before SDL picks a video driver; with the dummy one the tests
        // need no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // A fatal failure in SetUp makes gtest skip the test's body, so no test goes on to poll a
        // queue that was not started.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
    // What the frame pushed: "down X Y", "up X Y", "key NAME", "text TEXT", "wheel X Y DX DY".
    static std::vector<std::string> Frame(InputScript& script, bool battle, const InputScript::Shown& shown = {}, double now = 0) {
        // PushDue's result, the events left for the view such as shots and resizes, is dropped
        // here; a test about those calls PushDue itself. With the default arguments there is
        // nothing to answer a wait and the time stays at 0, so no bound can run out.
        script.PushDue(battle, 7, shown, now);
        std::vector<std::string> seen;
        SDL_Event e;
        // The queue is emptied to the end each time, so that a list holds this frame's events and
        // no earlier ones. Kinds without a branch below, key releases and mouse moves among them,
        // are taken out unrecorded: an empty list means none of the recorded kinds came, not that
        // nothing was pushed.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                seen.push_back(std::string(e.type == SDL_MOUSEBUTTONDOWN ? "down " : "up ") + std::to_string(e.button.x) + " " +
                               std::to_string(e.button.y));
            } else if (e.type == SDL_KEYDOWN) {
                // SDL names letter keys in upper case, so a script's "keydown d" is seen as "key
                // D", while "Return" and "Left Ctrl" come back as written.
                seen.push_back(std::string("key ") + SDL_GetKeyName(e.key.keysym.sym));
            } else if (e.type == SDL_TEXTINPUT) {
                // One SDL text event holds 32 bytes with its closing zero, so a longer text
                // arrives as several entries in this list.
                seen.push_back(std::string("text ") + e.text.text);
            } else if (e.type == SDL_MOUSEWHEEL) {
                seen.push_back("wheel " + std::to_string(e.wheel.mouseX) + " " + std::to_string(e.wheel.mouseY) + " " +
                               std::to_string(e.wheel.x) + " " + std::to_string(e.wheel.y));
            }
        }
        return seen;
    }
};

// Plays three parts in a row, login, lobby and battle, to show that a part begins only when its
// own screen shows while it is the one waited for, and that its frame numbers start at 0 there.
TEST_F(InputScriptQueue, EachPartWaitsForItsScreenAndCountsItsFramesFromThere) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at login\n"
                                   "1 mousedown 10 20\n"
                                   "1 mouseup 10 20\n"
                                   "1 wheel 30 40 0 -3\n"
                                   "at lobby\n"
                                   "0 text a code longer than one text event holds, 42\n"
                                   "2 keydown Return\n"
                                   "at battle\n"
                                   "0 keydown d\n",
                                   script, error))
        << error;
    using V = std::vector<std::string>;
    // Nothing before the login screen shows.
    EXPECT_EQ(Frame(script, false), V{});
    // Both screens show before a frame is played. The login part is the one waiting, so it begins;
    // the lobby's showing finds its part not yet due and is not remembered, which the three empty
    // frames further down prove.
    script.OnScreen("login");
    script.OnScreen("lobby");
    EXPECT_EQ(Frame(script, false), V{});  // its frame 0
    // Events of the same frame come out together and in the order they are written. These were the
    // login part's last, so from the next frame on the lobby part is the one waiting.
    EXPECT_EQ(Frame(script, false), (V{"down 10 20", "up 10 20", "wheel 30 40 0 -3"}));
    // The lobby shown before its part began counts for nothing: the part waits for its showing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(script, false), V{});
    script.OnScreen("mode-choice");
    EXPECT_EQ(Frame(script, false), V{});
    script.OnScreen("lobby");
    // The split falls after 31 bytes: "a code longer than one text eve" is 31 characters and the
    // remaining 12 go into a second event. Text joined again by the receiver is whole. It comes at
    // once because the lobby part's event is due in frame 0.
    EXPECT_EQ(Frame(script, false), (V{"text a code longer than one text eve", "text nt holds, 42"}));
    EXPECT_EQ(Frame(script, false), V{});
    // The lobby's third frame since it showed: frame 0 typed the text, frame 1 was empty and frame
    // 2 presses Return.
    EXPECT_EQ(Frame(script, false), V{"key Return"});
    // The battle's part counts the battle's frames only.
    EXPECT_EQ(Frame(script, false), V{});
    // All of the lobby's events are out, yet the script isn't done while the battle part still
    // waits. Frames played with battle false don't advance that part, so its frame 0 is the first
    // one with battle true.
    EXPECT_FALSE(script.Done());
    EXPECT_EQ(Frame(script, true), V{"key D"});
    EXPECT_TRUE(script.Done());
}

// Calls PushDue directly because the returned events are the subject: SDL gets the clicks, the
// caller gets the shots and the resize. The second half checks the messages for a part whose
// screen fails to come.
TEST_F(InputScriptQueue, ShotsAreGivenToTheViewAndAPartNeverShownNamesItsLine) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at lobby\n"
                                   "0 shot mail MailNotification\n"
                                   "0 mousedown 5 6\n"
                                   "1 shot hall\n"
                                   "1 resize 1600 1200\n"
                                   "# the run's end\n"
                                   "at trophies\n"
                                   "3 mousedown 1 1\n",
                                   script, error))
        << error;
    script.OnScreen("lobby");
    const std::vector<InputScript::Event> first = script.PushDue(false, 7);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].key, "mail");
    EXPECT_EQ(first[0].panel, "MailNotification");
    EXPECT_EQ(first[0].line, 2);
    SDL_Event e;
    int pushed = 0;
    while (SDL_PollEvent(&e)) pushed += e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
    EXPECT_EQ(pushed, 1);  // the click only: a shot is no SDL event
    const std::vector<InputScript::Event> second = script.PushDue(false, 7);
    ASSERT_EQ(second.size(), 2U);  // the shot and the resize, for the view to do
    EXPECT_TRUE(second[0].panel.empty());
    EXPECT_EQ(second[1].action, "resize");
    // A resize keeps its width and height in the same x and y fields that a mouse event uses for
    // its position.
    EXPECT_EQ(std::pair(second[1].x, second[1].y), std::pair(1600, 1200));
    EXPECT_FALSE(SDL_PollEvent(&e)) << "a resize is the window's to do, not an event pushed";
    // The trophies never show: the script names the step it could not reach.
    EXPECT_FALSE(script.Begun());
    EXPECT_EQ(script.Waiting(), "at trophies (line 7), its screen never shown");
    script.OnScreen("trophies");
    EXPECT_TRUE(script.Begun());
    EXPECT_EQ(script.Waiting(), "at trophies (line 7), begun");
}

// A wait stops the part's frame counter, not only the events after it: later frame numbers are
// counted from the moment the wait is met. What was pressed before it stays pressed, as the script
// sends the release only afterwards.
TEST_F(InputScriptQueue, AWaitHoldsThePartsFramesUntilItsPanelShowsAndKeepsWhatIsHeld) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at lobby\n"
                                   "0 mousedown 160 390\n"
                                   "1 wait UINewTalk NPCAlchemist\n"
                                   "1 mouseup 160 390\n"
                                   "2 wait ForgingNotification\n"
                                   "3 keydown Escape\n",
                                   script, error))
        << error;
    using V = std::vector<std::string>;
    std::vector<std::string> showing;  // "PANEL NPC"
    std::vector<std::string> asked;
    // Stands in for the view's look at its panels and notes every question. Panel and NPC are
    // joined by a space even when no NPC is given, which is why the second panel is listed below
    // as "ForgingNotification " with a space at its end.
    const InputScript::Shown shown = [&](const InputScript::Event& wait) {
        const std::string what = wait.panel + " " + wait.npc;
        asked.push_back(what);
        return std::find(showing.begin(), showing.end(), what) != showing.end();
    };
    script.OnScreen("lobby");
    EXPECT_EQ(Frame(script, false, shown), V{"down 160 390"});
    // The press stays down however many frames the NPC takes to ask.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(script, false, shown), V{});
    // Exactly one question for each held frame: five frames give five entries. Frame 0 asked
    // nothing, since the wait is due only in frame 1, and the later wait isn't asked about while
    // this one holds.
    EXPECT_EQ(asked, V(5, "UINewTalk NPCAlchemist"));
    EXPECT_EQ(script.Waiting(), "at lobby (line 1), begun, waiting for UINewTalk NPCAlchemist (line 3)");
    showing = {"UINewTalk NPCAlchemist"};
    // The wait and the release both belong to frame 1, so the frame that finds the panel goes on
    // to push the release without losing one.
    EXPECT_EQ(Frame(script, false, shown), V{"up 160 390"});  // in the frame it shows
    // The next wait's frame comes a frame later and, its panel showing from the first, holds
    // nothing; the frames after it count on from there.
    showing = {"ForgingNotification "};
    EXPECT_EQ(Frame(script, false, shown), V{});
    EXPECT_FALSE(script.Done());
    // Frame 2 held only the second wait, which was met at its first question, so Escape in frame 3
    // follows one frame later. Had the wait cost a frame of its own, this list would still be
    // empty.
    EXPECT_EQ(Frame(script, false, shown), V{"key Escape"});
    EXPECT_TRUE(script.Done());
    // A walk past an NPC holds until the NPC is heard: the talk box asked for its speaker.
    ASSERT_TRUE(InputScript::Parse("at lobby\n0 mousedown 160 390\n1 hears NPCAlchemist\n1 mouseup 160 390\n", script, error)) << error;
    // Reading a new text starts the script over, so its part has to be shown its screen again.
    script.OnScreen("lobby");
    asked.clear();
    showing.clear();
    const InputScript::Shown heard = [&](const InputScript::Event& wait) {
        asked.push_back(wait.action + " " + wait.panel + " " + wait.npc);
        return !showing.empty();
    };
    EXPECT_EQ(Frame(script, false, heard), V{"down 160 390"});
    EXPECT_EQ(Frame(script, false, heard), V{});
    // The script line names only the NPC; the event also carries the panel UINewTalk, so the view
    // can look for the speaker in the talk box with the same two fields it uses for a wait.
    EXPECT_EQ(asked, V{"hears UINewTalk NPCAlchemist"});
    EXPECT_EQ(script.Waiting(), "at lobby (line 1), begun, waiting to hear NPCAlchemist (line 3)");
    showing = {"heard"};
    EXPECT_EQ(Frame(script, false, heard), V{"up 160 390"});
    EXPECT_TRUE(script.Done());
    // Without a way to see the panels a wait holds for ever.
    ASSERT_TRUE(InputScript::Parse("at lobby\n0 wait UINewTalk\n0 keydown d\n", script, error)) << error;
    script.OnScreen("lobby");
    // No function to ask is passed and the time stays at 0, so the wait is neither met nor past
    // its bound, and the key after it stays back.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(script, false), V{});
    EXPECT_FALSE(script.Done());
}

// Follows three kinds of wait in one part, with time passed in by hand. Expired() stays empty
// until a bound is passed; after that it names the line, the bound and what was awaited, and the
// script plays no further.
TEST_F(InputScriptQueue, EveryWaitKindHoldsUntilMetAndAWaitPastItsBoundEndsTheScriptNamingIt) {
    using V = std::vector<std::string>;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at lobby\n"
                                   "0 mousedown 5 6\n"
                                   "1 gone MailNotification\n"
                                   "1 mouseup 5 6\n"
                                   "2 reads 邮箱或密码错误 within 5\n"
                                   "3 arrives Demo_Short1\n"
                                   "4 keydown d\n",
                                   script, error))
        << error;
    std::vector<std::string> met;  // what is there: "ACTION WHAT"
    std::vector<std::string> asked;
    const InputScript::Shown shown = [&](const InputScript::Event& wait) {
        // A "gone" wait keeps its name in panel while "reads" and "arrives" keep theirs in key, so
        // the question is put together from the field that the action uses.
        const std::string what = wait.action + " " + (wait.action == "gone" ? wait.panel : wait.key);
        asked.push_back(what);
        return std::find(met.begin(), met.end(), what) != met.end();
    };
    script.OnScreen("lobby");
    EXPECT_EQ(Frame(script, false, shown, 100), V{"down 5 6"});
    // Each wait's bound runs from the frame it first holds, in the frames' real time.
    EXPECT_EQ(Frame(script, false, shown, 101), V{});
    // The wait began to hold at 101, so this is exactly kWaitSeconds later and still within the
    // bound: a wait expires only when more than its bound has passed. The next call has the same
    // time and finds the panel gone, which still counts.
    EXPECT_EQ(Frame(script, false, shown, 101 + InputScript::kWaitSeconds), V{});
    met = {"gone MailNotification"};
    EXPECT_EQ(Frame(script, false, shown, 101 + InputScript::kWaitSeconds), V{"up 5 6"});
    EXPECT_EQ(Frame(script, false, shown, 200), V{});
    // The same edge with a written bound: first held at 200, within 5, so 205 is the last moment
    // allowed. Meeting it at 205 lets the script go on.
    EXPECT_EQ(Frame(script, false, shown, 205), V{});
    EXPECT_TRUE(script.Expired().empty());
    met.push_back("reads 邮箱或密码错误");
    EXPECT_EQ(Frame(script, false, shown, 205), V{});
    // Met: the next wait's bound begins afresh.
    EXPECT_EQ(Frame(script, false, shown, 300), V{});
    EXPECT_EQ(asked.back(), "arrives Demo_Short1");
    // The third wait first held at 300 and has no bound of its own, so kWaitSeconds applies; one
    // second more ends the script. Time spent in the two earlier waits isn't charged to it.
    EXPECT_EQ(Frame(script, false, shown, 300 + InputScript::kWaitSeconds + 1), V{});
    EXPECT_EQ(script.Expired(), "line 6: waited 60 s for the heroes to arrive in Demo_Short1");
    EXPECT_EQ(script.Waiting(), "at lobby (line 1), begun, waiting for the heroes to arrive in Demo_Short1 (line 6)");
    // Given up: nothing more is asked or pushed, even once it is there.
    met.push_back("arrives Demo_Short1");
    // The number of questions is remembered so that the next frame can show that none is added.
    // The awaited thing is there by now, so an ended script that still asked would go on and press
    // its key.
    const std::size_t questions = asked.size();
    EXPECT_EQ(Frame(script, false, shown, 400), V{});
    EXPECT_EQ(asked.size(), questions);
    EXPECT_FALSE(script.Done());

    // A reads wait past its own bound.
    ASSERT_TRUE(InputScript::Parse("at login\n5 reads 邮箱或密码错误 within 5\n6 keydown d\n", script, error)) << error;
    script.OnScreen("login");
    met.clear();
    // Six frames, 0 to 5, all at time 10. The wait is due in the last of them, so its 5 seconds
    // run from 10: 15 is still allowed and 15.5 is past it.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(Frame(script, false, shown, 10), V{});
    EXPECT_EQ(Frame(script, false, shown, 15), V{});
    EXPECT_TRUE(script.Expired().empty());
    EXPECT_EQ(Frame(script, false, shown, 15.5), V{});
    EXPECT_EQ(script.Expired(), "line 2: waited 5 s for a label reading 邮箱或密码错误");
}

// A walk holds the frames as a wait does, and while it holds, Walking() gives its event so that
// the view can steer the hero. It is null before the walk, after it and once the script has
// expired, so a caller must check it before use.
TEST_F(InputScriptQueue, AWalkHoldsThePartsFramesUntilTheHeroIsThereAndIsTheViewsToWalkMeanwhile) {
    using V = std::vector<std::string>;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at guide-stage\n"
                                   "1 keydown Left Ctrl\n"
                                   "1 walk GuideBagBottle within 30\n"
                                   "2 keydown Left Alt\n"
                                   "3 walk AddBloodBottle5\n",
                                   script, error))
        << error;
    bool there = false;
    std::vector<std::string> asked;
    const InputScript::Shown shown = [&](const InputScript::Event& wait) {
        asked.push_back(wait.action + " " + wait.key);
        return there;
    };
    EXPECT_EQ(script.Walking(), nullptr);
    script.OnScreen("guide-stage");
    EXPECT_EQ(Frame(script, false, shown, 10), V{});  // frame 0
    EXPECT_EQ(script.Walking(), nullptr);
    // What comes before the walk is pushed; the walk holds the frames while the hero is not there.
    EXPECT_EQ(Frame(script, false, shown, 11), V{"key Left Ctrl"});
    ASSERT_NE(script.Walking(), nullptr);
    EXPECT_EQ(script.Walking()->key, "GuideBagBottle");
    // Time 20 is 9 seconds after the walk began at 11, well inside its 30, so these frames hold
    // because the hero isn't there and for no other reason.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(script, false, shown, 20), V{});
    EXPECT_EQ(asked.back(), "walk GuideBagBottle");
    there = true;
    // The walk is met in this frame and nothing else is due in frame 1, so the list is empty
    // although the script moved on; the next key belongs to frame 2.
    EXPECT_EQ(Frame(script, false, shown, 25), V{});
    EXPECT_EQ(script.Walking(), nullptr);
    EXPECT_EQ(Frame(script, false, shown, 26), V{"key Left Alt"});
    EXPECT_EQ(script.Walking(), nullptr);
    // The next walk past its bound (the default one) ends the script, naming it.
    there = false;
    EXPECT_EQ(Frame(script, false, shown, 30), V{});
    EXPECT_EQ(script.Walking()->key, "AddBloodBottle5");
    // The second walk has no bound of its own and first held at 30, so it runs out after
    // kWaitSeconds, just as a plain wait does.
    EXPECT_EQ(Frame(script, false, shown, 30 + InputScript::kWaitSeconds + 1), V{});
    EXPECT_EQ(script.Expired(), "line 5: waited 60 s for the hero to reach AddBloodBottle5");
    EXPECT_EQ(script.Walking(), nullptr);  // the person gives up the walk too
    EXPECT_EQ(script.Waiting(), "at guide-stage (line 1), begun, waiting for the hero to reach AddBloodBottle5 (line 5)");
}

// A walk's place as the scenes shown hold it, frame by frame: a place the scene held when it
// came, or that the walk saw, and that is no longer there ends the walk at once; a place no
// scene has held yet is waited for (it may still come; a misnamed one fails at its bound), and a
// new scene forgets what the last one held.
TEST(WalkPlaces, AWalkToAPlaceItsSceneHeldAndNoLongerHoldsIsOverAtOnce) {
    using W = WalkPlaces::Walk;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at guide-stage\n"
                                   "1 walk GuideBagBottle\n"
                                   "2 walk AddBloodBottle5\n"
                                   "3 walk GuidanceScene_cardboxBottle\n",
                                   script, error))
        << error;
    // The events of the only part are the three walks in written order, so a case's walk number 0,
    // 1 or 2 picks GuideBagBottle, AddBloodBottle5 or GuidanceScene_cardboxBottle.
    const auto& walks = script.parts()[0].events;
    // What one frame sees, whether the place is there and whether the hero is at it, and the
    // verdict that must follow. Verdicts depend on earlier frames and scenes too, so the frames of
    // a case have to be judged in order on the same WalkPlaces.
    struct Frame {
        bool placeThere;
        bool heroThere;
        W expected;
    };
    const struct {
        const char* what;
        std::set<std::string> heldAtScene;  // of the script's places
        bool sceneAgain;                    // another scene comes before the walk, holding none
        std::size_t walk;
        std::vector<Frame> frames;
        bool sceneEndsAfterFirst = false;  // a new scene comes after the walk's first frame
    } cases[] = {
        {"walked to and reached", {"GuideBagBottle"}, false, 0, {{true, false, W::On}, {true, false, W::On}, {true, true, W::There}}},
        {"taken up before the walk came", {"GuideBagBottle", "AddBloodBottle5"}, false, 1, {{false, false, W::Gone}}},
        {"taken up as the walk came to it", {}, false, 2, {{true, false, W::On}, {false, false, W::TakenUp}}},
        {"held by no scene yet, then come", {"GuideBagBottle"}, false, 1,
         {{false, false, W::On}, {false, false, W::On}, {true, false, W::On}, {true, true, W::There}}},
        {"held by the scene before the one shown", {"AddBloodBottle5"}, true, 1, {{false, false, W::On}}},
        {"seen, then its scene ended", {}, false, 2, {{true, false, W::On}, {false, false, W::Left}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalkPlaces places(script);
        std::vector<std::string> asked;
        // OnScene asks once for each place the script walks to and remembers the answers as what
        // this scene held. That is how a place already absent when its walk begins can be told
        // from one that has not come yet.
        places.OnScene([&](const std::string& place) {
            asked.push_back(place);
            return c.heldAtScene.contains(place);
        });
        EXPECT_EQ(asked, (std::vector<std::string>{"GuideBagBottle", "AddBloodBottle5", "GuidanceScene_cardboxBottle"}));
        // The second scene holds none of the places, so what the first one held must be forgotten:
        // the same absent place that would be Gone is now waited for and judged On.
        if (c.sceneAgain) places.OnScene([](const std::string&) { return false; });
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // The new scene comes between the first and second frame, after the walk saw its
            // place. The place is absent in the second frame either way, but the verdict is then
            // Left; without a new scene it is TakenUp.
            if (i == 1 && c.sceneEndsAfterFirst) places.OnScene([](const std::string&) { return false; });
            // For an absent place the history decides. Held by the scene but not there at the
            // first look gives Gone, seen by this walk and then missing gives TakenUp, and neither
            // held nor seen stays On until the walk's bound ends it.
            EXPECT_EQ(places.Judge(walks[c.walk], c.frames[i].placeThere, c.frames[i].heroThere), c.frames[i].expected) << "frame " << i;
        }
    }
}

// A walk whose place is gone ends the frame it comes due: what follows it is pushed at once.
TEST_F(InputScriptQueue, AWalkToAPlaceTakenUpBeforeItEndsTheFrameItComesDue) {
    using V = std::vector<std::string>;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at guide-stage\n"
                                   "1 walk GuideBagBottle within 120\n"
                                   "1 keydown Left Alt\n",
                                   script, error))
        << error;
    WalkPlaces places(script);
    places.OnScene([](const std::string&) { return true; });
    // Joins the two classes as a caller would: any verdict but On ends the walk. Every place was
    // held at the scene and is now absent, so the first question is answered Gone.
    const InputScript::Shown shown = [&](const InputScript::Event& wait) {
        return places.Judge(wait, false, false) != WalkPlaces::Walk::On;
    };
    script.OnScreen("guide-stage");
    EXPECT_EQ(Frame(script, false, shown, 10), V{});
    // Frame 1 holds both the walk and the key. The walk is over at its first question, so the key
    // goes out in that same frame and no bound is used up.
    EXPECT_EQ(Frame(script, false, shown, 11), V{"key Left Alt"});
    EXPECT_EQ(script.Walking(), nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(script.Expired().empty());
}

// A walk into a level's way out (the prologue's gate): the battle ends as the hero gets there,
// before the walk sees it there. Without the battle the walk is over once its place has gone,
// and the next part waits for its screen; any other wait the battle left stays held.
TEST_F(InputScriptQueue, AWalkWhoseBattleEndedIsOverOnceItsPlaceWentWithIt) {
    using V = std::vector<std::string>;
    // The same script shape is run with a walk and with a plain wait, and the answer to both turns
    // true at the same moment, so any difference in the outcome comes from the kind of event
    // alone.
    for (const bool walk : {true, false}) {
        SCOPED_TRACE(walk ? "a walk" : "a wait");
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(std::string("at battle\n1 ") + (walk ? "walk ExitGate" : "wait CardNotification") +
                                           "\nat lobby\n1 keydown a\n",
                                       script, error))
            << error;
        bool placeGone = false;
        const InputScript::Shown shown = [&](const InputScript::Event&) { return placeGone; };
        EXPECT_EQ(Frame(script, true, shown, 1), V{});  // frame 0
        EXPECT_EQ(Frame(script, true, shown, 2), V{});  // frame 1: held
        ASSERT_EQ(script.Walking() != nullptr, walk);
        // The battle gone, its scene still there for a frame.
        EXPECT_EQ(Frame(script, false, shown, 3), V{});
        EXPECT_NE(script.Waiting().find("waiting"), std::string::npos) << script.Waiting();
        placeGone = true;
        // Only the walk is finished here, on a frame without a battle. The wait stays held
        // although the function would now answer true, because it belongs to a battle part and no
        // battle frame comes.
        EXPECT_EQ(Frame(script, false, shown, 4), V{});
        script.OnScreen("lobby");
        EXPECT_EQ(Frame(script, false, shown, 5), V{});  // the lobby's frame 0
        // After a walk the lobby part has begun, and this is its frame 1, so the key comes. After
        // a wait the script is still in the battle part, and the lobby's showing did nothing.
        EXPECT_EQ(Frame(script, false, shown, 6), walk ? V{"key A"} : V{});
        EXPECT_EQ(script.Done(), walk);
        EXPECT_TRUE(script.Expired().empty());
        if (!walk) {
            EXPECT_EQ(script.Waiting(), "at battle (line 1), begun, waiting for CardNotification (line 2)");
        }
    }
}

// The screen the walk's battle gave way to can show before a frame sees the walk's place gone:
// that showing is the next part's; one during the battle counts for nothing.
TEST_F(InputScriptQueue, TheScreenAWalksBattleGaveWayToCountsThoughItShowedBeforeTheWalkEnded) {
    using V = std::vector<std::string>;
    // The two runs differ only in when the lobby shows: before the walk's last battle frame, or
    // after it. Both come before the frame in which the walk ends, so the script has to remember
    // the later one and drop the earlier.
    for (const bool afterTheBattle : {true, false}) {
        SCOPED_TRACE(afterTheBattle ? "shown after the battle" : "shown during the battle");
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::Parse("at battle\n1 walk ExitGate\nat lobby\n1 keydown a\n", script, error)) << error;
        bool placeGone = false;
        const InputScript::Shown shown = [&](const InputScript::Event&) { return placeGone; };
        EXPECT_EQ(Frame(script, true, shown, 1), V{});
        if (!afterTheBattle) script.OnScreen("lobby");
        EXPECT_EQ(Frame(script, true, shown, 2), V{});  // held
        if (afterTheBattle) script.OnScreen("lobby");
        placeGone = true;
        EXPECT_EQ(Frame(script, false, shown, 3), V{});  // the walk is over
        // The walk ended in the frame before. With the showing remembered this is the lobby's
        // frame 0 and the key follows in frame 1; otherwise the part waits for a showing that
        // doesn't come again.
        EXPECT_EQ(Frame(script, false, shown, 4), V{});  // the lobby's frame 0, or still waiting
        EXPECT_EQ(Frame(script, false, shown, 5), afterTheBattle ? V{"key A"} : V{});
        EXPECT_EQ(script.Done(), afterTheBattle);
        if (!afterTheBattle) {
            EXPECT_EQ(script.Waiting(), "at lobby (line 3), its screen never shown");
        }
    }
}

// A hunt is handed out by Walking() like a walk, but it is met when nothing of its name lives any
// more; the event's action tells the view which of the two it has to steer.
TEST_F(InputScriptQueue, AHuntIsTheViewsToWalkUntilNoneOfItsQuarryLivesAndPastItsBoundEndsTheScript) {
    using V = std::vector<std::string>;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at guide-stage\n"
                                   "1 hunt Slime within 20\n"
                                   "2 keydown 1\n"
                                   "3 hunt BeginnerGuide_FinalBossUlner_2 within 5\n",
                                   script, error))
        << error;
    bool living = true;
    std::vector<std::string> asked;
    const InputScript::Shown shown = [&](const InputScript::Event& wait) {
        asked.push_back(wait.action + " " + wait.key);
        // The answer is turned round: a living quarry means the hunt isn't met.
        return !living;
    };
    script.OnScreen("guide-stage");
    EXPECT_EQ(Frame(script, false, shown, 10), V{});
    EXPECT_EQ(Frame(script, false, shown, 11), V{});
    ASSERT_NE(script.Walking(), nullptr);
    EXPECT_EQ(script.Walking()->action, "hunt");
    EXPECT_EQ(script.Walking()->key, "Slime");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(script, false, shown, 25), V{});
    EXPECT_EQ(asked.back(), "hunt Slime");
    living = false;
    // The hunt began at 11 with a bound of 20, so 29 is still in time and it ends by the quarry's
    // death. Its frame has nothing more to push; the key of frame 2 comes with the next call.
    EXPECT_EQ(Frame(script, false, shown, 29), V{});
    EXPECT_EQ(Frame(script, false, shown, 29), V{"key 1"});
    living = true;
    EXPECT_EQ(Frame(script, false, shown, 30), V{});
    EXPECT_EQ(script.Walking()->key, "BeginnerGuide_FinalBossUlner_2");
    // This hunt first held at 30, so 36 is 6 seconds on and past its bound of 5. The script names
    // it and Walking() turns null, which tells the view to stop steering.
    EXPECT_EQ(Frame(script, false, shown, 36), V{});
    EXPECT_EQ(script.Expired(), "line 4: waited 5 s for no BeginnerGuide_FinalBossUlner_2 to live");
    EXPECT_EQ(script.Walking(), nullptr);
}

// The wait for a part's screen is bounded as well, by the part's own "within" or by
// kScreenSeconds. As with event waits, time exactly at the bound is still allowed.
TEST_F(InputScriptQueue, APartsScreenIsWaitedForAtMostItsBound) {
    using V = std::vector<std::string>;
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at login\n0 keydown a\nat finish within 900\n0 keydown b\nat lobby\n0 keydown c\n", script, error))
        << error;
    // The first screen's bound runs from the first frame.
    EXPECT_EQ(Frame(script, false, {}, 10), V{});
    script.OnScreen("login");
    EXPECT_EQ(Frame(script, false, {}, 10 + InputScript::kScreenSeconds), V{"key A"});
    // The next part's from the frame after: a run's battle may come before its end screen.
    EXPECT_EQ(Frame(script, false, {}, 1000), V{});
    // The finish part began to wait at 1000 and may wait 900 seconds, so 1900 is its last moment;
    // under the default bound it would have expired long before.
    EXPECT_EQ(Frame(script, false, {}, 1900), V{});
    script.OnScreen("finish");
    EXPECT_EQ(Frame(script, false, {}, 1900), V{"key B"});
    EXPECT_TRUE(script.Expired().empty());
    EXPECT_EQ(Frame(script, false, {}, 2000), V{});
    // The lobby's wait began at 2000, in the frame after the finish part's key, and has no bound
    // of its own, so this is one second too late. Showing the lobby afterwards doesn't bring the
    // script back.
    EXPECT_EQ(Frame(script, false, {}, 2000 + InputScript::kScreenSeconds + 1), V{});
    EXPECT_EQ(script.Expired(), "line 5: waited 600 s for the screen lobby");
    script.OnScreen("lobby");
    EXPECT_EQ(Frame(script, false, {}, 3000), V{});
    EXPECT_FALSE(script.Done());
    // A battle part's bound runs while no battle shows.
    ASSERT_TRUE(InputScript::Parse("0 keydown d\n", script, error)) << error;
    EXPECT_EQ(Frame(script, false, {}, 0), V{});
    EXPECT_EQ(Frame(script, false, {}, InputScript::kScreenSeconds + 1), V{});
    EXPECT_EQ(script.Expired(), "line 0: waited 600 s for the battle");
}

// Without an "at" line the script is one battle part: screens mean nothing to it and only frames
// with battle true are counted.
TEST_F(InputScriptQueue, AScriptWithoutPartsCountsTheBattlesFramesFromItsFirst) {
    InputScript script;
    std::string error;
    // The frames are written out of order on purpose: d at frame 0 must come before w at frame 1,
    // whatever the order of the lines.
    ASSERT_TRUE(InputScript::Parse("1 keydown w\n0 keydown d\n", script, error)) << error;
    using V = std::vector<std::string>;
    EXPECT_EQ(Frame(script, false), V{});
    script.OnScreen("login");
    EXPECT_EQ(Frame(script, false), V{});
    EXPECT_EQ(Frame(script, true), V{"key D"});
    // A frame without the battle between two with it isn't counted, so w, due in frame 1, comes
    // with the second battle frame and not here.
    EXPECT_EQ(Frame(script, false), V{});
    EXPECT_EQ(Frame(script, true), V{"key W"});
}

// A fight is a state and not a wait: it holds no frames, and the events after it go on while
// Fighting() is true. It outlasts the part that began it, so a script has to switch it off itself.
TEST_F(InputScriptQueue, AFightLastsFromItsFrameThroughTheNextPartsUntilItsOff) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at battle\n"
                                   "1 fight\n"
                                   "1 keydown Left Ctrl\n"
                                   "at card-reward\n"
                                   "1 mousedown 4 5\n"
                                   "at finish\n"
                                   "2 fight off\n",
                                   script, error))
        << error;
    using V = std::vector<std::string>;
    EXPECT_FALSE(script.Fighting());
    EXPECT_EQ(Frame(script, true), V{});  // frame 0
    EXPECT_FALSE(script.Fighting());
    // Pushes nothing of its own: the view's look does the rest.
    EXPECT_EQ(Frame(script, true), V{"key Left Ctrl"});
    EXPECT_TRUE(script.Fighting());
    script.OnScreen("card-reward");
    EXPECT_EQ(Frame(script, true), V{});
    EXPECT_EQ(Frame(script, true), V{"down 4 5"});
    EXPECT_TRUE(script.Fighting());
    script.OnScreen("finish");
    // Frames 0 and 1 of the finish part. The fight begun two parts earlier still stands in both
    // and ends in frame 2, where its "fight off" is due.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Frame(script, true), V{});
    EXPECT_TRUE(script.Fighting());
    EXPECT_EQ(Frame(script, true), V{});
    EXPECT_FALSE(script.Fighting());
    EXPECT_TRUE(script.Done());
    // A script read again begins without a fight.
    ASSERT_TRUE(InputScript::Parse("0 fight\n", script, error));
    EXPECT_EQ(Frame(script, true), V{});
    EXPECT_TRUE(script.Fighting());
    // The former script left its fight on. Reading the next one has to clear it at once, as this
    // is checked before any frame is played.
    ASSERT_TRUE(InputScript::Parse("0 keydown d\n", script, error));
    EXPECT_FALSE(script.Fighting());
}

// FightsThrough() is a second state on top of Fighting(): "fight through" sets both, a plain
// "fight" keeps the first and clears the second, and "fight off" clears both.
TEST_F(InputScriptQueue, AFightThroughLastsUntilAPlainFightOrItsOff) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("1 fight through\n2 fight\n3 fight through\n4 fight off\n", script, error)) << error;
    using Seen = std::pair<bool, bool>;  // fighting, through
    std::vector<Seen> seen;
    // Frame 0 has no event, so the five pairs are the state before anything and then after each of
    // the four lines. Each pair is read after its frame is played, so a change counts from its own
    // frame.
    for (int frame = 0; frame <= 4; ++frame) {
        Frame(script, true);
        seen.emplace_back(script.Fighting(), script.FightsThrough());
    }
    EXPECT_EQ(seen, (std::vector<Seen>{{false, false}, {true, true}, {true, false}, {true, true}, {false, false}}));
    // A script read again begins without one.
    ASSERT_TRUE(InputScript::Parse("0 fight through\n", script, error));
    Frame(script, true);
    EXPECT_TRUE(script.FightsThrough());
    ASSERT_TRUE(InputScript::Parse("0 fight\n", script, error));
    Frame(script, true);
    EXPECT_TRUE(script.Fighting());
    EXPECT_FALSE(script.FightsThrough());
}

// A revival is a lasting state like the fight, and the two are independent: the fight starting
// doesn't end the revival, and "revive off" leaves the fight on, as the last pair shows.
TEST_F(InputScriptQueue, ARevivalStandsFromItsFrameThroughTheNextPartsUntilItsOffBesideTheFight) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("at battle\n1 revive\n2 fight\nat finish\n1 revive off\n", script, error)) << error;
    using Seen = std::pair<bool, bool>;  // reviving, fighting
    std::vector<Seen> seen;
    for (int frame = 0; frame <= 2; ++frame) {
        EXPECT_EQ(Frame(script, true), std::vector<std::string>{}) << "pushes nothing of its own";
        seen.emplace_back(script.Reviving(), script.Fighting());
    }
    script.OnScreen("finish");
    for (int frame = 0; frame <= 1; ++frame) {
        Frame(script, true);
        seen.emplace_back(script.Reviving(), script.Fighting());
    }
    EXPECT_EQ(seen, (std::vector<Seen>{{false, false}, {true, false}, {true, true}, {true, true}, {false, true}}));
    // The script is done although the fight still stands: a lasting state is not an event left to
    // play.
    EXPECT_TRUE(script.Done());
    // A script read again begins without one.
    ASSERT_TRUE(InputScript::Parse("0 revive\n", script, error));
    Frame(script, true);
    EXPECT_TRUE(script.Reviving());
    ASSERT_TRUE(InputScript::Parse("0 keydown d\n", script, error));
    EXPECT_FALSE(script.Reviving());
}

// The person's run and its restarts: each script reads, names each picture once (a name used
// twice, or a screen's own, would keep only the last picture of it) and ends by closing the
// window, which is what lets the run start the client again for the next restart.
TEST(PersonScripts, EachReadsNamesEveryPictureOnceAndEndsByClosingTheWindow) {
    const std::filesystem::path data = std::filesystem::path(tree_paths::SourceDir()) / "tests/app/data";
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // Scripts are picked by name from the test data, so a new file named in this way is
        // checked without being listed here.
        if (name.starts_with("person-") && name.ends_with("-input.txt")) scripts.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting gives the same order of checks and
    // messages on every machine.
    std::sort(scripts.begin(), scripts.end());
    // Guards the loop below: with no files found it would check nothing and pass.
    ASSERT_GE(scripts.size(), 8u) << "the run and its seven restarts";
    for (const auto& path : scripts) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text.str(), script, error)) << error;
        ASSERT_FALSE(script.parts().empty());
        std::set<std::string> screens, shots;
        // The screens of all parts are gathered before any shot is looked at, because a picture
        // could also bear the name of a screen that only a later part waits for.
        for (const auto& part : script.parts()) screens.insert(part.screen);
        for (const auto& part : script.parts()) {
            for (const auto& e : part.events) {
                if (e.action != "shot") continue;
                // insert tells in second whether the name was new, so a repeated name is reported
                // at its second use, with its script line.
                EXPECT_TRUE(shots.insert(e.key).second) << "picture " << e.key << " twice (line " << e.line << ")";
                EXPECT_FALSE(screens.contains(e.key)) << "picture " << e.key << " is a screen's (line " << e.line << ")";
            }
        }
        const auto& last = script.parts().back().events;
        ASSERT_FALSE(last.empty());
        // Only the very last event of the last part is checked, action and key as one string: the
        // Escape key's release has to close the script, with nothing after it.
        EXPECT_EQ(last.back().action + " " + last.back().key, "keyup Escape");
    }
}

}  // namespace
}  // namespace app
