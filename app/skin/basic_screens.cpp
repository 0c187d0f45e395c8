#include "skin/basic_screens.h"

#include <QVBoxLayout>

#include <vireo/navigator.h>

#include "skin/nav_bar.h"
#include "skin/plain_page.h"

namespace skin {

BasicGridState::BasicGridState(const SkinParams& params, QColor color, int page, int initialColumn, QString title)
    : focusedColumn(initialColumn), params_(params), color_(color), page_(page), title_(std::move(title)) {}

void BasicGridState::initState() {
  page_view_ = new PlainPage(this);
  page_view_->setContent(QString(), title_, {});
  page_view_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  bar_ = params_.views.bar ? params_.views.bar(page_view_, page_, color_)
                           : new NavBar(params_, focusedRow, focusedColumn, page_, color_, page_view_);
  setState();
}

void BasicGridState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (page_view_) page_view_->setGeometry(rect());
  if (bar_) bar_->resize(width(), bar_->barHeight() + 40);
}

void BasicGridState::build() {
  if (bar_) bar_->setFocusPair(focusedRow, focusedColumn);
}

bool BasicGridState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown || key.isBack()) return false;
  if (focusedRow != -2) return true;
  const BarKeyResult r = barKey(params_.bar, 1, focusedColumn, key.key);
  if (key.key == vireo::LogicalKey::Select) return true;  // the grids take Enter only
  if (r.enter == BarTarget::Search) {
    navigator()->push(params_.routes.forBar(BarTarget::Search, color_), vireo::Transition::ZeroLength);
  } else if (r.enter != BarTarget::None) {
    if (ScreenPtr next = params_.routes.forBar(r.enter, color_)) {
      navigator()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
      return true;
    }
  }
  setState();
  return true;
}

bool BasicGridState::onWillPop() {
  navigator()->pushReplacement(params_.routes.home(Qt::black), vireo::Transition::Default);
  return false;
}

BasicPageState::BasicPageState(QString image, QString title, QStringList lines)
    : image_(std::move(image)), title_(std::move(title)), lines_(std::move(lines)) {}

void BasicPageState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new PlainPage(this);
  page_->setContent(image_, title_, lines_);
  layout->addWidget(page_);
}

}  // namespace skin
