#pragma once

#include "filetrial/processorwait.h"

#include <QElapsedTimer>

#include <memory>

// The kernel's counters of a machine that is quiet (every thread of the
// watched work runs whenever it wants) or busy (every thread of it waits for
// a processor all the time), while it exists: what a test expects of a stop
// then does not depend on the load of the machine the suite runs on.
class SimulatedLoad
{
public:
    explicit SimulatedLoad(bool quiet)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        FileTrial::ProcessorWait::setSource([clock, quiet](const QString &path) {
            if (!path.endsWith(QLatin1String("/schedstat")))
                return QByteArray();
            // Every thread as though it began with the simulation.
            const QByteArray ns = QByteArray::number(clock->nsecsElapsed());
            return quiet ? ns + " 0 1\n" : "0 " + ns + " 1\n";
        });
    }
    ~SimulatedLoad() { FileTrial::ProcessorWait::setSource({}); }
    SimulatedLoad(const SimulatedLoad &) = delete;
    SimulatedLoad &operator=(const SimulatedLoad &) = delete;
};
