/*
 * Opens the live-TV page twice: once with its normal answers, to picture the grid and the category
 * and country pickers, and once with a 500 answer in place of the first page, to picture the error
 * panel. openLiveTv pushes the page and waits for it; the caller pops it whether or not the wait
 * succeeded. The server is shared, so the forced answer is cleared at the end.
 */
#include "live_tv_pictures.h"

#include <QApplication>
#include <QKeyEvent>

#include <vireo/navigator.h>

#include "Ostrel/Screens/channels.h"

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

Ostrel::ChannelsState* openLiveTv(vireo::Navigator& nav, const Tools& tools) {
  nav.push(std::make_shared<Ostrel::Channels>());
  auto* s = qobject_cast<Ostrel::ChannelsState*>(nav.topState());
  // A failed channel load counts as ready too, which lets the error pass use the same helper. Both
  // filter lists need more than one entry, so that the pickers have something to move through.
  if (!s || !tools.waitFor([&] { return (s->dataShown || s->loadFailed) && s->categories.size() > 1 &&
                                        s->countries.size() > 1; },
                           20000))
    return nullptr;
  return s;
}

}  // namespace

void liveTvPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools) {
  if (auto* s = openLiveTv(nav, tools)) {
    // Into the grid: the second row, third channel.
    for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) userKey(nav, k);
    tools.save(QStringLiteral("ostrel_live_tv.png"));
    // Back up to the filter row's category button; its picker, the cursor moved down twice.
    for (int k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down})
      userKey(nav, k);
    if (tools.waitFor([&] { return s->categoryPickerOpen; }, 3000)) tools.save(QStringLiteral("ostrel_live_tv_categories.png"));
    userKey(nav, Qt::Key_Escape);
    // The next keys are meant for the filter row, so the picker has to be gone first.
    tools.waitFor([&] { return !s->categoryPickerOpen; }, 3000);
    for (int k : {Qt::Key_Right, Qt::Key_Return, Qt::Key_Down}) userKey(nav, k);
    if (tools.waitFor([&] { return s->countryPickerOpen; }, 3000)) tools.save(QStringLiteral("ostrel_live_tv_countries.png"));
    userKey(nav, Qt::Key_Escape);
    tools.waitFor([&] { return !s->countryPickerOpen; }, 3000);
  }
  nav.pop();
  // The first page answers 500: the error panel.
  server.setContent("/channel/by/filtres/tv/0/0/0/created/", 500, R"({"error":"down"})");
  if (auto* s = openLiveTv(nav, tools)) {
    if (tools.waitFor([&] { return s->loadFailed; }, 20000)) tools.save(QStringLiteral("ostrel_live_tv_error.png"));
  }
  nav.pop();
  server.clearAnswers();
}

}  // namespace pictures
