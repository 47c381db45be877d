#pragma once
// The base of the HTML settings pages: hosts the page in control 1213, fills it from the
// settings once it is ready (UpdateHTMLFromConfig) and reads it back on every bound element
// event (UpdateConfigFromHTML), except while the page writes to it itself (suppress count)
// or before it is ready. Also the font and colour pickers for page elements and the script
// evaluator. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/html/HtmlEvents.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::html {

// A page rectangle in 1/96-inch units.
struct RpRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class QVFormWindowsHtml : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 11277, kTemplateFill = 11362;
  static constexpr const char* kLayout = "QVFormWindowsHTMLLayout";
  static constexpr const char* kLayoutFill = "QVFormWindowsHTMLLayoutFill";

  QVFormWindowsHtml(frame::ConfigEmbed* embed, plat::CWnd* parent, std::string_view url, const RpRect& rect,
                    UINT templateId, const std::string& layoutName);
  QVFormWindowsHtml(frame::ConfigEmbed* embed, plat::CWnd* parent, std::string_view url, const RpRect& rect);
  ~QVFormWindowsHtml() override;

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // The pass above; false when the page was let go during its wait for the view (its window
  // closed): a page that goes on after it then touches nothing of its window.
  bool PassValuesFromPage(nbconfig::QVConfig* config);
  bool OKToCloseOut() override;
  // How long a save waits for the page's last edits to reach the model.
  static constexpr int kSyncMs = 250;

  virtual void OnReady();
  // The page laid out taller than its view: the view and this page grow to hold it (the
  // holders grow with them), and the page's layout is told again.
  void HoldLaidOutPage();
  virtual void UpdateHTMLFromConfig() {}
  virtual void UpdateConfigFromHTML() {}

  bool GetAllElements(ComPtr<HtmlElementCollection>& out) const { return control.GetAllElements(out); }

  // Click handlers for font and colour samples.
  void PickElementFont(HtmlElement* element, HtmlEvent* event);
  void PickElementColor(HtmlElement* element, HtmlEvent* event);

  // Raises the suppress count while a page writes to its own document.
  struct Suppress {
    explicit Suppress(QVFormWindowsHtml& p) : page(p) { ++page.suppressCount; }
    ~Suppress() { --page.suppressCount; }
    QVFormWindowsHtml& page;
  };

  RpRect pageRect;
  bool loaded = false;
  NBHTMLControl control;
  std::string url;
  int32_t suppressCount = 0;
  ElementEventHandler* elementHandler;  // one reference held by the page
  // The colour picker: colour in and out, 0xFF000000 when nothing was chosen; unset: the dialog.
  std::function<void(COLORREF& colour, const std::string& caption)> runColorDialog;

 protected:
  // The view at the page's rectangle, kept inside the page's client area and the room its
  // holders show of it.
  void PlaceControl();
  void HolderPlaced() override { PlaceControl(); }
  // Held in a plain dialog (a window's settings page), not in a form of its own kind.
  bool Hosted() const;
  void HoldInNearestForm();
  void OnSize(UINT type, int cx, int cy);

  // runColorDialog, or the colour dialog without one.
  virtual void RunColorDialog(COLORREF& colour, const std::string& caption);
  // The base's first display, then the page loaded once more and shown at once.
  BOOL ReloadAndShow();

  DECLARE_MESSAGE_MAP()
};

// A page that fills its document in LoadHtml and reads it back in SaveHtml.
class LoadSaveHtmlPage : public QVFormWindowsHtml {
 public:
  using QVFormWindowsHtml::QVFormWindowsHtml;
  void UpdateHTMLFromConfig() override { LoadHtml(); }
  void UpdateConfigFromHTML() override { SaveHtml(); }
  virtual void LoadHtml() = 0;
  virtual void SaveHtml() = 0;
};

// The page templates 11277 and 11362 (one HTML control over the whole dialog), once.
void RegisterHtmlPageTemplates();

// The font dialog's record of an element's font: bold at weight "bold", italic at style
// "italic"; a face of 32 characters or more is cut to 31 when cutFace, else left out.
plat::LOGFONTW ElementFontRecord(HtmlElement* element, bool cutFace);
// The element takes the record's font (bold from weight 600).
void SetElementFontFromRecord(HtmlElement* element, const plat::LOGFONTW& font);

// Runs text through the page's "eval" function; the result is empty at once.
ComVariant EvalScript(NBHTMLControlBase& host, std::string_view script);
// The page's control takes the keyboard, then the element (in the model, and in a live page).
void FocusPageElement(QVFormWindowsHtml& page, const char* id);

}  // namespace nbui::html
