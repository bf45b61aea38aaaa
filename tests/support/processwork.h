#pragma once

#include "testenvironment.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <ctime>
#include <sys/types.h>

// Work and ends of processes that the tests of watched work stage.
namespace ProcessWork {

// Spends about seconds of CPU time on the calling thread.
inline void burn(double seconds)
{
    timespec start {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    volatile unsigned long long n = 0;
    for (;;) {
        for (int i = 0; i < 100000; ++i)
            ++n;
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        if (double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9
            >= seconds)
            return;
    }
}

// Whether the process ends within the tests' wait: gone, or a zombie no one
// waited for yet (killed all the same).
inline bool ends(pid_t pid)
{
    return TestEnvironment::waitUntil([pid] {
        if (::kill(pid, 0) != 0)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    });
}

} // namespace ProcessWork
