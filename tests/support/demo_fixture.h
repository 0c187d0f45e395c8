#pragma once
// The fixture content server serving the demo catalogue with the test certificates and the
// build's credentials. Only for test programs that link the fixture server and the app.
#include <gtest/gtest.h>

#include <QString>

#include <vireo/http.h>

#include "config/config.h"
#include "fixture_server.h"

namespace testenv {

inline fixture::Options demoFixtureOptions() {
  fixture::Options o;
  o.catalogueDir = qEnvironmentVariable("LUMORA_SOURCE_DIR").toStdString() + "/tools/demo_catalogue";
  const fixture::TestCerts& certs = fixture::testCerts();
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  o.accessToken = config::accessToken().toStdString();
  o.clientId = config::clientId().toStdString();
  return o;
}

// One server for the whole program, started on first use; its certificate is trusted.
inline fixture::Server& sharedDemoServer() {
  static fixture::Server* s = [] {
    auto* server = new fixture::Server(demoFixtureOptions());
    if (!server->start()) ADD_FAILURE() << "the fixture server did not start";
    vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile));
    return server;
  }();
  return *s;
}

}  // namespace testenv
