#pragma once

#include <QtGlobal>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Damaged pictures make the PNG library complain on stderr and Qt warn;
// thousands of such lines would bury a run's own output. While one of these
// lives, both go nowhere.
class QuietErrors
{
public:
    QuietErrors()
        : m_previous(
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}))
    {
        std::fflush(stderr);
        m_stderr = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietErrors()
    {
        std::fflush(stderr);
        if (m_stderr >= 0) {
            ::dup2(m_stderr, STDERR_FILENO);
            ::close(m_stderr);
        }
        qInstallMessageHandler(m_previous);
    }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;

private:
    QtMessageHandler m_previous;
    int m_stderr = -1;
};
