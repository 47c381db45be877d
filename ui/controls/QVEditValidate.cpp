/*
 * Decides for each typed character whether it reaches the edit control, working on code points
 * rather than UTF-8 bytes. WindowProc sends WM_CHAR through Accepts, which joins the subclass rule
 * IsCharAllowed with the single-use and leading checks; those two judge the text as it stands once
 * the selection is cut out. A refused character ends there, while an accepted one goes to CEdit
 * and is then posted to notifyWindow. The character sets are UTF-8 strings decoded on each lookup,
 * so a change to them counts from the next key.
 */
#include "ui/controls/QVEditValidate.h"

#include <algorithm>
#include <cwctype>

#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"

using plat::CEdit;
using plat::CFont;
using plat::ES_MULTILINE;
using plat::GetClientRect;
using plat::MSG;
using plat::RECT;
using plat::SIZE;

namespace nbui::controls {

std::vector<char32_t> Utf8ToCodePoints(std::string_view text) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char b = *p;
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or a sequence cut short by the end of the text, costs one byte
    // and gives one U+FFFD. This test also keeps the p[i] reads below inside the text.
    if (extra < 0 || end - p <= extra) {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (p[i] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so what follows is still decoded: C3 41 gives U+FFFD and
      // then 'A'.
      ++p;
      continue;
    }
    out.push_back(c);
    p += extra + 1;
  }
  return out;
}

namespace {
bool SetContains(std::string_view set, char32_t c) {
  const auto points = Utf8ToCodePoints(set);
  return std::find(points.begin(), points.end(), c) != points.end();
}
}  // namespace

QVEditValidate::QVEditValidate(std::string_view single, std::string_view leading)
    : singleUse(single), leadingOnly(leading) {}

std::vector<char32_t> QVEditValidate::GetTextWithoutSelection() const {
  auto text = Utf8ToCodePoints(GetSafeHwnd() ? GetWindowTextString() : std::string());
  int s = 0, e = 0;
  if (GetSafeHwnd()) GetSel(s, e);
  const int n = static_cast<int>(text.size());
  // The selection bounds index code points here; a range that does not fit the decoded text is
  // left uncut.
  if (s != e && s >= 0 && e > 0 && s < n && e <= n) text.erase(text.begin() + s, text.begin() + e);
  return text;
}

void QVEditValidate::CycleSuffixIn(const std::vector<std::string>& suffixes) {
  int s = 0, e = 0;
  GetSel(s, e);
  const auto text = Utf8ToCodePoints(GetWindowTextString());
  if (s > 0 && s == e) {
    // Searched from the back, so when two entries both end at the caret the later one wins. With
    // {".A", ".B"} and the caret after "X.B", i is 1 and (1 + 1) % 2 picks ".A".
    for (size_t i = suffixes.size(); i-- > 0;) {
      const auto entry = Utf8ToCodePoints(suffixes[i]);
      const int len = static_cast<int>(entry.size());
      if (s < len || s > static_cast<int>(text.size())) continue;
      if (!std::equal(entry.begin(), entry.end(), text.begin() + (s - len))) continue;
      SetSel(s - len, s);
      ReplaceSel(suffixes[(i + 1) % suffixes.size()].c_str(), FALSE);
      return;
    }
  }
  ReplaceSel(",", FALSE);
}

bool QVEditValidate::PassesSingleUse(char32_t c) const {
  if (!SetContains(singleUse, c)) return true;
  // Typing replaces the selection, so a single-use character that is itself selected may be typed
  // again.
  const auto text = GetTextWithoutSelection();
  return std::find(text.begin(), text.end(), c) == text.end();
}

bool QVEditValidate::PassesLeading(char32_t c) const {
  if (leadingOnly.empty()) return true;
  int s = 0, e = 0;
  if (GetSafeHwnd()) GetSel(s, e);
  const auto t = GetTextWithoutSelection();
  const bool cLeading = SetContains(leadingOnly, c);
  // Keeps a leading character in front: with '-' as one and the caret at 0 of "-5", typing 3 would
  // give "3-5" and is refused.
  if (s == 0 && !t.empty() && SetContains(leadingOnly, t.front()) && !cLeading) return false;
  return !cLeading || s == 0;
}

bool QVEditValidate::Accepts(char32_t c, char32_t& reported) const {
  for (;;) {
    if (ctl::IsControlChar(c) || (IsCharAllowed(c) && PassesSingleUse(c) && PassesLeading(c))) {
      reported = c;
      return true;
    }
    // A second try in upper case: with only 'A' allowed, 'a' fails, folds and passes as 'A'. The
    // loop ends once folding changes nothing.
    const auto u = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    if (u == c) return false;
    c = u;
  }
}

void QVEditValidate::RecalcInset() {
  if (!GetSafeHwnd() || (GetStyle() & ES_MULTILINE)) return;
  CFont* font = GetFont();
  const auto* textFont = font ? QVResources::TextFontOf(font) : nullptr;
  if (!textFont) return;
  const SIZE sample = GetSharedTextRenderer().GetTextExtent("Texty", textFont);
  RECT client{};
  GetClientRect(&client);
  verticalInset = InsetFor(client.bottom - client.top, sample.cy);
}

BOOL QVEditValidate::PreTranslateMessage(MSG* msg) {
  if (keypadDigits && msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
      msg->wParam >= VK_NUMPAD0 && msg->wParam <= VK_NUMPAD0 + 9)
    msg->wParam = '0' + (msg->wParam - VK_NUMPAD0);
  return CEdit::PreTranslateMessage(msg);
}

LRESULT QVEditValidate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      char32_t reported = 0;
      if (!Accepts(static_cast<char32_t>(wParam), reported)) return 0;
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      // Posted after CEdit has handled the key, so the receiver finds the character already in the
      // text. It carries the folded form, while CEdit got the character as typed.
      if (notifyWindow && !ctl::IsControlChar(reported)) ::PostMessage(notifyWindow, kMsgCharAccepted, reported, 0);
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (notifyWindow) ::PostMessage(notifyWindow, kMsgFocusLost, 0, 0);
      return result;
    }
    case WM_GETDLGCODE:
      // Zero can mean that no text font was known at the last attempt, so the measuring is tried
      // again.
      if (verticalInset == 0) RecalcInset();
      break;
    case WM_NCCALCSIZE:
      // The text box centres its line itself; the inset is kept for the band painting.
      RecalcInset();
      break;
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

QVEditValidateCharArray::QVEditValidateCharArray(std::string_view set, int allowFlag, std::string_view single,
                                                 std::string_view leading)
    : QVEditValidate(single, leading), characterSet(set), allow(allowFlag) {}

bool QVEditValidateCharArray::IsCharAllowed(char32_t c) const {
  // One comparison serves both kinds of set: with allow nonzero members pass, with allow 0 members
  // are refused and the rest pass.
  return SetContains(characterSet, c) == (allow != 0);
}

namespace {
void AddToSetOnce(std::string& set, char32_t c) {
  if (!SetContains(set, c)) ctl::AppendUtf8(set, c);
}
}  // namespace

void QVEditValidateCharArray::AddToCharacterSet(std::string_view text) {
  for (char32_t c : Utf8ToCodePoints(text)) AddToSetOnce(characterSet, c);
}

}  // namespace nbui::controls
