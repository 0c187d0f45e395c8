#include "Components/icons.h"

#include <QFontDatabase>
#include <QStringList>

namespace icons {

QFont font(int pixelSize) {
  static const QString family = [] {
    const QString name = QStringLiteral("Material Icons");
    if (QFontDatabase::families().contains(name)) return name;
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return loaded.isEmpty() ? name : loaded.first();
  }();
  QFont f(family);
  f.setPixelSize(pixelSize);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace icons
