#pragma once
// The single-line text box that restricts typing: a per-character rule, characters allowed
// only once, characters allowed only at the front, keypad digits turned into main digits,
// the inset that centres the text line in a taller box, and two posted notifications to an
// owner window (0x1FC8 with each accepted character, 0x1FC7 on focus loss). Control
// characters always pass, so pasting is not filtered. User-interface thread only.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Edit.h"

namespace nbui::controls {

// UTF-8 to code points; an undecodable byte becomes U+FFFD.
std::vector<char32_t> Utf8ToCodePoints(std::string_view text);

class QVEditValidate : public plat::CEdit {
 public:
  static constexpr UINT kMsgCharAccepted = 0x1FC8;
  static constexpr UINT kMsgFocusLost = 0x1FC7;

  QVEditValidate(std::string_view singleUse, std::string_view leadingOnly);

  virtual bool IsCharAllowed(char32_t c) const = 0;
  bool PassesSingleUse(char32_t c) const;
  bool PassesLeading(char32_t c) const;
  // The text as code points with the selection cut out.
  std::vector<char32_t> GetTextWithoutSelection() const;
  // Whether a typed character is accepted, and the character reported (folded to upper case
  // when only that form passes).
  bool Accepts(char32_t c, char32_t& reported) const;
  // (client height - text height) / 2, at least 0.
  static int InsetFor(int clientHeight, int textHeight) { return std::max(0, (clientHeight - textHeight) / 2); }
  // Measures "Texty" in the control's font against the client height and stores the inset.
  void RecalcInset();

  BOOL PreTranslateMessage(plat::MSG* msg) override;

  int verticalInset = 0;
  std::string singleUse;
  std::string leadingOnly;
  HWND notifyWindow = nullptr;
  bool keypadDigits = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The comma key of a symbol box: a suffix just before the caret becomes the next one of
  // the list (the last one wraps to the first); otherwise a comma is typed.
  void CycleSuffixIn(const std::vector<std::string>& suffixes);
};

class QVEditValidateCharArray : public QVEditValidate {
 public:
  QVEditValidateCharArray(std::string_view set, int allow, std::string_view singleUse = {},
                          std::string_view leadingOnly = {});
  bool IsCharAllowed(char32_t c) const override;
  void AddToCharacterSet(std::string_view text);

  std::string characterSet;
  int allow;
};

class QVEditValidateCharArrayAllowed : public QVEditValidateCharArray {
 public:
  explicit QVEditValidateCharArrayAllowed(std::string_view set, std::string_view singleUse = {},
                                          std::string_view leadingOnly = {})
      : QVEditValidateCharArray(set, 1, singleUse, leadingOnly) {}
};

class QVEditValidateCharArrayNotAllowed : public QVEditValidateCharArray {
 public:
  explicit QVEditValidateCharArrayNotAllowed(std::string_view set, std::string_view singleUse = {},
                                             std::string_view leadingOnly = {})
      : QVEditValidateCharArray(set, 0, singleUse, leadingOnly) {}
};

}  // namespace nbui::controls
