#include "battle/input/BotPlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/engine/Logger.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

constexpr int Index(ButtonName b) { return static_cast<int>(b); }

// Released buttons rather than absent ones: the bot's four buttons are always reported.
PlayerInputRecord EmptyRecord() {
    PlayerInputRecord r = ScriptedInputDevice::IdleRecord();
    for (ButtonName b : {ButtonName::Button1, ButtonName::Button3, ButtonName::Button7, ButtonName::Button15}) {
        r.buttonState[Index(b)] = 1;
    }
    return r;
}

// The nearest point by squared distance; the first of equals.
std::optional<TDVector2> Nearest(const TDVector2& from, const std::vector<TDVector2>& points) {
    std::optional<TDVector2> best;
    FP bestDistance = FP::Zero;
    for (const TDVector2& p : points) {
        const FP d = TDVector2::DistanceSquared(from, p);
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

// One unit toward the target; nothing when standing on it.
TDVector2 Toward(const TDVector2& from, const TDVector2& to) { return (to - from).normalized(); }

bool Within(const TDVector2& a, const TDVector2& b, FP reach) {
    return TDVector2::DistanceSquared(a, b) <= reach * reach;
}

std::string Spot(const TDVector2& p) {
    return "(" + std::to_string(p.x.AsFloat()) + ", " + std::to_string(p.y.AsFloat()) + ")";
}

}  // namespace

void BotPlayer::Say(const std::string& text) const {
    if (note_) {
        note_(text);
    } else {
        engine::Logger::Info("bot: " + text);
    }
}

void BotPlayer::Press(PlayerInputRecord& record, ButtonName button, bool& wasDown, std::uint8_t& presses) {
    // Down for one tick with a new press index; the next sample releases it.
    if (wasDown) {
        wasDown = false;
    } else {
        wasDown = true;
        presses = static_cast<std::uint8_t>((presses + 1) % 100);
        record.buttonState[Index(button)] = 2;
    }
    record.buttonIndex[Index(button)] = presses;
}

void BotPlayer::Hold(PlayerInputRecord& record, ButtonName button, bool& down, std::uint8_t& presses) {
    // A new press index on the first sample, then down for as long as the bot holds it.
    if (!down) {
        down = true;
        presses = static_cast<std::uint8_t>((presses + 1) % 100);
    }
    record.buttonState[Index(button)] = 2;
    record.buttonIndex[Index(button)] = presses;
}

const TDVector2& BotPlayer::SteerFrom(const BotSight& sight) { return sight.shown ? *sight.shown : sight.position; }

void BotPlayer::Walk(PlayerInputRecord& record, const BotSight& sight, const TDVector2& target, bool slow) const {
    const TDVector2& from = SteerFrom(sight);
    record.move = Toward(from, target);
    if (record.move == TDVector2::zero) return;
    const FP distance = TDVector2::Distance(from, target);
    if (slow && reach_.slowDown > FP::Zero && distance < reach_.slowDown) record.move = record.move * (distance / reach_.slowDown);
    if (sight.step <= FP::Zero || sight.tick < 0) return;
    const FP ahead = sight.step * FP(kClaimSteps);
    record.predictionPos = distance <= ahead ? target : from + record.move * ahead;
    record.predictionTick = sight.tick;
    record.predictionVelocity = sight.speedState;
}

bool BotPlayer::Stalled(const BotSight& sight, const TDVector2& target) {
    // Closer by a margin: creeping nearer by ever smaller amounts must not keep the chase alive.
    const FP distance = TDVector2::Distance(SteerFrom(sight), target);
    if (chasing_ != target || distance + FP(1) / FP(8) <= closest_) {
        chasing_ = target;
        closest_ = distance;
        staleSights_ = 0;
        return false;
    }
    return ++staleSights_ >= reach_.chaseSights;
}

bool BotPlayer::WalkByWay(PlayerInputRecord& r, const BotSight& sight) {
    if (sight.way.size() < 2) return false;
    // Toward the point after the one nearest to where the character is shown: the way starts at
    // the cell it was in when the sight was taken, and it is shown a little further on. Cell by
    // cell, so that it turns round a corner rather than cutting it.
    const TDVector2& from = SteerFrom(sight);
    std::size_t at = 0;
    for (std::size_t i = 1; i < sight.way.size(); ++i) {
        if (TDVector2::DistanceSquared(from, sight.way[i]) < TDVector2::DistanceSquared(from, sight.way[at])) at = i;
    }
    Walk(r, sight, sight.way[std::min(at + 1, sight.way.size() - 1)]);
    return true;
}

bool BotPlayer::Rescue(PlayerInputRecord& r, const BotSight& sight, bool wasHolding) {
    std::vector<TDVector2> fallen;
    for (const TDVector2& p : sight.fallen) {
        if (p != rescueLeft_) fallen.push_back(p);
    }
    const auto mate = Nearest(sight.position, fallen);
    if (!sight.saving) {
        // While a revive runs its team-mate is off the list: the one kept is the one revived.
        if (!mate) {
            rescuing_.reset();
            rescueSpent_ = 0;
            heldIdle_ = 0;
            return false;
        }
        if (rescuing_ != *mate) {
            rescuing_ = *mate;
            rescueSpent_ = 0;
            heldIdle_ = 0;
        }
    }
    if (rescuing_ && ++rescueSpent_ > reach_.rescueSights) {
        // Not done in all that time (broken off again and again, or never begun): fight and go
        // on, and come back to it later.
        Say("the revive of the team-mate at " + Spot(*rescuing_) + " is not done after " +
                             std::to_string(reach_.rescueSights) + " sights; left for " +
                             std::to_string(reach_.rescueLeaveSights) + " sights at tick " + std::to_string(sight.tick));
        rescueLeft_ = rescuing_;
        rescueLeftSights_ = reach_.rescueLeaveSights;
        rescuing_.reset();
        rescueSpent_ = 0;
        heldIdle_ = 0;
        return false;
    }
    // A press acts once the records before it have played out, where the character is shown
    // now: pressed while the simulated body passes the team-mate with the shown one running on
    // past it, it lands beyond the hand's reach. So the bot presses once both are by the
    // team-mate; while only the shown one is, it stands until the simulated one comes.
    const bool shownBy = mate && Within(SteerFrom(sight), *mate, reach_.rescue);
    if (sight.saving || (shownBy && Within(sight.position, *mate, reach_.rescue))) {
        // The revive runs while the rescuer stays by the team-mate holding the hand's button. A
        // press that started none (the hand had not chosen the team-mate yet) or a revive that
        // broke off leaves the button down with no new press: let go, the next sight presses.
        if (sight.saving) {
            heldIdle_ = 0;
        } else if (wasHolding && ++heldIdle_ >= reach_.rescuePressSights) {
            heldIdle_ = 0;
            return true;
        }
        rescueDown_ = wasHolding;
        Hold(r, ButtonName::Button7, rescueDown_, pickUpPresses_);
        return true;
    }
    heldIdle_ = 0;
    if (!shownBy) Walk(r, sight, *mate, true);
    return true;
}

void BotPlayer::Chase(PlayerInputRecord& r, const BotSight& sight, const TDVector2& enemy, bool wasChasing) {
    // Closer to the nearest enemy by a margin, whichever it is, counts as progress.
    const FP distance = TDVector2::Distance(SteerFrom(sight), enemy);
    if (!wasChasing) {
        enemyClosest_.reset();
        enemyStale_ = 0;
        byWay_ = 0;
    }
    if (!enemyClosest_ || distance + FP(1) / FP(8) <= *enemyClosest_) {
        enemyClosest_ = distance;
        enemyStale_ = 0;
    } else if (byWay_ == 0 && ++enemyStale_ >= reach_.enemyChaseSights) {
        Say("no closer to the enemy at " + Spot(enemy) + " after " +
                             std::to_string(reach_.enemyChaseSights) + " sights; by the path search's way at tick " +
                             std::to_string(sight.tick));
        byWay_ = reach_.waySights;
        wayFrom_ = distance;
        enemyStale_ = 0;
        enemyClosest_ = distance;
    }
    chasingEnemy_ = true;
    if (byWay_ > 0) {
        wayTo_ = enemy;
        if (--byWay_ == 0 && *enemyClosest_ + FP(1) / FP(8) > wayFrom_) {
            // Not even the way brings it nearer: the others first.
            Say("the way got no closer to the enemy at " + Spot(enemy) + "; passed by for " +
                                 std::to_string(reach_.passBySights) + " sights at tick " + std::to_string(sight.tick));
            passedBy_ = enemy;
            passedBySights_ = reach_.passBySights;
        }
        if (WalkByWay(r, sight)) return;
    }
    Walk(r, sight, enemy);
}

void BotPlayer::Attack(PlayerInputRecord& r, const BotSight& sight, const TDVector2& enemy, bool wasAttacking) {
    if (!wasAttacking) attackPresses_ = static_cast<std::uint8_t>((attackPresses_ + 1) % 100);
    attackDown_ = true;
    r.buttonState[Index(ButtonName::Button1)] = 2;
    r.buttonIndex[Index(ButtonName::Button1)] = attackPresses_;
    // Aimed as a pointer on the enemy would aim: the enemy's offset from the character.
    r.direction1 = enemy - sight.position;
}

bool BotPlayer::Collect(PlayerInputRecord& r, const BotSight& sight, const std::vector<TDVector2>& items) {
    std::vector<TDVector2> lying;
    for (const TDVector2& p : items) {
        if (std::find(leftLying_.begin(), leftLying_.end(), p) == leftLying_.end()) lying.push_back(p);
    }
    const auto item = Nearest(sight.position, lying);
    if (!item) return false;
    if (Within(sight.position, *item, reach_.pickUp)) {
        Press(r, ButtonName::Button7, pickUpDown_, pickUpPresses_);
        if (pickUpDown_) {
            tries_ = tryingItem_ == *item ? tries_ + 1 : 1;
            tryingItem_ = *item;
            if (tries_ >= reach_.pickUpTries) leftLying_.push_back(*item);
        }
    } else {
        pickUpDown_ = false;
        if (Stalled(sight, *item)) leftLying_.push_back(*item);
    }
    Walk(r, sight, *item, true);
    Did(r, "collecting the item at", *item);
    return true;
}

bool BotPlayer::TakeSkillHolder(PlayerInputRecord& r, const BotSight& sight) {
    const auto held = [this](const std::string& id) {
        return std::find(heldSkillHolders_.begin(), heldSkillHolders_.end(), id) != heldSkillHolders_.end();
    };
    // A press is answered by the hand holding a new one; then the next may be pressed at once.
    if (!sight.skillHolder.empty() && !held(sight.skillHolder)) {
        heldSkillHolders_.push_back(sight.skillHolder);
        skillHolderWait_ = 0;
    }
    if (skillHolderWait_ > 0) --skillHolderWait_;
    // Presses between the hand's checks of what lies in reach go unanswered: a few more tries.
    constexpr int kPresses = 10;
    // The nearest one it never held: taking it leaves the one it holds in its place, which it
    // leaves lying.
    const std::pair<TDVector2, std::string>* nearest = nullptr;
    for (const auto& lying : sight.skillHolders) {
        if (held(lying.second) || skillHolderPresses_[lying.second] >= kPresses) continue;
        if (!nearest || TDVector2::DistanceSquared(sight.position, lying.first) < TDVector2::DistanceSquared(sight.position, nearest->first)) {
            nearest = &lying;
        }
    }
    if (!nearest) return false;
    int& presses = skillHolderPresses_[nearest->second];
    if (Within(sight.position, nearest->first, reach_.pickUp)) {
        // Unlike a card, a skill holder is swapped, not taken: a second press still on its way
        // when the first one is answered takes back the one left lying at the hero's feet. So
        // the next press only once the last one went unanswered for the wait.
        if (skillHolderWait_ == 0) {
            Press(r, ButtonName::Button7, pickUpDown_, pickUpPresses_);
            if (pickUpDown_) {
                ++presses;
                skillHolderWait_ = reach_.skillHolderAnswerSights;
            }
        } else {
            pickUpDown_ = false;
        }
    } else {
        pickUpDown_ = false;
        if (Stalled(sight, nearest->first)) presses = kPresses;
    }
    Walk(r, sight, nearest->first, true);
    Did(r, "taking the skill holder at", nearest->first);
    return true;
}

PlayerInputRecord BotPlayer::Decide(const BotSight& sight) {
    PlayerInputRecord r = EmptyRecord();
    r.buttonIndex[Index(ButtonName::Button1)] = attackPresses_;
    r.buttonIndex[Index(ButtonName::Button3)] = skillPresses_;
    r.buttonIndex[Index(ButtonName::Button7)] = pickUpPresses_;
    r.buttonIndex[Index(ButtonName::Button15)] = gatePresses_;
    const bool wasAttacking = attackDown_;
    attackDown_ = false;
    const bool wasChasing = chasingEnemy_;
    chasingEnemy_ = false;
    wayTo_.reset();
    doing_.tick = sight.tick;
    if (!sight.alive) return Did(r, "nothing: its character is not alive");
    if (rescueLeftSights_ > 0 && --rescueLeftSights_ == 0) rescueLeft_.reset();
    if (passedBySights_ > 0 && --passedBySights_ == 0) passedBy_.reset();

    // The enemies it fights: those left alone stay so while they neither move nor lose health,
    // one passed by while it stays about where it was.
    std::vector<TDVector2> fought;
    std::vector<int> foughtHealth;
    for (std::size_t i = 0; i < sight.enemies.size(); ++i) {
        const int health = i < sight.enemyHealth.size() ? sight.enemyHealth[i] : -1;
        const std::pair<TDVector2, int> seen{sight.enemies[i], health};
        if (std::find(leftAlone_.begin(), leftAlone_.end(), seen) != leftAlone_.end()) continue;
        if (passedBy_ && Within(sight.enemies[i], *passedBy_, FP::One)) continue;
        fought.push_back(sight.enemies[i]);
        foughtHealth.push_back(health);
    }
    const auto enemy = Nearest(sight.position, fought);
    // Low on health a potion comes before the fight and a revive; an enemy in reach is shot at
    // on the way.
    if (sight.maxHealth > 0 && sight.health * 1000 <= sight.maxHealth * reach_.lowHealthPerMille) {
        if (Collect(r, sight, sight.potions)) {
            if (enemy && Within(sight.position, *enemy, reach_.attack)) Attack(r, sight, *enemy, wasAttacking);
            return Did(r, "going for the heal potion, low on health, at", doing_.at);
        }
    }
    const bool wasHolding = rescueDown_;
    rescueDown_ = false;
    if ((!enemy || !Within(sight.position, *enemy, reach_.rescueEnemyRadius)) && Rescue(r, sight, wasHolding)) {
        return Did(r, "reviving the team-mate", rescuing_);
    }
    if (repositioning_ > 0 && enemy) {
        // Past the enemy whose health did not move: the attack released, so the next is a
        // fresh press.
        --repositioning_;
        Walk(r, sight, repositionTo_);
        return Did(r, "walking past an enemy its shots do not change, to", repositionTo_);
    }
    repositioning_ = 0;
    if (enemy) {
        if (Within(sight.position, *enemy, reach_.attack)) {
            const int health = foughtHealth[static_cast<std::size_t>(std::find(fought.begin(), fought.end(), *enemy) - fought.begin())];
            if (health < 0 || attacked_ != *enemy || health != attackedHealth_) {
                attacked_ = *enemy;
                attackedHealth_ = health;
                fruitless_ = 0;
                walkedPast_ = false;
            } else if (++fruitless_ >= reach_.fruitlessSights) {
                fruitless_ = 0;
                if (walkedPast_) {
                    leftAlone_.emplace_back(*enemy, health);
                    attacked_.reset();
                    walkedPast_ = false;
                    return Did(r, "leaving alone the enemy its shots do not change at", *enemy);
                }
                walkedPast_ = true;
                repositioning_ = reach_.repositionSights;
                repositionTo_ = *enemy + (*enemy - sight.position);
                Walk(r, sight, repositionTo_);
                return Did(r, "walking past an enemy its shots do not change, to", repositionTo_);
            }
            Attack(r, sight, *enemy, wasAttacking);
            return Did(r, "attacking the enemy at", *enemy);
        }
        // Out of reach: the first skill (a dash on the demo heroes) closes in.
        Press(r, ButtonName::Button3, skillDown_, skillPresses_);
        Chase(r, sight, *enemy, wasChasing);
        return Did(r, byWay_ > 0 ? "walking by the path search's way to the enemy at" : "walking to the enemy at", *enemy);
    }
    // An NPC comes before the items: what it sells is made at the buyer's feet.
    std::vector<TDVector2> unvisited;
    for (const TDVector2& p : sight.talkers) {
        if (!sight.talked && std::find(talkedTo_.begin(), talkedTo_.end(), p) == talkedTo_.end()) unvisited.push_back(p);
    }
    if (const auto npc = Nearest(sight.position, unvisited)) {
        if (Within(sight.position, *npc, reach_.talk)) {
            if (++talkSights_ >= reach_.talkSights) {
                talkedTo_.push_back(*npc);
                talkSights_ = 0;
            }
            return Did(r, "waiting by the NPC for its talk at", *npc);
        }
        Walk(r, sight, *npc);
        return Did(r, "walking to the NPC at", *npc);
    }
    if (TakeSkillHolder(r, sight)) return r;
    if (!sight.warpGate || sight.potions.empty()) {
        if (Collect(r, sight, sight.pickUps)) return r;
    } else {
        // The level is won: what lies is taken, the potions with the rest.
        std::vector<TDVector2> lying = sight.pickUps;
        lying.insert(lying.end(), sight.potions.begin(), sight.potions.end());
        if (Collect(r, sight, lying)) return r;
    }
    if (sight.warpGate) {
        if (Within(sight.position, *sight.warpGate, reach_.gate)) {
            Press(r, ButtonName::Button15, gateDown_, gatePresses_);
            Did(r, "pressing the gate button at", *sight.warpGate);
        } else {
            gateDown_ = false;
            if (standing_ > 0) {
                // Let the last moves play out where it stands, then walk again afresh.
                if (--standing_ == 0) chasing_.reset();
                return Did(r, "standing before walking again to the gate at", *sight.warpGate);
            }
            if (Stalled(sight, *sight.warpGate)) {
                standing_ = reach_.standSights;
                return Did(r, "standing before walking again to the gate at", *sight.warpGate);
            }
            Did(r, "walking to the gate at", *sight.warpGate);
        }
        Walk(r, sight, *sight.warpGate, true);
        return r;
    }
    return Did(r, "nothing: no enemy, item, NPC or open gate in sight");
}

PlayerInputRecord& BotPlayer::Did(PlayerInputRecord& record, const char* what, const std::optional<TDVector2>& at) {
    doing_.what = what;
    doing_.at = at;
    return record;
}

std::string DescribeBotDoing(const BotDoing& doing) {
    std::string text = doing.what;
    if (doing.at) {
        char spot[64];
        std::snprintf(spot, sizeof spot, " (%.2f, %.2f)", doing.at->x.AsFloat(), doing.at->y.AsFloat());
        text += spot;
    }
    if (doing.tick >= 0) text += " at tick " + std::to_string(doing.tick);
    return text;
}

ScriptedInputDevice::Script BotPlayer::Script(std::shared_ptr<IBotEyes> eyes, Reach reach, Note note) {
    auto bot = std::make_shared<BotPlayer>(reach, std::move(note));
    return [eyes = std::move(eyes), bot](int) {
        if (bot->last_ && eyes->GamePaused()) return *bot->last_;
        PlayerInputRecord record = bot->Decide(eyes->Look());
        eyes->AskWay(bot->WayWanted());
        eyes->Decided(bot->Doing());
        bot->last_ = record;
        return record;
    };
}

}  // namespace battle
