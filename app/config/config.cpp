#include "config/config.h"

#include <lumora/build_settings.h>

namespace config {

QString accessToken() { return QString::fromLatin1(lumora::build::kAccessToken); }
QString clientId() { return QString::fromLatin1(lumora::build::kClientId); }

QString directoryUrl() {
  const QString fromEnv = qEnvironmentVariable("LUMORA_DIRECTORY_URL");
  return fromEnv.isEmpty() ? QString::fromUtf8(lumora::build::kDirectoryUrl) : fromEnv;
}

QString websiteBase() { return QString::fromUtf8(lumora::build::kWebsiteBase); }
QString qrServiceUrl() { return QString::fromUtf8(lumora::build::kQrServiceUrl); }
QString appVersionText() { return QString::fromUtf8(lumora::build::kAppVersion); }

}  // namespace config
