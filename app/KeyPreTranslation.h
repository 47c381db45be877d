#pragma once
// The command steps of the window layer's key pre-translation: KeyboardMapping::FromMessage
// (the lookup in the window kind's map), Command::IsNull, Command::IsRepeatable,
// CommandManager::ExecuteForWindow and the key's bracket text.
namespace nbui::frame { struct KeyPreTranslationEnvironment; }

namespace nbapp {

// The bound commands run through the manager of the window that owns the key map
// (QVWnd::KeyCommands).
void InstallKeyPreTranslation(nbui::frame::KeyPreTranslationEnvironment& env);

}  // namespace nbapp
