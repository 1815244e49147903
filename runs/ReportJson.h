#pragma once

#include <QByteArray>
#include <QJsonDocument>

// The indented text of one of nolvak's JSON documents (nolvak-cli's report, a stored round). Every
// seconds key's number carries a decimal point: QJsonDocument writes a whole double as an integer
// ("2"), which a reader that types numbers by their form takes for a count.
QByteArray ReportJson(const QJsonDocument &document);
