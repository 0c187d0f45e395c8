/*
 * Declares a genre picker that the grids can drive through the skin's GenrePicker interface while
 * the shared picker dialog does the common work. The grid hands in all values through setValues;
 * the dialog stores the genres and binds each one to a GenreWidget line.
 */
#pragma once
// The genre picker of the movies and series grids ("Select Genre").
#include <QList>

#include "model/poster.h"
#include "skin/genre_picker.h"
#include "Components/picker_dialog.h"

class GenreWidget : public PickerLine {
  Q_OBJECT
 public:
  GenreWidget(bool focused, int selectedIndex, int index, Genre genre, QWidget* parent = nullptr);
  void setValues(bool focused, int selectedIndex, int index, const Genre& genre);
  const Genre& genre() const { return genre_; }
  QString text() const { return genre_.title.value_or(QString()); }

 protected:
  void paintContent(QPainter& p, const QRectF& box) override;

 private:
  Genre genre_;
};

// PickerDialog has to stay the first base, because Qt's moc expects the QObject class there.
class GenresDialog : public PickerDialog, public skin::GenrePicker {
  Q_OBJECT
 public:
  static constexpr int kSlideInMs = 250;
  GenresDialog(std::function<void()> onClose, int focusedIndex, QList<Genre> items,
               vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect, int selectedIndex,
               bool visible, QWidget* parent = nullptr);
  // The caller's values, handed in again at each of its rebuilds.
  void setValues(std::function<void()> onClose, int focusedIndex, QList<Genre> items,
                 vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect, int selectedIndex,
                 bool visible) override;
  // GenrePicker is not a widget itself, so this is how its users get one to place and show.
  QWidget* pickerWidget() override { return this; }
  const QList<Genre>& items() const { return items_; }
  // The cast holds because makeLine builds nothing but GenreWidget lines.
  GenreWidget* genreLineAt(int index) const { return static_cast<GenreWidget*>(lineAt(index)); }

 protected:
  PickerLine* makeLine(QWidget* parent) override;
  void bindLine(PickerLine* line, int index, bool focused, int selectedIndex) override;

 private:
  QList<Genre> items_;
};
