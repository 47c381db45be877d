#pragma once
// The program's own message box: a drawn form in the look of the current UI style with a
// picture, the text, one or two drawn buttons and optional check lines bound to the
// caller's flags.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nbui::controls {

class FormLayout;
class QVCheckBox;
class QVForm;

// Types follow the message-box numbers: 0 one "OK" button, 1 "OK"/"Cancel", 2 and up
// "Yes"/"No". Empty captions take those defaults; a one-button box always reads "OK".
// Returns 1 for the first button, 2 for the second, Escape or closing.
int QVMessageBox(std::string_view text, int type, bool defaultNo = false, std::string_view firstCaption = {},
                 std::string_view secondCaption = {}, bool emphasis = false);

// Sends the layer's message boxes (MessageBox, AfxMessageBox) to QVMessageBox: OK, OK and
// Cancel, Yes and No, Retry and Cancel, with MB_DEFBUTTON2 as default-No; the answers are the
// message-box ids. Three-button boxes keep the layer's standard box.
void RouteMessageBoxesToQVMessageBox();

class NBPDMsgBox {
 public:
  NBPDMsgBox(std::string_view text, int type, bool defaultNo, std::string_view firstCaption,
             std::string_view secondCaption, bool emphasis);
  ~NBPDMsgBox();

  // A check line below the text; the flag gives its first state and receives its last,
  // whatever button ends the box. The flag must outlive DoModal.
  void AddCheckLine(std::string text, bool* flag);
  int DoModal();
  // Makes the check boxes on the running form (ids from 2001 on).
  void AddOptionChecks(QVForm& form, int width);

  std::shared_ptr<FormLayout> layout;
  bool defaultNo;
  bool emphasis;
  std::string text;
  std::string firstCaption;
  std::string secondCaption;
  int buttonCount;
  int width;
  int height;
  int checkLineCount = 0;
  int textLeft;
  int textTop;
  int checkLeft;
  int checkTop;
  std::vector<std::pair<std::string, bool*>> checkLines;
  std::vector<std::pair<std::unique_ptr<QVCheckBox>, bool*>> checkBoxes;
};

}  // namespace nbui::controls
