#include "ui/movie/movies.h"

#include "ui/auth/login.h"

vireo::State* Movies::createState() const { return new MoviesState(); }

void MoviesState::_goToProfile() {
  if (!(focusedRow == -2 && focusedColumn == classic::skinParams().grid.profileColumn)) return;
  pushResumable(vireo::make<Login>(), vireo::Transition::ZeroLength);
}
