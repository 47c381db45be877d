#pragma once
// The command steps of the window layer's key pre-translation: KeyboardMapping::FromMessage
// (the lookup in the window kind's map), Command::IsNull, Command::IsRepeatable,
// CommandManager::ExecuteForWindow and the key's bracket text.
namespace nbcommands { class CommandManager; }
namespace nbui::frame { struct KeyPreTranslationEnvironment; }

namespace nbapp {

// The bound commands run through the session's manager (it outlives the installation; null:
// no command is run, until a session's is installed).
void InstallKeyPreTranslation(nbui::frame::KeyPreTranslationEnvironment& env, nbcommands::CommandManager* commands);

}  // namespace nbapp
