#pragma once
// The subscriptions dialog: a plain list of the program's subscription maps, each map's
// line followed by its keys with their subscriber and message counts. Each map is read on
// its own thread; the lines come back to the dialog as they are ready, in map-name order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"

class SubscriptionMap;

class SubscriptionsDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 1120;
  static constexpr int kList = 10221;
  static constexpr UINT kMsgLines = WM_APP + 0x120;

  explicit SubscriptionsDlg(std::vector<std::shared_ptr<SubscriptionMap>> maps, CWnd* parent = nullptr);
  ~SubscriptionsDlg() override;
  SubscriptionsDlg(const SubscriptionsDlg&) = delete;
  SubscriptionsDlg& operator=(const SubscriptionsDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  LRESULT OnLines(WPARAM, LPARAM);

  // The list's texts as shown.
  std::vector<std::string> Lines() const;
  static const DialogTemplate& Template();

  DECLARE_MESSAGE_MAP()

 private:
  struct Inbox;
  std::vector<std::shared_ptr<SubscriptionMap>> maps_;
  std::shared_ptr<Inbox> inbox_;
  std::map<std::string, std::vector<std::string>> blocks_;  // by map line
  CListBox list_;
};
