/*
 * Binds the shared movie page to this skin: createState() gives a new MovieState the flags built
 * here, whose callbacks choose the player page, the page for a related title and the grid that
 * Back opens.
 */
#include "Korvane/Screens/Details/newmoviedetail.h"

#include "Korvane/Screens/skin.h"
#include "player/windows_player_page.h"
#include "details/serie.h"

namespace Korvane {

MovieFlags movieFlags() {
  MovieFlags f;
  f.player = [](const Poster& p, QList<Source> list) {
    return vireo::make<WindowsPlayerPage>(0, p, 0, std::move(list), p.title.value_or(QString()));
  };
  f.relatedTarget = [](QColor c, const Poster& p) -> MovieFlags::ScreenPtr {
    // The leading :: picks the shared series page, while plain Movie below is this namespace's
    // own.
    if (p.type == QStringLiteral("serie")) return vireo::make<::Serie>(c, p);
    return vireo::make<Movie>(c, p);
  };
  f.back = [](QColor c) { return vireo::make<Movies>(c); };
  f.unfocusedButtonWhite = 30;
  f.trailerNeedsFocus = true;
  return f;
}

vireo::State* Movie::createState() const { return new MovieState(movieFlags()); }

}  // namespace Korvane
