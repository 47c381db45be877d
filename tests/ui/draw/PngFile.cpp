/*
 * Writes and reads the small part of PNG that golden images need, copies a view into such an image
 * and compares an image with its golden. Writing puts a filter byte before each row, packs all
 * rows with zlib and wraps the result in chunks. Reading walks the chunks, joins the IDAT data,
 * unpacks it and undoes any of the five row filters, so files saved with other filters load too.
 * The comparison hands both pixel arrays to nbtest::ComparePictures only once their sizes agree.
 */
#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using plat::RECT;

using nbui::draw::BitsView;
namespace {

// PNG stores integers with the high byte first: 258 is appended as 00 00 01 02.
void PutU32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The caller makes sure that four bytes can be read at p.
uint32_t GetU32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The length counts only the data, but the CRC covers type and data together, which is why body is
// built first. type must have four characters. An empty IEND takes 12 bytes in all.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Picks the neighbour closest to a + b - c, with ties going to a, then b; decoding depends on
// exactly this order. For a = 0, b = 15, c = 10 the estimate is 5 and the distances are 5, 10 and
// 5, so the answer is a.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

bool WritePng(const std::string& path, const PngImage& image) {
  std::string raw;
  raw.reserve(static_cast<size_t>(image.height) * (image.width * 4 + 1));
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int32_t x = 0; x < image.width; ++x) {
      // The pixel 0x80402010 goes out as the bytes 40 20 10 80.
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      raw.push_back(static_cast<char>(p >> 16));
      raw.push_back(static_cast<char>(p >> 8));
      raw.push_back(static_cast<char>(p));
      raw.push_back(static_cast<char>(p >> 24));
    }
  }
  // size goes in as the room available and comes back as the packed length, so packed must be cut
  // to it afterwards or the padding would end up in IDAT.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(size);

  std::string out(reinterpret_cast<const char*>(kSignature), 8);
  std::string ihdr;
  PutU32(ihdr, static_cast<uint32_t>(image.width));
  PutU32(ihdr, static_cast<uint32_t>(image.height));
  // The explicit length is needed because the literal contains zero bytes, at which a plain C
  // string would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive, no interlace
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // A file that could not be opened leaves the stream failed and the write without effect, so this
  // also reports a failed open.
  return static_cast<bool>(f);
}

bool ReadPng(const std::string& path, PngImage& image) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
  size_t at = 8;
  std::string idat;
  int32_t w = 0, h = 0;
  // Length, type and CRC take 12 bytes around the data, the least a chunk can have. A 13-byte IHDR
  // moves at from 8 to 33.
  while (at + 12 <= file.size()) {
    const uint32_t len = GetU32(p + at);
    if (at + 12 + len > file.size()) return false;
    const std::string type(file.data() + at + 4, 4);
    const unsigned char* data = p + at + 8;
    if (type == "IHDR") {
      // The length test comes first because it guards the reads of data[8] to data[12].
      if (len < 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return false;
      w = static_cast<int32_t>(GetU32(data));
      h = static_cast<int32_t>(GetU32(data + 4));
    } else if (type == "IDAT") {
      // PNG may split one zlib stream over several IDAT chunks at any byte, so the pieces are
      // joined before unpacking.
      idat.append(reinterpret_cast<const char*>(data), len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  // Zero also means that no IHDR was seen, and stored sizes from 2^31 up turn negative in the
  // cast. The upper bound limits raw to 16384 * 65537 bytes, about 1 GiB.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  const size_t stride = static_cast<size_t>(w) * 4;
  std::string raw(static_cast<size_t>(h) * (stride + 1), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      size != raw.size())
    return false;
  // The row above the first one counts as zeros.
  std::vector<unsigned char> prev(stride, 0), cur(stride);
  // Earlier failures leave image untouched; from here on, an unknown filter byte returns false
  // with image partly filled.
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 0);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(raw.data()) + y * (stride + 1);
    const int filter = row[0];
    for (size_t i = 0; i < stride; ++i) {
      // Filters work on bytes, so the same channel of the pixel to the left is four bytes back. a
      // is left, b above and c above left.
      const int a = i >= 4 ? cur[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
      int v = row[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: return false;
      }
      // Sums wrap modulo 256: for filter 1 with a = 250 and a stored 10, v is 260 and the byte is
      // 4.
      cur[i] = static_cast<unsigned char>(v);
    }
    for (int32_t x = 0; x < w; ++x) {
      const unsigned char* q = cur.data() + x * 4;
      image.pixels[static_cast<size_t>(y) * w + x] =
          (uint32_t{q[3]} << 24) | (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | uint32_t{q[2]};
    }
    // The finished row becomes the row above; the old one is overwritten byte by byte before it is
    // read.
    prev.swap(cur);
  }
  return true;
}

PngImage CopyView(const BitsView& view) {
  PngImage out;
  // Only the part of the view inside its buffer is copied, and its top-left corner becomes pixel
  // (0, 0) of the image.
  const RECT b = view.GetBounds();
  out.width = b.right - b.left;
  out.height = b.bottom - b.top;
  out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) out.pixels.push_back(view.At(x, y));
  return out;
}

// An empty result means a match. Only the presence of NB_UPDATE_GOLDENS counts, so setting it to 0
// rewrites goldens too. Sizes are compared before the pixels because ComparePictures receives bare
// pointers with one width and height for both images.
std::string CompareWithGolden(const std::string& name, const PngImage& image,
                              const nbtest::PictureTolerance& tolerance) {
  const std::string path = std::string(NB_DRAW_GOLDEN_DIR) + "/" + name + ".png";
  // Update mode never passes: the run that wrote a golden compared nothing.
  if (std::getenv("NB_UPDATE_GOLDENS") != nullptr)
    return WritePng(path, image) ? "golden written: " + path : "cannot write " + path;
  PngImage golden;
  if (!ReadPng(path, golden)) return "cannot read " + path;
  if (golden.width != image.width || golden.height != image.height) return "size differs from " + path;
  const std::string diff =
      nbtest::ComparePictures(image.pixels.data(), golden.pixels.data(), image.width, image.height, tolerance);
  return diff.empty() ? "" : path + ": " + diff;
}

std::string CompareWithGolden(const std::string& name, const PngImage& image, int tolerance) {
  return CompareWithGolden(name, image, nbtest::PictureTolerance{tolerance, 0});
}
