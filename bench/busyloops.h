#pragma once

#include <QVector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Eight loops on the machine's cores while the work measured runs beside
// them.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (int i = 0; i < 8; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long long n = 0;
                for (;;)
                    ++n;
            }
            if (pid > 0)
                m_pids << pid;
        }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : qAsConst(m_pids)) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops &) = delete;
    BusyLoops &operator=(const BusyLoops &) = delete;

private:
    QVector<pid_t> m_pids;
};
