#pragma once
// The program's drawn modal forms with two buttons and with one button: the caller builds
// the face of the form as a FormLayout; the form adds its drawn buttons, its keys and,
// for the two-button form, an optional one-line entry. Beside them the open/save file
// dialog with a one-type filter and the folder dialog.
#include <functional>
#include <memory>
#include <string>

#include "ui/controls/QVForm.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw

namespace nbui::controls {

class QVEditValidateCharArrayNotAllowed;

// A drawn form button: caption in the form font, button face and outline; placed later.
std::shared_ptr<nbui::draw::ClickText> MakeFormButton(const std::string& caption, int width, int height,
                                          std::function<bool(nbui::draw::ClickText*)> click);

// Dialog template ids of the two forms.
constexpr UINT kYesNoDialogTemplate = 1121;
constexpr UINT kOKDialogTemplate = 1184;

// Called with each form once its initialisation is done (derived forms' included)
// (unattended runs and tests answer forms through it); null removes it.
using FormShownHook = std::function<void(QVForm& form)>;
void SetFormShownHook(FormShownHook hook);
// Hands a form to the hook, if one is set (forms of other classes call it after their
// initialisation).
void NotifyFormShown(QVForm& form);

class YesNoDialog : public QVForm {
 public:
  // textTarget is only used with an entry (entryLimit > 0); the entry starts with its text
  // and the accepted text is written back into it.
  YesNoDialog(std::shared_ptr<FormLayout> layout, plat::CWnd* parent, std::string yesCaption, std::string noCaption,
              std::string* textTarget, std::string rejectedChars, int entryLimit, int entryLeft, int entryTop);
  ~YesNoDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // Takes the entry's text; an empty one beeps and leaves the form open.
  void CommitEntry();

  nbui::draw::ClickText* YesButton() const { return yesButton_.get(); }
  nbui::draw::ClickText* NoButton() const { return noButton_.get(); }
  plat::CWnd* Entry() const;
  bool YesCurrent() const { return yesCurrent_; }

  std::function<void(YesNoDialog&)> initCallback;
  bool defaultYes = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<nbui::draw::ClickText> yesButton_;
  std::shared_ptr<nbui::draw::ClickText> noButton_;
  std::string yesCaption_;
  std::string noCaption_;
  std::unique_ptr<QVEditValidateCharArrayNotAllowed> entry_;
  std::string* textTarget_;
  std::string rejectedChars_;
  int entryLimit_;
  int entryLeft_;
  int entryTop_;
  bool yesCurrent_ = true;
};

class OKDialog : public QVForm {
 public:
  OKDialog(std::shared_ptr<FormLayout> layout, plat::CWnd* parent);
  ~OKDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  nbui::draw::ClickText* OkButton() const { return okButton_.get(); }
  std::function<void(OKDialog&)> initCallback;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<nbui::draw::ClickText> okButton_;
};

// One open or save dialog with the filter "description (*.ext)" and "All Files".
class FileDialog {
 public:
  static std::unique_ptr<FileDialog> Create(std::string description, std::string extension,
                                            std::string initialFileName, std::string initialFolder, int flags);
  // True when a file was chosen; the path is then in chosenPath. A name without an
  // extension (no "." after its first character) gets the default one.
  bool Show(bool save);

  std::string chosenPath;  // UTF-8, whole whatever its length
  std::string extension;
  std::string description;
  std::string initialFileName;
  std::string initialFolder;
  int flags = 0;
};

// The chosen folder (UTF-8, whole), empty when cancelled.
std::string BrowseForFolder(const std::string& title);

}  // namespace nbui::controls
