/*
 * Builds a centred column with the logo and name of the current service, both read from
 * Preferences, and a hint about Back. The values are read once, in initState, so a later change to
 * them does not show here. onWillPop answers Back by putting the launcher in this screen's place.
 */
#include "skin/basic_home.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/preferences.h>

#include "skin/skin_params.h"

namespace skin {

vireo::State* BasicHome::createState() const { return new BasicHomeState(); }

void BasicHomeState::initState() {
  auto& prefs = vireo::Preferences::instance();
  auto* layout = new QVBoxLayout(this);
  auto* focus = new vireo::Focus(this, nullptr, true);
  layout->addWidget(focus);
  auto* col = new QVBoxLayout(focus);
  auto* logo = new vireo::NetworkImage(focus);
  logo->setObjectName(QStringLiteral("serviceLogo"));
  logo->setFit(vireo::ImageFit::Contain);
  logo->setFixedSize(320, 120);
  // A preference that is absent becomes an empty string, here and for the name below.
  logo->setSource(prefs.getString(QStringLiteral("api_logo")).value_or(QString()));
  auto* title = vireo::plainLabel(prefs.getString(QStringLiteral("api_name")).value_or(QString()), focus);
  title->setObjectName(QStringLiteral("serviceName"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 32px; font-weight: 600;"));
  auto* hint = vireo::plainLabel(QStringLiteral("Press Back to choose another service"), focus);
  hint->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150); font-size: 16px;"));
  col->addStretch();
  col->addWidget(logo, 0, Qt::AlignHCenter);
  col->addWidget(title, 0, Qt::AlignHCenter);
  col->addWidget(hint, 0, Qt::AlignHCenter);
  // Together with the stretch above the logo this centres the column vertically.
  col->addStretch();
}

// Returns false in both cases, so the replacement is the only navigation done here. When
// launcherScreen gives null, the screen stays as it is.
bool BasicHomeState::onWillPop() {
  if (ScreenPtr launcher = appRoutes().launcherScreen()) navigator()->pushReplacement(launcher, vireo::Transition::Default);
  return false;
}

}  // namespace skin
