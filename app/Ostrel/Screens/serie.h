#pragma once
// The Ostrel series page: the shared series page, where the episode played is the one OK
// was pressed on (moving the focus alone chooses nothing); related titles open Ostrel's
// own pages.
#include "ui/serie/serie.h"

namespace Ostrel {

class Serie : public ::Serie {
 public:
  Serie(QColor color, Poster poster) : ::Serie(color, std::move(poster)) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Serie"); }
};

// The flags it runs its state with.
SerieFlags serieFlags();

}  // namespace Ostrel
