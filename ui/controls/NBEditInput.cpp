/*
 * Implements a text edit that filters what is typed, and a variant that hands keys to the owning
 * control through actions. Keys pass PreTranslateMessage first; what is not used up there arrives
 * as WM_CHAR in WindowProc and goes through OnChar to InsertAllowed, which applies the character
 * rules. An edit made through Create takes colours, font and limits from its layout; one whose
 * window is made directly has no layout, so code that reads it tests for null.
 */
#include "ui/controls/NBEditInput.h"

#include <cwctype>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"

using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CBrush;
using plat::CDC;
using plat::CEdit;
using plat::CWnd;
using plat::EM_SCROLLCARET;
using plat::ES_AUTOHSCROLL;
using plat::ES_READONLY;
using plat::IsWindowVisible;
using plat::MSG;
namespace nb_adt = nbcommon::nb_adt;

namespace nbui::controls {

// ---- layout

LayoutNBEditInput::LayoutNBEditInput(int32_t id, QVWnd* parent, int32_t maxLen) : maxLength(maxLen) {
  windowKind = nb_adt::algebra_case<QVWnd, NBEditInput>::Tag();
  creator = NewNBEditInput;
  controlId = id;
  parentWindow = parent;
  background = 0xA1B69C;
  // 12 units of 1/96 inch are 9 points, the measure PointsToPixels is given.
  font = GetFont("Arial", PointsToPixels(12.0 * 72 / 96), false, false, false);
}

QVWnd* NewNBEditInput(nbui::frame::WindowContext& context) { return new NBEditInput(); }

// ---- input edit

NBEditInput::NBEditInput() : NBEditInput(kAllowed, "", "") {}

NBEditInput::NBEditInput(std::string_view allowed, std::string_view single, std::string_view leading)
    : QVEditValidateCharArrayAllowed(allowed, single, leading) {
  keypadDigits = true;
  // Set here, not on Create: the drawn controls make their edit's window directly.
  suffixes = {",", "p", "w", "r", "pw", "rw"};
}

bool NBEditInput::Create(std::shared_ptr<Layout> base) {
  // A layout of another kind would be read as the wrong type.
  if (!base || !nb_adt::is<LayoutNBEditInput>(*base)) return false;
  // Stored before CEdit::Create, because WM_CREATE arrives during that call and reads the layout.
  layout = std::static_pointer_cast<LayoutNBEditInput>(base);
  upperCase = layout->upperCase;
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (!layout->enabled) style |= WS_DISABLED;
  if (layout->visible) style |= WS_VISIBLE;
  if (layout->readOnly) style |= ES_READONLY;
  CWnd* parent = layout->parentWindow ? layout->parentWindow->GetCWnd() : nullptr;
  return CEdit::Create(style, layout->rect, parent, static_cast<UINT>(layout->controlId)) != FALSE;
}

bool NBEditInput::SpaceToTab() const {
  // Without a configuration, Space stays an ordinary character.
  QVConfig* config = HeldConfigOf(this);
  return config && config->Trading().SpaceToTab.value;
}

void NBEditInput::SetSelectionWithCaret(int anchor, int caret) {
  SetSelWithCaret(anchor, caret);
  SendMessage(EM_SCROLLCARET);
}

BOOL NBEditInput::PreTranslateMessage(MSG* msg) {
  // The validating base sees the key first; one it leaves alone is offered to the window's general
  // key handling.
  if (QVEditValidate::PreTranslateMessage(msg)) return TRUE;
  return QVWnd::PreTranslateKeys(this, msg) ? TRUE : FALSE;
}

BOOL NBEditInput::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Both messages are needed: Windows asks with WM_CTLCOLORSTATIC for an edit that is read-only or
  // disabled.
  if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) && layout) {
    if (auto* dc = reinterpret_cast<CDC*>(wParam)) {
      dc->SetBkMode(TRANSPARENT);
      // Mend: left as the system's, the text colour an owner gives its edit was never drawn:
      // a drop-down box typed in the theme's white, on its own light or coloured face too.
      if (layout->typesInTextColour) dc->SetTextColor(layout->textColour);
    }
    CBrush* brush = QVResources::Get().GetBrush((GetStyle() & ES_READONLY) ? layout->readOnlyColour : layout->background);
    // Without a brush the message counts as unhandled, so the default background is used.
    if (!brush) return FALSE;
    if (pResult) *pResult = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(*brush));
    return TRUE;
  }
  return QVEditValidateCharArrayAllowed::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL NBEditInput::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CEdit::OnCommand(wParam, lParam)) return TRUE;
  // A command the edit does not handle goes on to its parent, and counts as handled whatever the
  // parent does with it.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

bool NBEditInput::InsertAllowed(char32_t c) {
  // The rules are applied to the character as typed, before it is raised to upper case, so a small
  // letter has to be allowed itself.
  if (!IsCharAllowed(c) || !PassesSingleUse(c) || !PassesLeading(c)) return false;
  if (symbolEntry || upperCase) c = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
  int s = 0, e = 0;
  GetSel(s, e);
  ReplaceSel(ctl::Utf8Of(c).c_str(), TRUE);
  // The new character replaces the selection and the caret goes behind it: in 12345 with positions
  // 2 to 4 selected, typing 9 gives 1295 with the caret at 3.
  SetSelectionWithCaret(s + 1, s + 1);
  return true;
}

void NBEditInput::CycleSuffix() { CycleSuffixIn(suffixes); }

void NBEditInput::OnChar(char32_t c, WPARAM wParam, LPARAM lParam) {
  // In symbol entry a comma is a command, not text: it steps through the suffixes and is not
  // inserted itself.
  if (symbolEntry && c == U',') {
    CycleSuffix();
    return;
  }
  if (symbolEntry && c == U' ' && SpaceToTab()) {
    // Sent straight to this window's procedure, so it does not pass PreTranslateMessage.
    SendMessage(WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  // Control characters, such as Backspace, are editing commands, so they skip the character rules
  // and go to the plain edit.
  if (ctl::IsControlChar(c)) {
    CEdit::WindowProc(WM_CHAR, wParam, lParam);
    return;
  }
  InsertAllowed(c);
}

void NBEditInput::OnKillFocus(HWND newFocus) {
  CEdit::WindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
  // Posted, not sent, so the owner reacts after the focus change has run its course.
  if (notifyWindow) ::PostMessage(notifyWindow, kMsgFocusLost, 0, 0);
}

LRESULT NBEditInput::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = QVEditValidate::WindowProc(message, wParam, lParam);
      // A result of -1 means creation was refused. Without a layout there is nothing to apply, and
      // font and limit are left to whoever made the window.
      if (result == -1 || !layout) return result;
      AddToCharacterSet(layout->extraAllowed);
      font = layout->font;
      if (font) SetFont(font, TRUE);
      LimitText(layout->maxLength);
      return result;
    }
    case WM_CHAR:
      OnChar(static_cast<char32_t>(wParam), wParam, lParam);
      // Ends here because OnChar has already inserted the character or passed it on; the base
      // would treat it a second time.
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    default:
      return QVEditValidate::WindowProc(message, wParam, lParam);
  }
}

// ---- typing box of the drawn controls

EditWithOnChar::EditWithOnChar(std::string_view allowed, std::string_view single, std::string_view leading,
                               Action tab, Action up, Action down, Action enter, Action escape, FocusFilter filter,
                               Action after)
    : NBEditInput(allowed, single, leading),
      onTab(std::move(tab)),
      onWheelUp(up),
      onWheelDown(down),
      onUp(std::move(up)),
      onDown(std::move(down)),
      onEnter(std::move(enter)),
      onEscape(std::move(escape)),
      focusFilter(std::move(filter)),
      afterChar(std::move(after)) {
  // PreTranslateMessage calls these two without testing them, unlike the other actions, so they
  // must hold a function at all times.
  onRight = [this](bool s, bool c, bool a) { return MoveRight(s, c, a); };
  onLeft = [this](bool s, bool c, bool a) { return MoveLeft(s, c, a); };
}

void EditWithOnChar::GetAnchorAndCaret(int& anchor, int& caret) const { CEdit::GetAnchorAndCaret(anchor, caret); }

bool EditWithOnChar::MoveLeft(bool shift, bool ctrl, bool) {
  int anchor = 0, caret = 0;
  GetAnchorAndCaret(anchor, caret);
  // Ctrl goes to the very start, not to the previous word.
  if (ctrl) caret = 0;
  else if (caret > 0) --caret;
  // Without Shift the selection collapses at the moved caret, not at its edge: anchor 1 and caret
  // 4 become 3 and 3.
  if (!shift) anchor = caret;
  SetSelectionWithCaret(anchor, caret);
  return true;
}

bool EditWithOnChar::MoveRight(bool shift, bool ctrl, bool) {
  int anchor = 0, caret = 0;
  GetAnchorAndCaret(anchor, caret);
  // Counted in code points, not bytes, so a letter of two UTF-8 bytes is one step.
  const int length = static_cast<int>(Utf8ToCodePoints(GetWindowTextString()).size());
  // The caret is held to the text: at length 5 a caret of 4 moves to 5, and one at 5 stays. A
  // negative caret goes to the end.
  if (ctrl || caret < 0 || caret > length - 1) caret = length;
  else ++caret;
  if (!shift) anchor = caret;
  SetSelectionWithCaret(anchor, caret);
  return true;
}

BOOL EditWithOnChar::PreTranslateMessage(MSG* msg) {
  // A hidden edit takes no keys, so none of the owner's actions run.
  if (!IsWindowVisible()) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return NBEditInput::PreTranslateMessage(msg);
  const bool shift = ctl::KeyDown(VK_SHIFT), ctrl = ctl::KeyDown(VK_CONTROL), alt = ctl::KeyDown(VK_MENU);
  const auto run = [&](const Action& action) {
    // An action that returns false, or is not set, leaves the key to the ordinary handling.
    if (action && action()) return TRUE;
    return NBEditInput::PreTranslateMessage(msg);
  };
  int anchor = 0, caret = 0;
  GetAnchorAndCaret(anchor, caret);
  const int length = static_cast<int>(Utf8ToCodePoints(GetWindowTextString()).size());
  // The first digit typed into an empty box is offered to the owner; a false answer lets it go on
  // as text. Keypad digits have other key codes and do not match here.
  if (onDigitWhenEmpty && msg->message == WM_KEYDOWN && length == 0 && msg->wParam >= '0' && msg->wParam <= '9' &&
      !shift && !ctrl && !alt && onDigitWhenEmpty(static_cast<char>(msg->wParam)))
    return TRUE;
  switch (msg->wParam) {
    case VK_TAB: return run(onTab);
    case VK_RETURN: return run(onEnter);
    case VK_ESCAPE: return run(onEscape);
    case VK_UP: return run(onUp);
    case VK_DOWN: return run(onDown);
    case VK_LEFT:
      onLeft(shift, ctrl, alt);
      return TRUE;
    case VK_RIGHT:
      onRight(shift, ctrl, alt);
      return TRUE;
    case VK_HOME:
      SetSelectionWithCaret(shift ? anchor : 0, 0);
      return TRUE;
    case VK_END:
      SetSelectionWithCaret(shift ? anchor : length, length);
      return TRUE;
    case VK_DELETE: {
      const int s = std::min(anchor, caret), e = std::max(anchor, caret);
      if (s != e) {
        ReplaceSel("", TRUE);
        // An empty selection where the text was removed: the next key must not replace the rest.
        SetSelectionWithCaret(s, s);
      } else if (caret < length) {
        // With nothing selected, the character after the caret is selected first, so that the same
        // replacement removes it.
        SetSel(caret, caret + 1);
        ReplaceSel("", TRUE);
        SetSelectionWithCaret(caret, caret);
      } else {
        SetSelectionWithCaret(length, length);
      }
      return TRUE;
    }
    case VK_SPACE:
      if (SpaceToTab()) {
        if (onTab) onTab();
      } else {
        InsertAllowed(U' ');
      }
      // Reporting the key as used keeps it from becoming a WM_CHAR, which would type the space
      // again.
      return TRUE;
    case VK_DECIMAL:
    case VK_OEM_PERIOD:
      // Types a full stop even where the keyboard layout puts a comma on the keypad.
      InsertAllowed(U'.');
      return TRUE;
    default:
      return NBEditInput::PreTranslateMessage(msg);
  }
}

void EditWithOnChar::OnChar(char32_t c, WPARAM wParam, LPARAM lParam) {
  NBEditInput::OnChar(c, wParam, lParam);
  // Runs after a refused character or a control character too, so it must not assume that the text
  // has changed.
  if (afterChar) afterChar();
}

void EditWithOnChar::OnKillFocus(HWND newFocus) {
  // A true answer means this loss does not count: nothing is committed and the notify window hears
  // nothing.
  if (focusFilter && focusFilter(newFocus)) return;
  // Leaving the box commits like Enter, before the base posts its focus message.
  if (onEnter) onEnter();
  NBEditInput::OnKillFocus(newFocus);
}

LRESULT EditWithOnChar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEWHEEL) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // One wheel notch is 120: a delta of -240 runs onWheelDown twice, while 60 runs nothing and is
    // not carried over.
    const int n = std::abs(delta) / 120;
    for (int i = 0; i < n; ++i) {
      const Action& step = delta > 0 ? onWheelUp : onWheelDown;
      if (step) step();
    }
    return 0;
  }
  return NBEditInput::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
