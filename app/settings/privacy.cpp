/*
 * Shows a web page's text in a scrollable view driven by remote keys. initState() puts the
 * placeholder text in the view and starts getData(), which on success stores the body and sets
 * loaded inside setState. build() then hands the text to the view as HTML, once. Key handling
 * works from the start and shares scrollController with the view.
 */
#include "settings/privacy.h"

#include <QPointer>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/html_view.h>
#include <vireo/http.h>
#include <vireo/item_scroll.h>
#include <vireo/print.h>

#include "config/config.h"
#include "account/account_page.h"

namespace {
constexpr int kStep = 100;
constexpr int kScrollMs = 200;
constexpr int kTextPx = 16;  // the medium size
}  // namespace

vireo::State* Privacy::createState() const { return new PrivacyState(); }

PrivacyState::PrivacyState()
    : scrollController(new vireo::ScrollController(this)), pageFocus(new vireo::FocusNode(this, QStringLiteral("privacy"))) {}

QString PrivacyState::pageUrl() { return config::websitePage(QStringLiteral("/privacy_policy.html")); }

void PrivacyState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new account::AccountPage(this, pageFocus);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  QVBoxLayout* column = page_->panelLayout();
  column->setContentsMargins(12, 50, 12, 20);
  column->setSpacing(0);
  column->addWidget(account::makeLogo(page_->panel(), true), 0, Qt::AlignHCenter);
  column->addSpacing(20);
  view_ = new vireo::HtmlView(page_->panel());
  view_->setObjectName(QStringLiteral("policy"));
  view_->setTextColor(Qt::white);
  view_->setTextPixelSize(kTextPx);
  view_->setMargin(5);
  view_->setScrollController(scrollController);
  view_->setPlainText(content);
  column->addWidget(view_, 1);
  // The page listens for the remote from the start, so Up and Down scroll it.
  afterFrame([this] {
        pageFocus->requestFocus();
});
  getData();
}

// Every handled key also triggers a rebuild, so shownLoaded_ keeps the same document from being
// set again each time.
void PrivacyState::build() {
  if (!view_ || !loaded || shownLoaded_) return;
  shownLoaded_ = true;
  view_->setHtml(content);
}

// A transport error or a status of 400 and above is only printed; content and loaded keep their
// values, so the placeholder remains.
vireo::Step<> PrivacyState::getData() {
  const QUrl url(pageUrl());
  const vireo::HttpResult r = co_await vireo::Http::get(url, {}, this);
  if (!r.ok()) {
    vireo::print(QStringLiteral("Privacy page: ") + r.error);
    co_return;
  }
  if (r.response->statusCode >= 400) {
    vireo::print(QStringLiteral("Privacy page: status ") + QString::number(r.response->statusCode));
    co_return;
  }
  setState([&] {
    content = r.response->text();
    loaded = true;
  });
}

bool PrivacyState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      // scrollOffset is the target of the animation, not the current position: two quick presses
      // of Down from 0 aim at 200 even if the first is still moving. Steps of 100 from 0 mean that
      // Up never takes it below 0.
      if (scrollOffset > 0) {
        scrollOffset -= kStep;
        scrollController->animateTo(scrollOffset, kScrollMs, vireo::curves::easeInOutQuart);
      }
      break;
    case vireo::tvkeys::kDown:
      // The limit is tested against the view's actual position, which can lag behind scrollOffset
      // during an animation.
      if (scrollController->offset() < scrollController->maxOffset()) {
        scrollOffset += kStep;
        scrollController->animateTo(scrollOffset, kScrollMs, vireo::curves::easeInOutQuart);
      }
      break;
    case vireo::tvkeys::kLeft:
    case vireo::tvkeys::kRight:
      account::playSound();
      break;
    default:
      break;
  }
  setState();
  return true;
}
