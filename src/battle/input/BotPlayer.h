#pragma once
// A scripted player for headless runs: each tick it looks at what the simulation shows it (its own
// character, living enemies, items on the ground, an open warp gate) and answers with that tick's
// input record, nothing else. Low on health it goes for the nearest heal potion lying in the
// level first (shooting at an enemy in reach on the way) and takes it as a person does: walking
// onto it, pressing the pick-up button within reach. It revives a fallen team-mate when no enemy
// is near, fights first otherwise (walks into reach of the nearest enemy, pressing its first skill
// button on the way, and holds the attack, aiming at it), then collects what lies on the ground,
// then walks into the warp gate. Heal potions wait where they lie until it is low or the gate is
// open (what it drinks then goes with it into the next level). An enemy it shoots at for long
// without a change (it neither moves nor loses health) makes it let go and walk past it before it
// presses again, and is left alone when that changes nothing either.
// An enemy out of reach that it gets no closer to for a while (behind something a straight walk
// does not pass) makes it walk by the path search's way to it for a while, then straight again;
// when the way gets it no closer either, it passes that enemy by for a while.
// It presses for a revive once both its simulated and its shown position are by the team-mate
// (the press acts where the moves on their way take the body), standing while only the shown
// one is. A revive that does not run while it holds the hand's button by the team-mate makes it let go
// and press again; one not done after a bounded number of sights (walking there included) is
// left while the bot fights and goes on for a while, then it comes back.
// An item still lying after a few presses at it is left there, and so is one it gets no closer
// to for a bounded number of sights (behind something, or missed again and again when its moves
// arrive late). Near an item or the gate it slows down, so a late move overshoots little; a gate
// it gets no closer to makes it stand for a while before it tries again.
//
// The decision is fixed-point arithmetic on the sight alone, ties going to the earlier entry, so
// two peers that feed it the same sight get the same record. Presses are edges: a pick-up or a
// gate press is one tick down with a new press index, then released.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "battle/input/ScriptedInputDevice.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

struct BotSight {
    bool alive = true;
    sim::TDVector2 position;
    // Where the player sees its character, when that is ahead of the simulation: the predicted
    // body, moved by the records still on their way. The bot steers from it (steering from the
    // simulated position, which lags, overshoots and circles a target); the hand and the gate
    // act on the simulated position, so presses still wait for it.
    std::optional<sim::TDVector2> shown;
    std::vector<sim::TDVector2> enemies;  // living enemies, in the simulation's order
    std::vector<int> enemyHealth;         // their hit points and shield, by the same index
    std::vector<sim::TDVector2> pickUps;  // items lying on the ground, the heal potions aside
    std::vector<sim::TDVector2> potions;  // heal potions lying on the ground
    // Skill holders lying on the ground that it may take, with their rows, and the row of the one
    // it holds (empty: none).
    std::vector<std::pair<sim::TDVector2, std::string>> skillHolders;
    std::string skillHolder;
    // The character's hit points and their maximum; a maximum of 0: not known (never low).
    int health = 0;
    int maxHealth = 0;
    std::optional<sim::TDVector2> warpGate;
    std::vector<sim::TDVector2> talkers;  // NPCs with a talk, in the simulation's order
    // Fallen team-mates nobody revives yet, in the simulation's order, and whether the
    // character revives one now.
    std::vector<sim::TDVector2> fallen;
    bool saving = false;
    // The path search's way from the character to where the bot last asked for one (its points,
    // the start's cell first); empty when it asked for none or there is none.
    std::vector<sim::TDVector2> way;
    bool talked = false;                  // the character had what it wanted of the NPCs
    // A player's own character goes where its records claim (the predicted position), so a
    // walking bot claims the next spot on its way: at most kClaimSteps steps ahead, never past its
    // target. tick: the tick the sight was taken in (the claim's tick); step: the distance the
    // character walks in one tick. Without a step (0) the bot claims nothing.
    int tick = -1;
    sim::FP step;
    // The character's speed state at the sight (sent with a claim, as a predictor would).
    std::vector<std::uint8_t> speedState;
};

// What the bot's last decision went for, for a run that has to say why it is stuck: a fixed
// text (no allocation on the send task) and the spot it went for, if any.
struct BotDoing {
    const char* what = "nothing yet";
    std::optional<sim::TDVector2> at;
    int tick = -1;  // the sight's tick
};

// What the bot sees: read from the simulation's state on the peer that sends the record.
class IBotEyes {
public:
    virtual ~IBotEyes() = default;
    [[nodiscard]] virtual BotSight Look() = 0;
    // Where the bot wants the path search's way to (none: no way); the next sights carry it.
    virtual void AskWay(const std::optional<sim::TDVector2>& to) { (void)to; }
    // What the decision on the last sight went for.
    virtual void Decided(const BotDoing& doing) { (void)doing; }
    // The game is paused (a guide lesson holds it): nothing moves, so the sight says nothing new.
    // Asked on the send task.
    [[nodiscard]] virtual bool GamePaused() { return false; }
};

// "attacking the enemy at (1.50, -2.00) at tick 40": what a decision went for, readable.
[[nodiscard]] std::string DescribeBotDoing(const BotDoing& doing);

class BotPlayer {
public:
    static constexpr int kClaimSteps = 8;

    struct Reach {
        sim::FP attack = sim::FP(5);   // holds the attack within this distance of an enemy
        sim::FP pickUp = sim::FP::One;  // presses pick-up within this distance of an item
        sim::FP gate = sim::FP::One;    // presses the gate button within this distance
        // Presses at an item before the bot leaves it where it lies (a hand that cannot take it).
        int pickUpTries = 3;
        // Stands this close to an NPC (the hand offers its talk, the panel's answer comes with
        // the records) until the sight says the character had its talk, at most this many
        // sights, then leaves it for good.
        sim::FP talk = sim::FP(3) / sim::FP(2);
        int talkSights = 400;
        // Sights without getting closer to an item before the bot leaves it where it lies; for
        // the gate, before it stands still for `standSights` sights and tries again.
        int chaseSights = 150;
        int standSights = 30;
        // Within this distance of an item or the gate the move shrinks with the distance.
        sim::FP slowDown = sim::FP(2);
        // A fallen team-mate is revived once no enemy is this near: the bot walks up to it and,
        // within `rescue`, holds the hand's button and stands until the revive is done.
        sim::FP rescueEnemyRadius = sim::FP(5);
        sim::FP rescue = sim::FP(3) / sim::FP(5);
        // At or below this share of its maximum hit points, in thousandths, the bot is low.
        int lowHealthPerMille = 400;
        // Sights of holding the attack at an enemy that neither moves nor loses health (its
        // shots do not land) before the bot lets go and walks past it to its far side for
        // `repositionSights` sights and presses again from there; when that changes nothing
        // either, it leaves the enemy alone for as long as it neither moves nor loses health.
        int fruitlessSights = 250;
        int repositionSights = 60;
        // Sights of walking to an enemy out of reach without getting closer to the nearest one
        // before the bot walks by the path search's way for `waySights` sights.
        int enemyChaseSights = 150;
        int waySights = 250;
        // When the way gets it no closer either, the enemy is passed by (others fought first)
        // while it stays within a unit of where it was, for this many sights.
        int passBySights = 500;
        // Sights of holding the hand's button by a fallen team-mate without the revive running
        // before the bot lets go (the next sight presses again); sights spent on one team-mate
        // (walking there, holding, revives that broke off) before the bot leaves it for
        // `rescueLeaveSights` sights, fights and goes on, then comes back.
        int rescuePressSights = 25;
        int rescueSights = 750;
        int rescueLeaveSights = 750;
        // Sights after a press at a skill holder before the bot presses there again, unless the
        // hand answered first (the press reaches the simulation some ticks after the sight).
        int skillHolderAnswerSights = 50;
    };

    // What the bot says when it gives a behaviour up (the run prints it); without one, the log's
    // info.
    using Note = std::function<void(const std::string&)>;

    BotPlayer() = default;
    explicit BotPlayer(Reach reach, Note note = {}) : reach_(reach), note_(std::move(note)) {}

    [[nodiscard]] PlayerInputRecord Decide(const BotSight& sight);
    // Where the last decision wants the path search's way to.
    [[nodiscard]] const std::optional<sim::TDVector2>& WayWanted() const { return wayTo_; }
    // What the last decision went for.
    [[nodiscard]] const BotDoing& Doing() const { return doing_; }

    // A device script that asks the eyes each tick. While the game is paused it decides
    // nothing: it sends its last record again (no press is made, no patience runs out meanwhile).
    static ScriptedInputDevice::Script Script(std::shared_ptr<IBotEyes> eyes, Reach reach, Note note = {});

private:
    void Say(const std::string& text) const;
    void Press(PlayerInputRecord& record, ButtonName button, bool& wasDown, std::uint8_t& presses);
    void Hold(PlayerInputRecord& record, ButtonName button, bool& down, std::uint8_t& presses);
    void Walk(PlayerInputRecord& record, const BotSight& sight, const sim::TDVector2& target, bool slow = false) const;
    // Where the bot steers from: the shown position, else the simulated one.
    [[nodiscard]] static const sim::TDVector2& SteerFrom(const BotSight& sight);
    // Counts a sight spent walking to `target`; true once the bot got no closer for
    // reach_.chaseSights sights in a row.
    bool Stalled(const BotSight& sight, const sim::TDVector2& target);
    // Walks along the sight's way (toward its first point a little ahead); false without one.
    bool WalkByWay(PlayerInputRecord& record, const BotSight& sight);
    // Walks to the nearest enemy out of reach: straight, or by the way once straight gets it no
    // closer.
    void Chase(PlayerInputRecord& record, const BotSight& sight, const sim::TDVector2& enemy, bool wasChasing);
    // The revive of a fallen team-mate, when one is to be done now; false when there is none.
    bool Rescue(PlayerInputRecord& record, const BotSight& sight, bool wasHolding);
    // Holds the attack aimed at the enemy.
    void Attack(PlayerInputRecord& record, const BotSight& sight, const sim::TDVector2& enemy, bool wasAttacking);
    // Walks to the nearest of the items not left lying and presses the pick-up button within
    // reach; false when there is none.
    bool Collect(PlayerInputRecord& record, const BotSight& sight, const std::vector<sim::TDVector2>& items);
    // Goes for the nearest skill holder it never held and presses the hand there; true when it
    // did either.
    bool TakeSkillHolder(PlayerInputRecord& record, const BotSight& sight);

    // Notes what the decision goes for; returns the record, so a branch ends with it.
    PlayerInputRecord& Did(PlayerInputRecord& record, const char* what, const std::optional<sim::TDVector2>& at = std::nullopt);

    Reach reach_;
    Note note_;
    BotDoing doing_;
    std::optional<PlayerInputRecord> last_;  // the last record decided, sent again while paused
    std::uint8_t attackPresses_ = 0;
    std::uint8_t pickUpPresses_ = 0;
    std::uint8_t gatePresses_ = 0;
    std::uint8_t skillPresses_ = 0;
    bool attackDown_ = false;
    bool skillDown_ = false;
    bool pickUpDown_ = false;
    bool rescueDown_ = false;  // the hand's button held for a revive
    bool gateDown_ = false;
    // The item being pressed at, how often, and the items left where they lie.
    std::optional<sim::TDVector2> tryingItem_;
    int tries_ = 0;
    std::vector<sim::TDVector2> leftLying_;
    // The skill holders it held, and its presses at each one it did not.
    std::vector<std::string> heldSkillHolders_;
    std::map<std::string, int> skillHolderPresses_;
    int skillHolderWait_ = 0;  // sights left before the next press at a skill holder
    // The item or gate being walked to, the closest the bot came and the sights since.
    std::optional<sim::TDVector2> chasing_;
    sim::FP closest_;
    int staleSights_ = 0;
    int standing_ = 0;
    int talkSights_ = 0;
    // The enemy attacked (where it stood, its health), the sights without a change, and the
    // walk past it while it lasts.
    std::optional<sim::TDVector2> attacked_;
    int attackedHealth_ = 0;
    int fruitless_ = 0;
    bool walkedPast_ = false;
    int repositioning_ = 0;
    sim::TDVector2 repositionTo_;
    std::vector<std::pair<sim::TDVector2, int>> leftAlone_;  // where, and the health it had
    std::vector<sim::TDVector2> talkedTo_;
    // The walk to an enemy out of reach: the closest the nearest one came, the sights since,
    // the sights left of walking by the way, and where the way is wanted to.
    bool chasingEnemy_ = false;
    std::optional<sim::FP> enemyClosest_;
    int enemyStale_ = 0;
    int byWay_ = 0;
    sim::FP wayFrom_;
    std::optional<sim::TDVector2> wayTo_;
    std::optional<sim::TDVector2> passedBy_;
    int passedBySights_ = 0;
    // The team-mate being revived, the sights spent on it, the sights held without the revive
    // running, and the one left for a while (where, and the sights left).
    std::optional<sim::TDVector2> rescuing_;
    int rescueSpent_ = 0;
    int heldIdle_ = 0;
    std::optional<sim::TDVector2> rescueLeft_;
    int rescueLeftSights_ = 0;
};

}  // namespace battle
