/*
 * Declares two settings forms and the two host pages that create them for the messages window. A
 * control id declared here is used in the form's template, its control binding and, where it sends
 * commands, its command handler, and these must agree. The window reference a form holds is both
 * the source of its starting values and the target of its save.
 */
#pragma once
// The Messages window's "Rows" page (how many of the newest rows of each kind it keeps) and
// "Ticks" page (the tick filter: levels for positions and phantoms, a level per symbol and
// the participants whose ticks are excluded). Both edit copies written back on save.
// User-interface thread only.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "config/ValueAtomic.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::messages {

class QVMessagesWnd2;

class QVFormWindowsMessages2 : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1093;
  static constexpr int kUser = 10777, kAdmin = 10773, kTrading = 10782, kTicks = 10778;

  QVFormWindowsMessages2(QVMessagesWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsMessages2() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Held by reference, so the window must outlive the form.
  QVMessagesWnd2& window;
  // Starting values only: InitValues replaces them with the window's counts.
  nbconfig::ValueAtomic<long> user{50}, admin{50}, trading{50}, ticks{0};
  nbui::controls::ColoredComboBox userCombo, adminCombo, tradingCombo, ticksCombo;

  DECLARE_MESSAGE_MAP()
};

class QVFormWindowsMessages2Ticks : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1095;
  static constexpr int kPositions = 10781, kPhantoms = 10780, kSymbolEdit = 10910, kSymbolLevel = 10779,
                       kAdd = 10603, kDelete = 10604, kSymbols = 11001, kEcns = 11000;
  // The labels have ids so that the phantom and ECN labels can be hidden with their controls.
  static constexpr int kPositionsLabel = 31780, kPhantomsLabel = 31781, kEcnsLabel = 31782;

  QVFormWindowsMessages2Ticks(QVMessagesWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsMessages2Ticks() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnAdd();
  void OnDelete();
  void RedrawSymbols();
  void UpdateButtons();

  QVMessagesWnd2& window;
  nbconfig::ValueAtomic<long> positions{1}, phantoms{1};
  // Level given to the next added symbol; it equals the index picked in levelCombo.
  int32_t symbolLevel = 0;
  // Ordered by symbol, and the list box shows it in that order, which lets a line number find its
  // entry.
  std::map<std::string, int32_t> symbolMap;
  std::set<std::string> excludedSet;
  // Both stay false until OnInitDialog reads them from the configuration.
  bool phantomRight = false, ecnRight = false;

  nbui::controls::ColoredComboBox positionsCombo, phantomsCombo, levelCombo;
  nbui::controls::QVEditValidateCharArrayNotAllowed symbolEdit;
  nbui::controls::CShadeButtonST addButton, deleteButton;
  plat::CListBox symbolList;
  nbui::controls::CheckListBox ecnList;

  DECLARE_MESSAGE_MAP()
};

class MessagesRowsPage : public frame::FormHostPage<QVFormWindowsMessages2> {
 public:
  // The host page's own template id, distinct from the kTemplate of the form it creates.
  static constexpr UINT kTemplate = 11393;
  explicit MessagesRowsPage(QVMessagesWnd2& window);
};

class MessagesTicksPage : public frame::FormHostPage<QVFormWindowsMessages2Ticks> {
 public:
  static constexpr UINT kTemplate = 11394;
  explicit MessagesTicksPage(QVMessagesWnd2& window);
};

}  // namespace nbui::messages
