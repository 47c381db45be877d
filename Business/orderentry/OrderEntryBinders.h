#pragma once
// Binders that put the ticket's control parameters into its controls without needless
// writes, and the ticket value changes its edits report. The controls are reached through
// these small interfaces, so the window and the settings pages pass their own.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orderentry/OrderEntryStateMachine.h"

namespace nborderentry {

// A control with a text and style flags (labels, combos, spin edits).
class OETextControl {
 public:
  virtual ~OETextControl() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual int32_t GetStyleFlags() const { return 0; }
  virtual void SetStyleFlags(int32_t) {}
  virtual void Enable(bool) {}
};

// A spin edit: its text and its limits.
class OESpinControl : public OETextControl {
 public:
  virtual void SetLimits(double minimum, double maximum, double step, double increment) = 0;
};

// A number combo of the settings pages, which takes a field's definition whole: its text for
// 0, its limits and its caption and flag word.
class OENumberCombo : public OESpinControl {
 public:
  virtual void ApplyToCombo(const OrderEntryNumberSpec& field) = 0;
  virtual void ApplyToCombo(const OrderEntrySizeSpec& field) = 0;
};

// A spin edit of the drawn ticket, which takes a field's definition with its row's label: the
// label's caption, the default text for an empty or zero value and the limits.
class OENumberSpin : public OESpinControl {
 public:
  virtual void ResetEdit(const OrderEntryNumberSpec& field, OETextControl* label) = 0;
  virtual void ResetEdit(const OrderEntrySizeSpec& field, OETextControl* label) = 0;
};

struct OEDropItem {
  int32_t id;
  std::string text;
  std::string key;
  bool operator==(const OEDropItem&) const = default;
};

// A drop-down list of the drawn ticket.
class OEDropControl : public OETextControl {
 public:
  virtual void SetTypingAllowed(bool allowed) = 0;
  virtual void SetItems(std::vector<OEDropItem> items) = 0;
  // Selects the text; selects the item of that key showing that text.
  virtual void Select(const std::string& text) { SetText(text); }
  virtual void SelectItem(const std::string& key, const std::string& text) { SetText(text); }
  // The key of the selected item; empty when none.
  virtual std::string SelectedKey() const { return {}; }
};

// A combo box of the settings pages.
class OEComboControl : public OETextControl {
 public:
  static constexpr int32_t kEditable = 0x200;
  virtual bool KeepsItems() const { return false; }
  virtual void ClearItems() = 0;
  virtual void AddItem(const std::string& text, bool flag) = 0;
  virtual void Repaint() {}
};

// The side control: whether its item is selected.
class OESideControl {
 public:
  virtual ~OESideControl() = default;
  virtual bool IsSelected(int32_t item) const = 0;
};

// Style flags then label, each only when it differs.
void ApplyControlStyle(const std::string& label, int32_t flags, OETextControl& control);
// The list into a drop: label (when a label control is given), typing, items numbered from 1,
// enabled with free text, with entries, or when enabled while empty.
void ApplyToDrop(const OrderEntryListSpec& field, OEDropControl& drop, OETextControl* label);
void ApplyToCombo(const OrderEntryListSpec& field, OEComboControl& combo);
// The value clamped and rounded to the field's limits, written with two to four decimals only when the
// control shows another number, then the limits.
void ApplyNumberSpec(const OrderEntryNumberSpec& field, OESpinControl& spin, double value);
void ApplySizeSpec(const OrderEntrySizeSpec& field, OESpinControl& spin, int32_t value);
// Clamped to the range, then the nearest multiple of the step by magnitude.
double ClampNumberToField(double value, const OrderEntryNumberSpec& field);
void SetSpinIntIfChanged(OETextControl& control, int32_t value);
void SetSpinNumberIfChanged(OETextControl& control, double value);
void SetTextIfChanged(OETextControl& control, const std::string& text);
// 'B', 'S', 'T' or 'C' for the first selected of Buy, Sell, Short and Close; ' ' when none.
char SelectedSide(const OrderEntryParams& params, const OESideControl& side);
// The flags the map holds for the control's text; -1 for a text not in it.
int32_t EditChoiceFlags(const std::map<std::string, int32_t>& flags, const OETextControl* control);
// Two to four decimals: "12.35", "0.1234", "0.50".
std::string OENumberText(double value);

// What the ticket's edits change in its values.
void OnPriceText(OrderEntryDefaults& v, std::string_view text);
void OnSecondaryPriceText(OrderEntryDefaults& v, std::string_view text);
void OnSizeText(OrderEntryDefaults& v, std::string_view text);
// Answers the text the edit shows: "Hidden" for 0.
std::string OnDisplaySizeText(OrderEntryDefaults& v, std::string_view text);
void OnUnitValueText(OrderEntryDefaults& v, std::string_view text);
// "Done Trade": unit value := total ÷ size, left as it was while the size is 0.
void OnTotalValueText(OrderEntryDefaults& v, std::string_view text);

}  // namespace nborderentry
