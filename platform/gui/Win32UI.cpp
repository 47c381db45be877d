/*
 * Moves text between UTF-8 callers and list and combo boxes by sending the controls' messages,
 * sets window titles and reads window rectangles. Text going in passes through SendText and is cut
 * to the buffer; text coming out passes through GetItemText, which gives nothing instead of a cut
 * text. Both go by way of UTF-16, because the limit counts UTF-16 units and not bytes. No state is
 * kept between calls.
 */
#include "platform/gui/Win32UI.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Wnd.h"
#include "runtime/Utf8.h"
#include "ui/draw/Utf8ToWide.h"

namespace plat {

using nbrt::AppendUtf8;

namespace Win32UI {

namespace {

constexpr size_t kBufferUnits = 1024;

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(const char16_t* s, size_t n) {
  std::string out;
  // A lower bound: each unit that is not half of a pair gives at least one byte.
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        // Each half carries 10 bits above 0x10000. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600, and the extra step of i skips the low half.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// The text as it leaves the fixed buffer: cut at 1023 units, bad bytes replaced.
std::string ThroughBuffer(const std::string& text) {
  // Zero-filled, and the converter gets an end one unit short, so the last unit stays zero as the
  // terminator. The scan below stops at the first zero unit, so a text with an embedded NUL ends
  // there.
  std::array<char16_t, kBufferUnits> buf{};
  ::Win32UI::Utf8ToWideBuffer(buf.data(), buf.data() + kBufferUnits - 1, text.data(), text.data() + text.size());
  size_t n = 0;
  while (n < kBufferUnits && buf[n] != 0) ++n;
  return FromUtf16(buf.data(), n);
}

size_t Utf16Length(const std::string& text) {
  std::u16string w;
  StringUtil::AppendUtf8ToWide(w, text.data(), text.size());
  return w.size();
}

// An item text fetched with its length message, or empty when it would not fit.
template <class Control>
std::string GetItemText(Control* control, UINT lenMsg, UINT textMsg, int index) {
  if (control == nullptr || control->GetSafeHwnd() == nullptr) return {};
  const auto len = static_cast<int>(control->SendMessage(lenMsg, static_cast<WPARAM>(index), 0));
  // A cheap first limit, in bytes, before allocating. 1023 UTF-16 units need at most 3 * 1023 =
  // 3069 bytes of UTF-8, so no text that fits is refused at 4096; the exact test in units follows
  // the fetch. A negative length is the control's error answer.
  if (len < 0 || static_cast<size_t>(len) >= kBufferUnits * 4) return {};
  std::string buf(static_cast<size_t>(len) + 1, '\0');
  const auto got =
      static_cast<int>(control->SendMessage(textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data())));
  if (got < 0) return {};
  // The text ends at its terminator, even when the length message announced more than was copied.
  buf.resize(std::strlen(buf.c_str()));
  if (Utf16Length(buf) >= kBufferUnits) return {};
  std::u16string w;
  StringUtil::AppendUtf8ToWide(w, buf.data(), buf.size());
  return FromUtf16(w.data(), w.size());
}

template <class Control>
LRESULT SendText(Control* control, UINT msg, WPARAM w, const std::string& text, LRESULT error) {
  if (control == nullptr || control->GetSafeHwnd() == nullptr) return error;
  // The local copy must outlive the SendMessage call, which receives only a pointer to it.
  const std::string t = ThroughBuffer(text);
  return control->SendMessage(msg, w, reinterpret_cast<LPARAM>(t.c_str()));
}

}  // namespace

bool SetWindowText(HWND hwnd, const char* text, size_t length) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (wnd == nullptr) return false;
  std::u16string w;
  StringUtil::AppendUtf8ToWide(w, text, length);
  // The title takes the UTF-16 round trip without the fixed buffer, so it is not cut at 1023
  // units.
  wnd->SetWindowText(FromUtf16(w.data(), w.size()));
  return true;
}

std::string ListBoxGetText(CListBox* list, int index) { return GetItemText(list, LB_GETTEXTLEN, LB_GETTEXT, index); }

int ListBoxAddString(CListBox* list, const std::string& text) {
  return static_cast<int>(SendText(list, LB_ADDSTRING, 0, text, LB_ERR));
}

void ListBoxInsertString(CListBox* list, const std::string& text, int index) {
  SendText(list, LB_INSERTSTRING, static_cast<WPARAM>(index), text, LB_ERR);
}

int ListBoxFindString(CListBox* list, const std::string& text) {
  // The search begins after the given index, so -1 makes item 0 the first one compared.
  return static_cast<int>(SendText(list, LB_FINDSTRING, static_cast<WPARAM>(-1), text, LB_ERR));
}

std::string ComboGetLBText(CComboBox* combo, int index) {
  return GetItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int ComboAddString(CComboBox* combo, const std::string& text) {
  return static_cast<int>(SendText(combo, CB_ADDSTRING, 0, text, CB_ERR));
}

int ComboFindString(CComboBox* combo, const std::string& text) {
  return static_cast<int>(SendText(combo, CB_FINDSTRING, 0, text, CB_ERR));
}

int ComboFindStringExact(CComboBox* combo, const std::string& text) {
  return static_cast<int>(SendText(combo, CB_FINDSTRINGEXACT, 0, text, CB_ERR));
}

int ComboSelectString(CComboBox* combo, const std::string& text, int startIndex) {
  return static_cast<int>(SendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(startIndex), text, CB_ERR));
}

RECT GetClientRect(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  // Clears whatever a failed call may have written. The plat:: prefix selects the two-argument
  // call and not this function.
  if (!plat::GetClientRect(hwnd, &r)) r = RECT{0, 0, 0, 0};
  return r;
}

RECT GetWindowRect(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  if (!plat::GetWindowRect(hwnd, &r)) r = RECT{0, 0, 0, 0};
  return r;
}

}  // namespace Win32UI

}  // namespace plat
