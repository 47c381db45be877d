#pragma once
// The symbol box: rejects punctuation no symbol holds, upper-cases letters, cycles symbol
// suffixes on the comma key, and gives its owner a trigger message, forwarding of digit keys
// typed into an empty box, a change notification and a double-click message. A box made
// from a layout empties itself when it loses the focus (unless an alert dialog is being
// opened) and is deleted with its window. The index box hides and empties itself on focus
// loss. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigHandle.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::controls {

// Set by the alert code while it creates an alert dialog: symbol boxes keep their text.
bool& AlertDialogOpening();

// What the symbol box asks of the quote window that holds it: the window's mode, or -1 when
// the parent is no quote window. The quote window installs it.
struct StockInputEnvironment {
  std::function<int(plat::CWnd* parent)> quoteWindowMode;
  static StockInputEnvironment& Instance();
};

class StockInput : public QVEditValidateCharArrayNotAllowed,
                   public frame::QVWnd,
                   public nbcommon::nb_adt::algebra_case<frame::QVWnd, StockInput> {
 public:
  static constexpr const char* kRejected = "~`@#$%^&*()-_+{}:\"\\|<>? ";
  static constexpr UINT kCmdShiftLeft = 30638;
  static constexpr UINT kCmdShiftRight = 30639;
  static constexpr UINT kMsgDoubleClick = 30641;

  // The box reads the settings of the configuration of the window it is made for (none: none).
  explicit StockInput(nbconfig::ConfigHandle config);
  // Answers false for a layout of another kind.
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  plat::CWnd* GetCWnd() override { return this; }
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The reflected control colour: a highlight colour while set, white for a form's box, else
  // the layout's read-only or background colour with the box's text colour.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  std::vector<std::string> suffixes;
  plat::CFont* font = nullptr;
  COLORREF backgroundColour = 0;
  COLORREF textColour = 0xFFFFFF;
  COLORREF readOnlyColour = 0xC0C0C0;
  COLORREF highlightColour1 = 0, highlightColour2 = 0;
  bool highlight1 = false, highlight2 = false;
  plat::CWnd* target1 = nullptr;
  plat::CWnd* target2 = nullptr;
  int triggerKey = 0;
  uint8_t lastDigitKey = 0;
  std::shared_ptr<frame::LayoutStockInput> layout;
  int controlId = 0;
  const nbconfig::ConfigHandle config;
  UINT message1 = 0, message2 = 0;
  bool triggerArmed = false;
  bool changeNotification = false;
  bool fromLayout = false;
  bool forwardDigits = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void OnChar(char32_t c, WPARAM wParam, LPARAM lParam);
  void CycleSuffix();
};

class IndexInput : public QVEditValidateCharArrayNotAllowed {
 public:
  static constexpr const char* kRejected = "~`!@#$%^&*()_+{}:\"\\|<>? ;'.,[]=-";
  IndexInput() : QVEditValidateCharArrayNotAllowed(kRejected) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace nbui::controls
