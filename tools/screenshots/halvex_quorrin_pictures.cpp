/*
 * Shows the Halvex home and then the Quorrin home, moving the focus down from the bar and saving a
 * picture at each stage, then pushes the movie page of each skin over the last home when a film is
 * given. The keys build on each other: within a home, a picture starts from the focus the one
 * before it left. The navigator belongs to the caller, so the pushed pages are popped and its size
 * is put back.
 */
#include "halvex_quorrin_pictures.h"

#include <QApplication>
#include <QKeyEvent>

#include <vireo/navigator.h>

#include "Halvex/Screens/movies_detail.h"
#include "Halvex/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "skin/home_screen.h"

namespace pictures {

namespace {

void userKey(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s;
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  // The press can move the focus, so the release looks for the focused widget again and falls back
  // to the first target.
  QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
  if (nav.topState()) nav.topState()->flushBuild();
}

}  // namespace

void halvexQuorrinPictures(vireo::Navigator& nav, const std::optional<Poster>& film, const Tools& tools) {
  // Each home on its bar, then with the focus on the carousel (its glow and slide pages).
  const struct {
    QString name;
    std::shared_ptr<const vireo::Screen> home;
  } homes[] = {{QStringLiteral("halvex"), vireo::make<Halvex::Home>(QColor(25, 131, 219))},
               {QStringLiteral("quorrin"), vireo::make<Quorrin::Home>(QColor(229, 9, 20))}};
  for (const auto& h : homes) {
    nav.setHome(h.home);
    auto* home = dynamic_cast<skin::HomeState*>(nav.topState());
    // A home that does not load within 20 seconds is skipped, and the loop goes on to the next
    // skin.
    if (!home || !tools.waitFor([&] { return home->loaded; }, 20000)) continue;
    tools.save(h.name + QStringLiteral("_home_bar.png"));
    userKey(nav, Qt::Key_Down);
    tools.save(h.name + QStringLiteral("_home_carousel.png"));
    userKey(nav, Qt::Key_Down);
    userKey(nav, Qt::Key_Down);
    tools.save(h.name + QStringLiteral("_home_row.png"));
  }
  if (film) {
    // The Halvex movie page as it opens ("Watch Movie" blue), then after Right (white).
    nav.push(vireo::make<Halvex::HalvexMovieDetailsScreen>(*film));
    tools.save(QStringLiteral("halvex_movie.png"));
    userKey(nav, Qt::Key_Right);
    tools.save(QStringLiteral("halvex_movie_details_focus.png"));
    nav.pop();
    // The Quorrin movie page wide, then narrow (800 wide).
    nav.push(vireo::make<Quorrin::MovieDetailsScreen>(*film));
    if (auto* page = qobject_cast<skin::MovieDetailsPageState*>(nav.topState()))
      tools.waitFor([&] { return page->_castFuture.done; }, 20000);
    tools.save(QStringLiteral("quorrin_movie.png"));
    // Kept because later pictures use the same navigator.
    const QSize size = nav.size();
    nav.resize(800, 600);
    tools.save(QStringLiteral("quorrin_movie_narrow.png"));
    nav.resize(size);
    nav.pop();
  }
}

}  // namespace pictures
