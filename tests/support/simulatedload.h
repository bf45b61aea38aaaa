#pragma once

#include "filetrial/processorwait.h"

#include <QElapsedTimer>

#include <memory>

#include <unistd.h>

// The kernel's counters of a machine that is quiet (every thread of the
// watched work runs whenever it wants, and nothing else runs) or busy (every
// thread of it waits for a processor all the time, while other programs take
// every processor), while it exists: what a test expects of a stop then does
// not depend on the load of the machine the suite runs on.
class SimulatedLoad
{
public:
    explicit SimulatedLoad(bool quiet)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        const int processors = int(sysconf(_SC_NPROCESSORS_CONF));
        FileTrial::ProcessorWait::setSource([clock, quiet, processors](const QString &path) {
            // Every thread as though it began with the simulation, and has
            // run, as a kernel that counts says.
            const qint64 elapsed = clock->nsecsElapsed();
            const QByteArray ns = QByteArray::number(elapsed);
            if (path.endsWith(QLatin1String("/schedstat")))
                return quiet ? ns + " 0 1\n" : "1 " + ns + " 1\n";
            if (path != QLatin1String("/proc/stat"))
                return QByteArray();
            const QByteArray ticks
                = QByteArray::number(quiet ? 0 : elapsed / (1000000000 / sysconf(_SC_CLK_TCK)));
            QByteArray text;
            for (int cpu = 0; cpu < processors; ++cpu)
                text += "cpu" + QByteArray::number(cpu) + " 0 " + ticks + " 0 0 0 0 0 0 0 0\n";
            return text;
        });
    }
    ~SimulatedLoad() { FileTrial::ProcessorWait::setSource({}); }
    SimulatedLoad(const SimulatedLoad &) = delete;
    SimulatedLoad &operator=(const SimulatedLoad &) = delete;
};
