#pragma once

#include "runs/RoundComparison.h"

#include <QLocale>
#include <QString>

// The comparison as the window words it: "3,1 % schneller als der Median der letzten 8
// vergleichbaren Läufe (12,41 sek.)", "erster vergleichbarer Lauf" or "nicht vergleichbar: …",
// the reasons as the conditions' tooltip words them. Numbers take the locale's format.
QString RoundComparisonText(const RoundComparison &comparison, const QLocale &locale = QLocale());

// One reason alone, as the comparison words it: "ein Ergebnis ist falsch".
QString ComparisonReasonText(const ComparisonReason &reason);
