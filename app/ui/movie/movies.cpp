/*
 * Supplies the movies grid's state, whose profile action does nothing unless the focus is on the
 * profile column in row -2.
 */
#include "ui/movie/movies.h"

#include "account/login.h"
#include "ui/home/classic_params.h"

vireo::State* Movies::createState() const { return new MoviesState(); }

void MoviesState::_goToProfile() {
  if (!(focusedRow == -2 && focusedColumn == classic::skinParams().grid.profileColumn)) return;
  pushResumable(vireo::make<Login>(), vireo::Transition::ZeroLength);
}
