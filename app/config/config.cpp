/*
 * Supplies the application's settings from values fixed at build time, three of which the
 * environment can replace. The variables are read anew at each call, and the page and QR addresses
 * are built on the results.
 */
#include "config/config.h"

#include <lumora/build_settings.h>

namespace config {
namespace {
// An unset variable and an empty one both give the built-in value.
QString overridable(const char* variable, const char* built) {
  const QString fromEnv = qEnvironmentVariable(variable);
  return fromEnv.isEmpty() ? QString::fromUtf8(built) : fromEnv;
}
}  // namespace

QString accessToken() { return QString::fromLatin1(lumora::build::kAccessToken); }
QString clientId() { return QString::fromLatin1(lumora::build::kClientId); }

QString directoryUrl() { return overridable("LUMORA_DIRECTORY_URL", lumora::build::kDirectoryUrl); }
QString websiteBase() { return overridable("LUMORA_WEBSITE_BASE", lumora::build::kWebsiteBase); }
QString qrServiceUrl() { return overridable("LUMORA_QR_SERVICE_URL", lumora::build::kQrServiceUrl); }

QString websitePage(const QString& path) {
  // Puts path in place of "/api/"; a base without that part comes back unchanged.
  return websiteBase().replace(QStringLiteral("/api/"), path);
}

QString qrCodeImageUrl(const QString& data) {
  // data is appended as it stands, so it must already be percent-encoded.
  return qrServiceUrl() + QStringLiteral("/v1/create-qr-code/?size=500x500&data=") + data;
}

QString appVersionText() { return QString::fromUtf8(lumora::build::kAppVersion); }

}  // namespace config
