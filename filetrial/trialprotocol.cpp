#include "filetrial/trialprotocol.h"

#include "filetrial/processtree.h"

#include <ctime>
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

QString stamps()
{
    return QStringLiteral("%1 %2")
        .arg(ProcessTree::usage(getpid()).cpuSeconds, 0, 'f', 3)
        .arg(clockNs());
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
