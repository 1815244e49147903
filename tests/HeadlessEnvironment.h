#pragma once

#include <QProcessEnvironment>

// This process's environment without a display or a session bus, as nolvak-cli meets it on a
// server or in a cron job.
QProcessEnvironment HeadlessEnvironment();
