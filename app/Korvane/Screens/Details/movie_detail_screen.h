#pragma once
// The Korvane skin's movie page: a banner with the cover, the title and "Play Movie", a
// summary and the "More Details" boxes with the cast. Enter plays; Up and Down scroll.
#include <QList>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/actor.h"
#include "model/poster.h"
#include "player/play_rule.h"

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QScrollBar;
class LoadingIndicator;

namespace vireo {
class ExpandableText;
}

namespace Korvane {

class MovieDetailScreen : public vireo::Screen {
 public:
  explicit MovieDetailScreen(Poster poster) : poster(std::move(poster)) {}
  const Poster poster;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::MovieDetailScreen"); }
};

class MovieDetailScreenState : public vireo::State {
  Q_OBJECT
 public:
  static constexpr int kCastCollapsedLength = 100;

  // The cast request's outcome once it is there.
  struct CastFuture {
    bool done = false;
    QList<Actor> actors;
  };

  vireo::FocusNode* _playButtonFocus = nullptr;
  CastFuture _castFuture;
  bool castExpanded = false;
  QScrollBar* pageScrollController = nullptr;
  static constexpr int kScrollMs = 300;
  // The page's scroll while it runs (nullptr otherwise).
  const QPropertyAnimation* pageScroll() const;

  const Poster& poster() const { return widget<MovieDetailScreen>().poster; }

  QCoro::Task<QList<Actor>> _loadCast();
  void _playMovie();
  play_rule::PlayStep playStep;
  void onUncovered() override;
  bool _handleKeyEvent(const vireo::KeyEvent& event);
  // The cast names joined with ", ".
  QString castText() const;

  vireo::ExpandableText* castLabel() const { return castLabel_; }
  QWidget* playButton() const { return playButton_; }

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> startCast();
  void _buildSeriesDesktop(QWidget* page);
  QWidget* _buildDesktopCastSection(QWidget* parent);
  QWidget* _textLS1(const QString& label, const QString& value, QWidget* parent);
  void scrollBy(int delta);

  vireo::Focus* listener_ = nullptr;
  QWidget* topBar_ = nullptr;
  QLabel* logo_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* banner_ = nullptr;
  QWidget* playButton_ = nullptr;
  vireo::ExpandableText* castLabel_ = nullptr;
  LoadingIndicator* castSpinner_ = nullptr;
  QPointer<QPropertyAnimation> scrollAnimation_;
};

}  // namespace Korvane
