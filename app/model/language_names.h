#pragma once
// The English names of the ISO 639 language codes that media tracks carry.
#include <QString>
#include <optional>

// "Unknown" without a code; "Subtitle (<code>)" for a code the table does not know.
QString getFullLanguageName(const std::optional<QString>& code);
