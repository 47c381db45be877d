#pragma once
// The control binders: each binder ties any number of controls of one kind to typed
// configuration values, loads them when the page is shown, saves them when it is left and,
// for bindings marked apply at once, stores a value as soon as its control changes. Every
// store is made only when the value differs and runs the value's change hook.
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/ValueAtomic.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/ListBox.h"
#include "ui/settings/QVTabForm.h"

namespace plat { class CDateTimeCtrl; }
namespace nbui::draw {
class DEText;
}  // namespace nbui::draw
namespace nbui::controls { class QVCheckBox; }

namespace nbui::settings {

namespace ConfigurationApplierDetails {

// Owns the binding records; finds them by control id (from BindControls) and by value.
template <class Record>
class Bindings : public ConfigurationApplier {
 public:
  Record* ByControl(int id) const {
    auto it = byControl.find(static_cast<UINT>(id));
    return it == byControl.end() ? nullptr : it->second;
  }
  Record* ByValue(const void* value) const {
    auto it = byValue.find(value);
    return it == byValue.end() ? nullptr : it->second;
  }

  std::vector<std::unique_ptr<Record>> bindings;
  std::map<UINT, Record*> byControl;
  std::map<const void*, Record*> byValue;  // a value bound twice finds its later binding

 protected:
  Record& Append(std::unique_ptr<Record> record) {
    bindings.push_back(std::move(record));
    return *bindings.back();
  }
};

// A window's text, at most 1023 characters of it.
std::string ControlText(const plat::CWnd& control);
void Enable(plat::CWnd* control, bool enable);

}  // namespace ConfigurationApplierDetails

struct CheckBoxBinding {
  nbui::controls::QVCheckBox* control;
  nbconfig::ValueAtomic<bool>* value;
  bool applyAtOnce;
};

class ConfigurationApplierCheckBoxBool : public ConfigurationApplierDetails::Bindings<CheckBoxBinding> {
 public:
  void Add(nbui::controls::QVCheckBox* control, nbconfig::ValueAtomic<bool>* value, bool applyAtOnce = false);
  void BindControls(plat::CWnd& page) override;
  void LoadControls(nbconfig::QVConfig* config) override;
  void SaveControls(nbconfig::QVConfig* config) override;
  void SetReadOnly(bool readOnly) override;
  // The page's click handler: a box bound with apply at once stores its state now.
  void OnClicked(int controlId);
};

template <class T>
struct EditBinding {
  plat::CWnd* control;
  nbconfig::ValueAtomic<T>* value;
  bool applyAtOnce;
};

// Edits of texts, sets of texts and numbers: the value's own text form and parse rule.
template <class T>
class ConfigurationApplierEditValidate : public ConfigurationApplierDetails::Bindings<EditBinding<T>> {
 public:
  // An edit bound before keeps its value; only its flag is replaced.
  void Add(plat::CWnd* edit, nbconfig::ValueAtomic<T>* value, bool applyAtOnce = false) {
    for (auto& r : this->bindings)
      if (r->control == edit) {
        r->applyAtOnce = applyAtOnce;
        return;
      }
    auto& r = this->Append(std::make_unique<EditBinding<T>>(EditBinding<T>{edit, value, applyAtOnce}));
    this->byValue[value] = &r;
  }
  void BindControls(plat::CWnd&) override {
    for (auto& r : this->bindings) this->byControl[static_cast<UINT>(r->control->GetDlgCtrlID())] = r.get();
  }
  // Writes only a text that differs, so the caret stays and no change is announced.
  void LoadControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings) {
      if (!r->control->GetSafeHwnd()) continue;
      const std::string text = r->value->ToText();
      if (ConfigurationApplierDetails::ControlText(*r->control) != text) r->control->SetWindowText(text.c_str());
    }
  }
  void SaveControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings)
      if (r->control->GetSafeHwnd()) r->value->SetText(ConfigurationApplierDetails::ControlText(*r->control));
  }
  void SetReadOnly(bool readOnly) override {
    for (auto& r : this->bindings) ConfigurationApplierDetails::Enable(r->control, !readOnly);
  }
  void OnEditChange(int controlId) {
    if (auto* r = this->ByControl(controlId); r && r->applyAtOnce && r->control->GetSafeHwnd())
      r->value->SetText(ConfigurationApplierDetails::ControlText(*r->control));
  }
  // A spin control scrolled: the bound edit that is its buddy shows the spin's position in
  // the value's own text form (the spin may have written thousands separators the value
  // cannot read back) and, when bound with apply at once, the value takes it now.
  void OnSpin(plat::CWnd* spin)
    requires std::is_arithmetic_v<T>
  {
    if (spin == nullptr || !spin->GetSafeHwnd()) return;
    const auto buddy = reinterpret_cast<HWND>(spin->SendMessage(plat::UDM_GETBUDDY));
    if (buddy == nullptr) return;
    for (auto& r : this->bindings) {
      if (r->control->GetSafeHwnd() != buddy) continue;
      const auto position = static_cast<int>(spin->SendMessage(plat::UDM_GETPOS32));
      const std::string text = nbconfig::ValueText<T>::Write(static_cast<T>(position));
      if (ConfigurationApplierDetails::ControlText(*r->control) != text) r->control->SetWindowText(text.c_str());
      if (r->applyAtOnce) r->value->SetText(text);
      return;
    }
  }
};

// Where a spin control beside a numeric edit stands for value v: positions count steps up
// from low, and a position past 10000 is shown as 1000 with the rest kept as an offset, so
// the control's range stays small.
struct SpinWindow {
  int64_t low = 0;
  int64_t offset = 0;  // steps not shown
  int32_t position = 0;
  int32_t upper = 0;  // the range runs from 0
};
SpinWindow SpinWindowFor(int64_t value, int64_t minimum, int64_t maximum, int64_t step);

struct NumericEditBinding {
  plat::CWnd* control;
  nbconfig::ValueAtomic<uint32_t>* value;
  plat::CSpinButtonCtrl* spin;  // may be null
  int64_t minimum, maximum, step;
  SpinWindow window;
  bool applyAtOnce;
};

// Numeric edits of unsigned 32-bit values with their spin controls.
class ConfigurationApplierEditValidateNumeric : public ConfigurationApplierDetails::Bindings<NumericEditBinding> {
 public:
  // An edit bound before keeps its value; only its flag is replaced.
  void Add(plat::CWnd* edit, nbconfig::ValueAtomic<uint32_t>* value, plat::CSpinButtonCtrl* spin, int64_t minimum, int64_t maximum,
           int64_t step, bool applyAtOnce = false);
  // By the edit's id and by its spin control's.
  void BindControls(plat::CWnd& page) override;
  // The value's text where it differs, then the spin control's window around it.
  void LoadControls(nbconfig::QVConfig* config) override;
  void SaveControls(nbconfig::QVConfig* config) override;
  void SetReadOnly(bool readOnly) override;
};

template <class T>
struct ComboBinding {
  plat::CComboBox* control;
  nbconfig::ValueAtomic<T>* value;
  std::vector<T> values;
  std::vector<std::string> labels;
  bool applyAtOnce;
};

namespace ConfigurationApplierDetails {
// The link-group selector of the window settings page never shows a selection.
constexpr int kLinkGroupCombo = 10763;
bool ComboExists(const plat::CComboBox* combo);
int ComboControlId(const plat::CComboBox* combo);
void FillCombo(plat::CComboBox& combo, const std::vector<std::string>& labels);
// Selects the first item whose text equals label ignoring case; nothing when none does.
void SelectLabel(plat::CComboBox& combo, const std::string& label);
void SelectIndex(plat::CComboBox& combo, int index);
// The selected item's text, or false without a selection (an item of 1024 characters or
// more reads as empty).
bool SelectedText(const plat::CComboBox& combo, std::string& text);
}  // namespace ConfigurationApplierDetails

template <class T>
class ConfigurationApplierComboBox : public ConfigurationApplierDetails::Bindings<ComboBinding<T>> {
 public:
  // A combo bound before is rebound to the new value and lists. A combo with a window is
  // filled and shows the value at once.
  void Add(plat::CComboBox* combo, nbconfig::ValueAtomic<T>* value, std::vector<T> values, std::vector<std::string> labels,
           bool applyAtOnce = false) {
    ComboBinding<T>* found = nullptr;
    for (auto& r : this->bindings)
      if (r->control == combo) found = r.get();
    if (found != nullptr) {
      *found = ComboBinding<T>{combo, value, std::move(values), std::move(labels), applyAtOnce};
    } else {
      found = &this->Append(std::make_unique<ComboBinding<T>>(
          ComboBinding<T>{combo, value, std::move(values), std::move(labels), applyAtOnce}));
    }
    this->byValue[value] = found;
    if (ConfigurationApplierDetails::ComboExists(combo)) Bind(*found);
  }
  void BindControls(plat::CWnd&) override {
    for (auto& r : this->bindings)
      if (ConfigurationApplierDetails::ComboExists(r->control)) Bind(*r);
  }
  void LoadControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings) ShowValue(*r);
  }
  void SaveControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings) SaveOne(*r);
  }
  void SetReadOnly(bool readOnly) override {
    for (auto& r : this->bindings) ConfigurationApplierDetails::Enable(r->control, !readOnly);
  }
  void OnSelChange(int controlId) {
    if (auto* r = this->ByControl(controlId); r && r->applyAtOnce) SaveOne(*r);
  }
  void ShowValue(ComboBinding<T>& r) {
    using namespace ConfigurationApplierDetails;
    if (!ComboExists(r.control)) return;
    if (ComboControlId(r.control) == kLinkGroupCombo) {
      SelectIndex(*r.control, -1);
      return;
    }
    for (size_t i = 0; i < r.values.size() && i < r.labels.size(); ++i)
      if (!nbconfig::ValueText<T>::Differs(r.values[i], r.value->value)) {
        SelectLabel(*r.control, r.labels[i]);
        return;
      }
    SelectIndex(*r.control, 0);
  }

 private:
  void Bind(ComboBinding<T>& r) {
    ConfigurationApplierDetails::FillCombo(*r.control, r.labels);
    ShowValue(r);
    this->byControl[static_cast<UINT>(ConfigurationApplierDetails::ComboControlId(r.control))] = &r;
  }
  // By the selected text, so the items may be sorted differently from the lists.
  void SaveOne(ComboBinding<T>& r) {
    std::string text;
    if (!ConfigurationApplierDetails::ComboExists(r.control) || !ConfigurationApplierDetails::SelectedText(*r.control, text))
      return;
    for (size_t i = 0; i < r.labels.size() && i < r.values.size(); ++i)
      if (r.labels[i] == text) {
        r.value->Set(r.values[i], true);
        return;
      }
  }
};

template <class T>
struct RadioBinding {
  std::vector<nbui::controls::QVCheckBox*> buttons;
  nbconfig::ValueAtomic<T>* value;
  std::vector<T> values;  // one per button
  std::map<nbui::controls::QVCheckBox*, std::vector<plat::CWnd*>> dependents;  // shown while their button is selected
  bool applyAtOnce;
};

namespace ConfigurationApplierDetails {
int ButtonId(const nbui::controls::QVCheckBox* button);
bool IsChecked(const nbui::controls::QVCheckBox* button);
// Sets the flag; repaints only when it changed.
void SetChecked(nbui::controls::QVCheckBox* button, bool checked);
void ShowControls(const std::vector<plat::CWnd*>& controls, bool show);
void EnableButton(nbui::controls::QVCheckBox* button, bool enable);
void Repaint(nbui::controls::QVCheckBox* button);
}  // namespace ConfigurationApplierDetails

template <class T>
class ConfigurationApplierRadioButtons : public ConfigurationApplierDetails::Bindings<RadioBinding<T>> {
 public:
  using Dependents = std::map<nbui::controls::QVCheckBox*, std::vector<plat::CWnd*>>;

  void Add(std::vector<nbui::controls::QVCheckBox*> buttons, nbconfig::ValueAtomic<T>* value, std::vector<T> values, bool applyAtOnce = false) {
    auto& r = this->Append(std::make_unique<RadioBinding<T>>(
        RadioBinding<T>{std::move(buttons), value, std::move(values), {}, applyAtOnce}));
    this->byValue[value] = &r;
  }
  // With dependent controls the binding always applies at once.
  void Add(std::vector<nbui::controls::QVCheckBox*> buttons, nbconfig::ValueAtomic<T>* value, std::vector<T> values, Dependents dependents) {
    auto& r = this->Append(std::make_unique<RadioBinding<T>>(
        RadioBinding<T>{std::move(buttons), value, std::move(values), std::move(dependents), true}));
    this->byValue[value] = &r;
  }
  void BindControls(plat::CWnd&) override {
    for (auto& r : this->bindings)
      for (nbui::controls::QVCheckBox* b : r->buttons) this->byControl[static_cast<UINT>(ConfigurationApplierDetails::ButtonId(b))] = r.get();
  }
  // A value outside the list selects the first button.
  void LoadControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings) {
      if (r->buttons.empty()) continue;
      size_t at = 0;
      for (size_t i = 0; i < r->values.size(); ++i)
        if (!nbconfig::ValueText<T>::Differs(r->values[i], r->value->value)) {
          at = i;
          break;
        }
      if (at >= r->buttons.size()) at = 0;
      for (size_t i = 0; i < r->buttons.size(); ++i) {
        ConfigurationApplierDetails::SetChecked(r->buttons[i], i == at);
        ConfigurationApplierDetails::Repaint(r->buttons[i]);
      }
      Select(*r, r->buttons[at]);
    }
  }
  void SaveControls(nbconfig::QVConfig*) override {
    for (auto& r : this->bindings)
      for (size_t i = 0; i < r->buttons.size() && i < r->values.size(); ++i)
        if (ConfigurationApplierDetails::IsChecked(r->buttons[i])) {
          r->value->Set(r->values[i], true);
          break;
        }
  }
  void SetReadOnly(bool readOnly) override {
    for (auto& r : this->bindings)
      for (nbui::controls::QVCheckBox* b : r->buttons) {
        ConfigurationApplierDetails::EnableButton(b, !readOnly);
        if (auto it = r->dependents.find(b); it != r->dependents.end())
          for (plat::CWnd* w : it->second) ConfigurationApplierDetails::Enable(w, !readOnly);
      }
  }
  void OnClicked(int controlId) {
    auto* r = this->ByControl(controlId);
    if (r == nullptr) return;
    for (nbui::controls::QVCheckBox* b : r->buttons)
      if (ConfigurationApplierDetails::ButtonId(b) == controlId) {
        Select(*r, b);
        return;
      }
  }

 private:
  // Unchecks the others and hides their dependents, then checks the chosen one and shows
  // its dependents, so a control shared by several buttons stays shown.
  void Select(RadioBinding<T>& r, nbui::controls::QVCheckBox* chosen) {
    for (nbui::controls::QVCheckBox* b : r.buttons) {
      if (b == chosen) continue;
      ConfigurationApplierDetails::SetChecked(b, false);
      if (auto it = r.dependents.find(b); it != r.dependents.end()) ConfigurationApplierDetails::ShowControls(it->second, false);
    }
    size_t at = r.buttons.size();
    for (size_t i = 0; i < r.buttons.size(); ++i)
      if (r.buttons[i] == chosen) at = i;
    if (at == r.buttons.size()) return;
    ConfigurationApplierDetails::SetChecked(chosen, true);
    if (auto it = r.dependents.find(chosen); it != r.dependents.end()) ConfigurationApplierDetails::ShowControls(it->second, true);
    if (r.applyAtOnce && at < r.values.size()) r.value->Set(r.values[at], true);
  }
};

struct TifBinding {
  plat::CDateTimeCtrl* control;
  nbconfig::ValueAtomic<int32_t>* value;
  std::shared_ptr<nbui::draw::DEText> caption;  // may be null
  bool applyAtOnce = true;
  int shownSeconds = -1;  // the time the picker was given at the last load
};

// Time in force in seconds: 0 or less is immediate-or-cancel (00:00:00, "IOC"), 08:00:00 or
// more a day order (kTifSettingDay, "DAY"). The picker cannot show the values above it, so a
// value is stored back only when the user changed the time shown.
class ConfigurationApplierTif : public ConfigurationApplierDetails::Bindings<TifBinding> {
 public:
  void Add(plat::CDateTimeCtrl* picker, nbconfig::ValueAtomic<int32_t>* value, std::shared_ptr<nbui::draw::DEText> caption);
  void BindControls(plat::CWnd& page) override;
  void LoadControls(nbconfig::QVConfig* config) override;
  void SaveControls(nbconfig::QVConfig* config) override;
  void SetReadOnly(bool readOnly) override;
  void LoadTif(const nbconfig::ValueAtomic<int32_t>* value);
  // The picker's change notification: stores the new time and renames the caption.
  void OnTimeChange(int controlId);

 private:
  void SaveOne(TifBinding& r);
};

// The binders the pages share, compiled once in ConfigurationApplier.cpp.
extern template class ConfigurationApplierDetails::Bindings<CheckBoxBinding>;
extern template class ConfigurationApplierDetails::Bindings<NumericEditBinding>;
extern template class ConfigurationApplierDetails::Bindings<TifBinding>;
extern template class ConfigurationApplierDetails::Bindings<EditBinding<std::string>>;
extern template class ConfigurationApplierEditValidate<std::string>;
extern template class ConfigurationApplierDetails::Bindings<EditBinding<long>>;
extern template class ConfigurationApplierEditValidate<long>;
extern template class ConfigurationApplierDetails::Bindings<EditBinding<double>>;
extern template class ConfigurationApplierEditValidate<double>;
extern template class ConfigurationApplierDetails::Bindings<ComboBinding<std::string>>;
extern template class ConfigurationApplierComboBox<std::string>;
extern template class ConfigurationApplierDetails::Bindings<ComboBinding<long>>;
extern template class ConfigurationApplierComboBox<long>;
extern template class ConfigurationApplierDetails::Bindings<ComboBinding<int32_t>>;
extern template class ConfigurationApplierComboBox<int32_t>;
extern template class ConfigurationApplierDetails::Bindings<ComboBinding<uint32_t>>;
extern template class ConfigurationApplierComboBox<uint32_t>;
extern template class ConfigurationApplierDetails::Bindings<ComboBinding<double>>;
extern template class ConfigurationApplierComboBox<double>;
extern template class ConfigurationApplierDetails::Bindings<RadioBinding<bool>>;
extern template class ConfigurationApplierRadioButtons<bool>;
extern template class ConfigurationApplierDetails::Bindings<RadioBinding<long>>;
extern template class ConfigurationApplierRadioButtons<long>;
extern template class ConfigurationApplierDetails::Bindings<RadioBinding<int32_t>>;
extern template class ConfigurationApplierRadioButtons<int32_t>;
extern template class ConfigurationApplierDetails::Bindings<RadioBinding<char>>;
extern template class ConfigurationApplierRadioButtons<char>;

// A list box painted on its own background colour.
class ConfigLB : public plat::CListBox {
 public:
  HBRUSH CtlColor(plat::CDC* dc, UINT ctlColor);
  COLORREF backgroundColour = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbui::settings
