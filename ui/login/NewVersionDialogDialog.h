#pragma once
// The new-version notice: the announcement, the program's version, the change lines of the
// new version, "Don't show me this message again", OK (open the download page) and Cancel.
// Opening the page is the caller's: only https addresses, through the shell.
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/YesNoDialog.h"

namespace nbui::controls { class QVCheckBox; }

namespace nbui::login {

class NewVersionDialogDialog : public nbui::controls::YesNoDialog {
 public:
  NewVersionDialogDialog(const std::string& programVersion, const std::string& newVersion,
                         const std::vector<std::string>& changes, plat::CWnd* parent = nullptr);
  ~NewVersionDialogDialog() override;
  BOOL OnInitDialog() override;

  bool DontShowAgain() const;
  const std::string& Announcement() const { return announcement_; }
  const std::string& ChangesText() const { return changes_; }
  nbui::controls::QVCheckBox* DontShowBox() const { return dontShow_.get(); }

 private:
  std::string announcement_;
  std::string changes_;
  std::unique_ptr<nbui::controls::QVCheckBox> dontShow_;
};

// The frame's notice hook: runs the dialog modal; IDOK to download, dontShowAgain set.
int RunNewVersionNotice(const std::string& programVersion, const std::vector<std::string>& releaseNotes,
                        bool& dontShowAgain);

}  // namespace nbui::login
