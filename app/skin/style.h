#pragma once
// Type and colours shared by the skins' screens.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QWidget;
class QPainter;
class QRectF;

namespace vireo {
class State;
}

namespace skin {

// The text face of the skins (Latin, CJK, Arabic and emoji fall back in that order).
QFont textFont(qreal pixelSize, int weight = QFont::Normal);
// Font sizes given in points map to pixels at 4/3 on every screen.
inline qreal pt(qreal points) { return points * 4.0 / 3.0; }
// The unit a screen's description writes its sizes in.
enum class FontUnit { Points, Pixels };
inline qreal fontPx(FontUnit unit, qreal size) { return unit == FontUnit::Points ? pt(size) : size; }

// The app's own picture for a poster or an episode that has none (an asset name).
inline QString placeholderPicture() { return QStringLiteral("assets/images/placeholder.png"); }

inline QColor white(int percent) { return QColor(255, 255, 255, percent * 255 / 100); }
inline QColor black(int percent) { return QColor(0, 0, 0, percent * 255 / 100); }

// The screen state a view lies in (for its navigator and timers), or nullptr.
vireo::State* stateOf(QWidget* view);

// False once another page covers `state`: what a tap asked to open a moment later is
// dropped then, so a second tap on the way (a double click) does not open it twice.
bool stillOnTop(const vireo::State* state);

// The height of one line: `factor` times the font's pixel size, or the font's own height
// without a factor (0).
qreal lineStep(const QFont& f, qreal factor);

// How many lines of `width` `text` takes, up to `most`, wrapped as paintText wraps it.
int textLines(const QString& text, const QFont& f, qreal width, int most);

// Text cut with an ellipsis to at most `lines` lines of `width`, drawn from the top left.
// Each line is `lineHeight` times the font's size high (0: the font's own line). Returns
// the height used.
qreal paintText(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c,
                int lines = 1, int align = 0x0001 /* Qt::AlignLeft */, qreal lineHeight = 0);

// A text as paintText draws it into a box `width` wide on a device of `dpr`.
struct TextLook {
  QString text;
  QFont font;
  QColor color;
  qreal width = 0;
  int lines = 1;
  int align = 0x0001;
  qreal lineHeight = 0;
  qreal dpr = 1;
};
struct DrawnText {
  QImage image;
  qreal height = 0;
};
// A copy of `f` to use on another thread: copies share a private part, which caches the
// font engine of the thread that used it last.
QFont detachedFont(const QFont& f);
// What paintText keeps `look` under: safe on any thread given a detached font.
QString textKey(const TextLook& look);
// Whether paintText holds `look` drawn, so that painting it only copies.
bool textHeld(const TextLook& look);
// `look` laid out and drawn as paintText would: safe on any thread, for drawing texts
// ahead beside the UI thread.
DrawnText drawText(const TextLook& look);
// Hands paintText a text drawn ahead (UI thread), kept under `key` (textKey of its look).
void holdText(const QString& key, DrawnText drawn);
// How many texts paintText had to lay out and draw itself, not having them drawn.
qint64 textsDrawnInPaint();

}  // namespace skin
