#pragma once
// The input edit that windows create from a layout (colours, font, length limit and extra
// allowed characters in the layout), which inserts accepted characters itself, can upper-case
// them and, for symbol entry, cycles suffixes on the comma key and turns Space into Tab; and
// the typing box of the drawn controls, which hands Tab, Up, Down, Enter, Escape, focus loss
// and every character to its owner and moves its caret itself. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QVEditValidate.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"

namespace plat { class CFont; }

namespace nbui::controls {

class LayoutNBEditInput : public frame::Layout, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutNBEditInput> {
 public:
  LayoutNBEditInput(int32_t controlId, frame::QVWnd* parent, int32_t maxLength);
  COLORREF readOnlyColour = 0xC0C0C0;
  COLORREF textColour = 0;
  bool typesInTextColour = false;  // set by owners that give the edit their own text colour
  plat::CFont* font = nullptr;  // shared resources' font, not owned
  bool enabled = true;
  bool readOnly = false;
  int32_t maxLength;
  std::string extraAllowed;
  bool visible = true;
  bool upperCase = false;
};

frame::QVWnd* NewNBEditInput(nbui::frame::WindowContext& context);

class NBEditInput : public QVEditValidateCharArrayAllowed, public frame::QVWnd, public nbcommon::nb_adt::algebra_case<frame::QVWnd, NBEditInput> {
 public:
  static constexpr const char* kAllowed =
      ",abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_";

  NBEditInput();
  // Answers false for a layout of another kind.
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  plat::CWnd* GetCWnd() override { return this; }

  // Selects between anchor and caret with the caret at its own end; -1 is the text length.
  void SetSelectionWithCaret(int anchor, int caret);
  // Whether the trading setting turns Space into Tab in symbol boxes: the setting of the
  // configuration the edit's form or window holds (see ConfigHolder.h); off without one.
  bool SpaceToTab() const;

  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The reflected control colour: transparent text over the layout's read-only or background
  // brush, in the layout's text colour when the layout asks for it.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  plat::CFont* font = nullptr;
  std::shared_ptr<LayoutNBEditInput> layout;
  std::vector<std::string> suffixes;
  bool symbolEntry = false;
  bool upperCase = false;

 protected:
  NBEditInput(std::string_view allowed, std::string_view singleUse, std::string_view leadingOnly);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual void OnChar(char32_t c, WPARAM wParam, LPARAM lParam);
  virtual void OnKillFocus(HWND newFocus);
  // Inserts c over the selection (undoable) with the caret after it; false when a rule refuses it.
  bool InsertAllowed(char32_t c);
  void CycleSuffix();
};

class EditWithOnChar : public NBEditInput {
 public:
  using Action = std::function<bool()>;
  using FocusFilter = std::function<bool(HWND newFocus)>;

  EditWithOnChar(std::string_view allowed, std::string_view singleUse, std::string_view leadingOnly, Action tab,
                 Action up, Action down, Action enter, Action escape, FocusFilter focusFilter, Action afterChar);

  void GetAnchorAndCaret(int& anchor, int& caret) const;
  bool MoveLeft(bool shift, bool ctrl, bool alt);
  bool MoveRight(bool shift, bool ctrl, bool alt);
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  Action onTab, onWheelUp, onWheelDown, onUp, onDown;
  std::function<bool(bool, bool, bool)> onRight, onLeft;
  Action onEnter, onEscape;
  FocusFilter focusFilter;
  Action afterChar;
  // A digit key (no Shift, Ctrl or Alt) pressed while the box is empty; true when taken.
  std::function<bool(char digit)> onDigitWhenEmpty;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(char32_t c, WPARAM wParam, LPARAM lParam) override;
  void OnKillFocus(HWND newFocus) override;
};

}  // namespace nbui::controls
