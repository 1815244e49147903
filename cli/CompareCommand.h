#pragma once

#include "cli/CliOptions.h"
#include "cli/CliStreams.h"

// nolvak-cli --compare: reads the result documents of options.compareFiles and ranks their
// machines; returns the exit status, 1 where no document is left to rank.
int CompareDocumentFiles(const CliOptions &options, const CliStreams &streams);
