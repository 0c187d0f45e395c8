// The web-site pages and the QR picture of the subscription page: built from the build's
// settings, or from the run-time overrides that point them at a local server.
#include <gtest/gtest.h>

#include <QImage>
#include <fixture_server.h>
#include <lumora/build_settings.h>

#include "config/config.h"
#include "test_env.h"
#include "vireo/http.h"

namespace {

// Sets or clears the two overrides for one test and restores the environment after it.
class Overrides {
 public:
  Overrides(const char* website, const char* qr) {
    set("LUMORA_WEBSITE_BASE", website);
    set("LUMORA_QR_SERVICE_URL", qr);
  }
  ~Overrides() {
    testenv::clearVariable("LUMORA_WEBSITE_BASE");
    testenv::clearVariable("LUMORA_QR_SERVICE_URL");
  }

 private:
  static void set(const char* name, const char* value) {
    if (value) testenv::setVariable(name, value);
    else testenv::clearVariable(name);
  }
};

TEST(WebAddresses, FollowTheOverridesOrTheBuildSettings) {
  const QString builtBase = QString::fromUtf8(lumora::build::kWebsiteBase);
  const QString builtQr = QString::fromUtf8(lumora::build::kQrServiceUrl);
  // The build's base must carry the path the pages replace, and the QR setting no path.
  ASSERT_TRUE(builtBase.endsWith(QStringLiteral("/api/"))) << builtBase.toStdString();
  ASSERT_FALSE(builtQr.contains(QStringLiteral("/v1/"))) << builtQr.toStdString();
  const QString builtSite = builtBase.chopped(5);

  const struct {
    const char* name;
    const char* website;  // null: not set
    const char* qr;
    QString subscribe, privacy, qrPicture;
  } cases[] = {
      {"build settings", nullptr, nullptr, builtSite + "/subscription/subscribe.html", builtSite + "/privacy_policy.html",
       builtQr + "/v1/create-qr-code/?size=500x500&data=" + builtSite + "/subscription/subscribe.html"},
      {"empty overrides", "", "", builtSite + "/subscription/subscribe.html", builtSite + "/privacy_policy.html",
       builtQr + "/v1/create-qr-code/?size=500x500&data=" + builtSite + "/subscription/subscribe.html"},
      {"both overridden", "https://127.0.0.1:8443/api/", "https://127.0.0.1:9443",
       "https://127.0.0.1:8443/subscription/subscribe.html", "https://127.0.0.1:8443/privacy_policy.html",
       "https://127.0.0.1:9443/v1/create-qr-code/?size=500x500&data=https://127.0.0.1:8443/subscription/subscribe.html"},
      {"web site only", "http://site.example/api/", nullptr, "http://site.example/subscription/subscribe.html",
       "http://site.example/privacy_policy.html",
       builtQr + "/v1/create-qr-code/?size=500x500&data=http://site.example/subscription/subscribe.html"},
      // Every "/api/" is replaced, as the pages' addresses are formed.
      {"api twice", "https://h.example/api/v/api/", nullptr,
       "https://h.example/subscription/subscribe.htmlv/subscription/subscribe.html",
       "https://h.example/privacy_policy.htmlv/privacy_policy.html",
       builtQr + "/v1/create-qr-code/?size=500x500&data=https://h.example/subscription/subscribe.htmlv/subscription/subscribe.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Overrides env(c.website, c.qr);
    const QString subscribe = config::websitePage(QStringLiteral("/subscription/subscribe.html"));
    EXPECT_EQ(subscribe, c.subscribe);
    EXPECT_EQ(config::websitePage(QStringLiteral("/privacy_policy.html")), c.privacy);
    EXPECT_EQ(config::qrCodeImageUrl(subscribe), c.qrPicture);
  }
}

// The QR address goes over the wire with the page address unencoded, and the service
// answers with the picture of that address.
TEST(WebAddresses, TheQrPictureRequestCarriesThePageAddressAsItIs) {
  fixture::Options o;
  o.certFile = fixture::testCerts().certFile;
  o.keyFile = fixture::testCerts().keyFile;
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile)));
  const QString base = QString::fromStdString(server.httpsBase());
  Overrides env((base + "/api/").toUtf8().constData(), base.toUtf8().constData());

  const QString page = config::websitePage(QStringLiteral("/subscription/subscribe.html"));
  const auto result = testenv::run(vireo::Http::get(QUrl(config::qrCodeImageUrl(page))));
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(result->ok()) << result->error.toStdString();
  EXPECT_EQ(result->response->statusCode, 200);
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, "/v1/create-qr-code/");
  EXPECT_EQ(reqs[0].query, "size=500x500&data=" + page.toStdString());
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(result->response->body, "PNG"));
  EXPECT_EQ(picture.size(), QSize(500, 500));
}

}  // namespace
