#pragma once
// The "Saved Styles" block of the HTML style pages: a list of the stored named styles, a
// name box, Add/Update and Remove buttons and a link that re-adds the built-in styles.
// A page derives from QVFormWindowsHtml and from this, and calls it from its own slots.
// User-interface thread only.
#include <map>
#include <memory>
#include <string>

#include "config/QVConfigStyle.h"
#include "ui/html/HtmlDoc.h"

namespace nbui::html {

class QVFormWindowsHtml;

class StyleFormFunctionality {
 public:
  explicit StyleFormFunctionality(QVFormWindowsHtml* page);
  virtual ~StyleFormFunctionality();

  // Hands the working style to the edited window.
  virtual void ApplyStyleToWindow();
  // Fills the working style from the edited window.
  virtual void ReadStyleFromWindow();

  void StyleOnReady();
  void StyleLoadHtml();
  void StyleSaveHtml();
  void StoreTypedStyle();
  void UpdateStyleButtons();
  void AddStyle();
  // Removes the selected styles and the typed one; styles the list did not show stay.
  void RemoveStyles();
  void SelectStyle();
  void RepairDefaultStyles();
  // The last selected item's text; empty without one.
  static std::string GetSelectedStyleName(const HtmlDoc& doc);
  // Puts the styles stored when the page was made back (the page's cancel check).
  void RestoreStylesAtOpen();

  struct State {
    std::string currentName;
    std::map<std::string, nbconfig::StyleSpec> stylesAtOpen;
    nbconfig::StyleSpec working;
    QVFormWindowsHtml* page = nullptr;
  };
  std::unique_ptr<State> state;

 private:
  nbconfig::QVConfigStyle* Styles() const;
  void FillNames(const HtmlDoc& doc, const std::string& selected) const;
};

}  // namespace nbui::html
