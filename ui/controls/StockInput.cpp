/*
 * Filters what is typed into the symbol box and passes certain keys and clicks on to its parent or
 * its two targets. Keys meet PreTranslateMessage first, which may swallow them; characters that
 * remain reach OnChar through WM_CHAR and are checked, upper-cased and inserted there. Create
 * copies the layout's values before the window is made, and WM_CREATE then applies the text limit
 * and the font. The fromLayout flag decides the colours, the emptying on focus loss and who
 * deletes the object.
 */
#include "ui/controls/StockInput.h"

#include <cwctype>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/WindowContext.h"

using nbui::frame::Layout;
using nbui::frame::LayoutStockInput;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using plat::CBrush;
using plat::CDC;
using plat::CEdit;
using plat::CWnd;
using plat::ES_AUTOHSCROLL;
using plat::ES_READONLY;
using plat::GetStockObject;
using plat::MSG;
namespace nb_adt = nbcommon::nb_adt;

namespace nbui::controls {

namespace {
// Without a configuration or its boxes the setting counts as off.
bool ShiftLeftRightSetting(QVConfig* config) {
  QVConfigMMBoxes* boxes = config ? config->MMBoxes() : nullptr;
  return boxes && boxes->MMB_ShiftLeftRight.value;
}
}  // namespace

bool& AlertDialogOpening() {
  static bool opening = false;
  return opening;
}

StockInputEnvironment& StockInputEnvironment::Instance() {
  static StockInputEnvironment environment;
  return environment;
}

StockInput::StockInput(nbconfig::ConfigHandle config)
    : QVEditValidateCharArrayNotAllowed(kRejected), suffixes{",", "p", "w", "r", "pw", "rw"}, config(std::move(config)) {}

bool StockInput::Create(std::shared_ptr<Layout> base) {
  // A layout of another kind would be read as the wrong type.
  if (!base || !nb_adt::is<LayoutStockInput>(*base)) return false;
  layout = std::static_pointer_cast<LayoutStockInput>(base);
  backgroundColour = layout->background;
  // The layout's two colours: the read-only background, then the text.
  readOnlyColour = layout->color1;
  textColour = layout->color2;
  controlId = layout->controlId;
  characterSet = layout->rejectedChars;
  if (!layout->fontFace.empty()) font = nbui::controls::GetFont(layout->fontFace, layout->fontSize, false, false, false);
  // Has to be set before CEdit::Create: WM_CREATE arrives during that call and takes the text
  // limit from the layout only if this flag is on.
  fromLayout = true;
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  CWnd* parent = layout->parentWindow ? layout->parentWindow->GetCWnd() : nullptr;
  return CEdit::Create(style, layout->rect, parent, static_cast<UINT>(layout->controlId)) != FALSE;
}

BOOL StockInput::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Windows asks with WM_CTLCOLORSTATIC for a read-only or disabled edit box, so both messages are
  // answered.
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
    return QVEditValidateCharArrayNotAllowed::OnChildNotify(message, wParam, lParam, pResult);
  auto* dc = reinterpret_cast<CDC*>(wParam);
  if (dc) dc->SetBkMode(TRANSPARENT);
  HBRUSH brush = nullptr;
  const auto cached = [](COLORREF c) -> HBRUSH {
    CBrush* b = QVResources::Get().GetBrush(c);
    return b ? static_cast<HBRUSH>(*b) : nullptr;
  };
  // The order is the precedence: the first highlight hides the second, and either hides the
  // read-only and normal colours.
  if (highlight1) {
    brush = cached(highlightColour1);
  } else if (highlight2) {
    brush = cached(highlightColour2);
  } else if (!fromLayout) {
    brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  } else if (GetStyle() & ES_READONLY) {
    brush = cached(readOnlyColour);
  } else {
    if (dc) dc->SetTextColor(textColour);
    brush = cached(backgroundColour);
  }
  // FALSE reports the message as not handled, which leaves the choice of a brush to the parent.
  if (!brush) return FALSE;
  if (pResult) *pResult = reinterpret_cast<LRESULT>(brush);
  return TRUE;
}

void StockInput::PostNcDestroy() {
  CEdit::PostNcDestroy();
  // A box made from a layout must therefore come from new, and nothing may touch its members after
  // this. Any other box stays with its owner.
  if (fromLayout) delete this;
}

BOOL StockInput::PreTranslateMessage(MSG* msg) {
  // The setting is read last, for Shift+Left and Shift+Right only.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) && ctl::KeyDown(VK_SHIFT) &&
      ShiftLeftRightSetting(config.Get())) {
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_COMMAND, msg->wParam == VK_LEFT ? kCmdShiftLeft : kCmdShiftRight, 0);
    return TRUE;
  }
  // An armed trigger swallows the right click or the key even when target1 is null. The box itself
  // travels in lParam, so the receiver can tell which box it was.
  if (triggerArmed && (msg->message == WM_RBUTTONDOWN ||
                       (msg->message == WM_KEYDOWN && static_cast<int>(msg->wParam) == triggerKey))) {
    if (target1) target1->PostMessage(message1, 0, reinterpret_cast<LPARAM>(this));
    return TRUE;
  }
  // Not swallowed: the edit control still gets the double click and selects as usual.
  if (msg->message == WM_LBUTTONDBLCLK)
    if (CWnd* parent = GetParent()) parent->PostMessage(kMsgDoubleClick, 0, 0);
  // Key codes '0' to '9' are the top row's digits; the numeric keypad has codes of its own and is
  // not forwarded.
  if (forwardDigits && msg->message == WM_KEYDOWN && msg->wParam >= '0' && msg->wParam <= '9' &&
      GetWindowTextString().empty() && !ctl::KeyDown(VK_SHIFT) && !ctl::KeyDown(VK_CONTROL) && !ctl::KeyDown(VK_MENU)) {
    const auto& mode = StockInputEnvironment::Instance().quoteWindowMode;
    if (mode && mode(GetParent()) == 2) {
      // Stored before the post, because the message carries only the box and the receiver has to
      // read the digit from it.
      lastDigitKey = static_cast<uint8_t>(msg->wParam);
      if (target2) target2->PostMessage(message2, 0, reinterpret_cast<LPARAM>(this));
      return TRUE;
    }
  }
  if (QVWnd::PreTranslateKeys(this, msg)) return TRUE;
  return QVEditValidate::PreTranslateMessage(msg);
}

void StockInput::CycleSuffix() { CycleSuffixIn(suffixes); }

void StockInput::OnChar(char32_t c, WPARAM wParam, LPARAM lParam) {
  // The comma is never inserted; it only moves on to the next suffix.
  if (c == U',') {
    CycleSuffix();
  } else if (ctl::IsControlChar(c)) {
    // Backspace and other control characters skip the filters, otherwise they could be rejected
    // and editing would stop working.
    CEdit::WindowProc(WM_CHAR, wParam, lParam);
  } else if (IsCharAllowed(c) && PassesSingleUse(c) && PassesLeading(c)) {
    // Replaces the selection, or inserts at the caret if there is none; FALSE keeps the change out
    // of the undo buffer.
    ReplaceSel(ctl::Utf8Of(static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)))).c_str(), FALSE);
  }
  // Posted after every character message, including one whose character was rejected.
  if (changeNotification)
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_COMMAND, MAKEWPARAM(controlId, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT StockInput::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = QVEditValidate::WindowProc(message, wParam, lParam);
      if (result == -1) return result;
      LimitText(fromLayout && layout ? layout->maxLength : 20);
      if (font) SetFont(font, TRUE);
      // Clears whatever was set earlier, so an owner has to set message1 and arm the trigger after
      // the window is created.
      message1 = 0;
      triggerArmed = false;
      return result;
    }
    case WM_CHAR:
      OnChar(static_cast<char32_t>(wParam), wParam, lParam);
      return 0;
    case WM_KILLFOCUS: {
      if (CWnd* parent = GetParent()) parent->PostMessage(WM_KILLFOCUS, 0, 0);
      const LRESULT result = QVEditValidate::WindowProc(message, wParam, lParam);
      // Creating an alert dialog can take the focus away; the flag keeps the symbol in the box
      // meanwhile.
      if (fromLayout && !AlertDialogOpening()) SetWindowText("");
      return result;
    }
    default:
      return QVEditValidate::WindowProc(message, wParam, lParam);
  }
}

LRESULT IndexInput::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KILLFOCUS) {
    // The edit control handles the focus loss first, while the box is still visible and holds its
    // text.
    const LRESULT result = QVEditValidate::WindowProc(message, wParam, lParam);
    ShowWindow(SW_HIDE);
    SetWindowText("");
    return result;
  }
  return QVEditValidate::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
