/*
 * Records a run of the trial child that prints a layout to PDF twice, once on a quiet machine and
 * once beside BusyLoops, and writes each run to a text file. recordCharge first writes one named
 * shared layout into a temporary folder. For each run it calls record, which starts the child and
 * parses its "action" and "accepted" lines into Recording::Action entries. record also samples the
 * child's process tree every 50 ms until the PDF action closes, the child exits or the give-up
 * timer fires. write then turns the Recording into cores, action, snapshot, process and per-thread
 * records, with every time measured from the first sample's clock.
 */
#include "chargerecorder.h"

#include "busyloops.h"
#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"
#include "tests/app/sharedfiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Long enough to hold the slowest print beside busy loops.
constexpr int GiveUpMs = 300000;

// What one run collects: the child's actions in the order their lines arrived, and the snapshots
// of its process tree taken while it ran.
struct Recording
{
    // One step the child announced. The start fields come from its own line; the end fields stay
    // -1 until the next "action" or "accepted" line closes it.
    struct Action
    {
        // Compared with TrialProtocol::Action::Pdf to tell when the print has ended.
        QByteArray id;
        // The clock word of the action's line, on the same clock as the samples' clockNs.
        qint64 startNs = -1;
        qint64 endNs = -1;
        // The child's own stamps of the tree's CPU time, in microseconds.
        qint64 startCpuUs = -1;
        // Set from the CPU word of the line that closes the action.
        qint64 endCpuUs = -1;
        // Every word from the fifth on, joined again by single spaces.
        QByteArray caption;
    };
    // The last entry is the one still open; a new line closes it before anything else is appended.
    QVector<Action> actions;
    // Only snapshots that found at least one process, so an empty tree before the start or after
    // the exit adds nothing.
    QVector<ProcessTree::Snapshot> samples;
};

// Runs the trial's child on the layout, sampling its tree as the watcher
// does, and ends it once the print is over.
bool record(const QString &layout, Recording *recording)
{
    // Standard error is discarded; only standard output is parsed.
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer poll, giveUp;
    // Snapshots the tree rooted at the child's current pid; used both by the poll timer and by the
    // one extra sample after the print.
    const auto sample = [&] {
        const ProcessTree::Snapshot now = ProcessTree::snapshot(pid_t(child.processId()));
        if (now.usage.processes > 0)
            recording->samples << now;
    };
    // Once true, the read loop stops taking lines, so anything the child writes after the print is
    // ignored.
    bool printed = false;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine() && !printed) {
            // Lines look like "action <id> <cpu seconds> <clock> <caption...>" or "accepted <cpu
            // seconds> <clock>"; any other first word is skipped.
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            const bool begins = words.value(0) == "action";
            if (!begins && words.value(0) != "accepted")
                continue;
            // The clock sits one word later in an action line than in an accepted line. Example:
            // "action load 0.5 1200000 Reading it" gives id load, clock 1200000, cpuUs 500000 and
            // caption "Reading it".
            const qint64 clock = words.value(begins ? 3 : 2).toLongLong();
            // Seconds are turned into whole microseconds by rounding: 0.0000015 s becomes 2 us.
            const qint64 cpuUs = qRound64(words.value(begins ? 2 : 1).toDouble() * 1e6);
            // A line first closes the previous action, so each action ends at the start of the
            // next one or at the accepted line.
            if (!recording->actions.isEmpty()) {
                recording->actions.last().endNs = clock;
                recording->actions.last().endCpuUs = cpuUs;
                // The check runs before the new action is appended, so only the line after the PDF
                // action's own line can end the recording.
                printed = recording->actions.last().id == TrialProtocol::Action::Pdf;
            }
            if (printed) {
                // One sample past the end, so the whole print is covered.
                QTimer::singleShot(60, &loop, [&] {
                    sample();
                    loop.quit();
                });
            } else if (begins) {
                // The new action's end fields stay -1 until a later line closes it.
                recording->actions.append(
                    {words.value(1), clock, -1, cpuUs, -1, words.mid(4).join(' ')});
            }
        }
    });
    // An early exit also ends the loop; printed then stays false and the run counts as failed.
    QObject::connect(&child, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, sample);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The child is looked for beside this program and given "layout" and the layout's path as
    // arguments.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial"),
                {QStringLiteral("layout"), layout});
    // Sampling runs every 50 ms from the start, while the child may not have a pid yet.
    poll.start(50);
    giveUp.start(GiveUpMs);
    // Returns on the print's end plus 60 ms, on the child's exit, or after GiveUpMs.
    loop.exec();
    poll.stop();
    // The whole tree is killed, since the child may still run after the print; waitForFinished
    // then collects it.
    ProcessTree::kill(pid_t(child.processId()));
    child.waitForFinished();
    // Success needs the print's end and more than two samples, which also guarantees write a first
    // sample to measure from.
    return printed && recording->samples.size() > 2;
}

bool write(const Recording &recording, const QString &path)
{
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    // Every time is written relative to the first sample; an action stamped before that sample
    // comes out negative.
    const qint64 zero = recording.samples.first().clockNs;
    // Truncates toward zero: 1,999 ns becomes 1 us.
    const auto us = [](qint64 ns) {
        return ns / 1000;
    };
    out << "c " << QThread::idealThreadCount() << '\n';
    for (const Recording::Action &action : recording.actions)
        out << "a " << action.id << ' ' << us(action.startNs - zero) << ' '
            << us(action.endNs - zero) << ' ' << action.startCpuUs << ' ' << action.endCpuUs << ' '
            << action.caption << '\n';
    // Starts empty, so the first snapshot's threads are written with their whole totals.
    ProcessTree::Snapshot last;
    for (const ProcessTree::Snapshot &now : recording.samples) {
        out << "s " << us(now.clockNs - zero) << ' ' << qRound64(now.usage.cpuSeconds * 1e6)
            << '\n';
        for (auto process = now.processes.cbegin(); process != now.processes.cend(); ++process) {
            out << "p " << process.key() << ' ' << us(process->ownNs) << '\n';
            // A process missing from the previous snapshot gives a default Process with empty
            // maps, so its threads count from zero.
            const ProcessTree::Snapshot::Process before = last.processes.value(process.key());
            for (auto thread = process->threadNs.cbegin(); thread != process->threadNs.cend();
                 ++thread) {
                // The difference of truncated totals: successive increments then add up exactly to
                // the final total in microseconds. Example: 1,500 ns then 2,600 ns gives 1 then 1.
                const qint64 ran = us(thread.value()) - us(before.threadNs.value(thread.key()));
                const qint64 waited = us(process->threadWaitNs.value(thread.key()))
                    - us(before.threadWaitNs.value(thread.key()));
                // Threads that neither ran nor waited since the previous snapshot get no line.
                if (ran != 0 || waited != 0)
                    out << "t " << thread.key() << ' ' << ran << ' ' << waited << '\n';
            }
        }
        // Increments are always against the snapshot just before, not the first one.
        last = now;
    }
    // commit runs only when the stream reports no error; otherwise QSaveFile drops what was
    // written.
    return out.status() == QTextStream::Ok && file.commit();
}

} // namespace

bool recordCharge(const QString &folder)
{
    // The layout lives in this folder, which is removed when the function returns.
    QTemporaryDir temporary;
    const QString layout = temporary.filePath(QStringLiteral("reading.zqnr"));
    // Matched exactly by qstrcmp against the shared files' names; if no entry matches, written
    // stays false and nothing is recorded.
    const char *name = "a numerologist's layout with a page for each number of every section";
    bool written = false;
    for (const SharedFiles::File &file : SharedFiles::layouts()) {
        if (!qstrcmp(file.name, name))
            written = file.write(layout);
    }
    if (!written) {
        std::fprintf(stderr, "the layout could not be written\n");
        return false;
    }
    // The quiet run comes first, then the busy one.
    for (const bool busy : {false, true}) {
        Recording recording;
        bool recorded = false;
        if (busy) {
            // The busy loops exist only for the duration of this recording and are gone before its
            // file is written.
            const BusyLoops loops;
            recorded = record(layout, &recording);
        } else {
            recorded = record(layout, &recording);
        }
        const QString path
            = folder + (busy ? QStringLiteral("/pdf-busy.txt") : QStringLiteral("/pdf-quiet.txt"));
        // A failure stops here, so the busy file is not attempted; the quiet file may already have
        // been written.
        if (!recorded || !write(recording, path)) {
            std::fprintf(stderr, "%s not recorded\n", qPrintable(path));
            return false;
        }
        // record returned true only after the PDF action closed, so the last action is that print
        // with both ends set.
        const Recording::Action &print = recording.actions.last();
        std::printf("%s: the print took %.2f s of wall-clock time, %d samples\n", qPrintable(path),
                    (print.endNs - print.startNs) / 1e9, int(recording.samples.size()));
    }
    return true;
}
