/*
 * Fills the shared picker dialog with genres, one text line each. The dialog keeps its own copy of
 * the list, and the base class calls makeLine for blank lines and bindLine to put a genre into
 * them. Cursor, selection and callbacks are passed straight to the base through setCommon at every
 * rebuild.
 */
#include "skin/genres_dialog.h"

#include <QPainter>

namespace {
constexpr char32_t kTag = 0xe9ef;  // the "#" sign

QFont lineFont() {
  QFont f;
  f.setPixelSize(18);
  return f;
}
}  // namespace

GenreWidget::GenreWidget(bool focused, int selectedIndex, int index, Genre genre, QWidget* parent)
    : PickerLine(focused, selectedIndex, index, parent), genre_(std::move(genre)) {}

void GenreWidget::setValues(bool focused, int selectedIndex, int index, const Genre& genre) {
  genre_ = genre;
  setLine(focused, selectedIndex, index);
}

void GenreWidget::paintContent(QPainter& p, const QRectF& box) {
  p.setFont(lineFont());
  p.setPen(Qt::white);
  // A title wider than the line ends in an ellipsis instead of running past the box.
  const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(box.width()));
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

GenresDialog::GenresDialog(std::function<void()> onClose, int focusedIndex, QList<Genre> items,
                           vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                           int selectedIndex, bool visible, QWidget* parent)
    : PickerDialog(QStringLiteral("Select Genre"), kTag, vireo::IconSet::Material, parent) {
  setObjectName(QStringLiteral("genresDialog"));
  setSlideInMs(kSlideInMs);
  setValues(std::move(onClose), focusedIndex, std::move(items), scrollController, std::move(onSelect), selectedIndex,
            visible);
}

void GenresDialog::setValues(std::function<void()> onClose, int focusedIndex, QList<Genre> items,
                             vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                             int selectedIndex, bool visible) {
  // The comparison has to come before the move, which overwrites the old list. It goes by value,
  // so an equal copy keeps the lines as they are.
  const bool changed = items != items_;
  items_ = std::move(items);
  // Other items with the same count: every line is bound again.
  if (changed) forgetLines();
  setCommon(std::move(onClose), focusedIndex, static_cast<int>(items_.size()), scrollController, std::move(onSelect),
            selectedIndex, visible);
}

// The indexes of -1 and the empty genre are placeholders until bindLine sets real values.
PickerLine* GenresDialog::makeLine(QWidget* parent) { return new GenreWidget(false, -1, -1, Genre{}, parent); }

void GenresDialog::bindLine(PickerLine* line, int index, bool focused, int selectedIndex) {
  // An index outside the list leaves the line with what it showed before.
  if (index < 0 || index >= items_.size()) return;
  static_cast<GenreWidget*>(line)->setValues(focused, selectedIndex, index, items_.at(index));
}
