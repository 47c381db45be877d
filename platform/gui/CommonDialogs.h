#pragma once
// File, folder and font dialogs in the class library's form, shown with Qt's own
// (non-native) dialogs as application-modal loops. A handler can answer them instead
// (tests, unattended runs).
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/WinControls.h"
#include "platform/gui/Wnd.h"

namespace plat {

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

struct FileDialogRequest {
  enum class Kind { Open, Save, Folder } kind = Kind::Open;
  std::string title;
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;
  // (description, patterns) pairs from the "Text (*.txt)|*.txt||" filter.
  std::vector<std::pair<std::string, std::string>> filters;
  DWORD flags = 0;
  // Answer: the chosen paths (empty: cancelled).
  std::vector<std::string> chosen;
};
using FileDialogHandler = std::function<void(FileDialogRequest& request)>;
void SetFileDialogHandler(FileDialogHandler handler);

struct FontDialogRequest {
  LOGFONTW font{};
  COLORREF color = 0;
  bool withColor = false;
  std::string caption;    // the window title ("Font" when empty)
  std::string faceLabel;  // shown over the face list when not empty
  bool accepted = false;  // answer
};
using FontDialogHandler = std::function<void(FontDialogRequest& request)>;
void SetFontDialogHandler(FontDialogHandler handler);

// "Text (*.txt)|*.txt|All (*.*)|*.*||" -> pairs; the patterns keep their ';' lists.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  virtual INT_PTR DoModal();
  std::string GetPathName() const;
  const std::vector<std::string>& GetPathNames() const { return chosen_; }

  // The fields of the Windows structure that callers set.
  struct {
    DWORD Flags = 0;
    std::string lpstrInitialDir;
    std::string lpstrTitle;
  } m_ofn;

 private:
  bool open_;
  std::string defaultExt_, fileName_, filter_;
  CWnd* parent_;
  std::vector<std::string> chosen_;
};

class CFolderPickerDialog {
 public:
  explicit CFolderPickerDialog(const char* folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);
  virtual ~CFolderPickerDialog() = default;
  virtual INT_PTR DoModal();
  std::string GetPathName() const { return path_; }
  std::string GetFolderPath() const { return path_; }
  std::string m_title;

 private:
  std::string initial_, path_;
  CWnd* parent_;
};

// The font dialog with a colour choice (CF_EFFECTS).
class CFontDialog {
 public:
  explicit CFontDialog(const LOGFONTW* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       class CDC* printer = nullptr, CWnd* parent = nullptr);
  virtual ~CFontDialog() = default;
  virtual INT_PTR DoModal();

  void GetCurrentFont(LOGFONTW* lf) const { *lf = m_lf; }
  std::wstring GetFaceName() const;
  int GetSize() const;  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }
  BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

  LOGFONTW m_lf{};
  struct {
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    int iPointSize = 0;  // tenths of a point, after DoModal
  } m_cf;
  // The window title (empty: "Font") and a label over the face list (empty: none).
  std::string m_caption;
  std::string m_faceLabel;

 private:
  CWnd* parent_;
};

}  // namespace plat
