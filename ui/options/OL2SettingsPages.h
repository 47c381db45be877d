#pragma once
// The options quote window's "Settings" page ("/OL2Settings.htm"): which parts a new options
// quote window shows, the own-order highlight and its colour, the level 2 sequence, the
// symbol auto-fill, and whether this window starts on calls or puts; and its "OE Settings"
// page ("/OL2OESettings.htm"): the order ticket's defaults. Each page is filled once when its
// document is ready (load state 1) and writes its settings only when a save was asked (load
// state 2; from then on every watched change writes them all). Greeks stay hidden without the
// "GREEKS" market permission. User-interface thread only.
#include <functional>
#include <string>
#include <vector>

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::html {
class HtmlDoc;
}  // namespace nbui::html
namespace nbconfig { class QVConfigOptionDefaults; }

namespace nbui::options {

class QVOptionsQuote;

// What the window's pages share: the load state and its protocol.
class QVFormWindowsOL2Html : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr int kNotLoaded = 0, kShown = 1, kSaving = 2;
  QVFormWindowsOL2Html(QVOptionsQuote& window, plat::CWnd* parent, const char* page);
  ~QVFormWindowsOL2Html() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;

  QVOptionsQuote& window;
  int loadState = kNotLoaded;

 protected:
  // The page filled once, from not loaded to shown: fill runs with the page quiet over the
  // document, the settings (the page's, else the current ones) and their option defaults.
  void FillOnce(const std::function<void(const nbui::html::HtmlDoc&, nbconfig::QVConfig*, nbconfig::QVConfigOptionDefaults&)>& fill);

  int32_t busy_ = 0;
};

class QVFormWindowsOL2SettingsHTML : public QVFormWindowsOL2Html {
 public:
  static constexpr const char* kPage = "/OL2Settings.htm";

  QVFormWindowsOL2SettingsHTML(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOL2SettingsHTML() override;

  bool OKToCloseOut() override { return true; }
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnHighlightColorClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  nbui::html::HTMLEventSinkMap<QVFormWindowsOL2SettingsHTML> sinks;
};

// A whole number as typed: blanks skipped, a sign, the digits up to the first other
// character; 0 when there are none.
int32_t ParseTypedWholeNumber(const std::string& text);

class QVFormWindowsOL2OESettingsHTML : public QVFormWindowsOL2Html {
 public:
  static constexpr const char* kPage = "/OL2OESettings.htm";

  QVFormWindowsOL2OESettingsHTML(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOL2OESettingsHTML() override;

  // Refused while the quantity reads 0.
  bool OKToCloseOut() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  std::vector<std::string> markets, orderTypes, tifCaptions;
  std::vector<int32_t> tifValues;
};

class OL2SettingsPage : public frame::FormHostPage<QVFormWindowsOL2SettingsHTML> {
 public:
  static constexpr UINT kTemplate = 11423;
  explicit OL2SettingsPage(QVOptionsQuote& window);
};

class OL2OESettingsPage : public frame::FormHostPage<QVFormWindowsOL2OESettingsHTML> {
 public:
  static constexpr UINT kTemplate = 11424;
  explicit OL2OESettingsPage(QVOptionsQuote& window);
  // An unusable default quantity keeps the page.
  bool OKToCloseOut() override { return !form || form->OKToCloseOut(); }
};

}  // namespace nbui::options
