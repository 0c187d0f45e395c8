#pragma once
// Fixed settings of the build and the few settings a test or demo run may give.
#include <QString>

namespace config {

QString accessToken();
QString clientId();
// Service-directory base URL (scheme://host[:port]). LUMORA_DIRECTORY_URL overrides the
// build setting so that the demo and tests can point at a local server.
QString directoryUrl();
// Web-site base of the privacy and subscription pages, "scheme://host[:port]/api/";
// LUMORA_WEBSITE_BASE overrides it.
QString websiteBase();
// QR-code image service address, "scheme://host[:port]"; LUMORA_QR_SERVICE_URL overrides it.
QString qrServiceUrl();
// The web site's page at `path` ("/privacy_policy.html"): the base with every "/api/"
// replaced by `path`.
QString websitePage(const QString& path);
// The picture of a 500x500 QR code of `data`, which is sent as it is, not percent-encoded.
QString qrCodeImageUrl(const QString& data);
// "1.0.9+10" on every platform.
QString appVersionText();

}  // namespace config
