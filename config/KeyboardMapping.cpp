#include "config/KeyboardMapping.h"

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/core/WinTypes.h"

namespace nbconfig {

using plat::MSG;
using nbcommands::Command;
namespace {
constexpr UINT kKeyDown = 0x100;
constexpr UINT kSysKeyDown = 0x104;
constexpr uint32_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
}  // namespace

KeyboardMapping* KeyboardMapping::ReservedMap() const { return owner_ ? owner_->GetKeyMap(0) : nullptr; }

const KeyboardMapping::Bindings& KeyboardMapping::GetBindings() const {
  static const Bindings kNone;
  return block_ ? block_->bindings : kNone;
}

std::shared_ptr<Command> KeyboardMapping::Find(QVKeyStroke code) const {
  if (!block_) return nullptr;
  auto it = block_->bindings.find(code);
  return it == block_->bindings.end() ? nullptr : it->second;
}

// 1. A main-frame window-message command bound on map 1 is reserved in map 0 too.
// 2. A tier command's closeout-full twin takes the closeout layer of the code.
// 3. The command takes the code. No step replaces an existing binding.
void KeyboardMapping::Map(QVKeyStroke code, std::shared_ptr<Command> command) {
  if (!command) return;
  if (index_ == 1 && services_ && services_->Listener(*command) == 0)
    if (KeyboardMapping* reserved = ReservedMap(); reserved && reserved != this) reserved->Insert(code, command);
  if (auto twin = GetCloseoutFullVariant(*command)) Insert(code.CloseoutTwin(), twin);
  Insert(code, command);
}

void KeyboardMapping::MapLegacy(uint32_t virtualKey, uint32_t modifiers, const std::string& legacyName,
                                uint32_t legacyId) {
  if (!services_) return;
  auto command = services_->FromLegacyCommand(owner_, legacyName, static_cast<uint16_t>(legacyId), index_);
  if (command) Map(QVKeyStroke::Of(virtualKey & 0xFFFF, modifiers & 0xFFFF), std::move(command));
}

void KeyboardMapping::Unmap(QVKeyStroke code) {
  if (index_ == 1)
    if (KeyboardMapping* reserved = ReservedMap(); reserved && reserved != this) reserved->Erase(code);
  Erase(code.CloseoutTwin());
  Erase(code);
}

std::shared_ptr<Command> KeyboardMapping::GetCloseoutFullVariant(const Command& command) const {
  return services_ ? services_->CloseoutFullVariant(command) : nullptr;
}

// Key-down and system key-down of any key but Shift and Ctrl alone; the modifiers from the
// live keyboard state; a bare key whose forced-modifier code is mappable takes the forced
// modifiers ("ForcedModifiers").
std::shared_ptr<Command> KeyboardMapping::FromMessage(const MSG& msg, nbaccounts::Account* closeoutAccount,
                                                     nbcommands::CommandManager* refusals) const {
  if (msg.message != kKeyDown && msg.message != kSysKeyDown) return nullptr;
  uint32_t vk = static_cast<uint32_t>(msg.wParam & 0xFFFF);
  if (vk == kVkShift || vk == kVkControl) return nullptr;
  uint32_t mods = 0;
  if (services_) {
    if (services_->KeyDown(kVkMenu)) mods |= QVKeyStroke::kAlt;
    if (services_->KeyDown(kVkControl)) mods |= QVKeyStroke::kCtrl;
    if (services_->KeyDown(kVkShift)) mods |= QVKeyStroke::kShift;
  }
  if (mods == 0 && owner_) {
    uint32_t forced = owner_->Trading().ForcedModifiers.value;
    if (owner_->MappableKeys().count(QVKeyStroke::Of(vk, forced & 0xFFFF))) mods = forced;
  }
  return Lookup(QVKeyStroke((vk << 16) | mods), closeoutAccount, refusals);
}

// The closeout layer answers first while the closeout mode is on; a key that map 0 reserves
// belongs to the main map alone.
std::shared_ptr<Command> KeyboardMapping::Lookup(QVKeyStroke code, nbaccounts::Account* closeoutAccount,
                                                nbcommands::CommandManager* refusals) const {
  if (services_ && services_->CloseoutMode(closeoutAccount))
    if (auto twin = Find(code.CloseoutTwin())) return twin;
  auto command = Find(code);
  if (!command) return nullptr;
  if (index_ != 1)
    if (KeyboardMapping* reserved = ReservedMap(); reserved && reserved != this && reserved->Find(code)) return nullptr;
  if (!owner_ || !owner_->Trading().UserRightsDisableCloseouts.value) return command;
  return CheckCloseout(std::move(command), closeoutAccount, refusals);
}

// While closeouts are restricted, a closeout key is refused without a position in the
// current quote window's symbol, or when its side would add to the position.
std::shared_ptr<Command> KeyboardMapping::CheckCloseout(std::shared_ptr<Command> command,
                                                        nbaccounts::Account* account,
                                                        nbcommands::CommandManager* refusals) const {
  int64_t shares = 0;
  if (!services_ || !services_->CurrentQuotePosition(account, shares)) return command;
  if (services_->Type(*command) == "LOE") return command;
  const std::string text = services_->Text(*command);
  const bool closeout = text.find("Closeout") != std::string::npos;
  const bool sells = text.find("Sell") != std::string::npos || text.find("Offer") != std::string::npos;
  const bool buys = text.find("Buy") != std::string::npos || text.find("Bid") != std::string::npos;
  if (!sells && !buys) return command;
  if (!closeout) return command;
  if (shares == 0) {
    Refuse(refusals, kNoPositionText);
    return nullptr;
  }
  if ((sells && shares < 0) || (!sells && shares > 0)) {
    Refuse(refusals, kSideConflictText);
    return nullptr;
  }
  return command;
}

void KeyboardMapping::Refuse(nbcommands::CommandManager* refusals, const char* text) const {
  if (!block_) return;
  if (block_->refusalShown) {
    block_->refusalShown = false;
    return;
  }
  if (services_) services_->PostRefusal(refusals, text);
  block_->refusalShown = true;
}

}  // namespace nbconfig
