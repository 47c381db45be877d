#pragma once
// QVWnd: the program's own interface of every window made from a Layout, the process-wide
// registry of live windows (counted and listed by kind, found from their CWnd), and the
// shared key pre-translation that turns key presses into commands of the key maps.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Wnd.h"
#include "ui/frame/groups/NbAlgebra.h"

// The command subsystem's types; key pre-translation reaches them through the hooks of
// KeyPreTranslationEnvironment, which that subsystem installs.
namespace nbcommands {
class Command;
class CommandManager;
}  // namespace nbcommands
namespace nbconfig { class KeyboardMapping; }
namespace nbui::draw {
class Canvas;
}

namespace nbui::frame {

class Group;
class GroupMember;
class Layout;
class QVWnd;

// One registered window; holders keep it after the window is gone and test alive first.
struct WindowSlot {
  QVWnd* window = nullptr;
  plat::CWnd* cwnd = nullptr;
  bool alive = false;
};

// What key pre-translation learns of the tool window that holds a key's target window.
struct ToolWindowKeys {
  nbconfig::KeyboardMapping* keyMapping = nullptr;
  bool acceptsKeyCommands = true;
  bool hasLayout = false;
  // Whether a control id is in the Layout's id set (its typing fields).
  std::function<bool(int)> layoutHasId;
  bool layoutExtraFlag1 = false;  // Shift-typing also goes to those fields
  Group* group = nullptr;
  GroupMember* member = nullptr;
};

// The main frame's, configuration's, tool windows' and command subsystem's part in key
// pre-translation; each installs its own. Missing entries skip the step that needs them.
struct KeyPreTranslationEnvironment {
  // KeyboardMapping::FromMessage: the command bound to the message's key stroke, or none; the
  // closeout checks read the positions of the key map owner's session (null owner: none).
  std::function<std::shared_ptr<nbcommands::Command>(QVWnd* owner, const nbconfig::KeyboardMapping& map,
                                                     const plat::MSG& msg)>
      commandFor;
  std::function<bool(const nbcommands::Command& command)> isNullCommand;  // Command::IsNull
  std::function<bool(const nbcommands::Command& command)> isRepeatable;   // Command::IsRepeatable
  // CommandManager::ExecuteForWindow of the key map owner's manager (QVWnd::KeyCommands) with
  // the description, the command, group and member.
  std::function<void(QVWnd& owner, const std::string& description, const std::shared_ptr<nbcommands::Command>& command,
                     Group* group, GroupMember* member)>
      execute;
  // KeyStroke::ToBracketText; unset: "<CTRL+ALT+SHIFT+KEY>" with the layer's key names.
  std::function<std::string(uint32_t stroke)> bracketText;

  std::function<bool()> ctrlShiftState;           // the main frame's Ctrl+Shift state
  std::function<void(bool)> setCtrlShiftState;    // changes it and tells the main frame
  std::function<bool()> paletteVisible;
  std::function<void()> hidePalette;
  std::function<bool(QVWnd* owner)> escDoesNothing;  // the owner's configuration's "esc-does-nothing" choice
  // The first tool window among wnd and its parents: fills keys and answers true.
  std::function<bool(plat::CWnd* wnd, ToolWindowKeys& keys)> toolWindowOf;
};

class QVWnd : public nbcommon::nb_adt::algebra<QVWnd> {
 public:
  QVWnd() = default;
  QVWnd(const QVWnd&) = delete;
  QVWnd& operator=(const QVWnd&) = delete;
  // Leaves the registry (the slot answers alive false from then on).
  virtual ~QVWnd();

  // Creates the window from its Layout.
  virtual bool Create(std::shared_ptr<Layout> layout) = 0;
  virtual plat::CWnd* GetCWnd() = 0;
  virtual void PaintContent(nbui::draw::Canvas& canvas);
  // Ids above 0xFFFFFF are symbolic colours of the shared table; lower values plain RGB.
  virtual COLORREF GetColor(uint32_t colorId);
  // False: keys reach the window without any key map being consulted.
  virtual bool AcceptsKeyCommands();
  // The session's command manager the commands of the window's key map run through: a tool
  // window's and the main frame's from their context, any other window's its parent window's
  // (null: the keys run no command).
  virtual nbcommands::CommandManager* KeyCommands();
  virtual int GetFrameTint();
  // The trading side the window shows: 0 none, 1 buy, 2 sell.
  virtual int GetTradingSide() { return 0; }
  // Called once on a window created without a saved window state.
  virtual void InitWithoutState();

  nbconfig::KeyboardMapping* keyMapping = nullptr;

  static void Register(QVWnd* window);
  // Appends the slot of every registered, alive window of the kind (no order promised).
  static void ListWindowsOfKind(const nbcommon::nb_adt::case_tag* kind, std::vector<std::shared_ptr<WindowSlot>>& out);
  static int CountWindowsOfKind(const nbcommon::nb_adt::case_tag* kind);
  // The slot registered under a CWnd, or null.
  static std::shared_ptr<WindowSlot> FindByCWnd(const plat::CWnd* cwnd);

  // The shared key pre-translation; true when the message ran a command (consumed).
  static bool PreTranslateKeys(QVWnd* owner, plat::MSG* msg);
  // The key stroke of a key message: virtual key << 16 | Shift 1, Ctrl 2, Alt 4.
  static uint32_t KeyStrokeOf(const plat::MSG& msg);
  static constexpr uint32_t kStrokeShift = 1;
  static constexpr uint32_t kStrokeCtrl = 2;
  static constexpr uint32_t kStrokeAlt = 4;
  static KeyPreTranslationEnvironment& Environment();
  // The shared colour table (symbolic ids); installed by the UI resources.
  static void SetClassicColors(std::function<COLORREF(uint32_t)> table);

};

}  // namespace nbui::frame
