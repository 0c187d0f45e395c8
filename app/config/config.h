#pragma once
// Fixed settings of the build and the few settings a test or demo run may give.
#include <QString>

namespace config {

QString accessToken();
QString clientId();
// Service-directory base URL (scheme://host[:port]). LUMORA_DIRECTORY_URL overrides the
// build setting so that the demo and tests can point at a local server.
QString directoryUrl();
QString websiteBase();
QString qrServiceUrl();
// "1.0.9+10" on every platform.
QString appVersionText();

}  // namespace config
