#include "filetrial/trialprotocol.h"

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace TrialProtocol {

namespace {

// One write a line: a pipe takes it whole, so lines never mix.
void writeLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8() + '\n';
    qint64 done = 0;
    while (done < utf8.size()) {
        const ssize_t n
            = ::write(STDOUT_FILENO, utf8.constData() + done, size_t(utf8.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// The child does its work in its own process: its time and that of the
// children it waited for is its tree's, as the watcher reads it. Read this
// way a stamp costs a system call, where a walk of the process table and its
// memory maps cost the trial of a large layout a third of its time.
QString stamps()
{
    rusage self {};
    rusage children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const double cpu = seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime)
        + seconds(children.ru_stime);
    return QStringLiteral("%1 %2").arg(cpu, 0, 'f', 3).arg(clockNs());
}

} // namespace

qint64 clockNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

QString tookLonger(const QString &caption, double limitSeconds)
{
    const QString number = QString::number(limitSeconds, 'g', 3);
    return QStringLiteral("%1 took longer than %2 %3")
        .arg(caption, number,
             limitSeconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

void beginAction(const char *id, const QString &caption)
{
    writeLine(QStringLiteral("action %1 %2 %3").arg(QLatin1String(id), stamps(), oneLine(caption)));
}

void step(const QString &what)
{
    writeLine(QStringLiteral("step ") + oneLine(what));
}

void accepted()
{
    writeLine(QStringLiteral("accepted ") + stamps());
}

void refused(const QString &message)
{
    writeLine(QStringLiteral("refused ") + oneLine(message));
}

void trouble(const QString &message)
{
    writeLine(QStringLiteral("trouble ") + oneLine(message));
}

} // namespace TrialProtocol
