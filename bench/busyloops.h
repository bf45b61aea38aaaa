#pragma once

#include <QProcess>
#include <QVector>

#include <csignal>

// Eight loops on the machine's cores while the work measured runs beside
// them, each a program in a process session of its own, as other programs
// are: none of them is the measured program's own.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (int i = 0; i < 8; ++i) {
            qint64 pid = 0;
            if (QProcess::startDetached(
                    QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("while :; do :; done")}, QString(), &pid))
                m_pids << pid;
        }
    }
    ~BusyLoops()
    {
        for (const qint64 pid : qAsConst(m_pids))
            ::kill(pid_t(pid), SIGKILL);
    }
    BusyLoops(const BusyLoops &) = delete;
    BusyLoops &operator=(const BusyLoops &) = delete;

private:
    QVector<qint64> m_pids;
};
