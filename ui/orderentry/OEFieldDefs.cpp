/*
 * Puts number field definitions onto spin controls and number combos. An integer definition is
 * first turned into a number field, which loses nothing because a double holds every int32_t
 * exactly, and then uses that type's methods, so the rules for limits and default text exist only
 * once.
 */
#include "ui/orderentry/OEFieldDefs.h"

#include <cmath>

#include "Business/orderentry/OrderEntryStateMachine.h"
#include "config/ConfigText.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/draw/DEText.h"

namespace cfgtext = nbconfig::cfgtext;

using nbui::draw::DETextInRect;
using nbui::controls::EditSpin;
using nbui::controls::QVComboCtrl;

namespace nbui::orderentry {

namespace {

OENumberField NumberField(const OEIntField& f) {
  return {f.style, double(f.minimum), double(f.maximum), double(f.tick), double(f.step), f.defaultText};
}

}  // namespace

void OrderEntryControlStyle::ApplyTo(QVComboCtrl& combo) const {
  if (combo.editFilter != flags) combo.SetEditFilter(flags);
  if (combo.caption != caption) combo.SetCaption(caption, true);
}

OENumberField OENumberField::Of(const nborderentry::OrderEntryNumberSpec& spec) {
  return {{spec.label, spec.kind}, spec.minimum, spec.maximum, spec.step, spec.increment, spec.defaultText};
}

OEIntField OEIntField::Of(const nborderentry::OrderEntrySizeSpec& spec) {
  return {{spec.label, spec.kind}, spec.minimum, spec.maximum, spec.step, spec.increment, spec.defaultText};
}

void OEFieldLabel::SetText(DETextInRect* label, const std::string& caption) {
  if (label) label->text = caption;
}

// Anything within 1e-8 of zero counts as zero: "0.00" gives way to the default text, while "12"
// stays and is highlighted. With no default text, a zero value is left as it is and not
// highlighted.
void OENumberField::ResetEdit(EditSpin& spin, DETextInRect* label) const {
  OEFieldLabel::SetText(label, style.caption);
  const std::string text = spin.GetValueText();
  if (text.empty() || std::fabs(cfgtext::ParseDoubleText(text)) < 1e-8) {
    if (!defaultText.empty()) spin.SetText(defaultText);
  } else {
    spin.SetHighlighted(true);
  }
  spin.SetRange(minimum, maximum);
}

void OEIntField::ResetEdit(EditSpin& spin, DETextInRect* label) const { NumberField(*this).ResetEdit(spin, label); }

void OENumberField::ApplyToCombo(QVComboCtrl& combo) const {
  // The removal matters when a combo gets a second definition: it takes away the label that an
  // earlier one gave to 0.
  if (!defaultText.empty())
    combo.SetValueLabel(0, defaultText);
  else
    combo.RemoveValueLabel(0);
  combo.SetRange(minimum, maximum, tick, step, 5 * step);
  style.ApplyTo(combo);
}

void OEIntField::ApplyToCombo(QVComboCtrl& combo) const { NumberField(*this).ApplyToCombo(combo); }

}  // namespace nbui::orderentry
