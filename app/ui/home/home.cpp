#include "ui/home/home.h"

#include <vireo/focus.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/preferences.h>

#include "ui/home/newhome2.h"

vireo::State* Home::createState() const { return new HomeState(); }

void HomeState::initState() {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, widget<Home>().color);
  setPalette(pal);
  // One focus element so that Back reaches the navigator.
  auto* focus = new vireo::Focus(this, nullptr, true);
  focus->setGeometry(rect());
  logo_ = new vireo::NetworkImage(this);
  logo_->setObjectName(QStringLiteral("serviceLogo"));
  logo_->setFit(vireo::ImageFit::Contain);
  logo_->setSource(vireo::Preferences::instance().getString(QStringLiteral("api_logo")).value_or(QString()));
}

void HomeState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (logo_) logo_->setGeometry(width() / 3, height() / 3, width() / 3, height() / 3);
  for (auto* f : findChildren<vireo::Focus*>(Qt::FindDirectChildrenOnly)) f->setGeometry(rect());
}

bool HomeState::onWillPop() {
  navigator()->pushReplacement(vireo::make<AndroidTVLauncher2>(), vireo::Transition::Default);
  return false;
}
