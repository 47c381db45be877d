#pragma once
// The options quote window's "Hot Buttons" page ("/OL2HotButtonBar.htm"): which option
// commands have a button on the options quote windows' bar, in which order, with which
// caption and colours. The bar is three texts every options quote window shares:
// "OpLvl2HotBtnBar" (the captions in bar order), "OpLvl2HotBtnVisNames" (name~caption) and
// "OpLvl2HotBtnColors" (name~button colour~text colour). Every edit is written at once and
// every open options quote window shows it; cancel writes back the texts found at the load.
// A caption takes no "@", "|", ",", "~" or "/" (a refused key beeps and the caption stays).
// User-interface thread only.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/options/OL2SettingsPages.h"

namespace nbconfig { class QVConfigOptionDefaults; }

namespace nbui::options {

class QVFormWindowsOL2HotButtonBarHTML : public QVFormWindowsOL2Html {
 public:
  static constexpr const char* kPage = "/OL2HotButtonBar.htm";
  static constexpr COLORREF kDim = 8228981, kActive = 0;
  static constexpr COLORREF kDefaultButtonColor = 13172680, kDefaultTextColor = 16777215;
  static constexpr const char* kRefusedCaptionChars = "@|,~/";

  QVFormWindowsOL2HotButtonBarHTML(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOL2HotButtonBarHTML() override;

  void InitValues(nbconfig::QVConfig* config) override;
  // Live (an edit): the three texts and every options quote window; else the accept.
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  // Writes back the three texts found at the load.
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  // The rename of the current bar button from the caption box.
  void SaveHtml() override;

  void OnAddClick();
  void OnRemoveClick();
  void OnDefaultClick();
  void OnAvailableClick();
  void OnSelectedClick();
  void OnMoveUpClick() { Move(true); }
  void OnMoveDownClick() { Move(false); }
  void OnColorSwatchClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  nbui::html::HTMLEventSinkMap<QVFormWindowsOL2HotButtonBarHTML> sinks;
  std::vector<std::string> allNames, available, bar, captionEntries;
  std::map<std::string, std::string> captionByName, nameByCaption;
  std::map<std::string, std::pair<COLORREF, COLORREF>> coloursByName;
  std::string barAtLoad, captionsAtLoad, coloursAtLoad;
  std::string currentPick, currentCommand, currentCustomCaption;
  bool restoreOnLoad = false, liveApply = false, availablePickValid = false, barPickValid = false,
       customCaption = false, textsAtLoadHeld = false;

 private:
  nbconfig::QVConfigOptionDefaults* Defaults(nbconfig::QVConfig* c) const;
  void RebuildCaptionMaps();
  // Every caption entry whose caption is `from` gets `to`.
  void RenameCaptionEntries(const std::string& from, const std::string& to);
  std::vector<std::string> DisplayTexts() const;
  // A bar item is selected in the list now, and it is the current button.
  bool BarItemPicked(const nbui::html::HtmlDoc& doc) const;
  // No bar button is current: the caption box empty, its buttons dimmed, the default colours.
  void ForgetCurrentButton(const nbui::html::HtmlDoc& doc);
  void LiveApply();
  void Move(bool up);
};

class OL2HotButtonBarPage : public frame::FormHostPage<QVFormWindowsOL2HotButtonBarHTML> {
 public:
  static constexpr UINT kTemplate = 11429;
  explicit OL2HotButtonBarPage(QVOptionsQuote& window);
};

}  // namespace nbui::options
