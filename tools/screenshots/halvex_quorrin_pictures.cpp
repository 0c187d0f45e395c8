#include "halvex_quorrin_pictures.h"

#include <QApplication>
#include <QKeyEvent>

#include <vireo/navigator.h>

#include "Halvex/Screens/movies_detail.h"

namespace pictures {

namespace {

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

}  // namespace

void halvexQuorrinPictures(vireo::Navigator& nav, const std::optional<Poster>& film, const Tools& tools) {
  if (film) {
    // The Halvex movie page as it opens ("Watch Movie" blue), then after Right (white).
    nav.push(vireo::make<Halvex::HalvexMovieDetailsScreen>(*film));
    tools.save(QStringLiteral("halvex_movie.png"));
    userKey(nav, Qt::Key_Right);
    tools.save(QStringLiteral("halvex_movie_details_focus.png"));
    nav.pop();
  }
}

}  // namespace pictures
