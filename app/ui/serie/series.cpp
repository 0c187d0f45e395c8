/*
 * Reads a stored login flag into the state of the classic series grid and uses it to choose
 * between the profile and login pages when the focus is on the bar's profile column.
 */
#include "ui/serie/series.h"

#include <QPointer>

#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "account/login.h"
#include "account/profile.h"
#include "ui/home/classic_params.h"

vireo::State* Series::createState() const { return new SeriesState(); }

void SeriesState::initState() {
  ClassicGridState::initState();
  // The zero timer puts the first read, and the setState in it, after initState has returned.
  vireo::Timer::singleShot(this, 0, [this] { getLogged(); });
}

void SeriesState::getLogged() {
  ++loggedReads_;
  // A missing value counts as logged out.
  const std::optional<bool> value = vireo::Preferences::instance().getBool(QStringLiteral("LOGGED_USER"));
  setState([&] { logged = value.value_or(false); });
  vireo::print(logged ? QStringLiteral("true") : QStringLiteral("false"));
}

void SeriesState::onResume() { getLogged(); }

void SeriesState::_goToProfile() {
  if (!(focusedRow == -2 && focusedColumn == classic::skinParams().grid.profileColumn)) return;
  if (logged) pushResumable(vireo::make<Profile>(), vireo::Transition::ZeroLength);
  else pushResumable(vireo::make<Login>(), vireo::Transition::ZeroLength);
}
