#pragma once
// One entry of a home's vertical list of rows: the channels row or a genre row, made on
// first use and shown one at a time.
#include <QResizeEvent>
#include <QWidget>

namespace skin {

template <class GenreRowT, class ChannelsRowT>
class RowHost : public QWidget {
 public:
  explicit RowHost(QWidget* parent) : QWidget(parent) {}
  GenreRowT* genre = nullptr;
  ChannelsRowT* channels = nullptr;
  void show(QWidget* which) {
    if (genre) genre->setVisible(which == genre);
    if (channels) channels->setVisible(which == channels);
    if (which) which->setGeometry(rect());
  }
  // The row shown by the host that `list` has at `row`, while it is built.
  template <class List>
  static GenreRowT* genreAt(List* list, int row) {
    auto* host = static_cast<RowHost*>(list ? list->itemWidget(row) : nullptr);
    return host && host->genre && host->genre->isVisibleTo(host) ? host->genre : nullptr;
  }
  template <class List>
  static ChannelsRowT* channelsAt(List* list, int row) {
    auto* host = static_cast<RowHost*>(list ? list->itemWidget(row) : nullptr);
    return host && host->channels && host->channels->isVisibleTo(host) ? host->channels : nullptr;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (genre && genre->isVisibleTo(this)) genre->setGeometry(rect());
    if (channels && channels->isVisibleTo(this)) channels->setGeometry(rect());
  }
};

}  // namespace skin
