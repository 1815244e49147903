#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The running kernel's release, as uname -r prints it; empty when uname fails.
QString RunningKernelRelease();

// The build number a user knows the kernel by: the distribution's build number right after the
// first '-' ("6.1.0-18-amd64" gives 18, "5.14.0-427.13.1.el9_4.x86_64" gives 427), or else the
// upstream patch level ("6.9.1-arch1-1" gives 1); 0 when the release has neither.
quint32 KernelBuildNumber(QStringView release);
