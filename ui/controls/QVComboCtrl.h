#pragma once
// The field control of the order entry window and its settings pages: one owner-drawn
// button that, by its mode flags, is a value field with caption and embedded edit, a
// drop-down choice, a spin field with auto-repeat, a push button, a round icon toggle or a
// bar of side-by-side buttons. It reports to its owner window by posted messages.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigHandle.h"
#include "platform/gui/Button.h"
#include "ui/controls/ComboPopupList.h"
#include "ui/controls/FixedPrice.h"

namespace plat { class CFont; }
namespace nbui::draw {
class BitsView;
}  // namespace nbui::draw
namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class QVEditValidate;
class QVEditValidateCharArrayAllowed;
class StockInput;

// A small filled triangle: the tip and 2 rows (3 when big) of 3, 5 and 7 pixels away from it.
void DrawSmallArrow(const nbui::draw::BitsView& view, plat::POINT tip, bool down, bool big, COLORREF colour);

// ((high & 0xFFFF) << 16) | (low & 0xFFFF): a key code with its modifier word.
inline int32_t PackHighLow(int32_t high, int32_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

class QVComboCtrl : public plat::CButton {
 public:
  // Mode flags.
  static constexpr int kPlacedOnly = 0x1, kGreyPush = 0x2, kPushButton = 0x4, kSymbolField = 0x10, kIcon32 = 0x20,
                       kIcon16 = 0x40, kWhiteEdit = 0x80, kAttention = 0x100, kFreeText = 0x200, kCaption = 0x400,
                       kDropPart = 0x800, kSpin = 0x1000000, kBar = 0x2000000, kHidden = 0x4000000,
                       kCaptionAbove = 0x8000000, kWideText = 0x10000000;
  // Messages to the owner.
  static constexpr UINT kMsgChanged = 4024, kMsgTyped = 8136, kMsgTypedEmpty = 8137, kMsgEntered = 4124,
                        kMsgEnterDone = 34990;
  // Messages it accepts.
  static constexpr UINT kMsgListClosed = 2224, kMsgListChoice = 2225, kMsgUp = 32969, kMsgDown = 32970,
                        kMsgDrop = 32971, kMsgListColours = 32972;
  static constexpr UINT_PTR kRepeatTimer = 8656, kHeldTimer = 8657;
  static constexpr int kFirstListId = 3258;
  // What a symbol field's box sends the form on its trigger key (Down).
  static constexpr UINT kSymbolTrigger = 30640;

  struct Item {
    std::string text;
    int commandId = 0;
    int toggle = 0;
    int exclusive = 0;
    int checked = 0;
    COLORREF normalText = 0, checkedText = 0xFFFFFF, normalBase = 0x404040, checkedBase = 0x404040, hotBase = 0x404040;
    bool explicitColours = false;
    uint8_t gradient = 1;
    uint8_t hotHighlight = 1;
    COLORREF pressedBase = 0, disabledBase = 0x404040;
  };

  // Gives the list the control's colours; choices come back as messages. The symbol field reads
  // the settings of the configuration handed (the one of the window the control is made for).
  explicit QVComboCtrl(nbconfig::ConfigHandle config);
  ~QVComboCtrl() override;

  BOOL Create(int flags, const plat::RECT& rect, plat::CWnd* owner, int controlId);
  void SetFlags(int flags);
  void SetCaption(std::string text, bool measure);
  // 0 when the edit has no window; 1 otherwise.
  int SetEditFilter(int filter);
  // Refused (false) in a spin field; sorted insertion refuses a text already there.
  bool AddListItem(const std::string& text, bool sorted);
  bool SelectText(const std::string& text);
  // False, changing nothing, when lower > upper or tick > step.
  bool SetRange(double lower, double upper, double tick, double step, double fastStep);
  void SetValue(double value);
  double GetValue() const { return value.ToDouble(); }
  void SetValueLabel(double value, std::string text);
  void RemoveValueLabel(double value);
  // The text shown for the value: its label when it has one, else the formatted value.
  std::string ValueText() const;

  int AddItem(const std::string& text, int commandId, int position, bool exclusive, bool toggle);
  void ClearItems();
  bool SetItemColors(int index, COLORREF normalText, COLORREF checkedText, COLORREF normalBase, COLORREF checkedBase);
  bool SetItemTextColors(int index, COLORREF normalText, COLORREF checkedText);
  bool GetItemChecked(int index) const;
  void SetItemChecked(int index, bool checked);
  const std::vector<Item>& Items() const { return items_; }
  void SetBackColor(COLORREF colour);
  void SetPressedFillColor(COLORREF colour);
  void SetHeldTextColor(COLORREF colour);

  void Layout();
  void Relayout();
  void NotifyChange();

  // The text of a 4124 message (lParam), taken once; empty when already taken or too old.
  static std::string TakeEnteredText(LPARAM token);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The whole control into canvas over item (what DrawItem copies to the window).
  void Paint(nbui::draw::Canvas& canvas, const plat::RECT& item);
  void PaintField(nbui::draw::Canvas& canvas, bool pressedPass);
  void PaintPushButton(nbui::draw::Canvas& canvas);
  // The caption when shown; answers the colour of the value text that follows.
  COLORREF PaintCaption(nbui::draw::Canvas& canvas, bool enabled);
  void PaintIcon(nbui::draw::Canvas& canvas);
  void PaintButtonBar(nbui::draw::Canvas& canvas, const plat::RECT& item);
  // Whether the spin arrow is drawn grey (at its limit or disabled).
  bool ArrowGrey(bool up) const;

  // The text (or its abbreviation) in the largest font of the range that fits; drawn into
  // canvas unless measureOnly or no canvas. Answers what was chosen.
  struct Fitted {
    std::string text;
    plat::CFont* font = nullptr;
  };
  Fitted DrawFittedText(nbui::draw::Canvas* canvas, const std::string& text, plat::RECT r, UINT format, bool measureOnly,
                        int inset, int slackWidth, int slackHeight, const char* abbreviation, COLORREF colour);
  // Bold fonts of every pixel height from largest down to smallest (none when largest is
  // below smallest; the next drawing then makes one of the stored smallest size).
  void SetFontRange(const std::string& face, int smallest, int largest);
  // The round toggle's pictures by resource id: on, normal, disabled, hovering. Until set
  // (0) nothing is drawn.
  void SetIcons(int on, int normal, int disabled, int hovering) {
    icons = {on, normal, disabled, hovering};
    Repaint();
  }
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  plat::CWnd* Edit() const;

  // State the owner and the painting read.
  int modeFlags = 0x0C00;
  int editFilter = 12;
  int captionWidth = 0;
  std::string caption;
  int controlId = 0;
  ComboPopupList list;
  int placed = 0;
  int pressedArrow = 0;
  FixedPrice lower, upper, step, fastStep, value, tick;
  bool captured = false, pressed = false, hasItems = false, listOpen = false, hovering = false;
  int iconState = 0;
  bool symbolField = false;
  HWND owner = nullptr;
  int wholeNumbers = 0;
  int repeatTimer = 0;
  int elapsed = 0;
  int slowPhaseEnd = 2000;
  int repeatDelay = 500;
  int snap = 1;
  int itemWidth = 0;
  int pressedItem = -1;
  int hotItem = -1;
  bool held = false;
  COLORREF background = 0, pushFill = 0x81917D, pushHoverFill = 0x81917D, captionText = 0xFFFFFF,
           disabledCaption = 0x808080, frame = 0x464F44, fieldFill = 0x81917D, arrow = 0, pressedFill = 0x4B5846,
           disabledFill = 0x626262, flatFrame = 0x464F44, heldText = 0xFFFFFF, editBackground = 0xA1B99C;
  std::map<double, std::string> valueLabels;
  std::string fontFace = "Arial";
  int smallestSize = 8;
  int largestSize = 12;
  std::vector<plat::CFont*> fonts;
  std::array<int, 4> icons{};
  int editable = 0;
  plat::RECT client{}, frameRect{}, textRect{}, editRect{}, upRect{}, downRect{}, dropRect{}, captionRect{};
  std::function<void()> onClick;
  std::function<void(const std::string&)> onText;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsIcon() const { return (modeFlags & (kIcon32 | kIcon16)) != 0; }
  bool IsSpin() const { return (modeFlags & kSpin) != 0; }
  bool IsBar() const { return (modeFlags & kBar) != 0; }
  void Post(UINT message, WPARAM wParam, LPARAM lParam) const;
  void OnPress(plat::POINT p);
  void OnRelease(plat::POINT p);
  void OnMove(plat::POINT p);
  void OnRepeat();
  void OnHeld();
  void EndPress();
  bool StepOnce(bool up, const FixedPrice& by);
  void ShowValueText();
  void CommitEdit();
  void OnEnter();
  void ReleaseItem(plat::POINT p);
  void UncheckOtherExclusives(int index);
  void Repaint();
  int ItemAt(plat::POINT p) const;
  bool IsActive() const;

  // The symbol box in a symbol field, else the value edit.
  QVEditValidate* TextEdit() const;
  std::unique_ptr<QVEditValidateCharArrayAllowed> edit_;
  nbconfig::ConfigHandle config_;
  std::unique_ptr<StockInput> symbolEdit_;
  std::vector<Item> items_;
};

}  // namespace nbui::controls
