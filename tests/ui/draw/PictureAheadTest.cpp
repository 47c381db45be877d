// A picture drawn on a worker for a window: drawn once by whoever comes first, the same
// pixels either way, and a failed drawing handed back as none instead of waited for.
#include "ui/draw/PictureAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using nbui::draw::BitmapBits;
using nbui::draw::PictureAhead;

// Fills each pixel with its place; a drawing that starts may be held until let go.
struct PlacePic : BitmapBits {
  std::atomic<int> draws{0};
  bool fail = false;
  std::promise<void> started;
  std::shared_future<void> letGo;
  void Make(int32_t w, int32_t h) override {
    ++draws;
    started.set_value();
    if (letGo.valid()) letGo.wait();
    if (fail) throw std::runtime_error("no pixels");
    BitmapBits::Make(w, h);
    for (int32_t i = 0; i < w * h; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
  }
};

void ExpectPlaces(const std::shared_ptr<BitmapBits>& p, int32_t w, int32_t h) {
  ASSERT_TRUE(p);
  ASSERT_EQ(p->width, w);
  ASSERT_EQ(p->height, h);
  for (int32_t i = 0; i < w * h; ++i) ASSERT_EQ(p->pixels[i], 0xFF000000u | static_cast<uint32_t>(i)) << i;
}

TEST(PictureAheadTest, TheWindowTakesTheWorkersDrawingOrDrawsItItselfOnce) {
  for (bool workerFirst : {true, false}) {
    auto pic = std::make_shared<PlacePic>();
    PictureAhead ahead(pic, 7, 5);
    if (workerFirst) std::thread([&] { ahead.Draw(); }).join();
    ExpectPlaces(ahead.Take(), 7, 5);
    ahead.Draw();  // a worker that comes late draws nothing
    EXPECT_EQ(pic->draws.load(), 1) << workerFirst;
  }
}

TEST(PictureAheadTest, TheWindowWaitsForAWorkerThatBegan) {
  auto pic = std::make_shared<PlacePic>();
  std::promise<void> letGo;
  pic->letGo = letGo.get_future().share();
  PictureAhead ahead(pic, 4, 3);
  std::thread worker([&] { ahead.Draw(); });
  pic->started.get_future().wait();
  auto taken = std::async(std::launch::async, [&] { return ahead.Take(); });
  letGo.set_value();
  ExpectPlaces(taken.get(), 4, 3);
  worker.join();
  EXPECT_EQ(pic->draws.load(), 1);
}

TEST(PictureAheadTest, AFailedDrawingIsHandedBackAsNone) {
  for (bool workerFirst : {true, false}) {
    auto pic = std::make_shared<PlacePic>();
    pic->fail = true;
    PictureAhead ahead(pic, 4, 3);
    if (workerFirst) std::thread([&] { ahead.Draw(); }).join();
    EXPECT_FALSE(ahead.Take()) << workerFirst;
  }
}

}  // namespace
