// RGBA8 images: pixel access, PNG/JPEG decode and encode through stb, fixed-point bilinear resize and the
// byte-reversal helper. Files are read and written whole; no streaming.
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pel {

// Converts pictures between encoded PNG or JPEG bytes and a tightly packed RGBA buffer, and
// resizes them. LoadImageFile checks the file size and passes the bytes to DecodeImage, which
// checks the header through ReadImageHeader before stb decodes the pixels; each step returns its
// failure as text, and LoadImageFile adds the path. On the way out, stb hands its output to
// AppendBytes, and SavePngFile writes the collected bytes to disk. At and Set do no range check,
// so callers must keep x and y inside the picture.
PixelImage::PixelImage(int w, int h, Rgba8 fill) : width(std::max(0, w)), height(std::max(0, h)) {
  // A negative side is already 0 here, so the buffer is then empty. The cast makes the product
  // size_t, not int.
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  Fill(fill);
}

Rgba8 PixelImage::At(int x, int y) const {
  // Rows follow each other without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 *
  // 10 + 3) * 4 = 92.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return Rgba8{p[0], p[1], p[2], p[3]};
}

void PixelImage::Set(int x, int y, Rgba8 c) {
  std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void PixelImage::Fill(Rgba8 c) {
  if (pixels.empty()) return;
  std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
  std::uint32_t word;
  // Copying the bytes, not shifting them together, keeps the r, g, b, a order in memory on any
  // byte order.
  std::memcpy(&word, px, 4);
  const std::size_t n = pixels.size() / 4;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(1, width)), word);
  const std::size_t rowBytes = row.size() * 4;
  // Copies one prepared row at a time; the min keeps the last copy inside the buffer.
  for (std::size_t off = 0; off < n * 4; off += rowBytes)
    std::memcpy(pixels.data() + off, row.data(), std::min(rowBytes, n * 4 - off));
}

Result<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Result<ImageHeader>::Fail("image: no bytes");
  // stb takes the length as an int, so this check must come before the casts here and in
  // DecodeImage.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return Result<ImageHeader>::Fail("image: too large");
  ImageHeader h;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &h.width, &h.height, &h.channels) == 0)
    return Result<ImageHeader>::Fail(std::string("image: ") + stbi_failure_reason());
  if (h.width <= 0 || h.height <= 0) return Result<ImageHeader>::Fail("image: empty picture");
  return h;
}

Result<PixelImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // Default limits are all zero, so they refuse any non-empty input here; empty input is refused
  // by ReadImageHeader.
  if (bytes.size() > limits.maxBytes)
    return Result<PixelImage>::Fail("image: " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                                    std::to_string(limits.maxBytes));
  auto header = ReadImageHeader(bytes);
  if (!header) return Result<PixelImage>::Fail(header.error());
  if (header->width > limits.maxWidth || header->height > limits.maxHeight)
    return Result<PixelImage>::Fail("image: " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                                    ", over the limit of " + std::to_string(limits.maxWidth) + "x" +
                                    std::to_string(limits.maxHeight));
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds; `channels` receives the
  // file's own count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) return Result<PixelImage>::Fail(std::string("image: ") + stbi_failure_reason());
  // The decoder reads the same header again; a picture that differs from it is refused all the same.
  if (w != header->width || h != header->height) {
    stbi_image_free(data);
    return Result<PixelImage>::Fail("image: header and picture disagree");
  }
  PixelImage img;
  img.width = w;
  img.height = h;
  // stb owns its buffer, so the pixels are copied out before it is freed.
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

Result<PixelImage> LoadImageFile(const std::string& path, const ImageLimits& limits) {
  std::error_code ec;
  // With an error_code, a missing file is reported through `ec` and does not throw.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return Result<PixelImage>::Fail("image: cannot open " + path);
  if (size > limits.maxBytes)
    return Result<PixelImage>::Fail("image: " + std::to_string(size) + " bytes, over the limit (" + path + ")");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<PixelImage>::Fail("image: cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // DecodeImage checks the byte count again, this time on what was really read, which covers a
  // file that grew after the size check.
  auto r = DecodeImage(bytes, limits);
  if (!r) return Result<PixelImage>::Fail(r.error() + " (" + path + ")");
  return r;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* p = static_cast<std::uint8_t*>(data);
  // stb may deliver the output in several pieces, so each call appends to the vector passed as
  // context.
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const PixelImage& image) {
  std::vector<std::uint8_t> out;
  if (image.Empty()) return out;
  // The last argument is the row stride in bytes; rows have no padding.
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(const PixelImage& image, int quality) {
  std::vector<std::uint8_t> out;
  if (image.Empty()) return out;
  // Quality is clamped first because stb takes 0 as a request for its own default; here 0 becomes
  // 1.
  stbi_write_jpg_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                         std::clamp(quality, 1, 100));
  return out;
}

Status SavePngFile(const PixelImage& image, const std::string& path) {
  // Encoding comes before the file is opened, so an empty picture leaves an existing file
  // untouched.
  std::vector<std::uint8_t> png = EncodePng(image);
  if (png.empty()) return Status::Fail("png: empty image");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Status::Fail("png: cannot write " + path);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) return Status::Fail("png: write failed " + path);
  return Status::Ok();
}

PixelImage ResizeBilinear(const PixelImage& src, int width, int height) {
  PixelImage dst(width, height);
  if (src.Empty() || dst.Empty()) return dst;
  // Source coordinate of destination texel centre, in 16.16 fixed point: (dx + 0.5) * sw / dw - 0.5.
  auto map = [](int d, int dn, int sn, int& i0, int& i1, std::uint32_t& frac) {
    // Doubling both sides avoids the halves. Going from 2 to 4 texels, d = 1 gives 3 * 2 * 65536 /
    // 8 - 32768 = 16384, a quarter texel: i0 = 0 and frac = 64 of 256. The product needs 64 bits
    // for large pictures.
    std::int64_t s = ((2 * static_cast<std::int64_t>(d) + 1) * sn * 65536) / (2 * static_cast<std::int64_t>(dn)) - 32768;
    // The first texel's centre can fall before the source's: d = 0 in that example gives -16384,
    // which becomes 0, so the edge repeats.
    if (s < 0) s = 0;
    i0 = static_cast<int>(s >> 16);
    frac = static_cast<std::uint32_t>(s & 0xFFFF) >> 8;  // 8 bits of weight
    // At the far edge both neighbours become the last texel: d = 3 gives 1.25, so i0 = i1 = 1 with
    // no weight.
    if (i0 >= sn - 1) {
      i0 = sn - 1;
      frac = 0;
    }
    i1 = std::min(i0 + 1, sn - 1);
  };
  // Column positions are the same for every row, so they are worked out once.
  std::vector<int> x0(width), x1(width);
  std::vector<std::uint32_t> fx(width);
  for (int x = 0; x < width; ++x) map(x, width, src.width, x0[x], x1[x], fx[x]);
  for (int y = 0; y < height; ++y) {
    int y0, y1;
    std::uint32_t fy;
    map(y, height, src.height, y0, y1, fy);
    const std::uint8_t* r0 = &src.pixels[static_cast<std::size_t>(y0) * src.width * 4];
    const std::uint8_t* r1 = &src.pixels[static_cast<std::size_t>(y1) * src.width * 4];
    std::uint8_t* out = &dst.pixels[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* a = r0 + x0[x] * 4;
      const std::uint8_t* b = r0 + x1[x] * 4;
      const std::uint8_t* c = r1 + x0[x] * 4;
      const std::uint8_t* d = r1 + x1[x] * 4;
      std::uint32_t wx = fx[x];
      for (int k = 0; k < 4; ++k) {
        std::uint32_t top = a[k] * (256 - wx) + b[k] * wx;
        std::uint32_t bot = c[k] * (256 - wx) + d[k] * wx;
        // Each pair of weights adds up to 256, so v is at most 255 * 65536 and fits 32 bits.
        // Adding 32768 rounds to nearest, and a flat colour comes out unchanged.
        std::uint32_t v = top * (256 - fy) + bot * fy;
        out[x * 4 + k] = static_cast<std::uint8_t>((v + 32768) >> 16);
      }
    }
  }
  return dst;
}

std::vector<std::uint8_t> ReverseBytes(std::span<const std::uint8_t> bytes) {
  // Builds a new vector and leaves the input alone; applying it twice restores the original order.
  return std::vector<std::uint8_t>(bytes.rbegin(), bytes.rend());
}

}  // namespace pel
