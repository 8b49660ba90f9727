// Draws the three built-in images (placeholder artwork of the product family's sizes and formats) into
// assets/. Run by hand when the artwork changes:
//   g++ -std=c++20 -O2 tools/make_artwork.cpp -lstb -o /tmp/make_artwork && /tmp/make_artwork assets

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A pixel with 8-bit red, green, blue and alpha channels.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Blends each channel by t clamped to 0..1 and rounds to nearest: mixing 0 and 255 at 0.5 gives
// lround(127.5) = 128; channels are promoted to int, so a falling channel gives a negative step.
Rgba mix(Rgba from, Rgba to, double t) {
  auto lerp = [t](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
  };
  return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

constexpr Rgba kGreen{47, 157, 91, 255};
constexpr Rgba kDeepGreen{30, 110, 65, 255};
constexpr Rgba kLight{246, 249, 243, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{20, 33, 25, 255};

// Holds pixels row-major, (x, y) at index y × width + x; at() checks no bounds, so callers keep x
// and y inside the canvas.
class Canvas {
 public:
  Canvas(int width, int height, Rgba fill) : width_(width), height_(height), pixels_(width * height, fill) {}
  int width() const { return width_; }
  int height() const { return height_; }
  Rgba& at(int x, int y) { return pixels_[y * width_ + x]; }

  void rounded_rect(int x0, int y0, int x1, int y1, int radius, Rgba colour) {
    // Covers the half-open rows y0..y1 and columns x0..x1, clipped to the canvas.
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
        // dx and dy are how far the pixel lies outside the rectangle inset by radius, and pixels
        // farther than radius from it are the cut corners; radius 41 on an 82-pixel square leaves
        // a roughly circular key.
        int dx = std::max({x0 + radius - x, 0, x - (x1 - 1 - radius)});
        int dy = std::max({y0 + radius - y, 0, y - (y1 - 1 - radius)});
        if (dx * dx + dy * dy <= radius * radius) at(x, y) = colour;
      }
    }
  }

  // A code-like block of square modules with the three corner markers of a QR code.
  void code_block(int x0, int y0, int modules, int module_size, std::uint32_t seed) {
    // A white border one module wide, rounded by one module, surrounds the grid.
    rounded_rect(x0 - module_size, y0 - module_size, x0 + (modules + 1) * module_size,
                 y0 + (modules + 1) * module_size, module_size, kWhite);
    // Each marker is three nested squares of 7, 5 and 3 modules, ink, white and ink, each inset
    // one module.
    auto marker = [&](int mx, int my) {
      for (int ring = 0; ring < 3; ++ring) {
        Rgba colour = ring == 1 ? kWhite : kInk;
        int inset = ring;
        fill_modules(x0, y0, module_size, mx + inset, my + inset, 7 - 2 * inset, colour);
      }
    };
    for (int my = 0; my < modules; ++my) {
      for (int mx = 0; mx < modules; ++mx) {
        // A linear congruential step per module; bit 24 of the state decides an ink module, so the
        // same seed always draws the same pattern.
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 24) & 1) fill_modules(x0, y0, module_size, mx, my, 1, kInk);
      }
    }
    // Clears an 8-module square at three corners, room for a 7-module marker and a one-module
    // white gap, before the markers are drawn.
    fill_modules(x0, y0, module_size, 0, 0, 8, kWhite);
    fill_modules(x0, y0, module_size, modules - 8, 0, 8, kWhite);
    fill_modules(x0, y0, module_size, 0, modules - 8, 8, kWhite);
    marker(0, 0);
    marker(modules - 7, 0);
    marker(0, modules - 7);
  }

  // Interleaved bytes for the image writers: four per pixel here, three in rgb() with alpha
  // dropped.
  std::vector<std::uint8_t> rgba() const {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& p : pixels_) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return bytes;
  }
  std::vector<std::uint8_t> rgb() const {
    std::vector<std::uint8_t> bytes;
    for (const Rgba& p : pixels_) bytes.insert(bytes.end(), {p.r, p.g, p.b});
    return bytes;
  }

 private:
  // Fills count × count modules starting at module (mx, my), clipping only at the right and bottom
  // edges.
  void fill_modules(int x0, int y0, int size, int mx, int my, int count, Rgba colour) {
    for (int y = y0 + my * size; y < y0 + (my + count) * size && y < height_; ++y) {
      for (int x = x0 + mx * size; x < x0 + (mx + count) * size && x < width_; ++x) at(x, y) = colour;
    }
  }

  int width_, height_;
  std::vector<Rgba> pixels_;
};

// The product photo: a green controller unit on a transparent background.
Canvas product_photo() {
  // A fully transparent background so only the unit shows.
  Canvas canvas(716, 800, {0, 0, 0, 0});
  canvas.rounded_rect(58, 70, 658, 730, 60, kDeepGreen);
  for (int y = 90; y < 710; ++y) {
    // A top-to-bottom gradient inside the body, inset 20 pixels from its edges.
    for (int x = 78; x < 638; ++x) canvas.at(x, y) = mix(kGreen, kDeepGreen, (y - 90) / 620.0);
  }
  canvas.rounded_rect(128, 140, 588, 420, 24, kInk);
  canvas.rounded_rect(146, 158, 570, 402, 16, {36, 72, 52, 255});
  for (int i = 0; i < 4; ++i) canvas.rounded_rect(140 + i * 118, 480, 222 + i * 118, 562, 41, kLight);
  for (int i = 0; i < 6; ++i)
    canvas.rounded_rect(140 + i * 76, 620, 196 + i * 76, 660, 8, {200, 240, 215, 255});
  return canvas;
}

// The company's follow-us banner: a light panel with a code block on the left.
Canvas company_banner() {
  Canvas canvas(750, 326, kLight);
  for (int y = 0; y < 326; ++y) {
    for (int x = 0; x < 750; ++x) canvas.at(x, y) = mix(kLight, {220, 242, 228, 255}, x / 750.0);
  }
  // 37 modules of 7 pixels span 259 pixels from x 33; with the border the block covers 26 to 299,
  // left of the text bars at 340.
  canvas.code_block(33, 33, 37, 7, 0x5eed1234u);
  canvas.rounded_rect(340, 80, 700, 130, 12, kGreen);
  canvas.rounded_rect(340, 160, 620, 190, 8, {82, 104, 90, 255});
  canvas.rounded_rect(340, 210, 560, 240, 8, {186, 213, 192, 255});
  return canvas;
}

// The author's follow-us image: a wide card with a code block on the right.
Canvas author_card() {
  Canvas canvas(1710, 624, kWhite);
  for (int y = 0; y < 624; ++y) {
    for (int x = 0; x < 1710; ++x) canvas.at(x, y) = mix({220, 242, 228, 255}, kWhite, y / 624.0);
  }
  canvas.rounded_rect(80, 120, 1000, 230, 24, kGreen);
  canvas.rounded_rect(80, 290, 820, 350, 16, {82, 104, 90, 255});
  canvas.rounded_rect(80, 400, 700, 460, 16, {186, 213, 192, 255});
  // 40 modules of 12 pixels span 480 pixels, from x 1170 to 1650 and down to y 552.
  canvas.code_block(1170, 72, 40, 12, 0xa11ce5u);
  return canvas;
}

// Appends little-endian values, as the BMP headers need.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.insert(out.end(),
             {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

// BMP with a BITMAPV5HEADER, 32 bits per pixel and BI_BITFIELDS masks (BGRA in memory), bottom-up rows.
bool write_bmp_v5(const std::string& path, const Canvas& canvas) {
  // A 14-byte file header followed by the 124-byte V5 info header; the pixels start at that
  // offset.
  const std::uint32_t header_size = 14 + 124;
  const std::uint32_t image_size = static_cast<std::uint32_t>(canvas.width() * canvas.height() * 4);
  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'B', 'M'});
  put32(out, header_size + image_size);
  put32(out, 0);
  put32(out, header_size);
  put32(out, 124);
  put32(out, static_cast<std::uint32_t>(canvas.width()));
  // A positive height marks bottom-up rows.
  put32(out, static_cast<std::uint32_t>(canvas.height()));
  put16(out, 1);
  put16(out, 32);
  put32(out, 3);  // BI_BITFIELDS
  put32(out, image_size);
  // 2835 pixels per metre, about 72 dots per inch, horizontally and vertically.
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0x00FF0000);                      // red
  put32(out, 0x0000FF00);                      // green
  put32(out, 0x000000FF);                      // blue
  put32(out, 0xFF000000);                      // alpha
  put32(out, 0x73524742);                      // 'sRGB'
  for (int i = 0; i < 12; ++i) put32(out, 0);  // endpoints and gamma
  put32(out, 4);                               // LCS_GM_IMAGES
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  // at() is not const, so pixels are read from a copy of the const canvas.
  Canvas copy = canvas;
  // Writes the bottom row first, each pixel as blue, green, red, alpha to match the masks.
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      Rgba p = copy.at(x, y);
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // False when opening or writing the file failed.
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  // The output folder is the first argument, or assets.
  std::string dir = argc > 1 ? argv[1] : "assets";
  Canvas photo = product_photo();
  Canvas banner = company_banner();
  Canvas card = author_card();
  // The photo keeps its alpha as a 4-channel PNG and the banner is a 3-channel PNG, each with a
  // stride of width times channels; later writes are skipped once one fails.
  bool ok = stbi_write_png((dir + "/orvane.png").c_str(), photo.width(), photo.height(), 4,
                           photo.rgba().data(), photo.width() * 4) != 0;
  ok = ok && stbi_write_png((dir + "/quorvi.png").c_str(), banner.width(), banner.height(), 3,
                            banner.rgb().data(), banner.width() * 3) != 0;
  ok = ok && write_bmp_v5(dir + "/zuv.bmp", card);
  if (!ok) std::fprintf(stderr, "failed to write the artwork to %s\n", dir.c_str());
  // Exit status 1 signals a failed write.
  return ok ? 0 : 1;
}
