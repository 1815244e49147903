#pragma once

#include <QString>

// The machine's model as the device tree names it (root/proc/device-tree/model, else
// root/sys/firmware/devicetree/base/model), up to its terminating NUL; empty where the machine has
// no device tree, as PCs and ACPI servers have none.
QString ReadDeviceTreeModel(const QString &root);
