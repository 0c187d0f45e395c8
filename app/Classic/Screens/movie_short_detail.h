#pragma once
// The summaries that a classic browse screen lays over its background for the item under
// its focus: the large one for a poster or a live channel, the compact one for a poster.
// Neither keeps a focus nor reads keys; only "More details" answers, to a tap.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "model/channel.h"
#include "model/poster.h"
#include "skin/style.h"

namespace vireo {
class Screen;
class NetworkImage;
class StarBar;
}  // namespace vireo
namespace detail {
class DetailButton;
}

// Plain text in one font and colour, cut with an ellipsis after a number of lines.
class LinesText : public QWidget {
  Q_OBJECT
 public:
  LinesText(qreal pixelSize, int weight, QColor color, int lines, QWidget* parent);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  int lines() const { return lines_; }
  // Each line this many times the font's size high; 0: the font's own line.
  void setLineHeight(qreal factor);
  qreal lineHeightFactor() const { return lineHeight_; }
  const QFont& textFont() const { return font_; }
  // The height the text takes in `width`, at most `lines` lines.
  int heightIn(int width) const { return heightOf(text_, width); }
  int heightOf(const QString& text, int width) const;
  int lineHeight() const;
  int textWidth() const { return widthOf(text_); }
  int widthOf(const QString& text) const;
  // How `text` paints in `width`; its height in `width` measured beside the UI thread
  // (safe on any thread) and handed over for heightOf.
  skin::TextLook lookOf(const QString& text, int width) const;
  static int measureHeight(const skin::TextLook& look);
  static QString heightKey(const skin::TextLook& look);
  static void holdHeight(const QString& key, int height);
  // Heights heightOf had to measure itself, and texts a paint had to lay out and draw
  // itself, not having them at hand.
  static qint64 heightsMeasuredHere();
  static qint64 textsDrawnInPaint();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
  QColor color_;
  int lines_;
  qreal lineHeight_ = 0;
};

// What both panels share: title, rating line, meta line, description and the button.
class ShortDetailBase : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kOpenMs = 50;
  // Shown for a record that lacks its title or its description.
  static QString noTitle() { return QStringLiteral("Untitled"); }
  static QString noDescription() { return QStringLiteral("No description available."); }

  // What the column shows for a record.
  struct Texts {
    QString title, rating, imdb, meta, description;
    bool imdbShown = false;
  };

  LinesText* title() const { return title_; }
  LinesText* rating() const { return rating_; }
  vireo::StarBar* stars() const { return stars_; }
  LinesText* imdb() const { return imdb_; }
  QWidget* imdbBadge() const { return badge_; }
  LinesText* meta() const { return meta_; }
  LinesText* description() const { return description_; }
  detail::DetailButton* moreDetails() const { return button_; }
  QList<vireo::NetworkImage*> flags() const { return flags_; }
  // The " • " before each flag, one per flag.
  QList<LinesText*> flagBullets() const { return flagBullets_; }

 protected:
  struct Look {
    qreal title;
    qreal line;
    qreal description;
    int descriptionLines;
    int afterTitle = 10;
    int beforeDescription = 12;
    qreal descriptionLineHeight = 0;  // a multiple of its size; 0: the font's own
    QColor imdbBadge{0xf5, 0xc5, 0x18};
  };
  ShortDetailBase(const Look& look, QWidget* parent);
  // Lays the column out from (x, y) in `width`; the button goes to the bottom right,
  // `buttonBottom` above the lower edge.
  void layoutColumn(int x, int y, int width, int buttonBottom = 0);
  // Shows `texts` in the column's parts.
  void showTexts(const Texts& texts);
  // The column's parts' looks in `width`, without their texts: what draws them ahead.
  struct PartLooks {
    skin::TextLook title, rating, imdb, meta, description;
  };
  PartLooks partLooks(int width) const;
  // Texts and heights drawn and measured ahead, under the keys they are kept by.
  struct Drawn {
    QList<std::pair<QString, skin::DrawnText>> texts;
    QList<std::pair<QString, int>> heights;
  };
  // Draws and measures the parts of `texts` as layoutColumn lays them out (any thread).
  static void drawAhead(const PartLooks& looks, const Texts& texts, Drawn& out);
  // Pushes `screens` in order 50 ms later, unless the panel's screen has closed or been
  // covered by then (a second press on the way opens nothing more).
  void pushLater(std::vector<std::shared_ptr<const vireo::Screen>> screens);
  static QString titleOf(const std::optional<QString>& title);
  static QString descriptionOf(const QString& description);
  void setFlags(const QList<Country>& countries);
  // Lays " • " and a flag for each country in a line from `x`, centred on `midY`.
  void placeFlags(int x, int midY);
  virtual void openDetails() = 0;
  void resizeEvent(QResizeEvent*) override;
  virtual void relayout() = 0;

  Look look_;
  LinesText* title_;
  LinesText* rating_;
  vireo::StarBar* stars_;
  LinesText* imdb_;
  QWidget* badge_;
  LinesText* meta_;
  LinesText* description_;
  detail::DetailButton* button_;
  QList<vireo::NetworkImage*> flags_;
  QList<LinesText*> flagBullets_;
};

class MovieShortDetailWidget : public ShortDetailBase {
  Q_OBJECT
 public:
  struct Item {
    std::optional<Poster> poster;
    std::optional<Channel> channel;
  };
  MovieShortDetailWidget(std::optional<Poster> poster, std::optional<Channel> channel, QColor color,
                         QWidget* parent = nullptr);
  // The screen's values, handed in at every rebuild.
  void setValues(const std::optional<Poster>& poster, const std::optional<Channel>& channel, QColor color);
  const std::optional<Poster>& poster() const { return poster_; }
  const std::optional<Channel>& channel() const { return channel_; }
  // Lays out and draws the texts of the items the focus may move to next beside the UI
  // thread, so that showing one of them only copies them. One batch at a time: a newer
  // ask waits for the batch under way, and replaces an older one waiting.
  void prepare(QList<Item> items);
  bool preparing() const { return preparing_; }
  // Texts drawn ahead so far.
  int textsPrepared() const { return textsPrepared_; }
  // Batches drawing ahead or handing back, of every summary, closed ones included.
  static int drawingsAhead();

 protected:
  void openDetails() override;
  void relayout() override;

 private:
  static Texts textsOf(const std::optional<Poster>& poster, const std::optional<Channel>& channel);
  int columnWidth() const { return width() * 2 / 3 - 50; }
  void startPreparing();

  std::optional<Poster> poster_;
  std::optional<Channel> channel_;
  QColor color_;
  bool bound_ = false;
  bool preparing_ = false;
  std::optional<QList<Item>> waiting_;
  // The items drawn ahead last, newest first: not drawn again while they are held.
  QStringList recent_;
  int textsPrepared_ = 0;
};

class MovieShortDetailMiniWidget : public ShortDetailBase {
  Q_OBJECT
 public:
  static constexpr int kHeight = 230;
  MovieShortDetailMiniWidget(QColor color, Poster poster, QWidget* parent = nullptr);
  void setValues(QColor color, const Poster& poster);
  const Poster& poster() const { return poster_; }
  const QString& genresText() const { return genresText_; }

 protected:
  void openDetails() override;
  void relayout() override;

 private:
  Poster poster_;
  QString genresText_;
  QColor color_;
};
