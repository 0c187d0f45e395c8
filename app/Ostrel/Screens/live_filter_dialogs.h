/*
 * Defines the two filter pickers as one template over an item type and a line type. Values enter
 * through setValues, which stores the list and passes its count, the cursor, the selection and the
 * callbacks on to PickerDialog. The template's overrides supply blank lines and fill them by index
 * from the stored list. The list must therefore be in place before the count is announced.
 */
#pragma once
// The live-TV filters' pickers: "Select Category" and "Select country" (with each
// country's flag). Like the genre picker they keep nothing and read no keys.
#include <QList>

#include <vireo/paint.h>

#include "model/channel.h"
#include "Components/picker_dialog.h"

class CategoryWidget : public PickerLine {
  Q_OBJECT
 public:
  CategoryWidget(bool focused, int selectedIndex, int index, Category category, QWidget* parent = nullptr);
  void setValues(bool focused, int selectedIndex, int index, const Category& category);
  // An unbound line: -1 stands for both its index and the selection until setValues gives it an
  // item.
  static CategoryWidget* blank(QWidget* parent) { return new CategoryWidget(false, -1, -1, {}, parent); }
  QString text() const { return category_.title.value_or(QString()); }

 protected:
  void paintContent(QPainter& p, const QRectF& box) override;

 private:
  Category category_;
};

class CountryWidget : public PickerLine {
  Q_OBJECT
 public:
  CountryWidget(bool focused, int selectedIndex, Country country, int index, QWidget* parent = nullptr);
  // The country comes before the index here, the reverse of CategoryWidget::setValues, so the two
  // calls can't be swapped by pattern.
  void setValues(bool focused, int selectedIndex, const Country& country, int index);
  static CountryWidget* blank(QWidget* parent) { return new CountryWidget(false, -1, {}, -1, parent); }
  QString text() const { return country_.title.value_or(QString()); }
  QString flagSource() const { return flag_.source(); }

 protected:
  void paintContent(QPainter& p, const QRectF& box) override;

 private:
  Country country_;
  vireo::ImagePainter flag_;
};

// A picker over a list of `Item` shown by `Line`s; the caller hands in all seven values.
template <class Item, class Line>
class ListPicker : public PickerDialog {
 public:
  // Replaces all the values at once. When the list differs, the base is first told of 0 hidden
  // lines and then of the real count: going from 5 categories to 5 others passes 0, then 5, so the
  // base sees a change of count. With an equal list only the second call runs. Item needs
  // operator== for the comparison.
  void setValues(std::function<void()> onClose, int focusedIndex, QList<Item> items,
                 vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect, int selectedIndex,
                 bool visible) {
    // Compared before the move below, which overwrites the old list and empties the new one's
    // parameter.
    const bool changed = items != items_;
    items_ = std::move(items);
    // Other items with the same count: every line is bound again.
    if (changed) setCommon(onClose, focusedIndex, 0, scrollController, onSelect, selectedIndex, false);
    setCommon(std::move(onClose), focusedIndex, static_cast<int>(items_.size()), scrollController,
              std::move(onSelect), selectedIndex, visible);
  }
  const QList<Item>& items() const { return items_; }
  // The cast is unchecked and relies on makeLine creating nothing but Line objects.
  Line* itemLineAt(int index) const { return static_cast<Line*>(lineAt(index)); }

 protected:
  using PickerDialog::PickerDialog;
  PickerLine* makeLine(QWidget* parent) override { return Line::blank(parent); }
  void bindLine(PickerLine* line, int index, bool focused, int selectedIndex) override {
    // An index outside the list, such as -1 or any index while the list is empty, leaves the line
    // as it is, so bind can use items_.at without a check of its own.
    if (index >= 0 && index < items_.size()) bind(static_cast<Line*>(line), index, focused, selectedIndex);
  }
  virtual void bind(Line* line, int index, bool focused, int selectedIndex) = 0;
  QList<Item> items_;
};

class CategoriesDialog : public ListPicker<Category, CategoryWidget> {
 public:
  CategoriesDialog(std::function<void()> onClose, int focusedIndex, QList<Category> items,
                   vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                   int selectedIndex, bool visible, QWidget* parent = nullptr);

 protected:
  void bind(CategoryWidget* line, int index, bool focused, int selectedIndex) override {
    line->setValues(focused, selectedIndex, index, items_.at(index));
  }
};

class CountriesDialog : public ListPicker<Country, CountryWidget> {
 public:
  CountriesDialog(std::function<void()> onClose, int focusedIndex, QList<Country> items,
                  vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                  int selectedIndex, bool visible, QWidget* parent = nullptr);

 protected:
  void bind(CountryWidget* line, int index, bool focused, int selectedIndex) override {
    line->setValues(focused, selectedIndex, items_.at(index), index);
  }
};
