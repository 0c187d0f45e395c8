#pragma once
// The Brisolt page of a live channel. Wide (more than 800 px): the channel picture behind the
// page with the column of the movie page and "Watch Live"; narrow: the picture as a header,
// the title, a white "Watch" bar, the description and four icon buttons. Both end with a
// "More Like This" tab over an empty area. The page reads no keys of its own: the arrows
// reach "Watch Live" or "Watch" and the activation keys press it; Escape closes the page.
#include <QLabel>
#include <QScrollArea>

#include <vireo/screen.h>
#include <vireo/traversal.h>

#include "model/channel.h"
#include "player/play_rule.h"

namespace vireo {
class NetworkImage;
}

namespace Brisolt {

class DetailsStack;

class TVDetailScreen : public vireo::Screen {
 public:
  explicit TVDetailScreen(Channel channel) : channel(std::move(channel)) {}
  const Channel channel;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::TVDetailScreen"); }
};

// A painted control of this page that the traversal reaches; a tap or an activation key
// runs its action.
class TvControl : public vireo::Control {
  Q_OBJECT
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  TvControl(QWidget* parent, Painter painter);
  void setOnPressed(std::function<void()> f) { onPressed_ = std::move(f); }
  void activate() override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Painter painter_;
  std::function<void()> onPressed_;
};

class TVDetailScreenState : public vireo::State {
  Q_OBJECT
 public:
  bool _isExpanded = false;
  play_rule::PlayStep playStep;

  const Channel& channel() const { return widget<TVDetailScreen>().channel; }
  // Wide when the window is more than 800 wide (800 itself is narrow).
  bool isDesktop() const { return width() > 800; }
  // Plays the channel: a first "youtube" or "embed" source in the browser, else the player
  // with every source but the "youtube" ones, without a poster.
  void play();
  void toggleExpanded();
  void onUncovered() override { playStep.uncovered(); }

  QWidget* desktop() const { return desktop_; }
  QWidget* mobile() const { return mobile_; }
  DetailsStack* stack() const { return stack_; }
  TvControl* watchLive() const { return watchLive_; }
  TvControl* watchBar() const { return watchBar_; }
  QLabel* mobileTitle() const { return mobileTitle_; }
  QLabel* mobileLine() const { return mobileLine_; }
  QList<TvControl*> iconButtons() const { return iconButtons_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void makeDesktop();
  void makeMobile();
  QScrollArea* desktop_ = nullptr;
  QScrollArea* mobile_ = nullptr;
  DetailsStack* stack_ = nullptr;
  QWidget* desktopTab_ = nullptr;
  QWidget* desktopEmpty_ = nullptr;
  QWidget* desktopBody_ = nullptr;
  TvControl* watchLive_ = nullptr;
  QWidget* mobileBody_ = nullptr;
  vireo::NetworkImage* mobileImage_ = nullptr;
  QLabel* mobileTitle_ = nullptr;
  QLabel* mobileLine_ = nullptr;
  TvControl* watchBar_ = nullptr;
  QLabel* mobileDescription_ = nullptr;
  QLabel* starring_ = nullptr;
  QList<TvControl*> iconButtons_;
  QWidget* mobileTab_ = nullptr;
  QWidget* mobileEmpty_ = nullptr;
  int laidOutFor_ = -1;
};

}  // namespace Brisolt
