#pragma once
// The classic page of one live channel: the channel over its blurred picture, a bar of six
// buttons and a row of related channels. The remote's D-pad moves a focus pair; OK acts on
// it. Play opens the chooser of the channel's links; a premium link shows the prompt.
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/channel.h"
#include "player/play_rule.h"

class ChannelsWidget;
class LoadingIndicator;
class SourcesDialog;
class SubscribeDialog;
class QLabel;
namespace vireo {
class BlurredImage;
class NetworkImage;
class StarBar;
}  // namespace vireo
namespace detail {
class DetailButton;
class DetailRows;
}  // namespace detail

class ChannelDetail : public vireo::Screen {
 public:
  explicit ChannelDetail(Channel channel);
  const Channel channel;
  // The ids of the channel's categories, joined with "," (the related-channels request).
  const QString categoriesIds;

  static QString categoriesIdsOf(const Channel& channel);
  // "4.0", "3.5": the shortest text that reads back as the rating, whole numbers with ".0".
  static QString ratingText(double rating);
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("ChannelDetail"); }
};

// The grey shape of the related row while it loads.
class RelatedChannelLoadingWidget : public QWidget {
  Q_OBJECT
 public:
  explicit RelatedChannelLoadingWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class ChannelDetailState : public vireo::State {
  Q_OBJECT
 public:
  static constexpr int kLastHeaderColumn = 5;
  static constexpr int kLastRelatedColumn = 13;
  static constexpr int kSelectMs = 200;

  int focusedColumn = 0;
  int focusedRow = 0;
  bool relatedLoading = false;
  bool subscribeDialogVisible = false;
  bool sourcesDialogVisible = false;
  QList<Channel> relatedList;
  int chosenSource = 0;
  int sourceCursor = 0;
  bool logged = false;
  bool inMyList = false;
  bool myListLoading = false;
  vireo::FocusNode* focusNode = nullptr;
  vireo::AnimatedValue* scrollControllerY = nullptr;
  vireo::ItemScrollController* relatedScrollController = nullptr;
  vireo::ItemScrollController* sourcesScrollController = nullptr;
  play_rule::PlayStep playStep;

  const Channel& channel() const { return widget<ChannelDetail>().channel; }
  bool handleKey(const vireo::KeyEvent& key);

  void _goToPlayer();
  void _openSource();
  void _playSource();
  void _goToWebsite();
  void _addMylist();
  void _goToReview();
  void _goToComments();
  void _goToReviews();
  void _goToChannel();
  // Row `row` of the page to the top; related channel `column` to 4 % of its row.
  void _scrollToIndexY(int row);
  void _scrollToIndexChannel(int column);
  void selectSource(int index);
  void closeSourceDialog();
  // A tap on header button `column`: the mark moves at once, the action follows.
  void tapButton(int column);

  detail::DetailButton* button(int column) const { return buttons_.value(column); }
  // Turns in the my-list button while a my-list request is under way.
  LoadingIndicator* myListSpinner() const { return myListSpinner_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* ratingLabel() const { return rating_; }
  QLabel* metaLabel() const { return meta_; }
  QLabel* descriptionLabel() const { return description_; }
  vireo::StarBar* stars() const { return stars_; }
  vireo::BlurredImage* backdrop() const { return backdrop_; }
  ChannelsWidget* relatedRow() const { return related_; }
  RelatedChannelLoadingWidget* relatedPlaceholder() const { return relatedLoadingView_; }
  SourcesDialog* sourcesDialog() const { return sources_; }
  SubscribeDialog* subscribeDialog() const { return subscribe_; }
  detail::DetailRows* rows() const { return rows_; }

  bool onWillPop() override;
  void onUncovered() override { playStep.uncovered(); }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> _getRelatedList();
  vireo::Step<> sendMyList();
  void centre();
  void later(const QString& target, int ms, void (ChannelDetailState::*action)());
  QWidget* buildHeader(QWidget* parent);

  vireo::Focus* listener_ = nullptr;
  vireo::BlurredImage* backdrop_ = nullptr;
  detail::DetailRows* rows_ = nullptr;
  QWidget* header_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* rating_ = nullptr;
  QLabel* meta_ = nullptr;
  QLabel* description_ = nullptr;
  vireo::StarBar* stars_ = nullptr;
  QList<detail::DetailButton*> buttons_;
  LoadingIndicator* myListSpinner_ = nullptr;
  QHash<int, vireo::AnimatedValue*> widths_;
  QWidget* relatedBand_ = nullptr;
  ChannelsWidget* related_ = nullptr;
  RelatedChannelLoadingWidget* relatedLoadingView_ = nullptr;
  SourcesDialog* sources_ = nullptr;
  SubscribeDialog* subscribe_ = nullptr;
};
