#pragma once
// A large, realistic front-page answer ("/first/") for measurements: slides, channels and
// genres full of posters, each with sources, genres and a long description.
#include <QByteArray>

namespace bench {

// At least `minBytes` of compact JSON; the same bytes for the same arguments.
QByteArray makeHomeAnswer(qsizetype minBytes, quint32 seed = 1);

}  // namespace bench
