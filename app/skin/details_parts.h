#pragma once
// Pieces of the skins' cover-backed detail pages (the shared movie page, the Ostrel channel
// page): the darkened picture behind the page, the inert icon buttons, the painted Watch box
// that sits in a D-pad container.
#include <QSize>
#include <optional>
#include <QString>
#include <QWidget>

#include <vireo/paint.h>

#include "skin/rating_text.h"

class QBoxLayout;
class QLabel;
class LoadingIndicator;

namespace vireo {
class ExpandableText;
class FocusNode;
}

namespace skin {

// A server picture over the whole page, darkened from the lower left (90 %) to the
// centre (30 %); black until it comes, and black if it never does.
class CoverBackdrop : public QWidget {
 public:
  explicit CoverBackdrop(QWidget* parent);
  void setImage(const QString& url);
  const QString& source() const { return image_.source(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  vireo::ImagePainter image_;
};

// An icon button of these pages that does nothing when tapped.
class InertIconButton : public QWidget {
 public:
  InertIconButton(char32_t glyph, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  char32_t glyph_;
};

// A box with a red 5 px rim (radius 10) around a raised white button (radius 8) that shows a
// play arrow and `label` in bold black. The box is white or a blue-to-pink gradient.
class WatchBox : public QWidget {
 public:
  enum class Fill { White, BlueToPink };
  // `size` empty: the button's padding (20 across, 12 down) around its content sets it.
  WatchBox(QWidget* parent, QString label, Fill fill, QSize size = {});
  const QString& label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  Fill fill_;
};

class DpadContainer;

// The column of these pages, 20 px from the sides and 140 px from the top: the title with a
// blue check, the meta line, the description (cut at 100 characters with " More"/" Less"),
// on the movie page "Cast:" and its one cut line, "Subtitles: None", "Audio Languages: None",
// the Watch box in its D-pad container, and the inert "My List" and "Share". Server texts
// are plain text. The page fills in the texts and says how wide it is.
class DetailsColumn : public QWidget {
 public:
  struct Options {
    QString watchLabel;
    WatchBox::Fill watchFill = WatchBox::Fill::White;
    QSize watchSize;  // empty: sized by the button's padding
    bool cast = false;
    // The description's widest; none: as wide as the column.
    std::optional<int> descriptionMaxWidth = 900;
  };
  static constexpr int kCut = 100;

  DetailsColumn(QWidget* parent, vireo::FocusNode* watchNode, const Options& options);
  // Wide (more than 800 px): 32/18/16 px, else 24/14/12 px for the title, the meta line
  // and the subtitle and audio lines.
  void setWide(bool wide);
  // The cast line: the spinner while `loading`, else the names.
  void setCast(bool loading, const QString& names, bool expanded);

  QLabel* title() const { return title_; }
  QLabel* meta() const { return meta_; }
  vireo::ExpandableText* description() const { return description_; }
  vireo::ExpandableText* cast() const { return cast_; }
  LoadingIndicator* castSpinner() const { return castSpinner_; }
  QLabel* subtitles() const { return subtitles_; }
  QLabel* audio() const { return audio_; }
  DpadContainer* watch() const { return watch_; }

 private:
  QLabel* title_;
  QLabel* meta_;
  vireo::ExpandableText* description_;
  vireo::ExpandableText* cast_ = nullptr;
  LoadingIndicator* castSpinner_ = nullptr;
  QLabel* subtitles_;
  QLabel* audio_;
  DpadContainer* watch_;
  int wide_ = -1;
};

}  // namespace skin
