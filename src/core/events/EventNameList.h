/*
 * Supplies the names from which EventName.h builds its constants, so a member added to a list
 * needs no second declaration there. The lists put nothing between their macro calls, so the
 * macros passed in must bring their own separators. Both macros are parameters of every list,
 * though only the game list uses XV: OnSurviveCountVictory has no prefix, and
 * OnEquipmentManagerCardPackage has the value "GameEventOnActiveCardPackage". A member's spelling
 * is part of its value, so renaming one changes the text that raisers and listeners must share.
 */
#pragma once
// Member lists of the event-name families, in declaration order, as X-macros: EventName.h
// turns them into constants, and tests walk them. X(member) names "<prefix><member>"; XV(member,
// value) a member whose value breaks that rule.

#define CORE_EVENTS_GAME_EVENT(X, XV) \
    X(OnCharacterCreate) \
    X(OnCharacterDead) \
    X(OnLocalCharacterDead) \
    X(OnMonsterCharacterDead) \
    X(OnCharacterDestroy) \
    X(OnCharcterReborn) \
    X(OnLocalCharcterReborn) \
    X(OnSkillContainerUse) \
    X(OnStartAccumlate) \
    X(OnStopAccumlate) \
    X(OnEndAccumlate) \
    X(OnHammerWeaponUse) \
    X(OnHammerWeaponStartAccumlate) \
    X(OnHammerWeaponStop) \
    X(OnHammerWeaponAnimationInit) \
    X(OnTriggerSkillHolderItem) \
    X(OnExitSkillHolderItem) \
    X(OnChangeSkillHolder) \
    X(OnNPCTalk) \
    X(OnPlayerTalk) \
    X(OnTalkEnd) \
    X(OnPickUpGold) \
    X(OnPickUpStar) \
    X(OnShopTalk) \
    X(OnSpeak) \
    X(OnCountDown) \
    X(OnPickUpChange) \
    X(OnBeHurt) \
    X(OnAim) \
    X(OnPlayerStateChange) \
    X(OnWeaponChange) \
    X(OnSurviveCountDown) \
    X(OnSurviveCount) \
    XV(OnSurviveCountVictory, "OnSurviveCountVictory") \
    X(OnReload) \
    X(OnShowBanner) \
    X(OnFinish) \
    X(OnBeginBeSaved) \
    X(OnStopBeSaved) \
    X(OnMissionInit) \
    X(OnUpdateMission) \
    X(OnBuffSkillUIInit) \
    X(OnTriggerTrigger) \
    X(OnTalking) \
    X(OnCharacterDisappear) \
    X(OnLevelPass) \
    X(OnForceQuit) \
    X(OnReviveCount) \
    X(OnCloseReviveCount) \
    X(OnAddBlood) \
    X(OnPlayerTransform) \
    X(OnPlayerTransformReset) \
    X(OnPlayerTransformData) \
    X(OnNewPlayerTalk) \
    X(OnNewPlayerTalkDelay) \
    X(OnNewNPCTalk) \
    X(OnNewTalkEnd) \
    X(OnNewTalkBegin) \
    X(OnNewTalkBeginTime) \
    X(OnNewTalkEndTime) \
    X(OnForceHideSpeak) \
    X(OnNewSelect) \
    X(OnSpeedChange) \
    X(OnDelayTriggerFindWarpGate) \
    X(OnMiniMapItemRegsiter) \
    X(OnMiniMapItemRemove) \
    X(OnCardComboChange) \
    X(OnPlayerSelectReward) \
    X(OnShowBlood) \
    X(OnTimelineNpcTalk) \
    X(OnTimelineNpcTalkEnd) \
    X(OnShowEye) \
    X(OnHideEye) \
    X(OnUpdateConnectSteate) \
    X(OnArbitrationPlayerChange) \
    X(OnShopItemRefreh) \
    X(OnSingleBuffSkillUIInit) \
    X(OnSpecialBuffSkinllUIInit) \
    X(OnBuffChange) \
    X(OnPickUpItem) \
    X(OnSpecialBuffSkillUIInit) \
    X(OnCardPackageEnergyChange) \
    XV(OnEquipmentManagerCardPackage, "GameEventOnActiveCardPackage") \
    X(OnCardActive) \
    X(OnBuySucces) \
    X(OnBuyFail) \
    X(OnPickUpPotion) \
    X(OnPortalAppear) \
    X(OnBrushTime) \
    X(OnSyntheticCard) \
    X(OnKillTime) \
    X(OnPreparationTime) \
    X(OnClearMonsterPt) \
    X(OnClearMonsterGetTime) \
    X(OnBeginGoHome) \
    X(OnStopGoHome) \
    X(OnNewReviveTimeCountDown) \
    X(OnDreamPTKillTime) \
    X(OnDreamPTFreeRime) \
    X(OnLoadADFail) \
    X(OnWatchSucces) \
    X(OnPlayADFial) \
    X(OnShowGuideFinger) \
    X(OnShowDamageTest)

// A member becomes both an identifier and text: OnS2CLogin gets the value
// "UserDataEventOnS2CLogin". Repeating a name within one list, or using BaseStr, declares the same
// struct member twice and does not compile.
#define CORE_EVENTS_USER_DATA_EVENT(X, XV) \
    X(OnFriendListUpdate) \
    X(OnJoystickTypeChange) \
    X(OnUserChooseHeroChange) \
    X(OnDiamondChange) \
    X(OnNewYearMoneyChange) \
    X(OnUserChangeSkin) \
    X(OnRealTypeChange) \
    X(OnStarNumChange) \
    X(OnDollMachineCoinNumChange) \
    X(OnJoystickOffsetChange) \
    X(OnCrystalChange) \
    X(OnGetMomentRedPoint) \
    X(OnS2CLogin) \
    X(OnNewPackageAllPanelUpdate) \
    X(OnVitalityRefresh)

// Twelve of these names also stand in RedImageEvent::AllStr, which is written by hand. A new
// member joins that group only when added there too, and removing one of the twelve stops AllStr
// from compiling.
#define CORE_EVENTS_RED_IMAGE_EVENT(X, XV) \
    X(OnFollowRedImageCreate) \
    X(OnFollowRedImageDestroy) \
    X(PlayerLevel) \
    X(DailySign) \
    X(Mail) \
    X(DailyTask) \
    X(Achievement) \
    X(Talent) \
    X(DollMachine) \
    X(NewHunter) \
    X(Giftpack) \
    X(OpenBtn) \
    X(FreeGoods) \
    X(CardLevelUp) \
    X(FreeSmashEgg) \
    X(ShipEffect) \
    X(Wartoken) \
    X(Invite) \
    X(Activity) \
    X(FirstRecharge) \
    X(AnniversarySign) \
    X(NightWatchProcess)

// As in the other lists, names end in a letter. The character index is joined on directly, so a
// name ending in 1 with index 2 would equal the shorter name with index 12.
#define CORE_EVENTS_DAILY_TASK_EVENT(X, XV) \
    X(OnKillEnemy) \
    X(OnSpecialTriggerReward) \
    X(OnCreateWarpGate) \
    X(OnPickUpWeapon) \
    X(OnSavePlayer) \
    X(OnTriggerCrystal) \
    X(OnUseBottle) \
    X(OnSpendGold) \
    X(OnGameFinish) \
    X(OnPlayerDead) \
    X(OnPlayerPickUpCard) \
    X(OnPlayerGetGold) \
    X(OnActiveCardCombo) \
    X(OnConfirmPayTalk) \
    X(OnActiveCard) \
    X(OnPlayerOnBeHurt) \
    X(OnPlaerGameTime)

// OnArbitrationPlayerChange is in the game list too; the family prefix keeps the two events apart
// on the bus.
#define CORE_EVENTS_BIG_MAP_EVENT(X, XV) \
    X(OnShowPathBtn) \
    X(OnHidePathBtn) \
    X(OnShowLevelInfo) \
    X(OnArbitrationPlayerChange) \
    X(OnShowLevelType) \
    X(OnPlayerSelect) \
    X(OnBeginGame) \
    X(OnShowChatView)

// The longest value here, for OnRewardNotificationClickFirst, has 18 + 30 = 48 characters. With
// the 20 reserved for an index it needs 68 of the 112 in IndexedName's buffer, so it is built in
// place.
#define CORE_EVENTS_BEGINNER_GUIDE_EVENT(X, XV) \
    X(OnChangeSceneTriggerRegister) \
    X(OnTreasureTriggerRegister) \
    X(OnTreasureTriggerOpen) \
    X(OnActiveTriggerTrigger) \
    X(OnRewardNotificationShow) \
    X(OnRewardNotificationClickFirst) \
    X(OnOpenCardMagicBox) \
    X(OnOpenBackPack)

#define CORE_EVENTS_ROOM_EVENT(X, XV) \
    X(OnRoomPlayerChange) \
    X(OnLightFactorChange) \
    X(OnPlayerArbitrationChange)

#define CORE_EVENTS_ROOM_DATA_EVENT(X, XV) \
    X(OnMatchingTimeChange) \
    X(OnSpriteChange)

// The last member of a list has no backslash. Appending another means adding one to the line
// before it, or the new line falls outside the macro.
#define CORE_EVENTS_TALENT_EVENT(X, XV) \
    X(OnMyRoleDataRefresh)

// The prefix is "MainTutorialMenuEvent", so OnJoinedRoom has the value
// "MainTutorialMenuEventOnJoinedRoom".
#define CORE_EVENTS_TUTORIAL_MENU_EVENT(X, XV) \
    X(OnJoinedLobby) \
    X(OnJoinedRoom) \
    X(OnCreateRoom) \
    X(OnPlayerConnect) \
    X(OnPlayerDisconnect) \
    X(OnReconnectRoomMsgBack)
