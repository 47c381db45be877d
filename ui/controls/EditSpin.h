#pragma once
// The drawn numeric entry: a value shown as text on a drawn face with an up and a down arrow
// at its right end, an element of its host's window service. Clicking the value opens a real
// edit window over it; the arrows, the wheel and the Up and Down keys step the value by what
// the owner's step function answers; a held arrow repeats (at once, after 0.5 s, then every
// 50 ms while the cursor stays on it, stopping after 20 ticks off it). The control keeps the
// value only as text. User-interface thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "ui/controls/EditPictures.h"
#include "ui/controls/NBEditInput.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/IMouseHandler.h"
#include "ui/draw/IWindowElement.h"

namespace nbui::draw {
class WindowService;
}

namespace nbui::controls {

// A control of an edit highlight group.
class IEditGroupMember {
 public:
  virtual void SetHighlighted(bool highlighted) = 0;
  virtual plat::RECT GetRect() const = 0;

 protected:
  ~IEditGroupMember() = default;
};

// An owned recurring call; destroying it stops it. The default runs on the calling thread's
// strand; tests install their own.
class SpinRepeat {
 public:
  virtual ~SpinRepeat() = default;
};
using SpinRepeatMaker = std::function<std::unique_ptr<SpinRepeat>(std::function<void()> fn, int64_t periodTicks)>;
SpinRepeatMaker& SpinRepeatFactory();

class EditSpin;

class EditSpinImpl : public nbui::draw::IMouseHandler {
 public:
  using Commit = std::function<void(const std::string&)>;
  using CommitWithId = std::function<void(const std::string&, unsigned)>;
  using StepFunction = std::function<double(bool up, bool alt, bool shift, bool ctrl)>;

  EditSpinImpl(EditSpin* owner, unsigned id, Commit onCommit, int32_t maxPrecision, int32_t minPrecision,
               bool allowNegative, bool highlighted, StepFunction step, CommitWithId onCommitWithId,
               CommitWithId onEditBegin, COLORREF textColor, COLORREF faceColor, COLORREF backdropColor);
  ~EditSpinImpl() override;

  // Mouse handler slots.
  bool OnMouseMove(uint32_t flags, plat::POINT p) override;
  bool OnLButtonDblClk(uint32_t flags, plat::POINT p) override;
  bool OnLButtonDown(uint32_t flags, plat::POINT p) override;
  bool OnLButtonUp(uint32_t flags, plat::POINT p) override;
  bool OnRButtonDblClk(uint32_t flags, plat::POINT p) override { return OnLButtonDblClk(flags, p); }
  bool OnRButtonDown(uint32_t flags, plat::POINT p) override { return OnLButtonDown(flags, p); }
  bool OnRButtonUp(uint32_t flags, plat::POINT p) override;
  bool OnMouseWheel(uint32_t flags, int16_t delta, plat::POINT p) override;
  void OnMouseLeave() override;
  bool HitTest(plat::POINT p) override;
  bool IsTracking() override { return hovered || editing; }

  // The value text of x with the control's precision (see the .cpp).
  std::string FormatValue(double x) const;
  double GetValue() const;
  void BuildButtons();
  void ShowFrame(bool full);
  void StepUp() { Step(true); }
  void StepDown() { Step(false); }
  void Step(bool up);
  void StepInEdit(bool up);
  void StartSpinRepeat(bool up);
  void StopSpinRepeat(bool up);
  void RecurSpin(bool up);
  void ArmArrow(bool up);
  void DimArrow(bool up);
  void StartEditing();
  void EndEditing();
  void Invalidate();
  void CommitEdit();
  plat::RECT EditRect() const;
  bool Attached() const { return service != nullptr; }

  int32_t repeatGrace = 20;
  EditSpin* owner;
  unsigned id;
  std::shared_ptr<nbui::draw::ClickText> valueElement, upElement, downElement;
  std::unique_ptr<EditWithOnChar> edit;
  plat::CWnd* parentWindow = nullptr;
  nbui::draw::WindowService* service = nullptr;
  std::string text;
  int32_t left = 0, top = 0, width = 0, arrowWidth = 0, height = 0;
  int32_t insetX = 2, insetY = 2;
  bool editing = false;
  EditPictures::Picture current[3], hover[3], framed[3], bare[3];
  bool hovered = false;
  Commit onCommit;
  int32_t maxPrecision, minPrecision;
  bool allowNegative;
  StepFunction stepFunction;
  std::unique_ptr<SpinRepeat> upRepeat, downRepeat;
  std::unique_ptr<SpinRepeat> retiredRepeat;  // replaced from inside its own call
  bool upFirstPeriod = false, downFirstPeriod = false;
  int32_t repeatCountdown = 0;
  plat::CFont* font = nullptr;
  CommitWithId onCommitWithId;
  CommitWithId onEditBegin;
  std::shared_ptr<LayoutNBEditInput> editLayout;
  bool disabled = false;
  bool active = true;
  COLORREF textColor, faceColor, backdropColor;
  bool highlighted;
  double maximum = std::numeric_limits<double>::max();
  double minimum = 0;
};

class EditSpin : public IEditGroupMember, public nbui::draw::IWindowElement {
 public:
  // The step function and at least one commit callback are required (std::invalid_argument).
  EditSpin(unsigned id, EditSpinImpl::Commit onCommit, int32_t maxPrecision, int32_t minPrecision, bool allowNegative,
           bool highlighted, EditSpinImpl::StepFunction step, EditSpinImpl::CommitWithId onCommitWithId = {},
           EditSpinImpl::CommitWithId onEditBegin = {}, COLORREF textColor = 0, COLORREF faceColor = 0xC0C0C0,
           COLORREF backdropColor = 0xFFFFFF);
  virtual ~EditSpin();

  void SetText(const std::string& text);
  std::string GetText() const;
  std::string GetValueText() const;
  bool SetRange(double minimum, double maximum);
  void SetColors(COLORREF text, COLORREF face, COLORREF backdrop);
  void SetTextColor(COLORREF colour);
  void SetFont(plat::CFont* font);
  void Disable();
  void Enable();
  void Deactivate();
  void Activate();
  void SetActive(bool active) { active ? Activate() : Deactivate(); }

  // IEditGroupMember
  void SetHighlighted(bool highlighted) override;
  plat::RECT GetRect() const override;
  // IWindowElement
  void AttachTo(nbui::draw::WindowService* service) override;
  void Detach() override;
  void SetPlacement(plat::RECT r) override;
  void SetVisible(bool visible) override { SetActive(visible); }

  EditSpinImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<EditSpinImpl> impl_;
};

}  // namespace nbui::controls
