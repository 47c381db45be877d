/*
 * Ties the controls of a settings page to configuration values and carries data both ways between
 * them. Each binder keeps records that pair a control with a pointer to its value: Add creates the
 * record, BindControls indexes it by control id, LoadControls shows the value and SaveControls
 * reads the control back. BindControls needs the windows to exist, because the ids come from them,
 * and the change handlers find their record only through that index. The QVConfig argument goes
 * unused here, since the records already point at the values. The helpers in
 * ConfigurationApplierDetails do the control work for these binders and for the templates
 * instantiated at the end.
 */
#include "ui/settings/ConfigurationApplier.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "platform/gui/DateTimeCtrl.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEText.h"

using nbconfig::QVConfig;
using nbconfig::ValueAtomic;
using nbconfig::ValueText;

using plat::CBrush;
using plat::CComboBox;
using plat::CDC;
using plat::CDateTimeCtrl;
using plat::CListBox;
using plat::CSpinButtonCtrl;
using plat::CWnd;
using plat::RECT;
using plat::SYSTEMTIME;
using nbui::draw::DEText;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

namespace nbui::settings {

using nbrt::kTifSettingDay;

namespace ConfigurationApplierDetails {

std::string ControlText(const CWnd& control) {
  std::string text = control.GetWindowTextString();
  if (text.size() > 1023) text.resize(1023);
  return text;
}

// Ignores a null control and one without a window, so SetReadOnly may run over bindings whose
// controls were never created.
void Enable(CWnd* control, bool enable) {
  if (control != nullptr && control->GetSafeHwnd()) control->EnableWindow(enable ? TRUE : FALSE);
}

bool ComboExists(const CComboBox* combo) { return combo != nullptr && combo->GetSafeHwnd() != nullptr; }
int ComboControlId(const CComboBox* combo) { return combo->GetDlgCtrlID(); }

void FillCombo(CComboBox& combo, const std::vector<std::string>& labels) {
  combo.ResetContent();
  for (const auto& label : labels) combo.AddString(label.c_str());
}

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is needed because tolower is undefined for negative arguments, which
  // plain char gives for bytes above 127 where it is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// When no item matches, the current selection stays as it was. An item of 1024 characters or more
// is compared as an empty text, so only an empty label can match it.
void SelectLabel(CComboBox& combo, const std::string& label) {
  for (int i = 0; i < combo.GetCount(); ++i) {
    std::string text;
    if (combo.GetLBTextLen(i) < 1024) combo.GetLBText(i, text);
    if (SameIgnoringCase(text, label)) {
      combo.SetCurSel(i);
      return;
    }
  }
}

void SelectIndex(CComboBox& combo, int index) { combo.SetCurSel(index); }

// On false the caller's text is left untouched; on true it has been cleared first, so nothing from
// an earlier call survives in it.
bool SelectedText(const CComboBox& combo, std::string& text) {
  const int at = combo.GetCurSel();
  if (at < 0) return false;
  text.clear();
  if (combo.GetLBTextLen(at) < 1024) combo.GetLBText(at, text);
  return true;
}

// Yields 0 for a null button or one without a window, so callers can use the result as a key
// without testing first.
int ButtonId(const QVCheckBox* button) { return button != nullptr && button->GetSafeHwnd() ? button->GetDlgCtrlID() : 0; }
bool IsChecked(const QVCheckBox* button) { return button != nullptr && button->checked; }

// The checked state is a flag on the button object, not in the window, so it can be set before the
// window exists; Repaint then simply does nothing.
void SetChecked(QVCheckBox* button, bool checked) {
  if (button == nullptr || button->checked == checked) return;
  button->checked = checked;
  Repaint(button);
}

void Repaint(QVCheckBox* button) {
  if (button != nullptr && button->GetSafeHwnd()) button->InvalidateRect(nullptr, FALSE);
}

void ShowControls(const std::vector<CWnd*>& controls, bool show) {
  for (CWnd* w : controls)
    if (w != nullptr && w->GetSafeHwnd()) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableButton(QVCheckBox* button, bool enable) { Enable(button, enable); }

}  // namespace ConfigurationApplierDetails

using namespace ConfigurationApplierDetails;

// ---- check boxes ----

void ConfigurationApplierCheckBoxBool::Add(QVCheckBox* control, ValueAtomic<bool>* value, bool applyAtOnce) {
  // The record lives on the heap behind a unique_ptr, so the raw pointers kept in byValue and
  // byControl stay valid when the vector grows.
  auto& r = Append(std::make_unique<CheckBoxBinding>(CheckBoxBinding{control, value, applyAtOnce}));
  byValue[value] = &r;
}

void ConfigurationApplierCheckBoxBool::BindControls(CWnd&) {
  for (auto& r : bindings) byControl[static_cast<UINT>(ButtonId(r->control))] = r.get();
}

void ConfigurationApplierCheckBoxBool::LoadControls(QVConfig*) {
  for (auto& r : bindings) SetChecked(r->control, r->value->value);
}

void ConfigurationApplierCheckBoxBool::SaveControls(QVConfig*) {
  for (auto& r : bindings) r->value->Set(IsChecked(r->control), true);
}

void ConfigurationApplierCheckBoxBool::SetReadOnly(bool readOnly) {
  for (auto& r : bindings) EnableButton(r->control, !readOnly);
}

void ConfigurationApplierCheckBoxBool::OnClicked(int controlId) {
  // Reads the flag without toggling it, so the button must already hold its new state when this is
  // called. Boxes without applyAtOnce wait for SaveControls.
  if (auto* r = ByControl(controlId); r && r->applyAtOnce) r->value->Set(IsChecked(r->control), true);
}

// ---- time in force ----

void ConfigurationApplierTif::Add(CDateTimeCtrl* picker, ValueAtomic<int32_t>* value, std::shared_ptr<DEText> caption) {
  // The two fields not given here keep their defaults: applyAtOnce is true, and shownSeconds is
  // -1, which equals no time a picker can return.
  auto& r = Append(std::make_unique<TifBinding>(TifBinding{picker, value, std::move(caption)}));
  byValue[value] = &r;
}

void ConfigurationApplierTif::BindControls(CWnd&) {
  for (auto& r : bindings)
    if (r->control && r->control->GetSafeHwnd()) byControl[static_cast<UINT>(r->control->GetDlgCtrlID())] = r.get();
}

void ConfigurationApplierTif::LoadControls(QVConfig*) {
  for (auto& r : bindings) LoadTif(r->value);
}

// Clamps what is shown without touching the stored value: -5 shows as 00:00:00 with "IOC", 5400 as
// 01:30:00 with no caption, and 99998 as 08:00:00 with "DAY". An unbound value is ignored.
void ConfigurationApplierTif::LoadTif(const ValueAtomic<int32_t>* value) {
  TifBinding* r = ByValue(value);
  if (r == nullptr) return;
  const int v = r->value->value;
  int shown = v;
  if (v <= 0) {
    shown = 0;
    if (r->caption) {
      r->caption->text = "IOC";
      r->caption->colour = 0x8080FF;
    }
  } else if (v >= kTifSettingDay) {
    shown = kTifSettingDay;
    if (r->caption) {
      r->caption->text = "DAY";
      r->caption->colour = 0x80FFFF;
    }
  } else if (r->caption) {
    r->caption->text.clear();
  }
  // The caption text is already updated at this point, so it is right even when the picker has no
  // window yet; the rest needs one.
  if (r->control == nullptr || !r->control->GetSafeHwnd()) return;
  if (r->caption) {
    if (CWnd* parent = r->control->GetParent()) {
      // GetWindowRect gives screen coordinates, but only the picker's width and height are taken
      // from it. The position comes from the caption, so no conversion to the parent's coordinates
      // is needed.
      RECT picker{};
      r->control->GetWindowRect(&picker);
      const RECT area{r->caption->x, r->caption->y, r->caption->x + (picker.right - picker.left),
                      r->caption->y + (picker.bottom - picker.top)};
      parent->InvalidateRect(&area, FALSE);
    }
  }
  // Today's date in the market zone goes with the time.
  int32_t year = 0, month = 0, day = 0;
  nbrt::CivilFromDays(nbrt::CurrentDayNumber(), year, month, day);
  SYSTEMTIME t;
  t.wYear = static_cast<uint16_t>(year);
  t.wMonth = static_cast<uint16_t>(month);
  t.wDay = static_cast<uint16_t>(day);
  // For 5430 seconds this gives hour 1, minute 1830 / 60 = 30 and second 30.
  t.wHour = static_cast<uint16_t>(shown / 3600);
  t.wMinute = static_cast<uint16_t>(shown % 3600 / 60);
  t.wSecond = static_cast<uint16_t>(shown % 60);
  r->control->SetTime(t);
  // Remembers the clamped time rather than the value, because SaveOne compares it with what the
  // picker returns.
  r->shownSeconds = shown;
}

void ConfigurationApplierTif::SaveOne(TifBinding& r) {
  if (r.control == nullptr || !r.control->GetSafeHwnd()) return;
  SYSTEMTIME t;
  r.control->GetTime(t);
  const int seconds = (t.wHour * 60 + t.wMinute) * 60 + t.wSecond;
  // A time the user left as shown keeps the stored value: a market-day value (99998) shows
  // as 08:00:00, and stored as shown it would turn every such order into a day order on a
  // save that did not touch it.
  if (seconds == r.shownSeconds) return;
  // Stores the time unclamped: 09:00:00 is kept as 32400, even though the next load shows it as
  // 08:00:00.
  r.value->Set(seconds, true);
  // Makes a second save of the same time a no-op, for instance when the page is left after
  // OnTimeChange has already stored it.
  r.shownSeconds = seconds;
}

void ConfigurationApplierTif::SaveControls(QVConfig*) {
  for (auto& r : bindings) SaveOne(*r);
}

void ConfigurationApplierTif::SetReadOnly(bool readOnly) {
  for (auto& r : bindings) Enable(r->control, !readOnly);
}

void ConfigurationApplierTif::OnTimeChange(int controlId) {
  TifBinding* r = ByControl(controlId);
  if (r == nullptr) return;
  // Saving must come first: LoadTif writes the stored value into the picker and would otherwise
  // wipe out the time just entered. Loading afterwards clamps the display and renames the caption.
  SaveOne(*r);
  LoadTif(r->value);
}

// ---- ConfigLB ----

BEGIN_MESSAGE_MAP(ConfigLB, CListBox)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH ConfigLB::CtlColor(CDC*, UINT) {
  // The brush comes from the shared QVResources and is not deleted here. When there is none, the
  // null result leaves the background to the default handling.
  CBrush* brush = QVResources::Get().GetBrush(backgroundColour);
  return brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr;
}

// Example: value 250 with minimum 100, maximum 1000 and step 50 gives low 100, position 3 and
// upper 18. With value 50000, minimum 0, maximum 100000 and step 1, position 50000 is too large,
// so offset becomes 49000, position 1000 and upper 11000.
SpinWindow SpinWindowFor(int64_t value, int64_t minimum, int64_t maximum, int64_t step) {
  SpinWindow w;
  if (step <= 0) step = 1;
  // A value below the minimum pulls low down to itself, so the position is never negative.
  w.low = std::min(value, minimum);
  const int64_t position = (value - w.low) / step;
  int64_t shown = position;
  // Position 10000 is still shown as it is; 10001 becomes 1000 with an offset of 9001.
  if (position > 10000) {
    w.offset = position - 1000;
    shown = 1000;
  }
  w.position = static_cast<int32_t>(shown);
  // Taking the larger of value and maximum keeps upper at or above the position even for a value
  // beyond the maximum. The cap of 10000 steps above the position keeps upper within 20000, well
  // inside int32_t.
  const int64_t upper = std::min((std::max(value, maximum) - w.low) / step - w.offset, shown + 10000);
  w.upper = static_cast<int32_t>(std::max<int64_t>(upper, 0));
  return w;
}

void ConfigurationApplierEditValidateNumeric::Add(CWnd* edit, ValueAtomic<uint32_t>* value, CSpinButtonCtrl* spin,
                                                  int64_t minimum, int64_t maximum, int64_t step, bool applyAtOnce) {
  // Matching is by edit pointer, so on a repeated Add the new value, spin, limits and step are all
  // ignored.
  for (auto& r : bindings)
    if (r->control == edit) {
      r->applyAtOnce = applyAtOnce;
      return;
    }
  auto& r = Append(std::make_unique<NumericEditBinding>(
      NumericEditBinding{edit, value, spin, minimum, maximum, step > 0 ? step : 1, {}, applyAtOnce}));
  byValue[value] = &r;
}

// The edit's and the spin control's ids lead to the same record. The edit must not be null,
// whereas the spin control may be missing.
void ConfigurationApplierEditValidateNumeric::BindControls(CWnd&) {
  for (auto& r : bindings) {
    byControl[static_cast<UINT>(r->control->GetDlgCtrlID())] = r.get();
    if (r->spin != nullptr && r->spin->GetSafeHwnd()) byControl[static_cast<UINT>(r->spin->GetDlgCtrlID())] = r.get();
  }
}

void ConfigurationApplierEditValidateNumeric::LoadControls(QVConfig*) {
  for (auto& r : bindings) {
    if (!r->control->GetSafeHwnd()) continue;
    const std::string text = r->value->ToText();
    if (ConfigurationApplierDetails::ControlText(*r->control) != text) r->control->SetWindowText(text.c_str());
    // Recomputed on each load, because low and offset depend on the current value as well as on
    // the limits.
    r->window = SpinWindowFor(r->value->value, r->minimum, r->maximum, r->step);
    if (r->spin != nullptr && r->spin->GetSafeHwnd()) {
      // The range goes first, because a spin control clamps a new position to the range it has at
      // that moment.
      r->spin->SetRange32(0, r->window.upper);
      r->spin->SetPos32(r->window.position);
    }
  }
}

void ConfigurationApplierEditValidateNumeric::SaveControls(QVConfig*) {
  // The text is handed over as typed; turning it into a number is left to the value's SetText.
  for (auto& r : bindings)
    if (r->control->GetSafeHwnd()) r->value->SetText(ConfigurationApplierDetails::ControlText(*r->control));
}

void ConfigurationApplierEditValidateNumeric::SetReadOnly(bool readOnly) {
  for (auto& r : bindings) {
    ConfigurationApplierDetails::Enable(r->control, !readOnly);
    if (r->spin != nullptr) ConfigurationApplierDetails::Enable(r->spin, !readOnly);
  }
}

// These definitions match the extern template declarations in the header; one declared there but
// absent here can end in a link error. Each Bindings base has its own line because instantiating a
// derived class explicitly does not do the same for its base's members.
template class ConfigurationApplierDetails::Bindings<CheckBoxBinding>;
template class ConfigurationApplierDetails::Bindings<NumericEditBinding>;
template class ConfigurationApplierDetails::Bindings<TifBinding>;
template class ConfigurationApplierDetails::Bindings<EditBinding<std::string>>;
// OnSpin is left out of this instantiation, since its constraint admits arithmetic types only.
template class ConfigurationApplierEditValidate<std::string>;
template class ConfigurationApplierDetails::Bindings<EditBinding<long>>;
template class ConfigurationApplierEditValidate<long>;
template class ConfigurationApplierDetails::Bindings<EditBinding<double>>;
template class ConfigurationApplierEditValidate<double>;
template class ConfigurationApplierDetails::Bindings<ComboBinding<std::string>>;
template class ConfigurationApplierComboBox<std::string>;
template class ConfigurationApplierDetails::Bindings<ComboBinding<long>>;
template class ConfigurationApplierComboBox<long>;
template class ConfigurationApplierDetails::Bindings<ComboBinding<int32_t>>;
template class ConfigurationApplierComboBox<int32_t>;
template class ConfigurationApplierDetails::Bindings<ComboBinding<uint32_t>>;
template class ConfigurationApplierComboBox<uint32_t>;
template class ConfigurationApplierDetails::Bindings<ComboBinding<double>>;
template class ConfigurationApplierComboBox<double>;
template class ConfigurationApplierDetails::Bindings<RadioBinding<bool>>;
template class ConfigurationApplierRadioButtons<bool>;
template class ConfigurationApplierDetails::Bindings<RadioBinding<long>>;
template class ConfigurationApplierRadioButtons<long>;
template class ConfigurationApplierDetails::Bindings<RadioBinding<int32_t>>;
template class ConfigurationApplierRadioButtons<int32_t>;
template class ConfigurationApplierDetails::Bindings<RadioBinding<char>>;
template class ConfigurationApplierRadioButtons<char>;

}  // namespace nbui::settings
