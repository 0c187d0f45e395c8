// Stream-host replacement: the map built from the directory's pairs and the rewrite.
#include <gtest/gtest.h>

#include "api/url_replacer.h"
#include "vireo/print.h"

namespace {

// The braces fill the struct in declaration order, so each call below reads as "from, to". The
// texts go in as given; the hosts are taken out of them later, by the map.
EncryptedDomainReplacement pair(const char* original, const char* replacement) {
  return {QString::fromUtf8(original), QString::fromUtf8(replacement)};
}

// Of the six pairs, four give a host on both sides and two fail: one has an unclosed bracket in
// its original, the other has a replacement with a scheme but no host. A failing pair leaves the
// entries of the others in place.
TEST(DomainMap, HostsOfUrlsAndBareNamesLaterPairsWin) {
  // The capture has to exist before the map is built, since the lines checked below are printed
  // during that call.
  vireo::PrintCapture capture;
  const UrlReplacer::DomainMap map = UrlReplacer::_createDomainMap({
      pair("a.example", "b.example"),
      pair("https://C.example/path/x", "d.example/some/path"),
      pair("a.example", "e.example"),
      pair("host.example:8080", "http://f.example:9000/"),
      pair("http://[bad", "g.example"),
      pair("ok.example", "https://"),
  });
  // Scheme, port and path are gone and C.example is in lower case. The key a.example came twice,
  // first with b.example and then with e.example, and the later value stands.
  const UrlReplacer::DomainMap expected{{"a.example", "e.example"},
                                        {"c.example", "d.example"},
                                        {"host.example", "f.example"}};
  EXPECT_EQ(map, expected);
  const QStringList lines = capture.lines();
  EXPECT_EQ(lines.mid(0, 4), (QStringList{"Decrypted: a.example → a.example",
                                          "Decrypted: b.example → b.example",
                                          "Decrypted: https://C.example/path/x → c.example",
                                          "Decrypted: d.example/some/path → d.example"}));
  // Four good pairs print two lines each, which makes 8, and the two bad ones print one error
  // each. The total of 10 also shows that ok.example printed nothing as decrypted, although its
  // own half was readable. The assertion stops the test before indexes 8 and 9 are read.
  ASSERT_EQ(lines.size(), 10);
  EXPECT_TRUE(lines[8].startsWith("Error processing domain pair: ")) << lines[8].toStdString();
  EXPECT_TRUE(lines[9].startsWith("Error processing domain pair: ")) << lines[9].toStdString();
}

TEST(DomainMap, ConstructorPrintsTheMapInOrder) {
  vireo::PrintCapture capture;
  const UrlReplacer replacer({pair("a.example", "b.example"), pair("c.example", "d.example")});
  const QStringList lines = capture.lines();
  // The heading is searched for instead of being expected at a fixed index, because building the
  // map prints lines of its own. From the heading to the end there must be one line per entry and
  // nothing after them.
  const int at = lines.indexOf("Domain Replacement Map:");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines.mid(at), (QStringList{"Domain Replacement Map:", "a.example → b.example",
                                        "c.example → d.example"}));
}

struct RewriteCase {
  const char* name;
  const char* url;
  const char* expected;
  const char* printed;  // the line printed, or "" for none
};

// In the mapped rows the scheme becomes http while the port, as 8443, stays. The last row names a
// mapped host, but port 99999 is above the limit of 65535, so the address does not parse and comes
// back unchanged.
const RewriteCase kRewrites[] = {
    {"mapped keeps port path and query", "https://a.example:8443/v/1.m3u8?t=1",
     "http://b.example:8443/v/1.m3u8?t=1", "Domain replaced: a.example → b.example"},
    {"mapped from a full URL pair", "https://c.example/live/index.m3u8#x", "http://d.example/live/index.m3u8#x",
     "Domain replaced: c.example → d.example"},
    {"mapped host in capitals", "HTTPS://A.EXAMPLE/v.mp4", "http://b.example/v.mp4",
     "Domain replaced: a.example → b.example"},
    {"mapped keeps encoded path", "https://a.example/a%2Fb/c%20d.mp4", "http://b.example/a%2Fb/c%20d.mp4",
     "Domain replaced: a.example → b.example"},
    // Signed links: every byte the rewrite does not touch stays as it was sent.
    {"mapped keeps lower-case escapes", "https://a.example/v/%7euser/x%2fy.m3u8?sig=a%7eb",
     "http://b.example/v/%7euser/x%2fy.m3u8?sig=a%7eb", "Domain replaced: a.example → b.example"},
    {"mapped keeps plus and encoded slash in the query",
     "https://a.example/v%2F1.mp4?token=ab+cd%2F%3D&exp=1+2#t=3%7E",
     "http://b.example/v%2F1.mp4?token=ab+cd%2F%3D&exp=1+2#t=3%7E", "Domain replaced: a.example → b.example"},
    {"mapped keeps user info and unreserved escapes", "https://u%40x:p@a.example:81/%41%42~?q=%7E+%20",
     "http://u%40x:p@b.example:81/%41%42~?q=%7E+%20", "Domain replaced: a.example → b.example"},
    {"unmapped https keeps its scheme", "https://z.example/v/1.m3u8?t=1", "https://z.example/v/1.m3u8?t=1", ""},
    {"unmapped http", "http://z.example/v.mp4", "http://z.example/v.mp4", ""},
    {"subdomain is another host", "https://x.a.example/v.mp4", "https://x.a.example/v.mp4", ""},
    {"unparsable", "http://a.example:99999/v.mp4", "http://a.example:99999/v.mp4", "Domain replacement failed: "},
};

class Rewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, ReplacesOnlyMappedHosts) {
  const UrlReplacer replacer({pair("a.example", "b.example"), pair("https://c.example/p", "d.example")});
  const RewriteCase& c = GetParam();
  // The capture starts after the replacer is built, otherwise the constructor's map lines would be
  // counted among those of the rewrite.
  vireo::PrintCapture capture;
  EXPECT_EQ(replacer.replaceDomain(QString::fromUtf8(c.url)), QString::fromUtf8(c.expected));
  const QString printed = QString::fromUtf8(c.printed);
  if (printed.isEmpty()) {
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
  } else {
    ASSERT_EQ(capture.lines().size(), 1);
    // A prefix is enough here, as the row for the failure leaves open what follows the colon.
    EXPECT_TRUE(capture.lines().first().startsWith(printed)) << capture.lines().first().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Rewrite, testing::ValuesIn(kRewrites),
                         [](const testing::TestParamInfo<RewriteCase>& info) {
                           std::string n = info.param.name;
                           // Test names may hold letters, digits and underscores, so "unmapped
                           // http" becomes "unmapped_http". Two rows must still differ after this
                           // change.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// With no pairs no host is mapped, so even the https scheme and the port come back as they were.
TEST(Rewrite, AnEmptyListChangesNothing) {
  const UrlReplacer replacer({});
  EXPECT_TRUE(replacer.domainMap().isEmpty());
  EXPECT_EQ(replacer.replaceDomain("https://a.example:8443/v.m3u8"), "https://a.example:8443/v.m3u8");
}

}  // namespace
