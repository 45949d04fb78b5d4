// The scripted person's revive: which presses it pushes, and when, for what the window shows of
// its fallen hero's HUD and revive offer (on the dummy video driver; no window is opened).

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/PersonRevive.h"

namespace app {
namespace {

class PersonReviveHands : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
    // Looks `frames` drawn frames at one sight; what was pushed, "FRAME move|down|up X Y" counted
    // from this call's first frame, and what the person said it began, "FRAME: DOING".
    std::vector<std::string> Look(const PersonRevive::Sight& sight, int frames) {
        std::vector<std::string> seen;
        for (int f = 0; f < frames; ++f) {
            const std::string doing = revive.Look(sight, 7);
            if (!doing.empty()) seen.push_back(std::to_string(f) + ": " + doing);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_MOUSEMOTION) {
                    seen.push_back(std::to_string(f) + " move " + std::to_string(e.motion.x) + " " + std::to_string(e.motion.y));
                } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                    EXPECT_EQ(e.button.windowID, 7u);
                    EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
                    seen.push_back(std::to_string(f) + (e.type == SDL_MOUSEBUTTONDOWN ? " down " : " up ") + std::to_string(e.button.x) +
                                   " " + std::to_string(e.button.y));
                }
            }
        }
        return seen;
    }
    PersonRevive revive;
};

using V = std::vector<std::string>;
constexpr int kReact = PersonRevive::kReactFrames;

PersonRevive::Sight Fallen() {
    PersonRevive::Sight s;
    s.fallen = true;
    s.button = PersonRevive::Pixel{40, 500};
    return s;
}

PersonRevive::Sight Offered() {
    PersonRevive::Sight s = Fallen();
    s.offer = true;
    s.confirm = PersonRevive::Pixel{480, 330};
    return s;
}

TEST_F(PersonReviveHands, ClicksTheButtonThenTheOffersConfirmOnceAMomentEachAndSeesTheHeroStand) {
    EXPECT_EQ(Look(Fallen(), kReact + PersonRevive::kHoldFrames),
              (V{std::to_string(kReact - 1) + ": presses the revive button", std::to_string(kReact - 1) + " move 40 500",
                 std::to_string(kReact - 1) + " down 40 500", std::to_string(kReact - 1 + PersonRevive::kHoldFrames) + " up 40 500"}));
    // The offer comes: its confirm a moment later, and never again while it stays open.
    EXPECT_EQ(Look(Offered(), kReact + PersonRevive::kHoldFrames + 200),
              (V{std::to_string(kReact - 1) + ": confirms the revive", std::to_string(kReact - 1) + " move 480 330",
                 std::to_string(kReact - 1) + " down 480 330", std::to_string(kReact - 1 + PersonRevive::kHoldFrames) + " up 480 330"}));
    PersonRevive::Sight stood;
    EXPECT_EQ(Look(stood, 2), V{"0: sees its hero stand again"});
    // The next fall is answered again.
    EXPECT_EQ(Look(Fallen(), kReact + PersonRevive::kHoldFrames).size(), 4u);
}

TEST_F(PersonReviveHands, PressesNothingWithoutAButtonAnOfferWithNoneLeftOrOneItCannotPay) {
    struct Case {
        const char* name;
        PersonRevive::Sight sight;
        V seen;  // after the button's press
    };
    PersonRevive::Sight noButton = Fallen();
    noButton.button.reset();
    PersonRevive::Sight noneLeft = Offered();
    noneLeft.noneLeft = true;
    noneLeft.confirm.reset();  // greyed, no longer interactable
    PersonRevive::Sight standing;
    standing.button = PersonRevive::Pixel{40, 500};  // a button over a living hero is not the person's
    // Under a warning, the confirm is not reached.
    PersonRevive::Sight covered = Offered();
    covered.warned = true;
    covered.confirm.reset();
    const Case cases[] = {
        {"a mode without revives", noButton, V{}},
        {"a hero standing", standing, V{}},
        {"no revive left", noneLeft, V{"0: cannot revive: no revive is left"}},
        {"a warning over the offer", covered, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        revive.LetGo(7);
        Look(PersonRevive::Sight{}, 1);
        if (c.sight.offer) {
            ASSERT_EQ(Look(Fallen(), kReact + PersonRevive::kHoldFrames).size(), 4u);
        }
        EXPECT_EQ(Look(c.sight, 400), c.seen);
    }
    // The price not paid: the warning comes over the offer after the confirm, and the person
    // gives up for this fall, the offer still open.
    revive.LetGo(7);
    Look(PersonRevive::Sight{}, 1);
    ASSERT_EQ(Look(Fallen(), kReact + PersonRevive::kHoldFrames).size(), 4u);
    ASSERT_EQ(Look(Offered(), kReact + PersonRevive::kHoldFrames).size(), 4u);
    PersonRevive::Sight warned = Offered();
    warned.warned = true;
    EXPECT_EQ(Look(warned, 1), V{"0: cannot revive: its price is not paid"});
    EXPECT_EQ(Look(Offered(), 400), V{});
}

TEST_F(PersonReviveHands, AButtonWhoseOfferNeverCameIsPressedAgainAndAPressUnderWayIsLetGo) {
    ASSERT_EQ(Look(Fallen(), kReact + PersonRevive::kHoldFrames).size(), 4u);
    const V again = Look(Fallen(), PersonRevive::kOfferFrames + kReact + PersonRevive::kHoldFrames);
    ASSERT_EQ(again.size(), 4u);
    // The wait for the offer counted from the frame the button went up (the last one before).
    EXPECT_EQ(again[0], std::to_string(PersonRevive::kOfferFrames - 1 + kReact - 1) + ": presses the revive button");
    // The script's "revive off" while the button is down: it goes up.
    revive.LetGo(7);
    Look(PersonRevive::Sight{}, 1);
    Look(Fallen(), kReact);
    revive.LetGo(7);
    SDL_Event e;
    std::vector<Uint32> types;
    while (SDL_PollEvent(&e)) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Uint32>{SDL_MOUSEBUTTONUP}));
}

}  // namespace
}  // namespace app
