#pragma once
// The main frame's questions on the drawn forms: the yes/no question of the confirmed layout
// loads, the page-name prompts with their edit, the short notices, the saved-layout file
// dialogs; and the monitor check's question.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/frame/main/FrameKeys.h"

namespace nbui::frame { class QVFrameWnd; }

namespace nbapp {

// The frame's questions, over the frame.
bool AskFrameYesNo(const std::string& line1, const std::string& line2, nbui::frame::QVFrameWnd* frame);
std::optional<std::string> AskPageName(const nbui::frame::PageNamePrompt& prompt, nbui::frame::QVFrameWnd* frame);
// The save (proposed name in the folder) or open dialog of layout files ("Saved Layouts",
// extension "nbc") over the frame; the chosen path, or empty when cancelled.
std::filesystem::path ChooseLayoutFile(bool save, const std::filesystem::path& folder, const std::string& proposed,
                                       nbui::frame::QVFrameWnd* frame);
void InstallFrameQuestions(nbui::frame::QVFrameWnd& frame);
// The monitor check's question ("Don't ask again" below it), queued on the frame, while the
// object lives; its monitor lines go to the application log. It goes before the frame: a
// check after asks nothing.
class ScreenCheckQuestion {
 public:
  explicit ScreenCheckQuestion(nbui::frame::QVFrameWnd& frame);
  ~ScreenCheckQuestion();
  ScreenCheckQuestion(const ScreenCheckQuestion&) = delete;
  ScreenCheckQuestion& operator=(const ScreenCheckQuestion&) = delete;
};
bool AskMoveOntoScreen(const std::string& text, bool& dontAsk);
// Runs the stop on the user-interface thread once no dialog runs modally there: every open
// question and dialog is ended first (cancelled), and the stop goes on from the message loop
// after their loops have unwound, never nested inside one of them (a loop no cancel ends is
// waited for five seconds at most).
void RunOutsideModalLoops(std::function<void()> stop);

}  // namespace nbapp
