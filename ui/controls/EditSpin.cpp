#include "ui/controls/EditSpin.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/gui/KeyState.h"
#include "runtime/NBThread.h"
#include "runtime/Schedulable.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::CFont;
using plat::ES_AUTOHSCROLL;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbrt::Recurring;
using nbrt::NBThread;
using nbrt::ParseDouble;

namespace nbui::controls {

namespace {

constexpr int64_t kSpinFirstPeriod = 5'000'000;  // 0.5 s in 100-ns ticks
constexpr int64_t kSpinRepeatPeriod = 500'000;   // 50 ms

class RuntimeSpinRepeat : public SpinRepeat {
 public:
  RuntimeSpinRepeat(std::function<void()> fn, int64_t period) : recurring_(std::move(fn), period) {}

 private:
  Recurring recurring_;
};

// The element back to rest: leave and release reported, no hover or press left.
void ResetSpinElement(ClickText& e) {
  if (e.hover && e.onLeave) e.onLeave(&e);
  if (e.pressed) {
    e.pressed = false;
    if (e.onRelease) e.onRelease(&e);
  }
  e.hover = false;
  e.Invalidate();
}

}  // namespace

SpinRepeatMaker& SpinRepeatFactory() {
  static SpinRepeatMaker maker = [](std::function<void()> fn, int64_t period) -> std::unique_ptr<SpinRepeat> {
    // A thread without a strand has nothing to run recurring calls: no repeat there.
    if (!NBThread::Current()->CurrentStrand()) return nullptr;
    return std::make_unique<RuntimeSpinRepeat>(std::move(fn), period);
  };
  return maker;
}

// ---- impl

EditSpinImpl::EditSpinImpl(EditSpin* o, unsigned controlId, Commit commit, int32_t maxPrec, int32_t minPrec,
                           bool negative, bool highlight, StepFunction step, CommitWithId commitWithId,
                           CommitWithId editBegin, COLORREF text, COLORREF face, COLORREF backdrop)
    : owner(o),
      id(controlId),
      onCommit(std::move(commit)),
      maxPrecision(maxPrec),
      minPrecision(minPrec),
      allowNegative(negative),
      stepFunction(std::move(step)),
      onCommitWithId(std::move(commitWithId)),
      onEditBegin(std::move(editBegin)),
      textColor(text),
      faceColor(face),
      backdropColor(backdrop),
      highlighted(highlight) {
  // An empty step or commit function would throw inside a message handler.
  if (!stepFunction) throw std::invalid_argument("EditSpin needs a step function");
  if (!onCommit && !onCommitWithId) throw std::invalid_argument("EditSpin needs a commit callback");
  std::string allowed = "0123456789", once, leading;
  if (maxPrecision < 0) {
    allowed += ".";
    once += ".";
  }
  if (allowNegative) {
    allowed += "-";
    once += "-";
    leading += "-";
  }
  edit = std::make_unique<EditWithOnChar>(
      allowed, once, leading, [] { return false; },
      [this] {
        StepInEdit(true);
        return true;
      },
      [this] {
        StepInEdit(false);
        return true;
      },
      [this] {
        CommitEdit();
        EndEditing();
        return true;
      },
      [this] {
        EndEditing();
        return true;
      },
      [this](HWND) {
        if (editing) {
          CommitEdit();
          EndEditing();
        }
        return true;
      },
      [] { return true; });
  font = GetFont("Arial", PointsToPixels(9.0), false, false, false);
  BuildButtons();
}

EditSpinImpl::~EditSpinImpl() {
  upRepeat.reset();
  downRepeat.reset();
  retiredRepeat.reset();
  if (edit && edit->GetSafeHwnd()) edit->DestroyWindow();
}

std::string EditSpinImpl::FormatValue(double x) const {
  if (!allowNegative) x = std::max(0.0, x);
  if (!std::isfinite(x)) x = 0;
  const int maxDec = maxPrecision < 0 ? std::min(-maxPrecision, 18) : 0;
  // More decimals at least than at most would run the digit loop out of scale.
  const int minDec = std::min(minPrecision < 0 ? -minPrecision : 0, maxDec);
  std::string sign;
  if (x < 0) {
    sign = "-";
    x = -x;
  }
  int64_t scale = 1;
  for (int i = 0; i < maxDec; ++i) scale *= 10;
  const double r = x > 0 ? 0.5 : -0.5;
  std::string digits;
  std::string wholeText;
  if (x * static_cast<double>(scale) + r >= 9.0e18) {
    // Past the 64-bit scaled range (a long run of typed digits): printed, trailing zeros
    // beyond the minimum dropped.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", maxDec, x);
    std::string out = buffer;
    if (const auto dot = out.find('.'); dot != std::string::npos) {
      size_t keep = out.size();
      while (keep > dot + 1 + static_cast<size_t>(minDec) && out[keep - 1] == '0') --keep;
      if (keep == dot + 1) --keep;
      out.resize(keep);
    }
    return sign + out;
  }
  const auto whole = static_cast<int64_t>(std::trunc(static_cast<double>(scale) * x + r)) / scale;
  auto rest = static_cast<int64_t>(std::trunc((x - static_cast<double>(whole)) * static_cast<double>(scale) + r));
  int written = 0;
  const auto digit = [&] {
    scale /= 10;
    const int64_t d = rest / scale;
    digits.push_back(static_cast<char>('0' + d));
    rest -= d * scale;
    ++written;
  };
  for (int i = 0; i < minDec; ++i) digit();
  while (written < maxDec && rest > 0) digit();
  wholeText = std::to_string(whole);
  return sign + wholeText + (digits.empty() ? "" : "." + digits);
}

double EditSpinImpl::GetValue() const {
  return ParseDouble(editing && edit->GetSafeHwnd() ? edit->GetWindowTextString() : text);
}

void EditSpinImpl::BuildButtons() {
  using namespace EditPictures;
  const int8_t s1 = ShapeCode(Place::SpinValue), s2 = ShapeCode(Place::SpinUp), s3 = ShapeCode(Place::SpinDown);
  const COLORREF arrowColor = InterpolateColor(0.9, textColor, 0x000000);
  const double factor = SpinArrowFactor();
  framed[0] = RestingFace(faceColor, s1);
  framed[1] = RestingArrowFace(0, faceColor, arrowColor, factor, s2);
  framed[2] = RestingArrowFace(2, faceColor, arrowColor, factor, s3);
  for (auto& b : bare) b = EmptyPicture();
  for (int i = 0; i < 3; ++i) current[i] = highlighted ? framed[i] : bare[i];
  hover[0] = FaceOfShade(kRestShade, faceColor, s1);
  hover[1] = ArrowFaceOfShade(kRestShade, 0, faceColor, arrowColor, factor, s2);
  hover[2] = ArrowFaceOfShade(kRestShade, 2, faceColor, arrowColor, factor, s3);
  if (!editLayout) editLayout = std::make_shared<LayoutNBEditInput>(static_cast<int32_t>(id), nullptr, 64);
  editLayout->visible = false;
  editLayout->background = InterpolateColor(0.4, faceColor, backdropColor);
  if (edit->layout && edit->layout != editLayout) edit->layout->background = editLayout->background;

  const auto* textFont = font ? QVResources::TextFontOf(font) : nullptr;
  const POINT cursor = service ? service->LastPoint() : POINT{-1, -1};
  const auto make = [&](std::shared_ptr<ClickText>& element, const std::string& label, ClickText::Callback press,
                        ClickText::Callback release, EditPictures::Picture rest, EditPictures::Picture hot,
                        EditPictures::Picture down) {
    if (!element) {
      auto repaint = [](ClickText* e) {
        e->Invalidate();
        return true;
      };
      element = ClickText::ClickTextEx(label, RECT{}, textFont, textColor, DT_VCENTER | DT_SINGLELINE, press,
                                       release, repaint, repaint, release, repaint, cursor, 0, true, rest, hot, down,
                                       nullptr, nullptr, "");
    } else {
      element->normalPicture = std::move(rest);
      element->hotPicture = std::move(hot);
      element->pressedPicture = std::move(down);
      element->Invalidate();
    }
  };
  make(
      valueElement, "",
      [this](ClickText*) {
        StartEditing();
        return true;
      },
      [](ClickText* e) {
        e->Invalidate();
        return true;
      },
      current[0], FaceOfShade(kHighlightShade, faceColor, s1), FaceOfShade(kSubduedShade, faceColor, s1));
  for (bool up : {true, false}) {
    const int i = up ? 1 : 2;
    make(
        up ? upElement : downElement, "",
        [this, up](ClickText*) {
          if (!disabled && active) {
            StopSpinRepeat(!up);
            Step(up);
            StartSpinRepeat(up);
          }
          return true;
        },
        [this, up](ClickText* e) {
          if (Attached()) StopSpinRepeat(up);
          e->Invalidate();
          return true;
        },
        current[i], ArrowFaceOfShade(kHighlightShade, up ? 0 : 2, faceColor, arrowColor, factor, up ? s2 : s3),
        ArrowFaceOfShade(kSubduedShade, up ? 0 : 2, faceColor, arrowColor, factor, up ? s2 : s3));
  }
}

void EditSpinImpl::ShowFrame(bool full) {
  ClickText* elements[3] = {valueElement.get(), upElement.get(), downElement.get()};
  for (int i = 0; i < 3; ++i) {
    current[i] = full ? framed[i] : bare[i];
    elements[i]->normalPicture = current[i];
  }
  Invalidate();
}

void EditSpinImpl::Step(bool up) {
  if (!Attached()) {
    Invalidate();
    return;
  }
  const double step = stepFunction(up, ctl::KeyDown(VK_MENU), ctl::KeyDown(VK_SHIFT), ctl::KeyDown(VK_CONTROL));
  text = FormatValue(GetValue() + step);
  valueElement->Label() = " " + text;
  if (onCommitWithId) onCommitWithId(text, id);
  else onCommit(text);
  Invalidate();
}

void EditSpinImpl::StepInEdit(bool up) {
  const double step = stepFunction(up, ctl::KeyDown(VK_MENU), ctl::KeyDown(VK_SHIFT), ctl::KeyDown(VK_CONTROL));
  text = FormatValue(GetValue() + step);
  if (edit->GetSafeHwnd()) edit->SetWindowText(text);
}

void EditSpinImpl::StartSpinRepeat(bool up) {
  if (disabled || !active) return;
  repeatCountdown = repeatGrace;
  (up ? upFirstPeriod : downFirstPeriod) = true;
  (up ? upRepeat : downRepeat) = SpinRepeatFactory()([this, up] { RecurSpin(up); }, kSpinFirstPeriod);
}

void EditSpinImpl::StopSpinRepeat(bool up) {
  repeatCountdown = 0;
  (up ? upRepeat : downRepeat).reset();
}

void EditSpinImpl::RecurSpin(bool up) {
  bool& first = up ? upFirstPeriod : downFirstPeriod;
  if (first) {
    first = false;
    // Replacing the running task from inside its own call: the new one is made first.
    auto next = SpinRepeatFactory()([this, up] { RecurSpin(up); }, kSpinRepeatPeriod);
    std::swap(up ? upRepeat : downRepeat, next);
    // `next` (the old task) is still in this call: it is kept until the next replacement
    // (long after its call ended) or the control's end. A deletion posted to the window
    // service was lost, with the task, when the service went first.
    retiredRepeat = std::move(next);
  }
  ClickText& arrow = up ? *upElement : *downElement;
  if (repeatCountdown > 0 && service && arrow.HitTest(service->LastPoint())) {
    const double value = GetValue();
    if (up ? value < maximum : value > minimum) Step(up);
    return;
  }
  if (repeatCountdown > 0) --repeatCountdown;
  else StopSpinRepeat(up);
}

void EditSpinImpl::ArmArrow(bool up) {
  using namespace EditPictures;
  const int8_t s = ShapeCode(up ? Place::SpinUp : Place::SpinDown);
  ClickText& e = up ? *upElement : *downElement;
  auto face = ArrowFaceOfShade(kHighlightShade, up ? 0 : 2, faceColor, InterpolateColor(0.9, textColor, 0), SpinArrowFactor(), s);
  e.hotPicture = face;
  e.pressedPicture = face;
  e.Invalidate();
}

void EditSpinImpl::DimArrow(bool up) {
  using namespace EditPictures;
  const int8_t s = ShapeCode(up ? Place::SpinUp : Place::SpinDown);
  ClickText& e = up ? *upElement : *downElement;
  ResetSpinElement(e);
  auto face = ArrowFaceOfShade(kSubduedShade, up ? 0 : 2, faceColor, InterpolateColor(0.9, textColor, 0), SpinArrowFactor(), s);
  e.hotPicture = face;
  e.pressedPicture = face;
}

RECT EditSpinImpl::EditRect() const {
  const int32_t right = left + width, bottom = top + height;
  return RECT{left + insetX, top + insetY, right - arrowWidth - 1, bottom - insetY};
}

void EditSpinImpl::StartEditing() {
  if (disabled || !active || !Attached() || editing) return;
  if (!edit->GetSafeHwnd()) {
    edit->layout = editLayout;
    edit->CEdit::Create(WS_CHILD | ES_AUTOHSCROLL, RECT{}, parentWindow, id);
  }
  ResetSpinElement(*valueElement);
  if (font) edit->SetFont(font, TRUE);
  const RECT r = EditRect();
  edit->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  edit->ShowWindow(SW_SHOW);
  edit->SetFocus();
  editing = true;
  if (onEditBegin) onEditBegin(text, id);
  edit->SetWindowText(text);
  edit->SetSelectionWithCaret(0, -1);
  ShowFrame(true);
}

void EditSpinImpl::EndEditing() {
  if (Attached() && editing) {
    valueElement->Invalidate();
    edit->ShowWindow(SW_HIDE);
    editing = false;
    ShowFrame(highlighted);
  }
  Invalidate();
}

void EditSpinImpl::CommitEdit() {
  const std::string typed = edit->GetSafeHwnd() ? edit->GetWindowTextString() : text;
  // The committed text is the shown one once the edit closes; an owner that reads it as
  // unchanged writes nothing back, and the old value would reappear.
  text = typed;
  valueElement->Label() = " " + typed;
  if (onCommitWithId) onCommitWithId(typed, id);
  else onCommit(typed);
}

void EditSpinImpl::Invalidate() {
  if (edit && edit->GetSafeHwnd()) edit->Invalidate(FALSE);
  if (!Attached()) return;
  for (ClickText* e : {valueElement.get(), upElement.get(), downElement.get()}) e->Invalidate();
}

bool EditSpinImpl::HitTest(POINT p) {
  return !disabled && active && p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
}

bool EditSpinImpl::OnMouseMove(uint32_t, POINT p) {
  if (disabled) return false;
  const bool was = hovered;
  hovered = HitTest(p);
  if (editing) return false;
  if (hovered != was) {
    ClickText* elements[3] = {valueElement.get(), upElement.get(), downElement.get()};
    for (int i = 0; i < 3; ++i) elements[i]->normalPicture = hovered ? hover[i] : current[i];
    Invalidate();
  }
  return false;
}

bool EditSpinImpl::OnLButtonDblClk(uint32_t, POINT) {
  if (disabled || !active) return false;
  if (!hovered) EndEditing();
  return true;
}

bool EditSpinImpl::OnLButtonDown(uint32_t, POINT) {
  if (!disabled && active && !hovered) EndEditing();
  return false;
}

bool EditSpinImpl::OnLButtonUp(uint32_t, POINT) {
  if (disabled) return false;
  if (!hovered) EndEditing();
  return !editing;
}

bool EditSpinImpl::OnRButtonUp(uint32_t, POINT) {
  if (disabled || !active) return false;
  if (!hovered) EndEditing();
  return !editing;
}

bool EditSpinImpl::OnMouseWheel(uint32_t, int16_t delta, POINT) {
  if (disabled || editing || !hovered || !active) return false;
  const int n = std::abs(static_cast<int>(delta)) / 120;
  for (int i = 0; i < n; ++i) Step(delta > 0);
  return true;
}

void EditSpinImpl::OnMouseLeave() {
  if (disabled) return;
  const bool was = hovered;
  hovered = false;
  if (!editing && was) {
    ClickText* elements[3] = {valueElement.get(), upElement.get(), downElement.get()};
    for (int i = 0; i < 3; ++i) elements[i]->normalPicture = current[i];
  }
  Invalidate();
}

// ---- control

EditSpin::EditSpin(unsigned id, EditSpinImpl::Commit onCommit, int32_t maxPrecision, int32_t minPrecision,
                   bool allowNegative, bool highlighted, EditSpinImpl::StepFunction step,
                   EditSpinImpl::CommitWithId onCommitWithId, EditSpinImpl::CommitWithId onEditBegin,
                   COLORREF textColor, COLORREF faceColor, COLORREF backdropColor)
    : impl_(std::make_unique<EditSpinImpl>(this, id, std::move(onCommit), maxPrecision, minPrecision, allowNegative,
                                           highlighted, std::move(step), std::move(onCommitWithId),
                                           std::move(onEditBegin), textColor, faceColor, backdropColor)) {}

EditSpin::~EditSpin() { Detach(); }

void EditSpin::SetText(const std::string& text) {
  EditSpinImpl& s = *impl_;
  // Mend: an open editor closes without its commit. Hidden while still editing, its focus
  // loss committed the typed text over the one written here: the box showed the typed text
  // while an owner that kept what it wrote held another.
  if (s.editing) {
    s.editing = false;
    if (s.edit->GetSafeHwnd()) s.edit->ShowWindow(SW_HIDE);
    if (s.Attached()) s.ShowFrame(s.highlighted);
  }
  s.text = text;
  s.valueElement->Label() = " " + text;
  s.Invalidate();
}

std::string EditSpin::GetText() const {
  return impl_->editing && impl_->edit->GetSafeHwnd() ? impl_->edit->GetWindowTextString() : impl_->text;
}

std::string EditSpin::GetValueText() const {
  const double v = impl_->GetValue();
  return v > -0.00001 && v < 0.00001 ? std::string() : impl_->FormatValue(v);
}

bool EditSpin::SetRange(double minimum, double maximum) {
  if (minimum > maximum) return false;
  auto& s = *impl_;
  s.minimum = minimum;
  s.maximum = maximum;
  const double value = ParseDouble(s.text);
  if (value >= maximum) s.DimArrow(true);
  else s.ArmArrow(true);
  if (value <= minimum) s.DimArrow(false);
  else s.ArmArrow(false);
  return true;
}

void EditSpin::SetColors(COLORREF text, COLORREF face, COLORREF backdrop) {
  auto& s = *impl_;
  s.textColor = text;
  s.faceColor = face;
  s.backdropColor = backdrop;
  s.BuildButtons();
  s.valueElement->colour = text;
  s.Invalidate();
}

void EditSpin::SetTextColor(COLORREF colour) { impl_->valueElement->colour = colour; }

void EditSpin::SetFont(CFont* font) {
  auto& s = *impl_;
  s.font = font;
  s.valueElement->font = font ? QVResources::TextFontOf(font) : nullptr;
  if (s.editing && s.edit->GetSafeHwnd()) s.edit->SetFont(font, TRUE);
}

void EditSpin::Disable() {
  auto& s = *impl_;
  if (s.disabled) return;
  s.disabled = true;
  if (s.editing) {
    s.edit->ShowWindow(SW_HIDE);
    s.editing = false;
  }
  s.upRepeat.reset();
  s.downRepeat.reset();
  for (ClickText* e : {s.valueElement.get(), s.upElement.get(), s.downElement.get()}) e->Disable();
  s.Invalidate();
}

void EditSpin::Enable() {
  auto& s = *impl_;
  if (!s.disabled) return;
  s.disabled = false;
  for (ClickText* e : {s.valueElement.get(), s.upElement.get(), s.downElement.get()}) e->enabled = true;
  s.Invalidate();
}

void EditSpin::Deactivate() {
  auto& s = *impl_;
  if (!s.active) return;
  s.active = false;
  if (!s.Attached()) return;
  s.upRepeat.reset();
  s.downRepeat.reset();
  s.valueElement->colour = 0x5A5A5A;
  s.DimArrow(true);
  s.DimArrow(false);
  s.Invalidate();
}

void EditSpin::Activate() {
  auto& s = *impl_;
  if (s.active) return;
  s.active = true;
  if (!s.Attached()) return;
  s.valueElement->colour = s.textColor;
  s.ArmArrow(true);
  s.ArmArrow(false);
  s.Invalidate();
}

void EditSpin::SetHighlighted(bool highlighted) {
  impl_->highlighted = highlighted;
  if (highlighted || !impl_->editing) impl_->ShowFrame(highlighted);
}

RECT EditSpin::GetRect() const { return ctl::StateRect(*impl_); }

void EditSpin::AttachTo(nbui::draw::WindowService* service) {
  auto& s = *impl_;
  if (!ctl::AttachState(*this, s, service)) return;
  for (ClickText* e : {s.valueElement.get(), s.upElement.get(), s.downElement.get()}) e->AttachTo(service);
}

void EditSpin::Detach() {
  auto& s = *impl_;
  if (!s.service) return;
  s.upRepeat.reset();
  s.downRepeat.reset();
  for (ClickText* e : {s.valueElement.get(), s.upElement.get(), s.downElement.get()}) e->Detach();
  s.service->UnindexMouseHandler(&s);
  s.service = nullptr;
}

void EditSpin::SetPlacement(RECT r) {
  auto& s = *impl_;
  s.left = r.left;
  s.top = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
  s.arrowWidth = std::min(s.width - 1, s.height * 3 / 4);
  if (!s.Attached()) return;
  if (s.editing) {
    const RECT e = s.EditRect();
    s.edit->MoveWindow(e.left, e.top, e.right - e.left, e.bottom - e.top, FALSE);
  }
  const POINT cursor = s.service->LastPoint();
  const int32_t half = (s.height + 1) / 2;
  s.valueElement->SetRect(RECT{r.left, r.top, r.right - s.arrowWidth, r.bottom}, cursor);
  s.upElement->SetRect(RECT{r.right - s.arrowWidth, r.top, r.right, r.top + half}, cursor);
  s.downElement->SetRect(RECT{r.right - s.arrowWidth, r.bottom - half, r.right, r.bottom}, cursor);
}

}  // namespace nbui::controls
