#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the x86 identification instruction (CPUID) tells about the processor. Built on x86 only;
// elsewhere the system facts take these facts from the kernel alone.

// The brand string of functions 80000002H to 80000004H up to the first NUL, untrimmed (processors
// pad it with blanks); nullopt when the processor has none.
std::optional<QString> CpuIdBrandString();

// Whether the processor has a time-stamp counter.
bool CpuIdHasTsc();

// Cores per package by the identification data alone: Intel function 4 EAX[31:26] + 1, AMD
// function 80000008H ECX[7:0] + 1, else 1. Only a fallback: the first counts addressable core IDs,
// the second threads on AMD processors with SMT, and hypervisors often report 0 in either field.
quint8 CpuIdPackageCores();
