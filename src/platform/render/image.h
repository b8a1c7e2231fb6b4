// RGBA8 pixel images (straight alpha, rows top to bottom) and their PNG/JPEG file forms.
// Decoding and encoding go through stb; the bilinear resize and the byte reversal are our own so that
// their results are exact and the same on every machine. Not responsible for GPU textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace pel {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

inline constexpr Rgba8 kWhite{255, 255, 255, 255};
inline constexpr Rgba8 kTransparent{0, 0, 0, 0};

// A width x height picture, 4 bytes per pixel in r, g, b, a order, colour not premultiplied by alpha.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  PixelImage() = default;
  PixelImage(int w, int h, Rgba8 fill = kTransparent);

  bool Empty() const { return width <= 0 || height <= 0; }
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  void Fill(Rgba8 c);
  friend bool operator==(const PixelImage&, const PixelImage&) = default;
};

// What a decode accepts: the encoded size in bytes and the picture's width and height. Every reader sets
// its own from what it expects, so a hostile or broken file cannot make the decoder allocate more than
// maxWidth * maxHeight * 4 bytes.
struct ImageLimits {
  std::size_t maxBytes = 0;
  int maxWidth = 0;
  int maxHeight = 0;
};

// The project's own picture files (goldens, screenshots the program wrote); not for outside input.
inline constexpr ImageLimits kOwnFileImageLimits{64u << 20, 8192, 8192};

// The size a PNG or JPEG header declares, read without decoding any pixels.
struct ImageHeader {
  int width = 0;
  int height = 0;
  int channels = 0;
};
Result<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes);

// Decodes a PNG or JPEG held in memory into RGBA8 (grey, grey+alpha and RGB are widened). The byte count
// is checked first, then the header; a file over any limit is refused before its pixels are decoded.
Result<PixelImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
// Reads and decodes a whole file; the file's size is checked against limits.maxBytes before it is read.
Result<PixelImage> LoadImageFile(const std::string& path, const ImageLimits& limits = kOwnFileImageLimits);

// Encodes as PNG (RGBA, 8 bits per channel) or JPEG (quality 1..100; alpha is dropped).
std::vector<std::uint8_t> EncodePng(const PixelImage& image);
std::vector<std::uint8_t> EncodeJpeg(const PixelImage& image, int quality);
Status SavePngFile(const PixelImage& image, const std::string& path);

// Resizes with bilinear filtering (texel centres, edges clamped); fixed-point, so results are exact.
PixelImage ResizeBilinear(const PixelImage& src, int width, int height);

// Some stored pictures are kept with their bytes in reverse order; this undoes (or applies) that.
std::vector<std::uint8_t> ReverseBytes(std::span<const std::uint8_t> bytes);

}  // namespace pel
