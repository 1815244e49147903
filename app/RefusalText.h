#pragma once

#include "runs/ResultDocument.h"

#include <QString>

#include <optional>

// Why an imported document was refused, as the history's list tells it in German: "Schema-Version
// 3 ist unbekannt", "Prüfsumme passt nicht zu 8192 Stellen". digits is the document's digit count
// where it names one.
QString RefusalText(const ReadDocument &refused, std::optional<int> digits);
