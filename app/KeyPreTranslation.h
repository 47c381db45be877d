#pragma once
// The command steps of the window layer's key pre-translation: KeyboardMapping::FromMessage
// (the lookup in the window kind's map), Command::IsNull, Command::IsRepeatable,
// CommandManager::ExecuteForWindow and the key's bracket text.
namespace nbui::frame { struct KeyPreTranslationEnvironment; }

namespace nbapp {

// The bound commands run through the manager of the window that owns the key map
// (QVWnd::KeyCommands), and the closeout checks read the positions of that manager's session's
// selected account, else its default one.
void InstallKeyPreTranslation(nbui::frame::KeyPreTranslationEnvironment& env);

}  // namespace nbapp
