// The console never shows a secret, whatever form it takes in the printed text.
#include <gtest/gtest.h>

#include <QUrl>

#include <vireo/http.h>
#include <vireo/print.h>

namespace {

struct Secret {
  const char* what;
  QString value;
};

void PrintTo(const Secret& c, std::ostream* os) { *os << c.what; }

// Values of the kinds the application registers: the content-API access token and
// client identifier, a user's token and salt (base64 with "+", "/" and "="), passwords
// with blanks, reserved and non-ASCII characters.
const Secret kSecrets[] = {
    {"access token", QStringLiteral("4F3A9C1B7E2D8A6F0B5C3E9D1A7F2")},
    {"client identifier", QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")},
    {"user token", QStringLiteral("tok3n.Zm9v+YmFy/YmF6")},
    {"salt", QStringLiteral("c2FsdA+/c2FsdA==")},
    {"password", QStringLiteral("p@ss word+&x=1/ü")},
};

// Every way the code or Qt may put a value into a console line.
QStringList renderings(const QString& secret) {
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
  const QUrl rawInPath(QStringLiteral("https://h.example/api/user/") + secret + QStringLiteral("/x/"));
  const QUrl encodedInPath(QStringLiteral("https://h.example/api/user/") + encoded + QStringLiteral("/x/"));
  QUrl query(QStringLiteral("https://h.example/api/login"));
  query.setQuery(QStringLiteral("password=") + secret);
  return {
      QStringLiteral("value ") + secret,
      QStringLiteral("value ") + encoded,
      QStringLiteral("value ") + encoded.toLower(),
      // Qt's own error texts show the URL in its display form.
      QStringLiteral("Error transferring ") + rawInPath.toString() + QStringLiteral(" - server replied: Forbidden"),
      QStringLiteral("Error transferring ") + encodedInPath.toString() + QStringLiteral(" - server replied: Forbidden"),
      QString::fromLatin1(rawInPath.toEncoded()),
      QString::fromLatin1(encodedInPath.toEncoded()),
      query.toString(),
      QString::fromLatin1(query.toEncoded()),
      QString::fromLatin1(vireo::Http::encodeForm({{QStringLiteral("password"), secret}})),
      // Form bodies written by other clients use "+" for blanks.
      QString::fromLatin1(QUrl::toPercentEncoding(secret, " ")).replace(QLatin1Char(' '), QLatin1Char('+')),
  };
}

class PrintRedaction : public ::testing::TestWithParam<Secret> {
 protected:
  void SetUp() override {
    for (const Secret& s : kSecrets) vireo::addSecret(s.value);
  }
  void TearDown() override {
    for (const Secret& s : kSecrets) vireo::removeSecret(s.value);
  }
};

TEST_P(PrintRedaction, NoConsoleLineHoldsTheSecretInAnyForm) {
  const Secret& s = GetParam();
  vireo::PrintCapture capture;
  const QStringList forms = renderings(s.value);
  for (const QString& line : forms) vireo::print(line);
  // A listing written out in one go holds each line to the same rule.
  vireo::printLines(forms);
  const QStringList printed = capture.lines();
  ASSERT_EQ(printed.size(), 2 * forms.size());
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(s.value));
  for (int i = 0; i < printed.size(); ++i) {
    const QString& line = printed[i];
    SCOPED_TRACE(qPrintable(QStringLiteral("%1, form %2: %3").arg(QLatin1String(s.what)).arg(i).arg(line)));
    EXPECT_FALSE(line.contains(s.value));
    EXPECT_FALSE(line.contains(encoded, Qt::CaseInsensitive));
    // Decoding what was printed must not bring the secret back either.
    const QString decoded = QUrl::fromPercentEncoding(QString(line).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
    const QString decodedKeepPlus = QUrl::fromPercentEncoding(line.toUtf8());
    EXPECT_FALSE(decoded.contains(s.value));
    EXPECT_FALSE(decodedKeepPlus.contains(s.value));
    // The text around the secret survives.
    EXPECT_TRUE(line.contains(QStringLiteral("…")));
  }
}

INSTANTIATE_TEST_SUITE_P(Secrets, PrintRedaction, ::testing::ValuesIn(kSecrets),
                         [](const ::testing::TestParamInfo<Secret>& info) {
                           return QString::fromLatin1(info.param.what).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

TEST(Print, LinesWithoutSecretsAreUnchangedAndCapturedInOrder) {
  vireo::addSecret(QStringLiteral("S3CR3T"));
  vireo::PrintCapture capture;
  vireo::print(QStringLiteral("Key pressed: Enter"));
  vireo::print(QStringLiteral("GET /api/first/…/…/ 50% done, S3CRET is not S3CR3T"));
  vireo::print(QString());
  EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("Key pressed: Enter"),
                                          QStringLiteral("GET /api/first/…/…/ 50% done, S3CRET is not …"),
                                          QString()}));
  EXPECT_EQ(capture.indexOf(QStringLiteral("Key pressed: Enter")), 0);
  capture.clear();
  EXPECT_TRUE(capture.lines().isEmpty());
  vireo::removeSecret(QStringLiteral("S3CR3T"));
  vireo::print(QStringLiteral("S3CR3T"));
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("S3CR3T")});
}

TEST(Print, ASecretInsideALongerOneIsRemovedWhole) {
  vireo::addSecret(QStringLiteral("abc"));
  vireo::addSecret(QStringLiteral("xxabcxx"));
  vireo::PrintCapture capture;
  vireo::print(QStringLiteral("[xxabcxx] [abc]"));
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[…] […]")});
  vireo::removeSecret(QStringLiteral("abc"));
  vireo::removeSecret(QStringLiteral("xxabcxx"));
}

}  // namespace
