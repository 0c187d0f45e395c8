#include "skin/rating_text.h"

#include <QLocale>
#include <cmath>

namespace skin {

QString ratingText(double rating) {
  // No answer carries one, but a page must not print "nan".
  if (!std::isfinite(rating)) return QStringLiteral("0.0");
  // Fixed notation: a tiny or huge value is written out rather than as an exponent.
  QString s = QString::number(rating, 'f', QLocale::FloatingPointShortest);
  if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
  return s;
}

}  // namespace skin
