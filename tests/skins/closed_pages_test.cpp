// Pages closed with Back while their loads are still coming: the loads end at once, the
// server sees their connections closed, and the closed page prints and shows nothing.
#include <gtest/gtest.h>

#include <QNetworkReply>
#include <functional>

#include <vireo/http.h>
#include <vireo/print.h>

#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Korvane/Screens/skin.h"
#include "skins_env.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

class Below : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Below"); }
};

struct ClosedPageCase {
  const char* name;
  std::function<std::shared_ptr<const vireo::Screen>()> screen;
  std::vector<std::string> endpoints;  // every load the page starts, all kept slow
};

void PrintTo(const ClosedPageCase& c, std::ostream* os) { *os << c.name; }

Poster film() {
  Poster p;
  p.id = 7;
  p.title = QStringLiteral("Film");
  p.type = QStringLiteral("movie");
  return p;
}

// Running requests for any of `endpoints`.
int runningRequests(const std::vector<std::string>& endpoints) {
  int n = 0;
  for (QNetworkReply* r : vireo::Http::client()->findChildren<QNetworkReply*>())
    for (const std::string& e : endpoints)
      if (r->isRunning() && r->url().path().toStdString() == server().contentPath(e)) ++n;
  return n;
}

class ClosedPages : public ScreenTest, public ::testing::WithParamInterface<ClosedPageCase> {};

TEST_P(ClosedPages, BackEndsTheLoadsOfThePageAtOnce) {
  const ClosedPageCase& c = GetParam();
  for (const std::string& e : c.endpoints) {
    server().setContent(e, 200, "[" + std::string(4000, ' ') + "]");
    server().failPath(server().contentPath(e), {fixture::FailKind::SlowBody, 200, 30000});
  }
  const int cutBefore = server().slowBodiesCut();
  nav->setHome(std::make_shared<Below>());
  const std::shared_ptr<const vireo::Screen> page = c.screen();
  nav->push(page);
  auto sentAll = [&] {
    for (const std::string& e : c.endpoints)
      if (server().countRequests("GET", server().contentPath(e)) != 1) return false;
    return true;
  };
  ASSERT_TRUE(testenv::waitUntil(sentAll, 10000));
  ASSERT_EQ(runningRequests(c.endpoints), static_cast<int>(c.endpoints.size()));

  vireo::PrintCapture printed;
  press(Qt::Key_Escape);
  EXPECT_NE(topType(), page->typeName());
  // Ended before the key press returned, each one reported as cancelled.
  EXPECT_EQ(runningRequests(c.endpoints), 0);
  EXPECT_EQ(printed.lines().count(vireo::Http::cancelledMessage()), static_cast<qsizetype>(c.endpoints.size()))
      << printed.lines().join('\n').toStdString();
  // The closed page reacts to none of it: no failure message, no try-again panel.
  for (const QString& line : printed.lines())
    EXPECT_FALSE(line.contains(QStringLiteral("did not load")) || line.contains(QStringLiteral("failed")))
        << line.toStdString();
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return server().slowBodiesCut() - cutBefore == static_cast<int>(c.endpoints.size()); }, 15000));
  EXPECT_TRUE(sentAll());  // nothing asked again
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ClosedPages,
    ::testing::Values(
        ClosedPageCase{"movies_grid", [] { return vireo::make<Korvane::Movies>(QColor(20, 90, 160)); },
                       {"/movie/by/filtres/0/created/0/", "/genre/all/"}},
        ClosedPageCase{"series_grid", [] { return vireo::make<Korvane::Series>(QColor(20, 90, 160)); },
                       {"/serie/by/filtres/0/created/0/", "/genre/all/"}},
        ClosedPageCase{"movie_page", [] { return vireo::make<Korvane::MovieDetailScreen>(film()); },
                       {"/role/by/poster/7/"}}),
    [](const ::testing::TestParamInfo<ClosedPageCase>& i) { return std::string(i.param.name); });

}  // namespace
