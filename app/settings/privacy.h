#pragma once
// The privacy policy: one page of the service's web site, read once when the screen
// opens and shown as formatted text. The page can fetch nothing and run nothing; while
// it has not arrived (or could not be read) "Loading ..." stays.
//
//   navigator->push(vireo::make<Privacy>());
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

namespace account {
class AccountPage;
}
namespace vireo {
class FocusNode;
class HtmlView;
class ScrollController;
}  // namespace vireo

class Privacy : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Privacy"); }
};

class PrivacyState : public vireo::State {
  Q_OBJECT
 public:
  PrivacyState();

  QString content = QStringLiteral("Loading ...");
  bool loaded = false;
  vireo::ScrollController* scrollController;
  vireo::FocusNode* pageFocus;
  double scrollOffset = 0.0;

  vireo::Step<> getData();
  vireo::HtmlView* view() const { return view_; }
  // The page's address: the web-site base with "/api/" replaced.
  static QString pageUrl();

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  account::AccountPage* page_ = nullptr;
  vireo::HtmlView* view_ = nullptr;
  bool shownLoaded_ = false;
};
