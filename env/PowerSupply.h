#pragma once

#include <QString>

enum class PowerSource
{
    Unknown,
    Mains,
    Battery
};

// Whether the machine runs on mains or on its battery, from sys/class/power_supply under root
// (normally "/"): a system battery that is discharging means battery; a mains or USB supply that
// is online, or a battery that is charging or full, means mains. Batteries of devices (a mouse,
// scope "Device") do not count. Unknown where nothing tells, as on desktops and virtual machines
// that list no supply.
PowerSource ReadPowerSource(const QString &root);
