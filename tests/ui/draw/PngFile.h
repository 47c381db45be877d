#pragma once
// Minimal PNG reading and writing for golden images (8-bit RGBA, no interlace).
// Pixels are the engine's premultiplied 0xAARRGGBB words, stored byte for byte as R, G, B, A
// so that a round trip is exact; viewers show them as if straight alpha, which only darkens
// partly transparent pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PictureCompare.h"
#include "ui/draw/BitsView.h"

struct PngImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

bool WritePng(const std::string& path, const PngImage& image);
bool ReadPng(const std::string& path, PngImage& image);

PngImage CopyView(const nbui::draw::BitsView& view);

// Compares the image with the golden <NB_DRAW_GOLDEN_DIR>/<name>.png within the tolerance
// (nbtest::ComparePictures); an int allows each channel to differ by at most that much,
// everywhere. With NB_UPDATE_GOLDENS set in the environment the golden is (re)written
// instead, and "golden written: <path>" returned so that the test fails. Returns an empty
// string on success, else what differs.
std::string CompareWithGolden(const std::string& name, const PngImage& image,
                              const nbtest::PictureTolerance& tolerance);
std::string CompareWithGolden(const std::string& name, const PngImage& image, int tolerance);
