#pragma once
// Painting helpers for hand-painted leaf widgets: soft shadows and glows, icon glyphs
// from the icon fonts, and network images fetched only once they are painted.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

#include "vireo/network_image.h"

class QPainter;
class QWidget;

namespace vireo {

// A blurred copy of a rounded box painted under it: a shadow when dark, a glow when
// light. `blurRadius` as in CSS box shadows (the Gaussian's sigma is about half of it).
// Shadows are built once per look and stretched, so animated boxes stay cheap.
void paintShadow(QPainter& p, const QRectF& box, qreal cornerRadius, const QColor& color, qreal blurRadius,
                 qreal spread = 0.0, QPointF offset = {});
// Bytes the shadows built so far hold (bounded).
qsizetype shadowCacheBytes();

// Material icons and their outlined set, the solid icon font, and the outline ("regular") set
// of a newer version of it; the build keeps the two outline sets with its assets.
enum class IconSet { Material, MaterialOutlined, FontAwesome, FontAwesomeRegular };

// The icon font at a pixel size (loaded once, from the system's font files or the assets).
QFont iconFont(IconSet set, qreal pixelSize);
// Reads the font configuration on a worker thread and then settles the icon fonts on
// the UI thread, once per process, so that neither falls on the first frame's path.
void preloadFonts();
// One glyph centred in `box`, sized to the box's smaller side.
void paintIcon(QPainter& p, const QRectF& box, char32_t glyph, const QColor& color,
               IconSet set = IconSet::Material);

// An icon's size where none is given.
inline constexpr int kDefaultIconSize = 24;

// Where a picture cannot be loaded: the error glyph at the default icon size, in the icons'
// default colour (white: the pages are dark), centred in `box`.
QColor defaultIconColor();
void paintErrorIcon(QPainter& p, const QRectF& box);

// Material icon code points.
namespace icons {
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t search = 0xe8b6;
inline constexpr char32_t notifications = 0xe7f4;
inline constexpr char32_t person = 0xe7fd;
inline constexpr char32_t playArrow = 0xe037;
inline constexpr char32_t error = 0xe000;
inline constexpr char32_t errorOutline = 0xe001;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t keyboardArrowUp = 0xe316;
inline constexpr char32_t add = 0xe145;
inline constexpr char32_t share = 0xe80d;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t liveTv = 0xe639;
}  // namespace icons

// Runs `draw` once per rectangle of the painter's clip, each time clipped to that rectangle
// alone, when the clip is in pieces (several areas of a window changed in one frame). Qt
// blends through a clip in pieces span by span and hands the spans to its worker threads,
// which costs ten to twenty times a plain copy and waits on those threads, however busy the
// machine is; under one rectangle a copy takes the plain path.
void drawInPieces(QPainter& p, const std::function<void()>& draw);

// A look that many widgets share (a focus glow, a ring, a blank card), drawn once into a
// transparent picture of `size` logical pixels at `dpr` and kept under `key` (which names
// everything the drawing depends on besides the size), then handed out as is. Glows and
// round strokes drawn afresh cost a moving row most of its frame; a copy costs little.
QPixmap sharedLayer(const QString& key, QSize size, qreal dpr, const std::function<void(QPainter&)>& draw);
// `layer` copied at (0, 0) at `opacity`, rectangle by rectangle when the clip is in pieces.
void copyLayer(QPainter& p, const QPixmap& layer, qreal opacity = 1.0);

// What a hand-painted widget draws, kept as one picture: drawn again only when its look
// (`key`, which names everything the drawing depends on) or its size changes, otherwise
// a paint is one copy. For leaf widgets that scroll or sit over a costly backdrop.
class PaintLayer {
 public:
  void paint(QPainter& p, const QWidget* w, const QString& key, const std::function<void(QPainter&)>& draw);
  // Times the drawing ran (tests).
  int drawn() const { return drawn_; }

 private:
  QPixmap pm_;
  QString key_;
  int drawn_ = 0;
};

// One image of a painted widget: asked for from the image cache the first time it is
// painted (so images out of view are never fetched), decoded at the size it is drawn.
class ImagePainter {
 public:
  enum class Status { None, Loading, Loaded, Failed };

  // A picture address from a server: only a network address loads; anything else
  // (empty included) counts as failed.
  void setSource(const QString& url);
  // One of the app's own pictures by its asset name.
  void setAsset(const QString& asset);
  const QString& source() const { return source_; }
  Status status() const { return status_; }
  // The decoded picture held (null before); its size is the one last drawn.
  const QImage& image() const { return image_; }
  // Names what a paint would show (status and picture held), for a layer's key.
  QString look() const;
  // Whether a decode of the picture for another size is on its way (what is drawn meanwhile
  // is the picture held, stretched).
  bool decoding() const { return !wantedKey_.isEmpty(); }
  // Starts the load of the whole picture if nothing was asked for yet; `owner` is
  // repainted when it arrives.
  void ensure(QWidget* owner);
  // Called in place of repainting the whole owner when an asked-for picture arrives: for an
  // owner that composes the picture elsewhere first and knows which part of it changes.
  void setOnArrived(std::function<void()> fn) { onArrived_ = std::move(fn); }
  // Paints the image into `box` with `fit` when it is there; returns whether it did.
  bool paint(QPainter& p, const QRectF& box, ImageFit fit, QWidget* owner);
  // What `paint` asks for, without painting: whether a picture is held to draw into `box`
  // (logical pixels, on a device of `dpr`) now, at its size or stretched meanwhile.
  bool prepare(const QSizeF& box, qreal dpr, ImageFit fit, QWidget* owner);
  // The same, cut to rounded corners; with a valid `backdrop` the corners are composed
  // over it, so the copy is opaque and draws without blending. It is prepared beside the
  // UI thread, so the first paints after the picture came may show nothing yet.
  bool paintRounded(QPainter& p, const QRectF& box, qreal radius, ImageFit fit, QWidget* owner,
                    const QColor& backdrop = QColor());

 private:
  void reset(const QString& source);
  // Asks the cache for the picture as `shape` says, unless it is held or another
  // decode for this painter is on its way.
  void request(QWidget* owner, const ImageShape& shape);
  QString source_;
  bool asset_ = false;
  QImage image_;
  QString heldKey_;
  QString wantedKey_;
  QPixmap scaled_;
  QSize scaledFor_;
  ImageFit scaledFit_ = ImageFit::Cover;
  // An asset's copy for rounded boxes, made on the UI thread (assets are small).
  QImage composed_;
  QString composedKey_;
  Status status_ = Status::None;
  quint64 generation_ = 0;
  std::function<void()> onArrived_;
};

}  // namespace vireo
