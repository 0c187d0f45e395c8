#pragma once
// How every page writes a rating or an IMDb score.
#include <QString>

namespace skin {

// The shortest decimal that reads back as the same number, with a point and a zero for a
// whole number: "4.0", "3.5", "4.125". Never rounded to a few digits.
QString ratingText(double rating);

}  // namespace skin
