#include "app/FrameQuestions.h"

#include "Business/Application.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/WindowThread.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"

using nbui::frame::PageNamePrompt;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreenImpl;
using nbui::frame::ScreenCheckEnvironment;

using plat::CFileDialog;
using plat::CWnd;
using plat::IDOK;
using plat::OFN_EXPLORER;
using plat::OFN_HIDEREADONLY;
using plat::OFN_NOCHANGEDIR;
using plat::OFN_OVERWRITEPROMPT;
using plat::OFN_PATHMUSTEXIST;
using plat::SIZE;
using nbui::draw::DETextInRect;
using nbui::controls::FormLayout;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeDEODBitmap;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeQuestionMarkPic;
using nbui::controls::NBPDMsgBox;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;
using nbbusiness::AppLog;
using nbbusiness::Application;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace nbapp {

namespace {

constexpr COLORREF kQuestionColour = 0x1000018;
constexpr int32_t kOneLine = 0x20;  // DT_SINGLELINE

// The form: background, question mark and the label lines 14 points apart from y = 19.
std::shared_ptr<FormLayout> QuestionForm(SIZE points, const std::vector<std::pair<std::string, int>>& lines) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(points.cx, points.cy), true, false, false);
  layout->Add(MakeDEODBitmap(MakeQuestionMarkPic(ResolveColor(kQuestionColour)), 17, 14, 40, 40));
  for (const auto& [text, top] : lines)
    layout->Add(std::make_shared<DETextInRect>(
        text, DpiRect::ToPixels(70, top, 250, top + 14),
        QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)), ResolveColor(kQuestionColour),
        kOneLine));
  return layout;
}

}  // namespace

bool AskFrameYesNo(const std::string& line1, const std::string& line2, QVFrameWnd* frame) {
  YesNoDialog dialog(QuestionForm(SIZE{260, 115}, {{line1, 19}, {line2, 33}}), frame, "Yes", "No",
                     nullptr, std::string(), 0, 0, 0);
  return dialog.DoModal() == IDOK;
}

std::optional<std::string> AskPageName(const PageNamePrompt& prompt, QVFrameWnd* frame) {
  std::vector<std::pair<std::string, int>> lines;
  const int tops[] = {19, 33, 55};
  for (size_t i = 0; i < prompt.lines.size() && i < 3; ++i) lines.emplace_back(prompt.lines[i], tops[i]);
  std::string text = prompt.text;
  YesNoDialog dialog(QuestionForm(SIZE{prompt.form.right, prompt.form.bottom}, lines), frame, "OK",
                     "Cancel", &text, PageNamePrompt::kRefused, PageNamePrompt::kMaxLength,
                     DpiPoints::ToPixels(prompt.edit.x), DpiPoints::ToPixels(prompt.edit.y));
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return text;
}

std::filesystem::path ChooseLayoutFile(bool save, const std::filesystem::path& folder, const std::string& proposed,
                                       QVFrameWnd* frame) {
  // Save: ask before overwriting, no read-only box, keep the working folder, the path must
  // exist. Open: explorer style, the path must exist, keep the working folder.
  const DWORD flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST
                           : OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  CFileDialog dialog(save ? FALSE : TRUE, "nbc", save ? proposed.c_str() : nullptr, flags,
                     "Saved Layouts (*.nbc)|*.nbc||", frame);
  dialog.m_ofn.lpstrInitialDir = folder.string();
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetPathName();
}

void InstallFrameQuestions(QVFrameWnd& frame) {
  // The frame's own services: they go with it.
  frame.keyServices.askYesNo = [&frame](const std::string& line1, const std::string& line2) {
    return AskFrameYesNo(line1, line2, &frame);
  };
  frame.keyServices.askPageName = [&frame](const PageNamePrompt& prompt) { return AskPageName(prompt, &frame); };
  frame.keyServices.notice = [](const std::string& text) { QVMessageBox(text, 0); };
}

ScreenCheckQuestion::~ScreenCheckQuestion() {
  // A check once the frame has gone asks nothing.
  ScreenCheckEnvironment& screen = QVScreenImpl::Environment();
  screen.frame = nullptr;
  screen.setQuestionShowing = [](bool) {};
  screen.postToUI = [](std::function<void()>) {};
}

bool AskMoveOntoScreen(const std::string& text, bool& dontAsk) {
  NBPDMsgBox box(text, 4, false, {}, {}, false);
  box.AddCheckLine("Don't ask again", &dontAsk);
  return box.DoModal() == 1;
}

namespace {

// A loop that no cancel ends (a wait of its own) is waited for, ten times a second, for five
// seconds at most; then the stop runs all the same rather than never.
constexpr int kOutsideLoopTries = 50;
constexpr int64_t kOutsideLoopRetry = plat::kTicksPerSecond / 10;

void RunOutsideModalLoops(std::function<void()> stop, int tries) {
  if (!plat::ModalLoopRunning() || tries >= kOutsideLoopTries) {
    stop();
    return;
  }
  // A stop run inside a question's loop would open the exit's wait box in it and never end.
  plat::EndModalDialogs();
  auto again = [stop, tries]() mutable { RunOutsideModalLoops(std::move(stop), tries + 1); };
  // First from the message loop, once the ended loops have unwound; then after a while.
  if (tries == 0 && plat::PostToMessageLoop(again)) return;
  if (nbrt::WindowThread* main = nbrt::AppRuntime::MainThread()) {
    main->OwnStrand()->Post(std::move(again), kOutsideLoopRetry);
    return;
  }
  stop();
}

}  // namespace

void RunOutsideModalLoops(std::function<void()> stop) { RunOutsideModalLoops(std::move(stop), 0); }

ScreenCheckQuestion::ScreenCheckQuestion(QVFrameWnd& frame) {
  ScreenCheckEnvironment& screen = QVScreenImpl::Environment();
  screen.frame = &frame;
  // While the question is open the start-up version check waits.
  screen.setQuestionShowing = [&frame](bool open) { frame.offScreenQuestionOpen = open; };
  // Queued on the frame's own queue, so the check never shows a box from inside a call.
  screen.postToUI = [&frame](std::function<void()> call) {
    frame.PostToUIThread([call = std::move(call)](QVFrameWnd*) { call(); });
  };
  // A question queued before a stop is not asked once the stop began: it would hold the stop.
  screen.askYesNo = [](const std::string& text, CWnd*, bool& dontAsk) {
    return !Application::IsShuttingDown() && AskMoveOntoScreen(text, dontAsk);
  };
  screen.log = [](const std::string& category, const std::string& text) { AppLog(category, text); };
}

}  // namespace nbapp
