#pragma once
// The options quote window's "Commands" page ("/OL2CustomOrders.htm"): the trader's option
// commands (side, market, type, time in force, the quantity with and without a position to
// close, the price target and offset, and whether the command fills the ticket or sends) and
// the commands a double click on the option chain's bid, ask or other cells runs.
//
// Edits stay in the page's working state until the settings are accepted: then the command
// objects and definitions are written, the hot-button texts lose the entries of commands that
// are gone, and every options quote window takes the settings again. The chain double-click
// commands are written at once; abandoning puts back everything as it was when the page was
// first shown. User-interface thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/OL2CommandDef.h"
#include "ui/html/HtmlEvents.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptionPageOps.h"

namespace nbcommands {
class Command;
}  // namespace nbcommands
namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html
namespace nbcommands {
class QVConfigCommands;
}  // namespace nbcommands

namespace nbui::options {

class QVFormWindowsOL2CommandsHTML : public QVFormWindowsOL2Html {
 public:
  static constexpr const char* kPage = "/OL2CustomOrders.htm";
  // Button text colours: whether a button applies now.
  static constexpr COLORREF kInactiveColour = 8228981, kActiveColour = 0;

  QVFormWindowsOL2CommandsHTML(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOL2CommandsHTML() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  bool OKToCloseOut() override { return true; }
  void OnReady() override;
  void LoadHtml() override;
  // The live editor: follows the typed name and reads the editor definition.
  void SaveHtml() override;

  void OnAddOrUpdate(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnRemove(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnListClick(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);
  void OnChainClick(nbui::html::HtmlElement* = nullptr, nbui::html::HtmlEvent* = nullptr);

  // The working state.
  optionsquote::OL2CommandMap existing, added;
  std::vector<std::string> addedNames;
  std::map<std::string, std::shared_ptr<nbcommands::Command>> commandObjects;
  std::vector<std::string> listedNames;
  nbcommands::OL2CommandDef editor;
  std::string currentName;
  bool commandSelected = false, nameEntered = false, matchedNameShown = false, fromListClick = false;
  bool abandonRequested = false, initialised = false;
  COLORREF inactiveColour = 0, activeColour = 0;
  std::vector<std::string> markets, orderTypes, tifCaptions;
  std::vector<int32_t> tifValues;

  nbui::html::HTMLEventSinkMap<QVFormWindowsOL2CommandsHTML> sinks;

 private:
  struct Snapshot {
    std::map<std::string, std::shared_ptr<nbcommands::Command>> commands;
    optionsquote::OL2CommandMap definitions;
    std::string captions, colours, bar;
    std::map<nbconfig::chainclickchoice, std::string> chain;
    bool chainAddsToComplexOrder = false;
  } snapshot;

  nbconfig::QVConfig* Config() const;
  void ShowCommand(const nbui::html::HtmlDoc& doc);
  // Checks a quantity radio, writes its amount and shows its box (the others of its group hidden).
  void SetQuantityMode(const nbui::html::HtmlDoc& doc, std::string_view radio, double amount);
  void ShowDefinition(const nbui::html::HtmlDoc& doc);
  void ListStoredNames();
  void ReadEditor(const nbui::html::HtmlDoc& doc);
  void FillList(const nbui::html::HtmlDoc& doc, const std::vector<std::string>& names, const std::vector<bool>& selected);
  void ShowAddButton(const nbui::html::HtmlDoc& doc);
  void SetChainBoxes(const nbui::html::HtmlDoc& doc, const std::string& name);
  bool IsAddedName(const std::string& name) const;
  void Commit(nbconfig::QVConfig& c);
  void Restore(nbconfig::QVConfig& c);
  // The hot-button texts keep only what belongs to an option command of the page's configuration.
  void ReconcileHotButtons();
};

class OL2CommandsPage : public frame::FormHostPage<QVFormWindowsOL2CommandsHTML> {
 public:
  static constexpr UINT kTemplate = 11436;
  explicit OL2CommandsPage(QVOptionsQuote& window);
};

}  // namespace nbui::options
