#pragma once
// The least of the settings page protocol: a page is a child dialog created on first show,
// filled from a configuration, written back when left, and may veto being left or cancelled.
// Control binders load and save simple controls; window pages also carry the window's
// embedded settings.
#include <memory>
#include <vector>

#include "ui/controls/QVForm.h"
#include "ui/settings/OpenPath.h"

class QVConfig;
class ConfigEmbed;
class QVOptionsDlg;

// Binds one page control to its configuration value.
class ConfigurationApplier {
 public:
  virtual ~ConfigurationApplier() = default;
  virtual void BindControls(CWnd& page) {}
  virtual void LoadControls(QVConfig* config) {}
  virtual void SaveControls(QVConfig* config) {}
  virtual void SetReadOnly(bool readOnly) {}
};

class QVTabForm : public QVForm {
 public:
  // Commands the settings dialog takes as previous and next tab.
  static constexpr UINT kPreviousTabCommand = 30424, kNextTabCommand = 30423;

  QVTabForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent);

  virtual void InitValues(QVConfig* config) {}
  virtual void PassValues(QVConfig* config) {}
  virtual void RefreshPage(QVConfig* config) {}
  virtual bool OKToCloseOut() { return true; }
  virtual bool OKToCancel() { return true; }
  virtual QVTabForm* CreateCopy(QVOptionsDlg* dialog) { return nullptr; }

  // Creates the page on first show and fills it once; later shows refresh it.
  void Activate(int rowCount);
  // Saves a page that has been shown, then hides it.
  void Deactivate();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Alt+Page Up and Alt+Page Down go to the parent as previous and next tab.
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT templateId;
  bool valuesLoaded = false;
  QVConfig* config;
  CWnd* parent;
  bool positioned = false;
  // Where to open inside the page, handed on by the settings dialog.
  OpenPath openPath;
};

class QVTabFormAutoConfig : public QVTabForm {
 public:
  using QVTabForm::QVTabForm;
  BOOL OnInitDialog() override;
  void InitValues(QVConfig* config) override;
  void PassValues(QVConfig* config) override;
  void RefreshPage(QVConfig* config) override;
  virtual void ReloadControls();
  virtual void SetReadOnly(bool readOnly);
  void AddApplier(ConfigurationApplier* applier) { appliers.push_back(applier); }

  std::vector<ConfigurationApplier*> appliers;  // not owned
};

// A page of a window's settings book: edits the window's embedded settings.
class QVWindowsTabForm : public QVTabFormAutoConfig {
 public:
  QVWindowsTabForm(ConfigEmbed* embed, UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
      : QVTabFormAutoConfig(templateId, std::move(layout), parent), embed(embed) {}
  ConfigEmbed* embed;  // null for pages that edit only the configuration
};
