#pragma once

#include "filetrial/machineload.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

// The kernel's counters of a machine that is quiet (one core idle throughout)
// or busy (no core idle), while it exists: what a test expects of a stop then
// does not depend on the load of the machine the suite runs on.
class SimulatedLoad
{
public:
    explicit SimulatedLoad(bool quiet)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        const int cores = qMax(1, QThread::idealThreadCount());
        FileTrial::MachineLoad::setSource([clock, cores, quiet] {
            // Ticks of a hundredth of a second, every core counted.
            const qint64 ticks = 1000 + clock->elapsed() / 10;
            const qint64 idle = quiet ? ticks : 0;
            return QByteArray("cpu  ") + QByteArray::number(ticks * cores - idle) + " 0 0 "
                + QByteArray::number(idle) + " 0 0 0 0 0 0\n";
        });
    }
    ~SimulatedLoad() { FileTrial::MachineLoad::setSource({}); }
    SimulatedLoad(const SimulatedLoad &) = delete;
    SimulatedLoad &operator=(const SimulatedLoad &) = delete;
};
