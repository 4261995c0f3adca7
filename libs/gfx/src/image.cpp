/*
 * Stores images as tightly packed rows of 8-bit RGBA and converts them to and from PNG with the
 * stb libraries. The bodies of both libraries are compiled here with their stdio support switched
 * off, so the codecs work on memory and the file functions wrap them with standard streams. Blank
 * images, decoding and encoding share one size check, which rejects empty and oversized dimensions
 * before any pixel buffer is allocated or read.
 */
#include "ferrow/gfx/image.hpp"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ferrow::gfx {
namespace {

constexpr int kChannels = 4;

// Callback for the stb writer; context is the output vector that encode_png passes in. Appending
// keeps the result right however many pieces the data arrives in.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Image Image::blank(std::uint32_t width, std::uint32_t height) {
  Image image;
  const auto count = rgba_byte_count(width, height);
  // A rejected size gives a default-constructed image instead of an error, so a caller that needs
  // the reason has to call rgba_byte_count itself.
  if (!count.ok()) return image;
  image.width = width;
  image.height = height;
  image.rgba.assign(*count, 0);
  return image;
}

std::uint32_t Image::pixel(std::uint32_t x, std::uint32_t y) const {
  if (x >= width || y >= height) return 0;
  // The cast widens y first, so the product is computed in size_t and not in 32 bits.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * kChannels;
  // The dimensions and the buffer are separate fields and may disagree, so the offset is checked
  // against the real buffer as well.
  if (at + kChannels > rgba.size()) return 0;
  // The first channel lands in the lowest byte: bytes 1, 2, 3, 4 read as 0x04030201.
  return static_cast<std::uint32_t>(rgba[at]) | (static_cast<std::uint32_t>(rgba[at + 1]) << 8) |
         (static_cast<std::uint32_t>(rgba[at + 2]) << 16) | (static_cast<std::uint32_t>(rgba[at + 3]) << 24);
}

void Image::set_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t abgr) {
  if (x >= width || y >= height) return;
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * kChannels;
  if (at + kChannels > rgba.size()) return;
  // Mirrors pixel(): 0x80FFFFFF is stored as 255, 255, 255, 128.
  for (int c = 0; c < kChannels; ++c)
    rgba[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(abgr >> (8 * c));
}

Result<std::size_t> rgba_byte_count(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return fail(fmt::format("Empty image {}x{}", width, height));
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return fail(fmt::format("Image {}x{} is larger than {} pixels on a side", width, height, kMaxImageSide));
  }
  return static_cast<std::size_t>(width) * height * kChannels;
}

Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return fail("Failed to decode image: no data");
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("Failed to decode image: too large");
  const auto length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // Reads only the image's header, so that the size limit is applied before stb allocates and
  // decodes the pixels.
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
    return fail(fmt::format("Failed to decode image: {}", stbi_failure_reason()));
  }
  FERROW_TRY(rgba_byte_count(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))
                 .context("Failed to decode image"));
  // Asks for four channels whatever the source has. channels receives the source's own count, so
  // the size below has to use kChannels.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, kChannels);
  if (pixels == nullptr) return fail(fmt::format("Failed to decode image: {}", stbi_failure_reason()));
  Image image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  image.rgba.assign(pixels, pixels + size);
  // The buffer belongs to stb and is released once its pixels have been copied.
  stbi_image_free(pixels);
  return image;
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  FERROW_TRY_ASSIGN(const std::size_t size,
                    rgba_byte_count(image.width, image.height).context("Failed to encode PNG"));
  // The writer gets a bare pointer and trusts the dimensions, so a shorter buffer would be read
  // past its end.
  if (image.rgba.size() != size) {
    return fail(fmt::format("Failed to encode PNG: {} bytes for a {}x{} image", image.rgba.size(),
                            image.width, image.height));
  }
  std::vector<std::uint8_t> out;
  const int stride = static_cast<int>(image.width) * kChannels;
  if (stbi_write_png_to_func(append_bytes, &out, static_cast<int>(image.width),
                             static_cast<int>(image.height), kChannels, image.rgba.data(), stride) == 0) {
    return fail("Failed to encode PNG");
  }
  return out;
}

Status write_png_file(const std::filesystem::path& path, const Image& image) {
  // Encoding comes before opening, because opening truncates: an image that can't be encoded
  // leaves an existing file untouched.
  FERROW_TRY_ASSIGN(const auto bytes, encode_png(image));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return fail(fmt::format("Failed to open {} for writing", path.string()));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check after it also catches errors that appear
  // only then.
  file.close();
  if (!file) return fail(fmt::format("Failed to write {}", path.string()));
  return {};
}

Result<Image> read_png_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail(fmt::format("Failed to open {}", path.string()));
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  // An empty file reaches decode_png as an empty span and fails there with "no data".
  return decode_png(bytes).context(fmt::format("Failed to read {}", path.string()));
}

}  // namespace ferrow::gfx
