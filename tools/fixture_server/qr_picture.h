#pragma once
// The QR-code image service: a PNG picture of a QR code, as an outside service makes it.
#include <optional>
#include <string>

namespace fixture {

struct QrPicture {
  std::optional<std::string> png;  // none when the request cannot be served
  std::string error;
};

// `query` is the raw query of GET /v1/create-qr-code/: "size=WxH&data=...". The code
// encodes the bytes of `data` (percent-decoded, "+" kept) in byte mode at error
// correction level L with a quiet zone of four modules, as large as whole pixels per
// module allow, centred on a white W x H picture.
QrPicture qrPicture(const std::string& query);

}  // namespace fixture
