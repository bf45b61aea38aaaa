#pragma once

#include "filetrial/machineload.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

// The kernel's counters of a machine that is quiet (every core idle but for
// the watched work) or busy (other work in the program's own group taking all
// the time its processors have, whatever the watched work does), while it
// exists: what a test expects of a stop then does not depend on the load of
// the machine the suite runs on.
class SimulatedLoad
{
public:
    explicit SimulatedLoad(bool quiet)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        const int cores = qMax(1, QThread::idealThreadCount());
        FileTrial::MachineLoad::setSource([clock, cores, quiet] {
            // Ticks of a hundredth of a second on each core.
            const qint64 ticks = 1000 + clock->elapsed() / 10;
            FileTrial::KernelTexts texts;
            for (int cpu = 0; cpu < cores; ++cpu) {
                texts.cpus << cpu;
                texts.stat += "cpu" + QByteArray::number(cpu) + ' '
                    + QByteArray::number(quiet ? 0 : ticks) + " 0 0 "
                    + QByteArray::number(quiet ? ticks : 0) + " 0 0 0 0 0 0\n";
            }
            if (!quiet) {
                texts.cpuMax = QByteArray::number(cores * 100000) + " 100000";
                texts.cpuStat = "usage_usec " + QByteArray::number(2 * cores * ticks * 10000)
                    + "\nnr_throttled 0\nthrottled_usec 0\n";
            }
            return texts;
        });
    }
    ~SimulatedLoad() { FileTrial::MachineLoad::setSource({}); }
    SimulatedLoad(const SimulatedLoad &) = delete;
    SimulatedLoad &operator=(const SimulatedLoad &) = delete;
};
