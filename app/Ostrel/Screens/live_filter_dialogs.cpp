/*
 * Builds the category and country pickers and paints the lines inside them. Both dialogs hand a
 * caption and an icon to ListPicker, then send their values through setValues, the same route
 * later updates take. Each line keeps its own copy of an item, and both kinds draw the title with
 * one helper, so the lists differ only by the flag.
 */
#include "Ostrel/Screens/live_filter_dialogs.h"

#include <QPainter>

namespace {
constexpr char32_t kCategoryRounded = 0xe574;
constexpr char32_t kFlagOutlined = 0xe153;

// The font is set before the metrics are read, so the text is measured at 18 pixels and cut with
// an ellipsis to fit the box. The painter keeps this font and the white pen afterwards.
void paintTitle(QPainter& p, const QRectF& box, const QString& text) {
  QFont f;
  f.setPixelSize(18);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(box.width())));
}
}  // namespace

CategoryWidget::CategoryWidget(bool focused, int selectedIndex, int index, Category category, QWidget* parent)
    : PickerLine(focused, selectedIndex, index, parent), category_(std::move(category)) {}

void CategoryWidget::setValues(bool focused, int selectedIndex, int index, const Category& category) {
  category_ = category;
  setLine(focused, selectedIndex, index);
}

void CategoryWidget::paintContent(QPainter& p, const QRectF& box) { paintTitle(p, box, text()); }

CountryWidget::CountryWidget(bool focused, int selectedIndex, Country country, int index, QWidget* parent)
    : PickerLine(focused, selectedIndex, index, parent), country_(std::move(country)) {
  // Read from the member, because the parameter has already been moved from.
  flag_.setSource(country_.image.value_or(QString()));
}

void CountryWidget::setValues(bool focused, int selectedIndex, const Country& country, int index) {
  country_ = country;
  const QString flag = country.image.value_or(QString());
  // A change of focus or selection alone leaves the flag's source untouched.
  if (flag != flag_.source()) flag_.setSource(flag);
  setLine(focused, selectedIndex, index);
}

void CountryWidget::paintContent(QPainter& p, const QRectF& box) {
  // The flag is 36 wide and centred vertically; the title starts at 48, leaving a gap of 12. In a
  // box 300 wide the title gets 252.
  const QRectF flag(box.left(), box.center().y() - 12, 36, 24);
  flag_.paint(p, flag, vireo::ImageFit::Cover, this);
  paintTitle(p, box.adjusted(48, 0, 0, 0), text());
}

CategoriesDialog::CategoriesDialog(std::function<void()> onClose, int focusedIndex, QList<Category> items,
                                   vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                                   int selectedIndex, bool visible, QWidget* parent)
    : ListPicker(QStringLiteral("Select Category"), kCategoryRounded, vireo::IconSet::Material, parent) {
  setObjectName(QStringLiteral("categoriesDialog"));
  // Runs here and not in ListPicker's constructor, where bind is still pure virtual.
  setValues(std::move(onClose), focusedIndex, std::move(items), scrollController, std::move(onSelect), selectedIndex,
            visible);
}

CountriesDialog::CountriesDialog(std::function<void()> onClose, int focusedIndex, QList<Country> items,
                                 vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                                 int selectedIndex, bool visible, QWidget* parent)
    : ListPicker(QStringLiteral("Select country"), kFlagOutlined, vireo::IconSet::Material, parent) {
  setObjectName(QStringLiteral("countriesDialog"));
  setValues(std::move(onClose), focusedIndex, std::move(items), scrollController, std::move(onSelect), selectedIndex,
            visible);
}
