#pragma once

#include "testenvironment.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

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

// Spends CPU time until ended.
[[noreturn]] inline void spinForever()
{
    volatile unsigned long long n = 0;
    for (;;)
        ++n;
}

// Takes 16 MB more of memory, touched, every 20 ms until ended.
[[noreturn]] inline void growForever()
{
    std::vector<char *> held;
    for (;;) {
        char *block = static_cast<char *>(std::malloc(16 << 20));
        for (int i = 0; block && i < (16 << 20); i += 4096)
            block[i] = 1;
        held.push_back(block);
        usleep(20000);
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
