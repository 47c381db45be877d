#include "ui/orderentry/OEFieldDefs.h"

#include <cmath>

#include "config/ConfigText.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/draw/DEText.h"

namespace cfgtext = nbconfig::cfgtext;

using nbui::draw::DETextInRect;
using nbui::controls::EditSpin;
using nbui::controls::QVComboCtrl;

namespace nbui::orderentry {

void OrderEntryControlStyle::ApplyTo(QVComboCtrl& combo) const {
  combo.SetFlags(flags);
  combo.SetCaption(caption, true);
}

void OEFieldLabel::SetText(DETextInRect* label, const std::string& caption) {
  if (label) label->text = caption;
}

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

void OEIntField::ResetEdit(EditSpin& spin, DETextInRect* label) const { AsNumber().ResetEdit(spin, label); }

void OENumberField::ApplyToCombo(QVComboCtrl& combo) const {
  if (!defaultText.empty())
    combo.SetValueLabel(0, defaultText);
  else
    combo.RemoveValueLabel(0);
  combo.SetRange(minimum, maximum, tick, step, 5 * step);
  style.ApplyTo(combo);
}

void OEIntField::ApplyToCombo(QVComboCtrl& combo) const { AsNumber().ApplyToCombo(combo); }

}  // namespace nbui::orderentry
