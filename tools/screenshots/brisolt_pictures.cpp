/*
 * Walks the Brisolt pages by synthetic keys and saves pictures on the way, with the search and
 * series pages of Halvex and Quorrin beside them. Each section pushes a page, waits with a time
 * limit for its state to report that it has loaded, sends keys, saves, and pops the page whether
 * or not the wait succeeded, so the next section starts from the same stack. The series, movie and
 * channel sections run only when the caller has an item for them.
 */
#include "brisolt_pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>

#include <vireo/navigator.h>
#include <vireo/text_field.h>

#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/grid_screen.h"
#include "skin/search_screen.h"

namespace pictures {

namespace {

// Sends a press and a release straight to the focused widget, or to the top state when nothing has
// the focus. Delivery is synchronous, so the key has been handled when the call returns. The focus
// is looked up again for the release because the press may have moved it, and the top state is
// read again before the flush because the key may have changed the page.
void userKey(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s;
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
  if (nav.topState()) nav.topState()->flushBuild();
}

const QColor kColor(0x3d, 0x8b, 0xff);

}  // namespace

void brisoltPictures(vireo::Navigator& nav, const std::optional<Poster>& show, const std::optional<Poster>& film,
                     const std::optional<Channel>& channel, QSize size, const Tools& tools) {
  nav.push(vireo::make<Brisolt::Home>(kColor));
  auto* home = qobject_cast<skin::HomeState*>(nav.topState());
  // The limit is 20 seconds; a home page that has not loaded by then gives no pictures, but is
  // still popped below.
  if (home && tools.waitFor([&] { return home->loaded; }, 20000)) {
    tools.save(QStringLiteral("brisolt_home_bar.png"));
    userKey(nav, Qt::Key_Down);
    tools.save(QStringLiteral("brisolt_home_carousel.png"));
    userKey(nav, Qt::Key_Down);
    userKey(nav, Qt::Key_Down);
    userKey(nav, Qt::Key_Down);
    // The focus is not reset between pictures: by now four Downs have been sent since the page
    // opened, and these three Rights start from there.
    for (int i = 0; i < 3; ++i) userKey(nav, Qt::Key_Right);
    tools.save(QStringLiteral("brisolt_home_row.png"));
  }
  nav.pop();
  for (const bool movies : {true, false}) {
    // Both branches are converted to ScreenPtr because the conditional operator needs one common
    // type and the two pages have different ones.
    nav.push(movies ? skin::ScreenPtr(vireo::make<Brisolt::Movies>(kColor))
                    : skin::ScreenPtr(vireo::make<Brisolt::Series>(kColor)));
    auto* grid = qobject_cast<skin::GridState*>(nav.topState());
    if (grid && tools.waitFor([&] { return grid->loaded; }, 20000)) {
      userKey(nav, Qt::Key_Down);
      userKey(nav, Qt::Key_Down);
      userKey(nav, Qt::Key_Right);
      tools.save(movies ? QStringLiteral("brisolt_movies.png") : QStringLiteral("brisolt_series.png"));
    }
    nav.pop();
  }
  nav.push(vireo::make<Brisolt::Search>(kColor));
  tools.save(QStringLiteral("brisolt_search.png"));
  nav.pop();
  // The three searches with "the" found, the focus on the second result; and a text that
  // finds nothing.
  const struct {
    // Start of the picture's file name, as in brisolt_search_results.png.
    QString name;
    // Makes a new page at each call, since every search page is opened twice, once for each text,
    // and the second must not start with the first one's query.
    std::function<skin::ScreenPtr()> page;
  } searches[] = {{QStringLiteral("brisolt"), [] { return vireo::make<Brisolt::Search>(kColor); }},
                  {QStringLiteral("halvex"), [] { return vireo::make<Halvex::Search>(kColor); }},
                  {QStringLiteral("quorrin"), [] { return vireo::make<Quorrin::Search>(kColor); }}};
  for (const auto& search : searches) {
    for (const QString& text : {QStringLiteral("the"), QStringLiteral("zqxw")}) {
      nav.push(search.page());
      auto* state = qobject_cast<skin::SearchState*>(nav.topState());
      // Typing starts only once the field has the focus, which the page may take some time after
      // it is pushed.
      if (state && tools.waitFor([&] { return state->fieldFocusNode->hasFocus(); }, 5000)) {
        for (QChar ch : text) {
          // The key code is 0 because the character travels as the event's text, which is what an
          // editor inserts.
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
          QCoreApplication::sendEvent(state->queryController()->editor(), &press);
        }
        if (tools.waitFor([&] { return state->loaded; }, 20000)) {
          // The results decide the file name and the keys, not the text typed. With an empty list
          // there is nothing to move the focus to, so the page is saved as it stands.
          const bool found = !state->posters.isEmpty();
          if (found) {
            userKey(nav, Qt::Key_Down);
            userKey(nav, Qt::Key_Right);
          }
          tools.save(search.name +
                     (found ? QStringLiteral("_search_results.png") : QStringLiteral("_search_empty.png")));
        }
      }
      nav.pop();
    }
  }
  if (show) {
    // Brisolt's series page, and Halvex's and Quorrin's, which take its looks: as they open,
    // then with the focus on the second episode and on the second cast card.
    const struct {
      QString name;
      // A ready page is enough here, unlike the factory of the searches, because each one is
      // pushed once.
      std::shared_ptr<const vireo::Screen> page;
    } series[] = {{QStringLiteral("brisolt_serie"), vireo::make<Brisolt::Serie>(kColor, *show)},
                  {QStringLiteral("halvex_serie"), vireo::make<Halvex::Serie>(kColor, *show)},
                  {QStringLiteral("quorrin_serie"), vireo::make<Quorrin::Serie>(kColor, *show)}};
    for (const auto& page : series) {
      nav.push(page.page);
      auto* serie = qobject_cast<SerieState*>(nav.topState());
      // The three parts load separately, so all three flags must be down before the first picture;
      // otherwise a later part could still be missing from it or shift the focus path.
      if (serie && tools.waitFor([&] { return !serie->seasonsLoading && !serie->castLoading && !serie->relatedLoading; },
                                 20000)) {
        tools.save(page.name + QStringLiteral(".png"));
        for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) userKey(nav, k);
        tools.save(page.name + QStringLiteral("_episodes.png"));
        // Goes on from the second episode, where the previous keys left the focus.
        for (int k : {Qt::Key_Down, Qt::Key_Right}) userKey(nav, k);
        tools.save(page.name + QStringLiteral("_cast.png"));
      }
      nav.pop();
    }
  }
  if (film) {
    nav.push(vireo::make<Brisolt::MovieDetailScreen>(*film));
    tools.save(QStringLiteral("brisolt_movie.png"));
    nav.pop();
  }
  if (channel) {
    nav.push(vireo::make<Brisolt::TVDetailScreen>(*channel));
    tools.save(QStringLiteral("brisolt_tv_wide.png"));
    // Changes only the width, so a 1280x720 window becomes 800x720 for the narrow layout. The full
    // size is put back before the pop, so that whatever is shown next is not left narrow.
    nav.resize(800, size.height());
    tools.save(QStringLiteral("brisolt_tv_narrow.png"));
    nav.resize(size);
    nav.pop();
  }
}

}  // namespace pictures
