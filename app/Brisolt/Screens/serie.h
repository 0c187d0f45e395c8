#pragma once
// The Brisolt series page: the shared series page with the Brisolt flags.
#include "Brisolt/Screens/skin.h"
#include "ui/serie/serie.h"

namespace Brisolt {

class Serie : public ::Serie {
 public:
  Serie(QColor color, Poster poster) : ::Serie(color, std::move(poster)) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Serie"); }
};

}  // namespace Brisolt
