/*
 * Keeps one process-wide factory behind a mutex and makes renderers from it, with the
 * fixed-advance renderer when none is set or it returns null. An atomic counter beside it shows a
 * replaced factory without taking the lock.
 */
#include "ui/draw/TextRenderer.h"

#include <atomic>
#include <mutex>

#include "ui/draw/FixedAdvanceTextRenderer.h"

namespace nbui::draw {

namespace {
std::mutex& FactoryLock() {
  static std::mutex m;
  return m;
}
TextRenderer::Factory& FactorySlot() {
  static TextRenderer::Factory f;
  return f;
}

std::atomic<uint64_t> factoryGeneration{0};
}  // namespace

void TextRenderer::SetFactory(Factory factory) {
  std::lock_guard<std::mutex> lock(FactoryLock());
  FactorySlot() = std::move(factory);
  factoryGeneration.fetch_add(1, std::memory_order_release);
}

uint64_t TextRenderer::FactoryGeneration() { return factoryGeneration.load(std::memory_order_acquire); }

std::unique_ptr<TextRenderer> TextRenderer::Create() {
  // Copied under the lock but called after its release, so a factory that calls SetFactory or
  // Create does not deadlock on the mutex.
  Factory f;
  {
    std::lock_guard<std::mutex> lock(FactoryLock());
    f = FactorySlot();
  }
  if (f) {
    if (auto r = f()) return r;
  }
  return std::make_unique<FixedAdvanceTextRenderer>();
}

std::u16string StripPrefixes(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  // For example "&&&x" gives "&x", and a trailing single "&" is dropped.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out.push_back(u'&');
        ++i;
      }
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace nbui::draw
