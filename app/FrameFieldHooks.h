#pragma once

namespace nbapp {

// The main frame's field windows' part of the program: the user index field's entry box
// and its focus update after a choice.
void InstallFrameFieldHooks();

}  // namespace nbapp
