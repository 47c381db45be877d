#pragma once
// The settings dialog's "MM Boxes" tab: the quote montage's level 1 and level 2 box settings
// on six sub-pages (Quotes, Design, Layout, Price Levels, Highlights, Shortcuts) behind their
// own tab buttons. The HTML sub-pages share one protocol: the page is filled from the
// settings once after InitValues (load state 0 -> 1) and writes back only when a save was
// asked (PassValues: load state 2), with its own document writes suppressed. Every setting
// is written only when it differs. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/QVTabButton.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/settings/ConfigurationApplier.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbconfig { class QVConfig; class QVConfigMMBoxes; }
namespace nbbusiness { class Application; }

namespace nbui::settings {

class QVOptionsDlg;

// The level 1 and level 2 set-up dialogs, opened modally from the Design and Layout
// sub-pages and the quote window on the configuration the page edits; until they are
// installed nothing opens.
struct MMBoxesSetupDialogs {
  std::function<void(nbconfig::QVConfig* config)> level1, level2;
  static MMBoxesSetupDialogs& Installed();
};
void OpenLevel1Setup(nbconfig::QVConfig* config);
void OpenLevel2Setup(nbconfig::QVConfig* config);

// An ECN or market-maker name the pages put into markup and element ids: letters, digits,
// ".", "-" and "_" only.
bool IsPlainMarketName(const std::string& name);

// What the HTML sub-pages share: the page rectangle, the load state and the colour picker.
class QVMMBoxes2HtmlPage : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr int kNotFilled = 0, kFilled = 1, kSaveRequested = 2;

  QVMMBoxes2HtmlPage(plat::CWnd* parent, const char* page, const nbui::html::RpRect& rect);

  BOOL OnInitDialog() override { return ReloadAndShow(); }
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  void UpdateHTMLFromConfig() final { LoadHtml(); }
  void UpdateConfigFromHTML() final { SaveHtml(); }

  virtual void LoadHtml() = 0;
  virtual void SaveHtml() = 0;

  int loadState = kNotFilled;
  // Whether the document was filled since InitValues: a save asked before the document was
  // ready fills it first and writes nothing.
  bool filled = false;
  // The colour dialog: the colour chosen, 0xFF000000 when none was; the program's colour
  // picker unless replaced.
  std::function<COLORREF(COLORREF initial, const std::string& subject)> pickColor;

 protected:
  // Runs fn with the level 2 boxes section of the current configuration over the document,
  // the suppress count raised; false (fn not run) before the page is ready or without one.
  bool WithDocument(const std::function<void(const nbui::html::HtmlDoc&, nbconfig::QVConfigMMBoxes&)>& fn);
};

// The ECN names of the session's quote service (its global quote data's direct books).
std::set<std::string> QuoteServiceEcnNames(nbbusiness::Application* session);

// One "Integrate Direct Quotes" row.
std::string BuildIntegrateRow(const std::string& name, int32_t number, bool checked);

class QVFormMMBoxes2QuotesHTML : public QVMMBoxes2HtmlPage {
 public:
  static constexpr const char* kPage = "/NB_MMBoxes2_Quotes.htm";
  explicit QVFormMMBoxes2QuotesHTML(plat::CWnd* parent);

  void LoadHtml() override;
  void SaveHtml() override;

  // The ECN names of the quote service; QuoteServiceEcnNames unless replaced.
  std::function<std::set<std::string>()> ecnNames;
  // The market status letter ('F': open); the application's unless replaced.
  std::function<char()> marketStatus;
  // The names of the rows in the order they were written.
  std::vector<std::string> rowNames;
};

class QVFormMMBoxes2DesignHTML : public QVMMBoxes2HtmlPage {
 public:
  static constexpr const char* kPage = "/NB_MMBoxes2_Design.htm";
  explicit QVFormMMBoxes2DesignHTML(plat::CWnd* parent);

  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnLevel1Setup() { OpenLevel1Setup(config); }
  void OnLevel2Setup() { OpenLevel2Setup(config); }
};

// An increment list's option text: "Same as Price Levels" for a negative level, else the
// first increment and, when it differs, the second in brackets.
std::string LevelOptionText(bool fine, int level);
// 1/n as text: 1000 "0.001", 100 "0.01", 50 "0.02", 20 "0.05".
std::string FormatIncrement(int n);

class QVFormMMBoxes2PriceLevelsHTML : public QVMMBoxes2HtmlPage {
 public:
  static constexpr const char* kPage = "/NB_MMBoxes2_PriceLevels.htm";
  static constexpr const char* kNotAvailable = " N/A ";
  explicit QVFormMMBoxes2PriceLevelsHTML(plat::CWnd* parent);
  ~QVFormMMBoxes2PriceLevelsHTML() override;

  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnPriceDiffColorClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  std::function<char()> marketStatus;
  std::string notAvailableText;
  nbui::html::HTMLEventSinkMap<QVFormMMBoxes2PriceLevelsHTML> sinks;
};

// One entry of the highlight editor's working list.
struct HighlightEntry {
  std::string symbol, marketMaker;
  uint32_t value = 0;
  bool operator==(const HighlightEntry&) const = default;
};
// A highlight list line: the entry's text in its colour on black.
std::string BuildHighlightLine(int number, const std::string& text, COLORREF colour);
// The text of an entry's line (symbol and id escaped).
std::string HighlightLineText(const HighlightEntry& entry);

class QVFormMMBoxes2HilitesHTML : public QVMMBoxes2HtmlPage {
 public:
  static constexpr const char* kPage = "/NB_MMBoxes2_Hilites.htm";
  static constexpr const char* kAll = "<ALL>";
  static constexpr int kListLines = 12;
  static constexpr COLORREF kYellow = 0x00FFFF, kSelectedLine = 0x505050, kDisabledBox = 0x606060;
  explicit QVFormMMBoxes2HilitesHTML(plat::CWnd* parent);
  ~QVFormMMBoxes2HilitesHTML() override;

  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void RefillHighlightList();
  void OnHighlightLineClicked(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnHighlightSwatchClicked(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnClearEditor(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { ClearHighlightEditor(); }
  void ClearHighlightEditor();
  void OnAddHighlight();
  void OnDeleteHighlight();

  std::vector<HighlightEntry> entries;
  std::string selectedLine;
  int selectedIndex = -1;
  bool editing = false;
  COLORREF swatchColour = kYellow;
  COLORREF orderColour = kYellow;
  nbui::html::HTMLEventSinkMap<QVFormMMBoxes2HilitesHTML> sinks, lineSinks;

 private:
  // Runs fn over the document with the suppress count raised (no configuration needed).
  void WithElements(const std::function<void(const nbui::html::HtmlDoc&)>& fn);
  void SetStockBox(const nbui::html::HtmlDoc& doc, bool all);
};

class QVFormMMBoxes2ShortcutsHTML : public QVMMBoxes2HtmlPage {
 public:
  static constexpr const char* kPage = "/NB_MMBoxes2_Shortcuts.htm";
  explicit QVFormMMBoxes2ShortcutsHTML(plat::CWnd* parent);

  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnShortcutListClicked();
  void OnAddShortcut();
  void OnDeleteShortcut();

  std::vector<std::string> keys, symbols;
  int selectedIndex = -1;

 private:
  void WithElements(const std::function<void(const nbui::html::HtmlDoc&)>& fn);
  void RefillList(const nbui::html::HtmlDoc& doc);
};

// The base of the code-drawn sub-page (Layout): five appliers, bound by the derived page.
class QVMMBoxes2TabForm : public QVTabFormAutoConfig {
 public:
  static constexpr UINT kTemplate = 1186;
  static constexpr double kMargin = 10;
  QVMMBoxes2TabForm(std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* owner);
  ~QVMMBoxes2TabForm() override;

  ConfigurationApplierCheckBoxBool checkBoxes;
  ConfigurationApplierEditValidate<double> doubleEdits;
  ConfigurationApplierEditValidate<int32_t> longEdits;
  ConfigurationApplierRadioButtons<bool> radios;
  ConfigurationApplierComboBox<std::string> combos;
};

// The Layout sub-page (ui/settings/quote/EqLevel1Page.h).
class QVFormWindowsEqLevel1;

class QVFormMMBoxes2 : public QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplate = 1051;
  static constexpr UINT kQuotesId = 10348, kDesignId = 10345, kLayoutId = 11417, kPriceLevelsId = 10347,
                        kHighlightsId = 10346, kShortcutsId = 10349;

  explicit QVFormMMBoxes2(QVOptionsDlg* dialog);
  ~QVFormMMBoxes2() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  BOOL OnInitDialog() override;

  QVFormMMBoxes2QuotesHTML& Quotes() const;
  QVFormMMBoxes2DesignHTML& Design() const;
  QVFormWindowsEqLevel1& Layout() const;
  QVFormMMBoxes2PriceLevelsHTML& PriceLevels() const;
  QVFormMMBoxes2HilitesHTML& Highlights() const;
  QVFormMMBoxes2ShortcutsHTML& Shortcuts() const;

  std::shared_ptr<nbui::controls::QVTabButton> quotesButton, designButton, layoutButton, priceLevelsButton, highlightsButton,
      shortcutsButton;
};

}  // namespace nbui::settings
