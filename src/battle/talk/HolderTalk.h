#pragma once
// The talk interfaces filled by the real characters: a player character or an NPC as a talker,
// and the answers of the per-tick input record routed to the players' talk controllers.

#include <map>
#include <string>

#include "battle/characters/InputServices.h"
#include "battle/talk/Talk.h"

namespace battle {
class PropertyHolder;
}

namespace battle::talk {

// The weapon and the picked-up cards of a character, filled by the equipment library; without
// one a character has no weapon and no cards.
class ITalkEquipment {
public:
    virtual ~ITalkEquipment() = default;
    [[nodiscard]] virtual std::string WeaponName() const = 0;
    [[nodiscard]] virtual int PickUpCardNum() const = 0;
    // Removes the card at position from the hand without dropping it.
    virtual void ThrowPickUpCard(int position) = 0;
    [[nodiscard]] virtual int FindCard(const std::string& cardId) const = 0;
    virtual void PickUpCard(const std::string& cardId) = 0;
    [[nodiscard]] virtual std::vector<std::string> PickUpCardIds() const { return {}; }
    virtual void ThrowCurrentWeapon() = 0;
    virtual void MixtureCard() = 0;
};

// A PropertyHolder as a talker. Gold is the holder's money record, hit points its health part's.
class HolderTalkCharacter final : public ITalkCharacter {
public:
    explicit HolderTalkCharacter(PropertyHolder& holder, ITalkEquipment* equipment = nullptr, ai::IAiUnit* unit = nullptr)
        : holder_(holder), equipment_(equipment), unit_(unit) {}
    [[nodiscard]] int Index() const override;
    [[nodiscard]] int PlayerId() const override;
    [[nodiscard]] bool IsLocal() const override;
    [[nodiscard]] int Gold() const override;
    void AddGold(int delta) override;
    [[nodiscard]] int Hp() const override;
    void AddHp(int delta) override;
    [[nodiscard]] std::string WeaponName() const override { return equipment_ ? equipment_->WeaponName() : std::string(); }
    [[nodiscard]] int PickUpCardNum() const override { return equipment_ ? equipment_->PickUpCardNum() : 0; }
    [[nodiscard]] std::vector<std::string> PickUpCardIds() const override {
        return equipment_ ? equipment_->PickUpCardIds() : std::vector<std::string>{};
    }
    void ThrowCard(int position) override {
        if (equipment_) equipment_->ThrowPickUpCard(position);
    }
    void SetBaseOperationInput(bool on) override;
    void SetInvincible(bool on) override;
    [[nodiscard]] ai::IAiUnit* AiUnit() override { return unit_; }
    [[nodiscard]] sim::TDVector2 Position() const override;
    [[nodiscard]] int ReduceNum(int type, int baseNum, int& cheap0, int& cheap1) const override;
    void ThrowCurrentWeapon() override {
        if (equipment_) equipment_->ThrowCurrentWeapon();
    }
    [[nodiscard]] int FindCard(const std::string& cardId) const override { return equipment_ ? equipment_->FindCard(cardId) : -1; }
    void TakeCard(const std::string& cardId) override {
        if (equipment_) equipment_->PickUpCard(cardId);
    }
    void MixtureCard() override {
        if (equipment_) equipment_->MixtureCard();
    }
    [[nodiscard]] PropertyHolder& Holder() const { return holder_; }

private:
    PropertyHolder& holder_;
    ITalkEquipment* equipment_;
    ai::IAiUnit* unit_;
};

// The players' talk controllers by holder index: the input controller's dialogue choices
// (keys 10 to 13 of the record) reach them through here, on every peer in the same tick.
class TalkInputRouter {
public:
    void Add(int holderIndex, BaseTalkController& controller) { controllers_[holderIndex] = &controller; }
    void Remove(int holderIndex) { controllers_.erase(holderIndex); }
    // False when the holder has no talk controller.
    bool SetTalkSelect(int holderIndex, int value);
    bool SetOtherMessage(int holderIndex, const std::string& data);

private:
    std::map<int, BaseTalkController*> controllers_;
};

// Input services whose dialogue choices go to a router; everything else keeps the defaults.
// A match that needs other actions derives from it or calls the router from its own services.
class TalkInputServices : public InputServices {
public:
    explicit TalkInputServices(TalkInputRouter& router) : router_(router) {}
    void SetTalkSelect(PropertyHolder& holder, int value) override;
    void SetTalkOtherMessage(PropertyHolder& holder, const std::string& data) override;

private:
    TalkInputRouter& router_;
};

}  // namespace battle::talk
