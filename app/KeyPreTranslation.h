#pragma once
// The command steps of the window layer's key pre-translation: KeyboardMapping::FromMessage
// (the lookup in the window kind's map), Command::IsNull, Command::IsRepeatable,
// CommandManager::ExecuteForWindow and the key's bracket text.
struct KeyPreTranslationEnvironment;

namespace nbapp {

void InstallKeyPreTranslation(KeyPreTranslationEnvironment& env);

}  // namespace nbapp
