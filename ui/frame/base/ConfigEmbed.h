#pragma once
// ConfigEmbed: a window's own settings as one "V1:" text. Values are registered under short
// keys at levels (0 the window kind's settings, 1 more of them, 2 the base settings of every
// settings-bearing window); keys a text carries that nobody claims are kept and written back.
// '$' keys reference configuration objects by an embedded-object identity.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/ValueAtomic.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::frame {

// The value behind a '$' key: an embedded-object identity, -1 while none is assigned. Its
// text is the identity in base 36 (as unsigned 32-bit) followed by '#'.
class ValueEmbedId : public nbconfig::Value {
 public:
  explicit ValueEmbedId(int32_t def = -1) : id(def) {}
  void LoadText(std::string_view text) override;
  void SetText(std::string_view text) override { LoadText(text); }
  void AssignFrom(const nbconfig::Value& other) override;
  std::string ToText() const override;
  // Stores a different identity; answers whether it changed.
  bool Set(int32_t v);
  virtual void OnChanged() {}

  int32_t id;
};

class ConfigEmbed;

// The six base settings of every settings-bearing window (level 2).
struct EmbedBaseSettings {
  nbconfig::ValueString Name{""};
  nbconfig::ValueBool DEF{false};
  nbconfig::ValueLong LI{-1};   // group number minus one
  nbconfig::ValueBool LK{false};
  nbconfig::ValueString FCMD{""};
  nbconfig::ValueLong OS{-1};   // index in the group, -1 while none is held
  // Name and LK take the name and link flag as value and default, then the six are
  // registered at level 2 in the order Name, DEF, LI, LK, FCMD, OS.
  void Register(ConfigEmbed& embed, std::string_view name, bool link);
};

class ConfigEmbed {
 public:
  ConfigEmbed() = default;
  ConfigEmbed(const ConfigEmbed&) = delete;
  ConfigEmbed& operator=(const ConfigEmbed&) = delete;
  virtual ~ConfigEmbed() = default;

  // The value under a plain key; levels searched in the order of their first registration.
  virtual nbconfig::Value* FindValue(const std::string& key) const;
  // The same over the '$' entries (key without the '$').
  virtual ValueEmbedId* FindDollarValue(const std::string& key) const;
  // Registers (or replaces at the same level) the value under a plain key.
  virtual void AddEntry(const std::string& key, nbconfig::Value* value, int32_t level);
  virtual void OnEmbedApply() {}
  // The owner takes its settings again (a window schedules its apply); nothing without one.
  virtual void UpdateWnd() {}
  // Style hooks of the windows that keep a named style; the record is the style section's.
  virtual void ReadStyle(void* style) {}
  virtual void WriteStyle(const void* style) {}

  void AddDollarEntry(const std::string& key, ValueEmbedId* value, int32_t level);

  // Pages editing these settings hear of each other's saves; held weakly, so a listener ends
  // with its owner.
  using Listener = std::function<void()>;
  void AddListener(const std::shared_ptr<Listener>& listener);
  // Calls every live listener but the one named.
  void NotifyListeners(const Listener* except = nullptr);

  // Sets the registered values from a "V1:" text; any other text is ignored.
  void Parse(std::string_view text);
  // The "V1:" text.
  std::string Write() const;
  // The text of a copy of the window: without level 2, the '$' objects re-identified, each
  // object's per-window entries of the window's configuration copied to its new identity.
  std::string WriteCopy(nbconfig::QVConfig* config) const;

  // A free-standing container holding only the six base settings of a shared default record.
  static std::unique_ptr<ConfigEmbed> MakeDefaultEmbed(std::string_view name);

  // Process-wide set of embedded-object identities in use.
  static int32_t AllocateId();
  static void MarkIdUsed(int32_t id);
  static void ClearIds();
  // Copy handlers of the configurations: copy the object of one identity to another in the
  // configuration of the window that copies, in registration order (the per-window maps of
  // each configuration install themselves here and copy only their own configuration's).
  using CopyHandler = std::function<void(nbconfig::QVConfig* config, int32_t from, int32_t to)>;
  static void AddCopyHandler(CopyHandler handler);
  static void ClearCopyHandlers();
  static void RunCopyHandlers(nbconfig::QVConfig* config, int32_t from, int32_t to);

  // Base 36 with '#': 71 -> "1Z#", -1 -> "1Z141Z3#".
  static std::string IdText(int32_t id);
  // Reads base-36 digits (either case) up to the first other character.
  static uint32_t ReadIdText(std::string_view text);
  // The items of a "V1:" text, unescaped, each split at its first ':'; items with an empty
  // key are dropped. Empty when the text lacks the prefix.
  static std::vector<std::pair<std::string, std::string>> ReadItems(std::string_view text);

  template <class V>
  struct Level {
    int32_t level;
    std::unordered_map<std::string, V*> entries;
  };
  // Levels in the order each received its first entry.
  const std::vector<Level<nbconfig::Value>>& PlainLevels() const { return plainEntries_; }
  const std::vector<Level<ValueEmbedId>>& DollarLevels() const { return dollarEntries_; }
  const std::map<std::string, std::string>& UnknownEntries() const { return unknownEntries_; }

 private:
  std::string Written(bool forCopy, nbconfig::QVConfig* config) const;
  std::vector<Level<nbconfig::Value>> plainEntries_;
  std::vector<Level<ValueEmbedId>> dollarEntries_;
  std::map<std::string, std::string> unknownEntries_;
  std::vector<std::weak_ptr<Listener>> listeners_;
};

}  // namespace nbui::frame
