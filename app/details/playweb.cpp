/*
 * Forwards the moved links to the base with empty id text.
 */
#include "details/playweb.h"

CustomPlayerFragment::CustomPlayerFragment(QList<Source> list)
    : VideoPlayer2(0, std::move(list), QString(), std::optional<Poster>()) {}
