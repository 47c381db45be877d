#pragma once
// Definitions of the ticket's number fields: a caption and flag word, limits, tick and step,
// and the text shown for 0; and how a definition is put onto a spin control or a number combo.
// User-interface thread only.
#include <cstdint>
#include <string>

namespace nborderentry {
struct OrderEntryNumberSpec;
struct OrderEntrySizeSpec;
}  // namespace nborderentry
namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls {
class EditSpin;
class QVComboCtrl;
}  // namespace nbui::controls

namespace nbui::orderentry {

// A field's caption and flag word (the combo's edit filter: 1 decimal, 2 integer).
struct OrderEntryControlStyle {
  std::string caption;
  int32_t flags = 0;
  // The flag word when the combo's differs, then the caption when the combo's differs.
  void ApplyTo(nbui::controls::QVComboCtrl& combo) const;
};

struct OENumberField {
  OrderEntryControlStyle style;
  double minimum = 0, maximum = 0, tick = 0, step = 0;
  std::string defaultText;  // shown for 0; empty: none
  // A ticket's number spec: its label and kind, limits, step as the tick and increment as the step.
  static OENumberField Of(const nborderentry::OrderEntryNumberSpec& spec);
  // The label takes the caption; an empty or zero value shows the default text, another keeps
  // its text and takes the first colour set; the range becomes the limits.
  void ResetEdit(nbui::controls::EditSpin& spin, nbui::draw::DETextInRect* label) const;
  // The default text for 0 (or none), the limits with a large step of five steps, the style.
  void ApplyToCombo(nbui::controls::QVComboCtrl& combo) const;
};

struct OEIntField {
  OrderEntryControlStyle style;
  int32_t minimum = 0, maximum = 0, tick = 0, step = 0;
  std::string defaultText;
  static OEIntField Of(const nborderentry::OrderEntrySizeSpec& spec);
  // As the number field of the same values.
  void ResetEdit(nbui::controls::EditSpin& spin, nbui::draw::DETextInRect* label) const;
  void ApplyToCombo(nbui::controls::QVComboCtrl& combo) const;
};

// A field row's caption into its label, when the row has one.
struct OEFieldLabel {
  static void SetText(nbui::draw::DETextInRect* label, const std::string& caption);
};

}  // namespace nbui::orderentry
