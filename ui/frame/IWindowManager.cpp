#include "ui/frame/IWindowManager.h"

#include "ui/frame/GroupMemberWindowImpl.h"
#include "ui/frame/Layout.h"
#include "ui/frame/QVBaseWnd.h"
#include "ui/frame/QVWnd.h"

namespace {
IWindowManager* g_manager = nullptr;
}

IWindowManager& IWindowManager::Current() {
  static StandInWindowManager standIn;
  return g_manager ? *g_manager : standIn;
}

void IWindowManager::Install(IWindowManager* manager) { g_manager = manager; }

StandInWindowManager::StandInWindowManager() = default;
StandInWindowManager::~StandInWindowManager() = default;

void StandInWindowManager::AcquireBusy() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  ++busy_;
}

void StandInWindowManager::ReleaseBusy() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  if (busy_ > 0) --busy_;
}

int StandInWindowManager::BusyCount() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  return busy_;
}

LRESULT StandInWindowManager::OnMoveSizeMessage(CWnd*, UINT message, WPARAM, LPARAM lParam) {
  RECT proposed{};
  if (lParam) proposed = *reinterpret_cast<const RECT*>(lParam);
  snapperCalls.emplace_back(message, proposed);
  return 0;
}

QVBaseWnd* StandInWindowManager::InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) {
  if (!layout || !layout->creator) return nullptr;
  QVWnd* window = layout->creator();
  if (!window) return nullptr;
  auto* base = dynamic_cast<QVBaseWnd*>(window);
  if (!base || !window->Create(layout)) {
    if (CWnd* cwnd = window->GetCWnd(); cwnd && cwnd->GetSafeHwnd()) cwnd->DestroyWindow();
    delete window;
    return nullptr;
  }
  if (registerWindow) QVWnd::Register(window);
  return base;
}

void StandInWindowManager::SetControlPort(int port) { GroupMemberWindow::SetControlPort(port); }

void StandInWindowManager::PublishApplication() {
  ++publications;
  const int port = GroupMemberWindow::ControlPort();
  if (!record_) {
    record_ = std::make_unique<GroupMemberWindowImpl>(nullptr, false, -1, -1);
    record_->isApplication = true;
    record_->port = port;
    record_->CreateInfoWindow();
  } else if (record_->port != port) {
    record_->PublishApplication(port);
  }
}

QVDetachedFrame* StandInWindowManager::CreateDetachedFrame(const std::shared_ptr<Layout>&, int, const DetachedFrameArgs&) {
  return nullptr;
}

void StandInWindowManager::CloseFrameOnPage(QVDetachedFrame*, int, QVBaseWnd*) {}

IWindowManager::Opened StandInWindowManager::OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT) {
  if (!layout) return {};
  QVWnd* window = Layout::CreateWindowTree(layout);
  if (!window) return {};
  return {window->GetCWnd(), window};
}

void StandInWindowManager::CloseAll() {}
