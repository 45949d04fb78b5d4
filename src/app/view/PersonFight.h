#pragma once
// A scripted person's eyes and hands in a level (the input script's "fight"): from what the
// window draws (its hero, the living enemies inside the window, its team-mate) it points the
// mouse at the nearest enemy shown and walks towards it with W A S D, by the way a person sees
// around walls, until it is within reach; with no enemy shown it keeps up with its team-mate,
// who leads it to the next ones. Its hands are SDL events pushed into the window's own queue,
// only for what changes, so they take the path of a person's keys and mouse. The fire button is
// the script's to hold. With a place to walk to (the script's "walk") and no enemy shown it walks
// there instead of after its team-mate. Given the level's remaining foes and its open gate (the
// script's "fight through"), with none shown it goes where those foes are, as a person does from
// the map's markers (a team-mate scripted alike would only follow it), and once the gate is open
// it walks into it and presses its key.
//
// Display side only: positions are the drawn ones, in floats.

#include <bitset>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace app {

class PersonFight {
public:
    enum Key { kLeft, kRight, kDown, kUp };  // A, D, S, W
    struct Reach {
        float attack = 4.0f;  // stands and fires within this distance of the nearest enemy
        float mate = 3.0f;    // walks after the team-mate when farther than this
        float wayAhead = 1.0f;  // steers to the first point of the way at least this far on
        float place = 0.8f;     // a walk has arrived within this distance of its place
        float gate = 0.7f;      // presses the gate's key within this distance of it
    };
    struct Sight {
        engine::Vector2 hero;
        std::vector<engine::Vector2> enemies;  // drawn inside the window
        std::optional<engine::Vector2> mate;   // a living team-mate
        std::optional<engine::Vector2> place;  // where a walk goes (drawn), before the team-mate
        std::optional<engine::Vector2> quarry = std::nullopt;  // the nearest living foe, shown or not
        std::optional<engine::Vector2> gate = std::nullopt;    // the level's way on, once it is open
    };
    struct Hands {
        std::optional<engine::Vector2> aim;  // where the pointer goes; none: it stays
        std::bitset<4> keys;                 // the move keys held
        bool enter = false;                  // the gate's key goes down (else up)
        const char* doing = "standing";
    };
    // The way around what stands between two points (its points, the start first); empty: none.
    using FindWay = std::function<std::vector<engine::Vector2>(const engine::Vector2& from, const engine::Vector2& to)>;

    [[nodiscard]] static Hands Decide(const Sight& sight, const FindWay& findWay, const Reach& reach);
    [[nodiscard]] static Hands Decide(const Sight& sight, const FindWay& findWay = {});
    // Whether the hero stands at a walk's place.
    [[nodiscard]] static bool Arrived(const engine::Vector2& hero, const engine::Vector2& place, const Reach& reach);
    [[nodiscard]] static bool Arrived(const engine::Vector2& hero, const engine::Vector2& place);
    // The move keys of a direction, eight ways.
    [[nodiscard]] static std::bitset<4> KeysToward(const engine::Vector2& direction);

    // Pushes what changed since the last hands: the keys let go and pressed, the pointer moved
    // to the window pixel (x, y from the top left).
    void Act(const std::bitset<4>& keys, const std::optional<std::pair<int, int>>& pointer, unsigned windowId);
    // Every move key held goes up (the level left, the hero fallen).
    void LetGo(unsigned windowId) {
        Act({}, std::nullopt, windowId);
        Enter(false, windowId);
    }
    // The gate's key down while `enter` holds and up a look later, so a hero held at the gate
    // presses it again and again, as a person taps it.
    void Enter(bool enter, unsigned windowId);
    [[nodiscard]] bool Entering() const { return entering_; }
    // The keyboard's key of a choice slot a person can tap while the script holds fire (the third
    // slot shares the fire key); 0 for none.
    [[nodiscard]] static int ChoiceKey(int slot);
    // A tap of a key, down or up, into the window's queue.
    static void Tap(int key, bool down, unsigned windowId);
    [[nodiscard]] const std::bitset<4>& Held() const { return held_; }

private:
    std::bitset<4> held_;
    std::optional<std::pair<int, int>> pointer_;
    bool entering_ = false;
};

}  // namespace app
