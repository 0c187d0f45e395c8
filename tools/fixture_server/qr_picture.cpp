/*
 * Turns a raw query string into a PNG of a QR code, or into a reason for refusing. The two fields
 * are picked out and decoded, the size is checked, libqrencode makes the module matrix, and the
 * modules are painted as black squares on a white QImage that is saved to memory. Every failure
 * leaves through the same helper, so a result holds either a picture or an error text.
 */
#include "qr_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <memory>
#include <qrencode.h>

#include "wire.h"

namespace fixture {
namespace {

constexpr int kQuietModules = 4;
constexpr int kMaxSide = 2000;

// The first field with the key wins, and one without "=" is skipped. Splitting comes before
// decoding, so "%26" in a value doesn't end it.
std::optional<std::string> queryValue(const std::string& query, const std::string& key) {
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string field = query.substr(start, end - start);
    const std::size_t eq = field.find('=');
    if (eq != std::string::npos && wire::percentDecode(field.substr(0, eq), false) == key)
      return wire::percentDecode(field.substr(eq + 1), false);
    start = end + 1;
  }
  return std::nullopt;
}

bool parseSide(const std::string& text, int& out) {
  // Five digits at most keep `v` within 99999, so the sum cannot overflow an int.
  if (text.empty() || text.size() > 5) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kMaxSide) return false;
  out = v;
  return true;
}

QrPicture refuse(std::string why) { return QrPicture{std::nullopt, std::move(why)}; }

}  // namespace

QrPicture qrPicture(const std::string& query) {
  const std::optional<std::string> size = queryValue(query, "size");
  const std::optional<std::string> data = queryValue(query, "data");
  if (!size) return refuse("size is missing");
  if (!data || data->empty()) return refuse("data is missing");
  const std::size_t x = size->find('x');
  int width = 0, height = 0;
  if (x == std::string::npos || !parseSide(size->substr(0, x), width) || !parseSide(size->substr(x + 1), height))
    return refuse("size must be WxH, each 1 to " + std::to_string(kMaxSide));

  // The explicit length lets `data` contain NUL bytes. Version 0 leaves the choice of symbol size
  // to the library, and the deleter frees the code on every return below.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(data->size()), reinterpret_cast<const unsigned char*>(data->data()), 0,
                        QR_ECLEVEL_L),
      QRcode_free);
  if (!code) return refuse("data is too long for a QR code");

  const int modules = code->width + 2 * kQuietModules;
  const int side = std::min(width, height);
  // Rounded down to whole pixels. A 21-module code needs 29 with its margins, so 300x200 gives 200
  // / 29 = 6 pixels per module.
  const int scale = side / modules;
  if (scale < 1) return refuse("size is too small for this data");

  QImage img(width, height, QImage::Format_Grayscale8);
  img.fill(255);
  // What the rounding leaves over widens the margins: in that 300x200 case the code is 126 pixels
  // wide, with left = 87 and top = 37.
  const int left = (width - code->width * scale) / 2;
  const int top = (height - code->width * scale) / 2;
  for (int row = 0; row < code->width; ++row)
    for (int col = 0; col < code->width; ++col) {
      if (!(code->data[row * code->width + col] & 1)) continue;  // bit 0: dark module
      for (int dy = 0; dy < scale; ++dy) {
        // Fetched for each row because QImage pads its rows to four bytes, so a row's start isn't
        // simply y * width.
        uchar* line = img.scanLine(top + row * scale + dy);
        std::fill(line + left + col * scale, line + left + (col + 1) * scale, uchar(0));
      }
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "PNG")) return refuse("the picture could not be written");
  return QrPicture{bytes.toStdString(), {}};
}

}  // namespace fixture
