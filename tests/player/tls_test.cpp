// Media over HTTPS: the engine checks certificates, and trusts the CA the process was
// told to trust on top of the system's.
#include <vireo/http.h>

#include "player_env.h"

namespace {

// The only test in this program that trusts the test CA: before that, the server's
// certificate is unknown and the engine must refuse it.
class Tls : public ptest::PlayerTest {};

TEST_F(Tls, HttpsMediaNeedsATrustedCertificate) {
  const fixture::TestCerts& certs = fixture::testCerts();
  ASSERT_FALSE(certs.caFile.empty());
  fixture::Options o;
  o.http = false;
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  o.mediaDir = ptest::str(ptest::mediaDir());
  fixture::Server tls(o);
  ASSERT_TRUE(tls.start());
  const QString u = QString::fromStdString(tls.httpsBase() + "/media/short.mp4");

  auto* untrusted = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return snack(untrusted) == "Player error"; }, 20000));
  EXPECT_FALSE(untrusted->_isPlaying);
  EXPECT_EQ(tls.countRequests("GET", "/media/short.mp4"), 0) << "a request went through an untrusted connection";
  close();

  ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(certs.caFile)));
  auto* trusted = play(u);
  ASSERT_TRUE(testenv::waitUntil([&] { return playingPast(trusted, 0.3); }, 20000));
  EXPECT_GE(tls.countRequests("GET", "/media/short.mp4"), 1);
}

}  // namespace
