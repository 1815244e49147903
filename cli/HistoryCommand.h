#pragma once

#include "cli/CliOptions.h"
#include "cli/CliStreams.h"
#include "runs/ResultsDatabase.h"

#include <QString>

// nolvak-cli --history: lists the rounds of the results database in fileName, which it only
// reads; returns the exit status. No file yet is no error: nothing is stored yet.
int ListHistory(const CliOptions &options, const CliStreams &streams,
                const QString &fileName = ResultsDatabase::userFileName());
