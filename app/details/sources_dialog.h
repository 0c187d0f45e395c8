#pragma once
// The chooser of a channel's links, on the shared picker look. Its caller owns whether it
// shows, the highlighted row and the list's scrolling, and does what a choice means.
#include <QList>

#include "model/source.h"
#include "Components/picker_dialog.h"

// One link: its type badge, its title and whether it plays here or opens outside.
class SourceWidget : public PickerLine {
  Q_OBJECT
 public:
  SourceWidget(bool selected, const Source& source, QWidget* parent = nullptr);
  void setValues(bool selected, int index, const Source& source);
  const Source& source() const { return source_; }
  bool selected() const { return focused(); }
  bool premium() const;
  // The brand glyph for "youtube"; for any other type, 0 and the upper-case type in a box.
  char32_t getIcon() const;
  QString badgeText() const;
  // Where the badge's box lies in the row.
  QRectF typeBox() const;
  // Where the play or launch icon lies in the row.
  QRectF actionIconBox() const;
  bool drawsMark() const override { return false; }

 protected:
  void paintContent(QPainter&, const QRectF&) override {}
  void paintEvent(QPaintEvent*) override;

 private:
  Source source_;
};

class SourcesDialog : public PickerDialog {
  Q_OBJECT
 public:
  explicit SourcesDialog(QWidget* parent);
  SourcesDialog(std::function<void()> onClose, int selected, std::function<void(int)> onSelect, QList<Source> sources,
                vireo::ItemScrollController* scrollController, bool visible, QWidget* parent);
  void setValues(std::function<void()> onClose, int selected, std::function<void(int)> onSelect,
                 QList<Source> sources, vireo::ItemScrollController* scrollController, bool visible);
  SourceWidget* rowAt(int index) const { return static_cast<SourceWidget*>(lineAt(index)); }
  const QList<Source>& sources() const { return sources_; }

 protected:
  PickerLine* makeLine(QWidget* parent) override;
  void bindLine(PickerLine* line, int index, bool focused, int selectedIndex) override;

 private:
  QList<Source> sources_;
};
