#pragma once
// Answers the program's drawn message boxes (Escape, or the key given: Return for the first
// button) and keeps what each one said, with its title; the layer's plain message boxes are
// kept apart, so a test can tell which one showed.
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "tests/support/PressKey.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEText.h"

namespace nbtest {

struct DrawnBox {
  std::string title;
  std::string text;
};

class DrawnBoxRecorder {
 public:
  explicit DrawnBoxRecorder(UINT answerKey = VK_ESCAPE) {
    nbui::controls::SetFormShownHook([this, answerKey](nbui::controls::QVForm& form) {
      DrawnBox box{form.GetWindowTextString(), {}};
      if (form.Layout())
        for (const auto& e : form.Layout()->elements)
          if (auto* t = dynamic_cast<nbui::draw::DEText*>(e.get())) box.text += t->text;
      drawn.push_back(std::move(box));
      PressKey(form, answerKey);
    });
    plat::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
      plain.push_back(text);
      return plat::IDOK;
    });
  }
  ~DrawnBoxRecorder() {
    nbui::controls::SetFormShownHook(nullptr);
    plat::SetMessageBoxHandler(nullptr);
  }
  DrawnBoxRecorder(const DrawnBoxRecorder&) = delete;
  DrawnBoxRecorder& operator=(const DrawnBoxRecorder&) = delete;

  // The texts of the drawn boxes, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DrawnBox& b : drawn) out.push_back(b.text);
    return out;
  }
  void Clear() {
    drawn.clear();
    plain.clear();
  }

  std::vector<DrawnBox> drawn;
  std::vector<std::string> plain;
};

}  // namespace nbtest
