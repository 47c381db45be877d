#pragma once
// The commands library's part in the key maps: the services the configuration's key maps call
// for command-dependent steps, and the hooks those steps read.
#include <cstdint>
#include <functional>
#include <string>

namespace nbconfig { class KeyCommandServices; }

namespace nbcommands {

struct KeyCommandHooks {
  // Whether a virtual key is held at this moment (the live keyboard state).
  std::function<bool(uint32_t virtualKey)> keyDown;
  // The symbol of the current quote window's quote; empty without a current quote window.
  std::function<std::string()> currentQuoteSymbol;
};
KeyCommandHooks& GetKeyCommandHooks();

// The key maps' services of the commands library: the command manager and the current
// commands section (the library's registration hands them to the configuration).
const nbconfig::KeyCommandServices& KeyCommandServicesOfCommands();

}  // namespace nbcommands
