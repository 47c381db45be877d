#include "ui/extensions/GrayBoxPage.h"

#include <algorithm>
#include <filesystem>

#include "config/EscapeChars.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/Units.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;

using nbconfig::EscapeChars;
using nbconfig::QVConfig;
using nbconfig::UnescapeChars;
using nbconfig::Value;
using plat::CWnd;
using plat::IDOK;
using nbui::draw::DETextInRect;
using nbui::controls::BrowseForFolder;
using nbui::controls::FileDialog;
using nbui::controls::GetDrawFont;
using nbui::controls::MakeDEODBitmap;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeQuestionMarkPic;
using nbui::controls::PointsToPixels;
using nbui::controls::ResolveColor;
using nbui::controls::YesNoDialog;

namespace nbui::extensions {

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::FocusPageElement;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;

using nbrt::DpiRect;
using nbrt::DpiSize;
using nbrt::ToLowerUtf8;

namespace {

constexpr nbui::html::RpRect kPageRect{0, 2, 766, 254};
constexpr uint32_t kQuestionColour = 0x1000018;
constexpr int32_t kSingleLine = 0x20;
constexpr DWORD kOpenFlags = 0x1000C;  // hide read-only, keep the working folder, no test file

std::string Escaped(const std::string& text) { return EscapeChars(text, kEmbedGuard); }

// The same file-system path, whichever separator either uses.
bool SamePath(std::string a, std::string b) {
  std::replace(a.begin(), a.end(), '\\', '/');
  std::replace(b.begin(), b.end(), '\\', '/');
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

void RestoreText(NBGrayBoxWnd& window, const char* key, const std::string& text) {
  if (Value* v = window.FindValue(key); v && v->ToText() != text) v->SetText(text);
}

}  // namespace

bool ConfirmStopExtension(const std::string& name, CWnd* owner) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(275, 103), true, false, false);
  layout->Add(MakeDEODBitmap(MakeQuestionMarkPic(ResolveColor(kQuestionColour)), 17, 14, 57, 54));
  layout->Add(std::make_shared<DETextInRect>("Stop " + name + "?", DpiRect::ToPixels(70, 21, 255, 57),
                                             GetDrawFont("Arial", PointsToPixels(12), false, false),
                                             ResolveColor(kQuestionColour), kSingleLine));
  YesNoDialog dialog(layout, owner, "Yes", "No", nullptr, std::string(), 0, 0, 0);
  return dialog.DoModal() == IDOK;
}

QVFormGrayBox::QVFormGrayBox(NBGrayBoxWnd& w, CWnd* parent)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, kPageRect), window(w) {
  NBGrayBoxWndImpl& d = window.Impl();
  savedDllName = d.dllName.ToText();
  savedAutoStart = d.autoStart.ToText();
  savedLogPath = d.logPath.ToText();
}

QVFormGrayBox::~QVFormGrayBox() {
  *alive_ = false;
  HTMLEventSinks::Release(sinks);
}

void QVFormGrayBox::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  for (const char* id : {"dll_name", "log_path", "auto_start"})
    AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  HTMLEventSinks::OnClick(sinks, doc.GetElement("browse_dll").shared(), this, &QVFormGrayBox::OnBrowseDll);
  HTMLEventSinks::OnClick(sinks, doc.GetElement("browse_path").shared(), this, &QVFormGrayBox::OnBrowsePath);
  QVFormWindowsHtml::OnReady();
  std::weak_ptr<bool> alive = alive_;
  Post(
      [this, alive] {
        if (auto a = alive.lock(); a && *a && loaded) FocusPageElement(*this, "dll_name");
      },
      kFocusDelay);
}

void QVFormGrayBox::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  NBGrayBoxWndImpl& d = window.Impl();
  Suppress quiet(*this);
  doc.SetValue("dll_name", UnescapeChars(d.dllName.value));
  const std::string folder = UnescapeChars(d.logPath.value);
  doc.SetValue("log_path", folder.empty() ? std::string(kDefaultFolderText) : folder);
  doc.SetChecked("auto_start", d.autoStart.value);
}

void QVFormGrayBox::SaveHtml() {
  if (suppressCount >= 1 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  NBGrayBoxWndImpl& d = window.Impl();
  std::string dll;
  const std::string dllText = doc.GetValue("dll_name", dll) ? Escaped(dll) : std::string();
  if (dllText != d.dllName.value) d.dllName.Set(dllText, true);
  std::string folder;
  std::string folderText;
  if (doc.GetValue("log_path", folder)) {
    if (ToLowerUtf8(folder) == ToLowerUtf8(kDefaultFolderText)) folder.clear();
    folderText = Escaped(folder);
  }
  if (folderText != d.logPath.value) d.logPath.Set(folderText, true);
  bool on = false;
  if (doc.GetChecked("auto_start", on) && on != d.autoStart.value) d.autoStart.Set(on, true);
}

bool QVFormGrayBox::MayReplace(const std::string& chosen, const std::string& current, const std::string& name) {
  NBGrayBoxWndImpl& d = window.Impl();
  if (ToLowerUtf8(chosen) == ToLowerUtf8(current) || d.GetState() != 1) return true;
  if (!ConfirmStopExtension(name, QVFrameWnd::Of(window.Context()))) return false;
  d.StopExtension();
  return true;
}

void QVFormGrayBox::OnBrowseDll(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  std::string current;
  HtmlDoc(all).GetValue("dll_name", current);
  const std::filesystem::path path(current);
  auto dialog = FileDialog::Create("Extension DLL", "dll", path.filename().string(), path.parent_path().string(),
                                   kOpenFlags);
  if (!dialog || !dialog->Show(false)) return;
  const std::string chosen = dialog->chosenPath;
  // The question names the library as the page shows it, typed or not yet saved.
  if (!MayReplace(chosen, current, current) || !GetAllElements(all)) return;
  Suppress quiet(*this);
  HtmlDoc(all).SetValue("dll_name", chosen);
}

void QVFormGrayBox::OnBrowsePath(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const std::string chosen = BrowseForFolder("Select Log File Folder");
  if (chosen.empty() || !GetAllElements(all)) return;
  std::string current;
  HtmlDoc(all).GetValue("log_path", current);
  if (!MayReplace(chosen, current, UnescapeChars(window.Impl().dllName.value)) || !GetAllElements(all)) return;
  Suppress quiet(*this);
  HtmlDoc(all).SetValue("log_path", chosen);
}

void QVFormGrayBox::PassValues(QVConfig* c) {
  if (!PassValuesFromPage(c)) return;
  NBGrayBoxWndImpl& d = window.Impl();
  // Another library than the one held: stopped, and its log let go; the new library's log
  // opens once it is accepted at its start.
  if (d.extension && !SamePath(d.extension->DllPath(), d.GetDllPath())) {
    if (d.GetState() == 1) d.StopExtension();
    d.ShowState();
    d.logFile.reset();
  }
  window.ScheduleSettingsApply();
}

bool QVFormGrayBox::OKToCancel() {
  RestoreText(window, "DN", savedDllName);
  RestoreText(window, "AS", savedAutoStart);
  RestoreText(window, "LP", savedLogPath);
  return true;
}

GrayBoxSettingsPage::GrayBoxSettingsPage(NBGrayBoxWnd& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormGrayBox>(w, parent); }) {}

}  // namespace nbui::extensions
