#pragma once
// An account binding in flight: the type a binding request asked for, remembered per account
// store, becomes the account's login type when the game server reports success, whichever
// screen hears the reply first; a second success report changes nothing.

namespace player {

class UserDataManager;

void NoteBindingRequest(UserDataManager& store, int loginType);
void OnBindingSucceeded(UserDataManager& store);

}  // namespace player
