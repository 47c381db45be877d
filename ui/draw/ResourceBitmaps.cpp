#include "ui/draw/ResourceBitmaps.h"

#include <mutex>

namespace nbui::draw::ResourceBitmaps {

namespace {
std::mutex g_lock;
Loader g_loader;
}  // namespace

void SetLoader(Loader loader) {
  std::lock_guard<std::mutex> g(g_lock);
  g_loader = std::move(loader);
}

std::shared_ptr<const BitmapBits> Load(int id) {
  if (id == 0) return nullptr;
  Loader loader;
  {
    std::lock_guard<std::mutex> g(g_lock);
    loader = g_loader;
  }
  return loader ? loader(id) : nullptr;
}

}  // namespace nbui::draw::ResourceBitmaps
