#pragma once
// One key map of the configuration: key codes bound to commands, with the closeout layer
// (code | 0xC0000000) and the reserved keys that map 1 records in map 0. Movable, not
// copyable; the bindings live in a block the map owns alone (null only once moved from).
// The command-dependent steps (listener kind, closeout-full twins, legacy commands, the
// closeout mode) go through the services the map is made with (the commands library's, which
// the configuration hands its maps); a map made without them (a configuration without the
// commands library) binds plainly. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/QVKeyStroke.h"

namespace nbcommands {
class Command;
class CommandManager;
}  // namespace nbcommands
namespace plat { struct MSG; }
namespace nbaccounts { class Account; }

namespace nbconfig {

class QVConfig;

class KeyCommandServices {
 public:
  virtual ~KeyCommandServices() = default;
  // Command::GetListener: 0 for the main frame's window-message commands, 9999 for others.
  virtual int32_t Listener(const nbcommands::Command& command) const = 0;
  // The command whose text is the command's text with "CloseoutFull" in place of "Tier".
  virtual std::shared_ptr<nbcommands::Command> CloseoutFullVariant(const nbcommands::Command& command) const = 0;
  // CommandManager::FromLegacyCommand, for the configuration that owns the map.
  virtual std::shared_ptr<nbcommands::Command> FromLegacyCommand(QVConfig* owner, const std::string& name, uint16_t id,
                                                                 int32_t listener) const = 0;
  // The command's name.
  virtual std::string Name(const nbcommands::Command& command) const = 0;
  // The closeout mode of the account's session (off without an account).
  virtual bool CloseoutMode(nbaccounts::Account* account) const { return false; }
  // Whether a key is held at this moment (the live keyboard state).
  virtual bool KeyDown(uint32_t virtualKey) const { return false; }
  // Command::GetType, and the description (else the name) the closeout checks read.
  virtual std::string Type(const nbcommands::Command& command) const = 0;
  virtual std::string Text(const nbcommands::Command& command) const = 0;
  // The account's position in the current quote window's symbol (shares, long above zero; none
  // without an account); false without a current quote window or quote.
  virtual bool CurrentQuotePosition(nbaccounts::Account* account, int64_t& shares) const { return false; }
  // Posts a refusal to the Messages window and the application log of the manager's output
  // (none: dropped).
  virtual void PostRefusal(nbcommands::CommandManager* commands, const std::string& text) const {}
};

class KeyboardMapping {
 public:
  using Bindings = std::map<QVKeyStroke, std::shared_ptr<nbcommands::Command>>;

  // The services and the configuration that owns the map (its reserved map 0, forced
  // modifiers and closeout rights) stay alive while the map does; null: none.
  KeyboardMapping(int32_t index, const KeyCommandServices* services, QVConfig* owner)
      : block_(std::make_unique<Block>()), index_(index), services_(services), owner_(owner) {}
  KeyboardMapping(KeyboardMapping&& other) noexcept
      : block_(std::move(other.block_)), index_(other.index_), services_(other.services_), owner_(other.owner_) {}
  KeyboardMapping& operator=(KeyboardMapping&&) = delete;
  KeyboardMapping(const KeyboardMapping&) = delete;
  KeyboardMapping& operator=(const KeyboardMapping&) = delete;

  int32_t Index() const { return index_; }
  // False once the contents were moved away.
  bool HasBlock() const { return block_ != nullptr; }
  const Bindings& GetBindings() const;
  bool RefusalShown() const { return block_ && block_->refusalShown; }
  void SetRefusalShown(bool shown) {
    if (block_) block_->refusalShown = shown;
  }

  // Binds a command to a code; the first binding of a code wins (see the .cpp).
  void Map(QVKeyStroke code, std::shared_ptr<nbcommands::Command> command);
  // Binds the legacy command of the name and id (both 16-bit) to the key with the modifiers.
  void MapLegacy(uint32_t virtualKey, uint32_t modifiers, const std::string& legacyName, uint32_t legacyId);
  // Removes a code and its closeout twin (and on map 1 its reservation in map 0).
  void Unmap(QVKeyStroke code);
  // Every binding.
  void Clear() {
    if (block_) block_->bindings.clear();
  }
  // The command bound to exactly this code, or null.
  std::shared_ptr<nbcommands::Command> Find(QVKeyStroke code) const;
  // The closeout-full twin of a tier command, or null.
  std::shared_ptr<nbcommands::Command> GetCloseoutFullVariant(const nbcommands::Command& command) const;

  // The command of a key-down message, or null (see the .cpp). closeoutAccount: the account
  // whose positions the closeout checks read (the session's selected account, else its default
  // one; null: none); refusals: the command manager whose output shows a closeout
  // check's refusal (the session's; null: not shown).
  std::shared_ptr<nbcommands::Command> FromMessage(const plat::MSG& msg, nbaccounts::Account* closeoutAccount,
                                                   nbcommands::CommandManager* refusals) const;
  // The command bound to a code after the closeout layer, the reserved keys and the closeout
  // checks of closeoutAccount's positions, or null.
  std::shared_ptr<nbcommands::Command> Lookup(QVKeyStroke code, nbaccounts::Account* closeoutAccount,
                                              nbcommands::CommandManager* refusals) const;

  static constexpr const char* kNoPositionText = "ERROR: No order sent. There are no open positions.";
  static constexpr const char* kSideConflictText =
      "ERROR: No order sent. Closeout side conflicts with existing position.";

  // The services the map was made with; null for none.
  const KeyCommandServices* Services() const { return services_; }

 private:
  struct Block {
    Bindings bindings;
    bool refusalShown = false;
  };
  void Insert(QVKeyStroke code, const std::shared_ptr<nbcommands::Command>& command) {
    if (block_) block_->bindings.emplace(code, command);
  }
  void Erase(QVKeyStroke code) {
    if (block_) block_->bindings.erase(code);
  }
  // Map 0 of the owning configuration, or null.
  KeyboardMapping* ReservedMap() const;
  // The closeout checks of a bound command while closeouts are restricted; null refuses.
  std::shared_ptr<nbcommands::Command> CheckCloseout(std::shared_ptr<nbcommands::Command> command,
                                                    nbaccounts::Account* account, nbcommands::CommandManager* refusals) const;
  // Every other refusal through this map is shown.
  void Refuse(nbcommands::CommandManager* refusals, const char* text) const;

  std::unique_ptr<Block> block_;
  int32_t index_;
  const KeyCommandServices* services_;
  QVConfig* owner_;
};

}  // namespace nbconfig
