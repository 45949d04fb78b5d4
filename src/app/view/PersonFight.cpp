/*
 * Turns what a scripted player sees into key and pointer events in two stages. The static Decide
 * picks one goal from a Sight and returns the wanted Hands without touching any state. Act and
 * Enter then compare the wanted input with what the object last pushed and send SDL events for the
 * difference. Aim is a drawn position while Act takes a window pixel, so the caller converts
 * between them.
 */
#include "app/view/PersonFight.h"

#include "app/view/WindowEvents.h"

#include <SDL.h>

#include <cmath>

namespace app {
namespace {

using engine::Vector2;
using window_events::PushKey;

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point to steer to on the way to `to`: the way's first point far enough on, else `to`.
Vector2 SteerTo(const Vector2& from, const Vector2& to, const PersonFight::FindWay& findWay, float ahead) {
    if (!findWay) return to;
    for (const Vector2& point : findWay(from, to)) {
        // Points nearer than `ahead` are skipped, among them the way's start, which lies at the
        // hero and would give no direction.
        if (Distance(from, point) >= ahead) return point;
    }
    return to;
}

}  // namespace

std::bitset<4> PersonFight::KeysToward(const Vector2& d) {
    std::bitset<4> keys;
    const float length = std::hypot(d.x, d.y);
    if (length <= 0.0f) return keys;
    // Beyond 22.5 degrees off an axis the diagonal is nearer.
    constexpr float kSlant = 0.3827f;
    // Each axis is tested against the length: (3, 1) has a threshold of about 1.21 and gives right
    // alone, (3, 2) one of about 1.38 and gives right and up.
    keys.set(kLeft, d.x < -kSlant * length);
    keys.set(kRight, d.x > kSlant * length);
    keys.set(kDown, d.y < -kSlant * length);
    keys.set(kUp, d.y > kSlant * length);
    return keys;
}

// Goals are tried in a fixed order and the first present wins: enemy, place, gate, quarry, mate.
PersonFight::Hands PersonFight::Decide(const Sight& sight, const FindWay& findWay, const Reach& reach) {
    Hands hands;
    // The move keys on the way to `target`.
    const auto walk = [&](const Vector2& target, const char* doing) {
        const Vector2 to = SteerTo(sight.hero, target, findWay, reach.wayAhead);
        hands.keys = KeysToward({to.x - sight.hero.x, to.y - sight.hero.y});
        hands.doing = doing;
    };
    const Vector2* nearest = nullptr;
    float best = 0.0f;
    for (const Vector2& enemy : sight.enemies) {
        const float d = Distance(sight.hero, enemy);
        if (nearest == nullptr || d < best) {
            nearest = &enemy;
            best = d;
        }
    }
    if (nearest != nullptr) {
        hands.aim = *nearest;
        // Within reach the keys stay empty, so passing them to Act stops the hero.
        if (best <= reach.attack) {
            hands.doing = "firing";
            return hands;
        }
        walk(*nearest, "closing in");
        return hands;
    }
    if (sight.place) {
        if (Arrived(sight.hero, *sight.place, reach)) {
            hands.doing = "arrived";
            return hands;
        }
        walk(*sight.place, "walking");
        return hands;
    }
    // The level is won: on to its gate, whoever is left.
    if (sight.gate) {
        if (Distance(sight.hero, *sight.gate) <= reach.gate) {
            hands.enter = true;
            hands.doing = "entering the gate";
            return hands;
        }
        walk(*sight.gate, "walking to the gate");
        return hands;
    }
    if (sight.quarry) {
        walk(*sight.quarry, "hunting");
        return hands;
    }
    if (sight.mate && Distance(sight.hero, *sight.mate) > reach.mate) {
        walk(*sight.mate, "following");
    }
    return hands;
}

PersonFight::Hands PersonFight::Decide(const Sight& sight, const FindWay& findWay) { return Decide(sight, findWay, Reach{}); }

bool PersonFight::Arrived(const Vector2& hero, const Vector2& place, const Reach& reach) { return Distance(hero, place) <= reach.place; }
bool PersonFight::Arrived(const Vector2& hero, const Vector2& place) { return Arrived(hero, place, Reach{}); }

int PersonFight::ChoiceKey(int slot) {
    switch (slot) {
        case 0: return SDLK_LALT;
        case 1: return SDLK_1;
        default: return 0;
    }
}

void PersonFight::Tap(int key, bool down, unsigned windowId) { PushKey(key, down, windowId); }

void PersonFight::Enter(bool enter, unsigned windowId) {
    // Successive calls with true alternate down and up, because a key already down falls to the
    // second branch; false only releases.
    if (enter && !entering_) {
        PushKey(SDLK_p, true, windowId);
        entering_ = true;
    } else if (entering_) {
        PushKey(SDLK_p, false, windowId);
        entering_ = false;
    }
}

void PersonFight::Act(const std::bitset<4>& keys, const std::optional<std::pair<int, int>>& pointer, unsigned windowId) {
    // Indexed by the Key enum, so both orders must match.
    constexpr SDL_Keycode kKeys[] = {SDLK_a, SDLK_d, SDLK_s, SDLK_w};
    // Ups first: a turn never holds both keys of an axis for an event.
    for (int k = 0; k < 4; ++k) {
        if (held_.test(k) && !keys.test(k)) PushKey(kKeys[k], false, windowId);
    }
    for (int k = 0; k < 4; ++k) {
        if (!held_.test(k) && keys.test(k)) PushKey(kKeys[k], true, windowId);
    }
    held_ = keys;
    // Without a pointer the last pixel is remembered, so the same one later pushes no motion.
    if (pointer && pointer != pointer_) {
        window_events::PushPointer(pointer->first, pointer->second, windowId);
        pointer_ = pointer;
    }
}

}  // namespace app
