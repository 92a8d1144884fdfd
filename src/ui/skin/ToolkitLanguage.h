#pragma once
// The toolkit's own dialogs (file dialogs and their buttons) speak the
// interface language: its translations are loaded while the Czech language
// file is the current one, and dropped again for English.

namespace zv {

// Follows the language file from now on (SetSkinFile), starting with the
// current one. Needs the application object.
void FollowSkinLanguageInToolkitDialogs();
// Whether the toolkit's Czech translations are installed right now.
bool ToolkitSpeaksCzech();

}  // namespace zv
