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
  const QFont& textFont() const { return font_; }
  // The height the text takes in `width`, at most `lines` lines.
  int heightIn(int width) const;
  int lineHeight() const;
  int textWidth() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
  QColor color_;
  int lines_;
};

// What both panels share: title, rating line, meta line, description and the button.
class ShortDetailBase : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kOpenMs = 50;
  // Shown for a record that lacks its title or its description.
  static QString noTitle() { return QStringLiteral("Untitled"); }
  static QString noDescription() { return QStringLiteral("No description available."); }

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
  };
  ShortDetailBase(const Look& look, QWidget* parent);
  // Lays the column out from (x, y) in `width`; the button goes to the bottom right,
  // `buttonBottom` above the lower edge.
  void layoutColumn(int x, int y, int width, int buttonBottom = 0);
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
  MovieShortDetailWidget(std::optional<Poster> poster, std::optional<Channel> channel, QColor color,
                         QWidget* parent = nullptr);
  // The screen's values, handed in at every rebuild.
  void setValues(const std::optional<Poster>& poster, const std::optional<Channel>& channel, QColor color);
  const std::optional<Poster>& poster() const { return poster_; }
  const std::optional<Channel>& channel() const { return channel_; }

 protected:
  void openDetails() override;
  void relayout() override;

 private:
  std::optional<Poster> poster_;
  std::optional<Channel> channel_;
  QColor color_;
  bool bound_ = false;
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
