/*
 * Writes the child's protocol lines to standard output with raw write calls. Each line is
 * flattened by oneLine, and the lines that begin or end an action are stamped with the monotonic
 * clock.
 */
#include "filetrial/trialprotocol.h"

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
        // An error or a closed pipe drops the rest of the line; a partial write loops to send the
        // remainder.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

qint64 clockNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds fold into one count: 2 s and 5 ns give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // simplified also trims the ends and collapses runs of whitespace, so a message carries no
    // stray gaps.
    return text.simplified();
}

QString tookLonger(const QString &caption, double limitSeconds)
{
    // 'g' with three significant digits writes 0.3 as "0.3" and 1.0 as "1", so a limit of exactly
    // 1 reads "1 second".
    const QString number = QString::number(limitSeconds, 'g', 3);
    return QStringLiteral("%1 took longer than %2 %3")
        .arg(caption, number,
             limitSeconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

void beginAction(const char *id, const QString &caption)
{
    writeLine(QStringLiteral("action %1 %2 %3")
                  .arg(QLatin1String(id), QString::number(clockNs()), oneLine(caption)));
}

void endAction()
{
    writeLine(QStringLiteral("end %1").arg(clockNs()));
}

void step(const QString &what)
{
    writeLine(QStringLiteral("step ") + oneLine(what));
}

void accepted()
{
    writeLine(QStringLiteral("accepted"));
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
