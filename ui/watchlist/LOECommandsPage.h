#pragma once
// The list order entry window's "Commands" page ("/LOECommands.htm"): edits the window's
// current list command ("CP") at once with every change on the page, keeps the saved commands
// ("LOECommands") and their order ("LOECommon") with Add, Remove and the moves, and the
// default command ("LOEDefCmd"): "Set" takes the page as the pending default, written on OK;
// "Reset" puts the pending default into the page. Cancel puts the saved commands, their order
// and the window's command back as they were when the page was built. User-interface thread
// only.
#include <map>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/ValueAtomic.h"
#include "runtime/Observer.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/HtmlListMoves.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html

namespace nbui::watchlist {

class NBListOrderEntryWnd;

class QVFormWindowsLOECommands : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/LOECommands.htm";

  QVFormWindowsLOECommands(NBListOrderEntryWnd& window, plat::CWnd* parent);
  ~QVFormWindowsLOECommands() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  // The click handlers.
  void Add(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void Remove(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void Pick(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void MoveUp(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { Move(true); }
  void MoveDown(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { Move(false); }
  void SetAsDefault(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void ResetToDefault(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);

  // The page's command fields into a command (its name untouched) and back.
  static void ReadPage(const nbui::html::HtmlDoc& doc, nbconfig::LOECommand& into);
  void WritePage(const nbui::html::HtmlDoc& doc, const nbconfig::LOECommand& command);

  nbconfig::LOECommand edited;
  nbconfig::ValueAtomic<nbconfig::LOECommand>* current = nullptr;
  std::vector<std::string> names;
  std::map<std::string, nbconfig::LOECommand> savedCommands;
  nbconfig::LOECommand currentAtOpen;
  nbconfig::LOEShared sharedAtOpen;
  NBListOrderEntryWnd& window;
  nbconfig::LOECommand pendingDefault;
  nbui::html::HTMLEventSinkMap<QVFormWindowsLOECommands> sinks;

 private:
  void Move(bool up);
  // The list's names in page order, without those that have no saved command; saved commands
  // not among them are removed.
  std::vector<std::string> SyncNames(const nbui::html::HtmlDoc& doc);
  void FillNames(const nbui::html::HtmlDoc& doc, const std::vector<std::string>& shown, const std::vector<bool>& selected);
  void SetShared(const std::vector<std::string>& order);
  std::map<std::string, nbconfig::LOECommand> SavedCommands() const;
  void StoreCommand(const std::string& name, nbconfig::LOECommand command);
  void ReplaceCommands(const std::map<std::string, nbconfig::LOECommand>& snapshot);
  struct FocusObserver : nbrt::Observer {};
  FocusObserver focus;
};

// The page in the window's settings book.
class LOECommandsPage : public nbui::frame::FormHostPage<QVFormWindowsLOECommands> {
 public:
  static constexpr UINT kTemplate = 11390;
  explicit LOECommandsPage(NBListOrderEntryWnd& window);
};

}  // namespace nbui::watchlist
