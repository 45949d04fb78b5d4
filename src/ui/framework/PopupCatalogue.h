/*
 * Holds the popup data as three X-macro tables that emit no code until a user passes in a macro of
 * its own; that macro is applied to every row in turn. The constant is the key that joins them: a
 * row of either opener table names a constant from the template table, which gives the template
 * file and the cache. Thus ShowChatNotification leads to ChatNotification, whose row says Kept.
 * The opener tables cover only part of the templates and share no constant with each other, so a
 * popup gets its argument-free opener from one of them at most.
 */
#pragma once
// Every popup template of the game, listed once. Each template has one path constant on
// UINotificationUtil and belongs to one cache (Kept: the eleven that live for the process; Scene:
// gone with each scene load).
//
//   UI_POPUP_TEMPLATES(X):  X(constant, template file name, cache)
//   UI_POPUP_SHOW_PANEL(X): X(opener, constant, panel class) - no arguments; the panel's Show()
//   UI_POPUP_SHOW_ONLY(X):  X(opener, constant)               - no arguments; the popup is shown
//
// Openers with arguments call UINotificationUtil::Open<Panel>(constant, args...) beside their
// panel class, in the library that owns the panel.

#define UI_POPUP_TEMPLATES(X)                                                        \
    X(LobbyNotificationPath, LobbyNotification, Scene)                               \
    X(RoomSelectNotificationPath, RoomSelectNotification, Scene)                     \
    X(LabelNotificationPath, LabelNotification, Kept)                                \
    X(BaseSelectListNotificationPath, BaseSelectListNotification, Scene)             \
    X(BaseNotificationPath, BaseNotification, Kept)                                  \
    X(BaseInputFieldConfirmNotificationPath, BaseInputFieldConfirmNotification, Kept) \
    X(TipsNotificationPath, TipsNotification, Kept)                                  \
    X(ToastNotificationPath, ToastNotification, Kept)                                \
    X(CountNotificationPath, NewCountNotification, Scene)                            \
    X(BaseConfirmNotificationPath, BaseConfirmNotification, Kept)                    \
    X(SettingNotificationPath, SettingNotification, Scene)                           \
    X(MonthCardNotification, NewMonthCardNotification, Scene)                        \
    X(CommonRuleNotification, CommonRuleNotification, Kept)                          \
    X(NameInputFieldConfirmNotification, NameInputFieldConfirmNotification, Kept)    \
    X(PrivacyAgreementNotification, PrivacyAgreementNotification, Kept)              \
    X(NewSettingNotification, NewSettingNotification, Kept)                          \
    X(ChatNotification, ChatNotification, Kept)                                      \
    X(SceneBannerNotification, SceneBannerNotification, Scene)                       \
    X(PuppetCityNotificaion, PuppetCityNotificaion, Scene)                           \
    X(PhantomTheaterNotificaion, PhantomTheaterNotificaion, Scene)                   \
    X(NewDeepDarkRewardNotification, NewDeepDarkRewardNotification, Scene)           \
    X(MailNotification, MailNotification, Scene)                                     \
    X(FactorBackpackNotification, FactorBackpackNotification, Scene)                 \
    X(ChooseGameTypeNotification, ChooseGameTypeNotification, Scene)                 \
    X(ActiveSideNotificaion, ActiveSideNotificaion, Scene)                           \
    X(NewCardPackageNotification, NewCardPackageNotification, Scene)                 \
    X(SummonCardNotification, SummonCardNotification, Scene)                         \
    X(NewCombinationDrawingNotification, NewCombinationDrawingNotification, Scene)   \
    X(NewPetsNotification, NewPetsNotification, Scene)                               \
    X(NewPetSigilExtractNotification, NewPetSigilExtractNotification, Scene)         \
    X(NewPetsSigilCraftNotification, NewPetsSigilCraftNotification, Scene)           \
    X(NewPetSigilCollectionNotification, NewPetSigilCollectionNotification, Scene)   \
    X(NewShortcutApplicationNotification, NewShortcutApplicationNotification, Scene) \
    X(HuntingNotification, HuntingNotification, Scene)                               \
    X(DailySignNotification, DailySignNotification, Scene)                           \
    X(ExchangeNotification, ExchangeNotification, Scene)                             \
    X(GoodAppraiseInfoNotification, GoodAppraiseInfoNotification, Scene)             \
    X(NewAnniversaryNotification, NewAnniversaryNotification, Scene)                 \
    X(AnniversaryRewardNotification, AnniversaryRewardNotification, Scene)           \
    X(NewWarTokenNotification, NewWarTokenNotification, Scene)                       \
    X(NewForgingPotionNotification, NewForgingPotionNotification, Scene)             \
    X(NewForgingNotification, NewForgingNotification, Scene)                         \
    X(NewTransferNotification, NewTransferNotification, Scene)                       \
    X(NewFirstRechargeLoginPushNotification, NewFirstRechargeLoginPushNotification, Scene) \
    X(NewRebateNotification, NewRebateNotification, Scene)                           \
    X(PlayerLevelNotification, PlayerLevelNotification, Scene)                       \
    X(TrophyNotification, TrophyNotification, Scene)                                 \
    X(SkipBootNotification, SkipBootNotification, Scene)                             \
    X(NewLoadingUINotification, NewLoadingUINotification, Scene)                     \
    X(NewRenameNotification, NewRenameNotification, Scene)                           \
    X(NewHeadIconInfoNotification, NewHeadIconInfoNotification, Scene)               \
    X(NewMemoirsNotification, NewMemoirsNotification, Scene)                         \
    X(EmailLoginNotification, EmailLoginNotification, Scene)                         \
    X(ReviveNotification, ReviveNotification, Scene)                                 \
    X(TowerRewardNotification, TowerRewardNotification, Scene)                       \
    X(AddFriendNotification, AddFriendNotification, Scene)                           \
    X(EarnNotification, EarnNotification, Scene)                                     \
    X(ChooseBigMapNotification, ChooseBigMapNotification, Scene)                     \
    X(DollMachineNotification, DollMachineNotification, Scene)                       \
    X(SelectPlayerHeadNotification, SelectPlayerHeadNotification, Scene)             \
    X(EditorRoomNotification, EditorRoomNotification, Scene)                         \
    X(BlackNotification, BlackNotification, Scene)                                   \
    X(GuideNotification, GuideNotification, Scene)                                   \
    X(NewCharacterNotification, NewCharacterNotification, Scene)                     \
    X(NewStoreNotification, NewStoreNotification, Scene)                             \
    X(EmailRegisterNotification, EmailRegisterNotification, Scene)                   \
    X(TowerNotification, TowerNotification, Scene)                                   \
    X(TalentNotification, TalentNotification, Scene)                                 \
    X(DiamondToTalentExperienceNotification, DiamondToTalentExperienceNotification, Scene) \
    X(DailyTaskNotification, DailyTaskNotification, Scene)                           \
    X(MultiButtonNotification, MultiButtonNotification, Scene)                       \
    X(AchievementDetailNotification, AchievementDetailNotification, Scene)           \
    X(OpenTreasureNotification, OpenTreasureNotification, Scene)                     \
    X(CardTipsNotification, CardTipsNotification, Scene)                             \
    X(CardRewardNotification, CardRewardNotification, Scene)                         \
    X(AnniversaryRewardAnimNotification, AnniversaryRewardAnimNotification, Scene)   \
    X(CardPackageRandomNotification, CardPackageRandomNotification, Scene)           \
    X(LongMapAnimatorNotificaion, LongMapAnimatorNotificaion, Scene)                 \
    X(LongMapEnterNotificaion, LongMapEnterNotificaion, Scene)                       \
    X(KickOutNotification, KickOutNotification, Scene)                               \
    X(NewCardBoxNotification, NewCardBoxNotification, Scene)                         \
    X(CardcombinationNotification, CardcombinationNotification, Scene)               \
    X(SummonrewardNotification, SummonrewardNotification, Scene)                     \
    X(SummonCardpoolNotification, SummonCardpoolNotification, Scene)                 \
    X(FactorNotification, FactorNotification, Scene)                                 \
    X(FactorSeeMoreNotification, FactorSeeMoreNotification, Scene)                   \
    X(DarkFactorNotification, DarkFactorNotification, Scene)                         \
    X(NewStoreItemInfoNotification, NewStoreItemInfoNotification, Scene)             \
    X(NightPatrolContractNotification, NightPatrolContractNotification, Scene)       \
    X(NewCardMagicBoxNotification, NewCardMagicBoxNotification, Scene)               \
    X(PromotionNotification, PromotionNotification, Scene)                           \
    X(ViewTreasureChestNotification, ViewTreasureChestNotification, Scene)           \
    X(NewBackPackNotification, NewBackPackNotification, Scene)                       \
    X(HuntingInfoNotification, HuntingInfoNotification, Scene)                       \
    X(NewCardActiveNotification, NewCardActiveNotification, Scene)                   \
    X(JoinRoomNotification, JoinRoomNotification, Scene)                             \
    X(NewCharacterInfoNotification, NewCharacterInfoNotification, Scene)             \
    X(AnnouncementNotification, AnnouncementNotification, Scene)                     \
    X(GoodAppraiseNotification, GoodAppraiseNotification, Scene)                     \
    X(NewArkEffectNotification, NewArkEffectNotification, Scene)                     \
    X(NewWarTokenBuyLevelNotification, NewWarTokenBuyLevelNotification, Scene)       \
    X(NewWarTokenAdvancedNotification, NewWarTokenAdvancedNotification, Scene)       \
    X(GuideIntroduceNotification, GuideIntroduceNotification, Scene)                 \
    X(NewRechargeNotification, NewRechargeNotification, Scene)                       \
    X(NewTransferCardBoxNotification, NewTransferCardBoxNotification, Scene)         \
    X(NewLongMapAnimatorNotificaion, NewLongMapAnimatorNotificaion, Scene)           \
    X(NewCardPackageEditorSortNotification, NewCardPackageEditorSortNotification, Scene) \
    X(NewGiftPackInfoNotification, NewGiftPackInfoNotification, Scene)               \
    X(NewGiftPackNotification, NewGiftPackNotification, Scene)                       \
    X(NewGiftPackLoginPushNotification, NewGiftPackLoginPushNotification, Scene)     \
    X(HuntingActivityNotification, HuntingActivityNotification, Scene)               \
    X(NewDeepDarkNotification, NewDeepDarkNotification, Scene)                       \
    X(NewDeepDarkLoadNotification, NewDeepDarkLoadNotification, Scene)               \
    X(NewPetsUpgradeNotification, NewPetsUpgradeNotification, Scene)                 \
    X(NewPetsLevelUpNotification, NewPetsLevelUpNotification, Scene)                 \
    X(NewPetsGemEquipNotification, NewPetsGemEquipNotification, Scene)               \
    X(NewCardActivationNotification, NewCardActivationNotification, Scene)           \
    X(NewBigMapNotification, NewBigMapNotification, Scene)                           \
    X(NewBigMapEnterNotification, NewBigMapEnterNotification, Scene)                 \
    X(NewShortcutApplicationInfoNotification, NewShortcutApplicationInfoNotification, Scene) \
    X(RoomStartCountNotification, RoomStartCountNotification, Scene)                 \
    X(VSNotification, VSNotification, Scene)                                         \
    X(AuthenticationNotification, AuthenticationNotification, Scene)                 \
    X(AchievementNotification, AchievementNotification, Scene)                       \
    X(CardMagicBoxNotification, CardMagicBoxNotification, Scene)                     \
    X(ShopSelectNotification, ShopSelectNotification, Scene)                         \
    X(ShopConfirmNotification, ShopConfirmNotification, Scene)                       \
    X(CharacterNotification, CharacterNotification, Scene)

// Rows are separated by whitespace alone, so the macro passed as X must bring its own semicolons
// or commas. The three names are bare tokens: an expansion that uses the panel class needs that
// class declared where it is expanded, not here. Constant and class are spelled alike in each row,
// but the opener and the template file may differ: ShowMonthCardNotification uses the constant
// MonthCardNotification, whose template file is NewMonthCardNotification, and
// ShowNewAnniversaryRewardNotification uses AnniversaryRewardNotification, without the New. Look a
// name up in its row instead of building it from another. A new row needs its constant in
// UI_POPUP_TEMPLATES first.
#define UI_POPUP_SHOW_PANEL(X)                                                             \
    X(ShowSceneBannerNotification, SceneBannerNotification, SceneBannerNotification)       \
    X(ShowPuppetCityNotificaion, PuppetCityNotificaion, PuppetCityNotificaion)             \
    X(ShowPhantomTheaterNotificaion, PhantomTheaterNotificaion, PhantomTheaterNotificaion) \
    X(ShowNewDeepDarkRewardNotification, NewDeepDarkRewardNotification, NewDeepDarkRewardNotification) \
    X(ShowMailNotification, MailNotification, MailNotification)                            \
    X(ShowFactorBackpackNotification, FactorBackpackNotification, FactorBackpackNotification) \
    X(ShowChooseGameTypeNotification, ChooseGameTypeNotification, ChooseGameTypeNotification) \
    X(ShowActiveSideNotificaion, ActiveSideNotificaion, ActiveSideNotificaion)             \
    X(ShowNewCardPackageNotification, NewCardPackageNotification, NewCardPackageNotification) \
    X(ShowSummonCardNotification, SummonCardNotification, SummonCardNotification)          \
    X(ShowNewCombinationDrawingNotification, NewCombinationDrawingNotification, NewCombinationDrawingNotification) \
    X(ShowNewPetsNotification, NewPetsNotification, NewPetsNotification)                   \
    X(ShowNewPetSigilExtractNotification, NewPetSigilExtractNotification, NewPetSigilExtractNotification) \
    X(ShowNewPetsSigilCraftNotification, NewPetsSigilCraftNotification, NewPetsSigilCraftNotification) \
    X(ShowNewPetSigilCollectionNotification, NewPetSigilCollectionNotification, NewPetSigilCollectionNotification) \
    X(ShowNewShortcutApplicationNotification, NewShortcutApplicationNotification, NewShortcutApplicationNotification) \
    X(ShowHuntingNotification, HuntingNotification, HuntingNotification)                   \
    X(ShowDailySignNotification, DailySignNotification, DailySignNotification)             \
    X(ShowDollMachineNotification, DollMachineNotification, DollMachineNotification)       \
    X(ShowExchangeNotification, ExchangeNotification, ExchangeNotification)                \
    X(ShowMonthCardNotification, MonthCardNotification, MonthCardNotification)             \
    X(ShowGoodAppraiseInfoNotification, GoodAppraiseInfoNotification, GoodAppraiseInfoNotification) \
    X(ShowNewAnniversaryNotification, NewAnniversaryNotification, NewAnniversaryNotification) \
    X(ShowNewAnniversaryRewardNotification, AnniversaryRewardNotification, AnniversaryRewardNotification) \
    X(ShowNewWarTokenNotification, NewWarTokenNotification, NewWarTokenNotification)       \
    X(ShowNewForgingPotionNotification, NewForgingPotionNotification, NewForgingPotionNotification) \
    X(ShowNewForgingNotification, NewForgingNotification, NewForgingNotification)          \
    X(ShowNewTransferNotification, NewTransferNotification, NewTransferNotification)       \
    X(ShowNewFirstRechargeLoginPushNotification, NewFirstRechargeLoginPushNotification, NewFirstRechargeLoginPushNotification) \
    X(ShowNewRebateNotification, NewRebateNotification, NewRebateNotification)             \
    X(ShowPrivacyAgreementNotification, PrivacyAgreementNotification, PrivacyAgreementNotification) \
    X(ShowPlayerLevelNotification, PlayerLevelNotification, PlayerLevelNotification)       \
    X(ShowNewSettingNotification, NewSettingNotification, NewSettingNotification)          \
    X(ShowTrophyNotification, TrophyNotification, TrophyNotification)                      \
    X(ShowSkipBootNotification, SkipBootNotification, SkipBootNotification)                \
    X(ShowNewLoadingUINotification, NewLoadingUINotification, NewLoadingUINotification)    \
    X(ShowNewRenameNotification, NewRenameNotification, NewRenameNotification)             \
    X(ShowNewHeadIconInfoNotification, NewHeadIconInfoNotification, NewHeadIconInfoNotification) \
    X(ShowNewMemoirsNotification, NewMemoirsNotification, NewMemoirsNotification)

// X takes two arguments here, not three, so a macro written for UI_POPUP_SHOW_PANEL cannot be
// reused: the preprocessor rejects the argument count. With no class in the row, an expansion
// needs no panel header. A popup that gains a panel whose Show() must run moves to the other
// table; leaving its row here too would give one opener name two definitions wherever both tables
// are expanded into functions. As in the tables above, every row but the last ends in a backslash
// with nothing after it, and a line comment put between rows would swallow the rows that follow.
#define UI_POPUP_SHOW_ONLY(X)                                       \
    X(ShowEmailLoginNotification, EmailLoginNotification)           \
    X(ShowReviveNotification, ReviveNotification)                   \
    X(ShowTowerRewardNotification, TowerRewardNotification)         \
    X(ShowChatNotification, ChatNotification)                       \
    X(ShowAddFriendNotification, AddFriendNotification)             \
    X(ShowEarnNotification, EarnNotification)                       \
    X(ShowChooseBigMapNotification, ChooseBigMapNotification)       \
    X(ShowSelectPlayerHeadNotification, SelectPlayerHeadNotification) \
    X(ShowEditorRoomNotification, EditorRoomNotification)           \
    X(ShowBlackNotification, BlackNotification)
