#include "commands/KeyCommands.h"

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"

using nbaccounts::Account;

using nbconfig::KeyCommandServices;
using nbconfig::KeyboardMapping;
using nbbusiness::Application;
namespace nbcommands {
namespace {
class CommandKeyServices : public KeyCommandServices {
 public:
  int32_t Listener(const Command& command) const override { return static_cast<int32_t>(command.GetListener()); }

  // "Tier" in the command's text replaced by "CloseoutFull" names the twin.
  std::shared_ptr<Command> CloseoutFullVariant(const Command& command) const override {
    const std::string& text = command.GetDescription();
    size_t tier = text.find("Tier");
    if (tier == std::string::npos || !QVConfigCommands::current) return nullptr;
    return QVConfigCommands::current->FindByDisplayText(text.substr(0, tier) + "CloseoutFull" + text.substr(tier + 4));
  }

  std::shared_ptr<Command> FromLegacyCommand(nbconfig::QVConfig* owner, const std::string& name, uint16_t id,
                                            int32_t listener) const override {
    return CommandManager::FromLegacyCommand(owner, name, id, listener);
  }

  std::string Name(const Command& command) const override { return command.Name(); }

  bool CloseoutMode(Account* account) const override { return account && account->Services().CloseoutMode(); }

  bool KeyDown(uint32_t virtualKey) const override {
    auto& down = GetKeyCommandHooks().keyDown;
    return down && down(virtualKey);
  }

  std::string Type(const Command& command) const override { return command.GetType(); }
  std::string Text(const Command& command) const override { return command.GetDescription(); }

  bool CurrentQuotePosition(Account* account, int64_t& shares) const override {
    auto& symbolOf = GetKeyCommandHooks().currentQuoteSymbol;
    std::string symbol = symbolOf ? symbolOf() : std::string();
    if (symbol.empty()) return false;
    shares = 0;
    if (account)
      if (auto position = account->FindPosition(symbol)) shares = position->shares;
    return true;
  }

  void PostRefusal(CommandManager* commands, const std::string& text) const override {
    if (!commands) return;
    commands->Output().Post(text, kRefusalCategory, kRefusalColour);
    commands->Output().Log("Keystroke", text);
  }

 private:
  static constexpr int kRefusalCategory = 2;
  static constexpr uint32_t kRefusalColour = 0x0100000F;
};
}  // namespace

KeyCommandHooks& GetKeyCommandHooks() {
  static KeyCommandHooks hooks;
  return hooks;
}

const nbconfig::KeyCommandServices& KeyCommandServicesOfCommands() {
  static const CommandKeyServices services;
  return services;
}

}  // namespace nbcommands
