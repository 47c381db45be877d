#pragma once
// CommandListBox: the owner-drawn list of commands on the key and hot button pages. Each item
// holds a shared CommandWrapper; the text is drawn in its category's colour, optionally after a
// key box naming the mapped key with its modifier letters, and a sorted list orders its items
// by one of the compare orders. The list keeps no mapping logic. User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "commands/CommandWrapper.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::settings {

class CommandListBox : public ConfigLB {
 public:
  static constexpr COLORREF kRowA = 0xADC6A8, kRowB = 0xA1B99C, kPlainKey = 0xADC6FF, kModifierLetters = 0x000080;
  enum Order : int32_t { kByOrder = 0, kByKey = 1, kTextSearch = 3, kByText = 2 };
  using Entry = std::shared_ptr<nbcommands::CommandWrapper>;

  CommandListBox(bool showKeys, int32_t sortOrder, bool markPlainKeys);
  ~CommandListBox() override;

  // Adds an entry (a sorted list places it by CompareItem); the index, or a negative error.
  int AddEntry(const Entry& entry);
  // The entry at the index; empty outside the list.
  Entry GetEntry(int index) const;
  Entry GetSelectedEntry() const;
  // Empties the list, freeing every holder.
  void ResetContent();

  // Text colour of a category.
  static COLORREF CategoryColour(int32_t category);
  // The text an entry shows under the list's text switches.
  std::string EntryText(const nbcommands::CommandWrapper& entry) const;
  // -1, 0 or 1 under a compare order.
  static int Compare(int32_t order, const nbcommands::CommandWrapper& a, const nbcommands::CommandWrapper& b);
  // A searched text against an entry's description.
  static int CompareText(const std::string& text, const nbcommands::CommandWrapper& b);
  // A page's own row shading of an entry: dark picks the darker row colour over the row parity.
  void SetShade(const nbcommands::CommandWrapper* entry, bool dark) { shades_[entry] = dark; }
  void ClearShades() { shades_.clear(); }
  // Paints one row into a canvas over the item rectangle.
  void PaintItem(nbui::draw::Canvas& canvas, const plat::RECT& item, int index, bool selected) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  int CompareItem(LPCOMPAREITEMSTRUCT cis) override;

  bool showKeys;
  int32_t sortOrder;
  bool markPlainKeys;
  bool showTypePrefix = false;
  bool nameOnly = false;
  bool useDisplayTexts = true;

 private:
  std::set<Entry*> holders_;
  std::map<const nbcommands::CommandWrapper*, bool> shades_;
};

}  // namespace nbui::settings
