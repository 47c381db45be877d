/*
 * Writes computed ticket parameters into controls and turns edited text back into ticket values.
 * The Apply functions compare what a control shows with what it should show, so a repeated
 * application leaves matching texts and style words alone, while limits and enabling are set on
 * each call. In the other direction the text handlers parse an edit into OrderEntryDefaults and
 * move the values that depend on it. No state is kept here between calls.
 */
#include "Business/orderentry/OrderEntryBinders.h"

#include <algorithm>
#include <cmath>

#include "config/ConfigText.h"

namespace cfgtext = nbconfig::cfgtext;

namespace nborderentry {

namespace {

bool DropEnabled(const OrderEntryListSpec& field) {
  return field.freeText || !field.entries.empty() || field.enabledWhenEmpty;
}

bool IsDoneTrade(const OrderEntryDefaults& v) { return v.orderType == "Done Trade"; }

}  // namespace

std::string OENumberText(double value) { return cfgtext::FormatFixed(value, 2, 4); }

void ApplyControlStyle(const std::string& label, int32_t flags, OETextControl& control) {
  if (control.GetStyleFlags() != flags) control.SetStyleFlags(flags);
  SetTextIfChanged(control, label);
}

void ApplyToDrop(const OrderEntryListSpec& field, OEDropControl& drop, OETextControl* label) {
  if (label) SetTextIfChanged(*label, field.label);
  drop.SetTypingAllowed(field.freeText);
  std::vector<OEDropItem> items;
  // Ids restart at 1 on each call and follow the list's order, so the key, not the id, identifies
  // an entry across fills.
  int32_t id = 1;
  for (const OrderEntryChoice& e : field.entries) items.push_back({id++, e.text.empty() ? e.key : e.text, e.key});
  drop.SetItems(std::move(items));
  drop.Enable(DropEnabled(field));
}

void ApplyToCombo(const OrderEntryListSpec& field, OEComboControl& combo) {
  // The style word and the editable bit in one write, so that applying the same list twice
  // writes nothing.
  const int32_t flags = combo.GetStyleFlags();
  const int32_t editable = field.freeText ? OEComboControl::kEditable : 0;
  const int32_t wanted = (field.flags & ~OEComboControl::kEditable) | editable;
  if (wanted != flags) {
    combo.SetStyleFlags(wanted);
    // Repaints only when the editable bit has just been switched on.
    if ((wanted ^ flags) & editable) combo.Repaint();
  }
  SetTextIfChanged(combo, field.label);
  if (!combo.KeepsItems()) combo.ClearItems();
  for (const OrderEntryChoice& e : field.entries) combo.AddItem(e.text, field.itemFlag);
  combo.Enable(DropEnabled(field));
}

double ClampNumberToField(double value, const OrderEntryNumberSpec& field) {
  const double v = std::min(std::max(value, field.minimum), field.maximum);
  double m = std::fabs(v);
  if (field.step != 0) m = std::floor((m + field.step / 2) / field.step) * field.step;
  return std::copysign(m, v);
}

void ApplyNumberSpec(const OrderEntryNumberSpec& field, OESpinControl& spin, double value) {
  // Compared as text, so a shown "12.5" is rewritten as "12.50".
  SetTextIfChanged(spin, OENumberText(ClampNumberToField(value, field)));
  spin.SetLimits(field.minimum, field.maximum, field.step, field.increment);
}

// Unlike in ApplyNumberSpec, the value is not clamped here.
void ApplySizeSpec(const OrderEntrySizeSpec& field, OESpinControl& spin, int32_t value) {
  SetSpinIntIfChanged(spin, value);
  spin.SetLimits(field.minimum, field.maximum, field.step, field.increment);
}

void SetSpinIntIfChanged(OETextControl& control, int32_t value) {
  // An empty edit reads as 0, so without its own test a value of 0 would not be written into it.
  if (ReadLeadingInt(control.GetText()) != value || control.GetText().empty()) {
    control.SetText(std::to_string(value));
  }
}

void SetSpinNumberIfChanged(OETextControl& control, double value) {
  const std::string text = control.GetText();
  // The negated comparison also writes when the difference is NaN.
  if (text.empty() || !(std::fabs(cfgtext::ParseDoubleText(text) - value) <= 1e-8)) {
    control.SetText(OENumberText(value));
  }
}

void SetTextIfChanged(OETextControl& control, const std::string& text) {
  std::string shown = control.GetText();
  // Only the first 1024 characters shown are compared, so a longer new text never matches and is
  // written each time.
  if (shown.size() > 1024) shown.resize(1024);
  if (shown != text) control.SetText(text);
}

char SelectedSide(const OrderEntryParams& p, const OESideControl& side) {
  const std::pair<const OrderEntryParams::SideButton*, char> order[] = {
      {&p.buy, 'B'}, {&p.sell, 'S'}, {&p.shortSell, 'T'}, {&p.close, 'C'}};
  for (const auto& [button, letter] : order) {
    if (button->item >= 0 && side.IsSelected(button->item)) return letter;
  }
  return ' ';
}

int32_t EditChoiceFlags(const std::map<std::string, int32_t>& flags, const OETextControl* control) {
  if (!control) return -1;
  std::string text = control->GetText();
  if (text.size() > 1024) text.resize(1024);
  auto it = flags.find(text);
  return it == flags.end() ? -1 : it->second;
}

void OnPriceText(OrderEntryDefaults& v, std::string_view text) {
  const double price = cfgtext::ParseDoubleText(text);
  // The limit keeps its distance from the stop: 10.00 and 10.50 become 11.00 and 11.50. This needs
  // the old price, so it runs before the assignment.
  if (v.orderType == "Stop Limit") v.secondaryPrice += price - v.price;
  v.price = price;
}

void OnSecondaryPriceText(OrderEntryDefaults& v, std::string_view text) {
  v.secondaryPrice = cfgtext::ParseDoubleText(text);
}

void OnSizeText(OrderEntryDefaults& v, std::string_view text) {
  v.size = ReadLeadingInt(text);
  if (IsDoneTrade(v)) v.totalValue = v.size * v.unitValue;
}

std::string OnDisplaySizeText(OrderEntryDefaults& v, std::string_view text) {
  v.displaySize = ReadLeadingInt(text);
  // Only the exact text "0" turns into "Hidden"; "00" also stores 0 but is returned as typed.
  return text == "0" ? "Hidden" : std::string(text);
}

void OnUnitValueText(OrderEntryDefaults& v, std::string_view text) {
  v.unitValue = cfgtext::ParseDoubleText(text);
  if (IsDoneTrade(v)) v.totalValue = v.size * v.unitValue;
}

void OnTotalValueText(OrderEntryDefaults& v, std::string_view text) {
  v.totalValue = cfgtext::ParseDoubleText(text);
  // With no size there is no unit value to derive (it would be inf or NaN).
  if (IsDoneTrade(v) && v.size != 0) v.unitValue = v.totalValue / v.size;
}

}  // namespace nborderentry
