/*
 * Takes the pictures of the Classic skin: home, search, then the movies and series grids. Each
 * page is installed with setHome instead of being pushed, so there is nothing to pop and a state
 * pointer is used only until the next setHome. Waits have time limits, and a home, search or grid
 * that does not get ready in time is passed over.
 */
#include "classic_pictures.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <vireo/navigator.h>
#include <vireo/text_field.h>

#include "fixture_home.h"
#include "Classic/Screens/home.h"
#include "Classic/Screens/skin.h"
#include "Classic/Screens/search.h"

namespace pictures {

namespace {
const QColor kClassic(0x1e, 0x3a, 0x5f);

// Flushes the top state's build after the key, reading it again since the key may have changed the
// page.
void key(vireo::Navigator& nav, int qtKey) {
  toolhome::sendKey(nav, qtKey);
  if (nav.topState()) nav.topState()->flushBuild();
}
}  // namespace

void classicPictures(vireo::Navigator& nav, fixture::Server&, const Tools& t) {
  nav.setHome(vireo::make<Home>(kClassic));
  auto* home = dynamic_cast<HomeState*>(nav.topState());
  if (home && t.waitFor([&] { return home->loaded; }, 20000)) {
    t.save(QStringLiteral("classic_home.png"));
    key(nav, Qt::Key_Down);
    t.save(QStringLiteral("classic_home_carousel.png"));
    for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) key(nav, k);
    t.save(QStringLiteral("classic_home_row.png"));
    key(nav, Qt::Key_Up);
    t.save(QStringLiteral("classic_home_channels.png"));
  }

  nav.setHome(vireo::make<Search>(kClassic));
  if (auto* search = dynamic_cast<SearchState*>(nav.topState())) {
    t.waitFor([&] { return search->fieldFocusNode->hasFocus(); }, 5000);
    for (QChar ch : QStringLiteral("the")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(search->queryController()->editor(), &press);
    }
    // Typing three letters can ask more than one query, and the answer to an earlier one could
    // already set loaded. Equal counts mean that no answer is still on its way to change the
    // results under the picture.
    if (t.waitFor([&] { return search->loaded && search->answers() == search->queries(); }, 20000)) {
      t.save(QStringLiteral("classic_search.png"));
      key(nav, Qt::Key_Down);
      key(nav, Qt::Key_Right);
      t.save(QStringLiteral("classic_search_row.png"));
    }
  }

  // Returns null when the page is not a grid or nothing came within 20 seconds. A visible error
  // counts as opened, so that an error page is pictured too.
  auto openGrid = [&](std::shared_ptr<const vireo::Screen> screen) -> ClassicGridState* {
    nav.setHome(std::move(screen));
    auto* grid = dynamic_cast<ClassicGridState*>(nav.topState());
    return grid && t.waitFor([&] { return grid->loaded || grid->errorVisible; }, 20000) ? grid : nullptr;
  };
  for (bool movies : {true, false}) {
    const QString name = movies ? QStringLiteral("classic_movies") : QStringLiteral("classic_series");
    ClassicGridState* grid = openGrid(movies ? std::shared_ptr<const vireo::Screen>(vireo::make<Movies>(kClassic))
                                             : vireo::make<Series>(kClassic));
    if (!grid) continue;
    t.save(name + QStringLiteral(".png"));
    for (int k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right}) key(nav, k);
    t.save(name + QStringLiteral("_grid.png"));
    // The three Lefts match the three Rights sent before the last picture; Return and Down then
    // act from that first column.
    for (int k : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return, Qt::Key_Down}) key(nav, k);
    // The result is ignored: after two seconds without a second request the picture is saved all
    // the same.
    t.waitFor([&] { return grid->genreListController->requestCount() > 1; }, 2000);
    t.save(name + QStringLiteral("_genres.png"));
  }
}

}  // namespace pictures
