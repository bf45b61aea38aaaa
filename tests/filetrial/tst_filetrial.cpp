#include "base/apppaths.h"
#include "filetrial/childrun.h"
#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"
#include "processwork.h"
#include "simulatedload.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(FileTrial::Kind)

// What befalls a file or the record of digests after a digest was remembered.
enum class Later { Nothing, ChangedInPlace, RecordCut, RecordPastBound, RecordForeign };
Q_DECLARE_METATYPE(Later)

// The trial's side of the child is tested against stand-ins played by this
// executable itself, so that every way a child can end is met on purpose.
namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void stamp(const char *id, const char *caption)
{
    TrialProtocol::beginAction(id, QString::fromLatin1(caption));
}

// Makes this process slow to die, as a child under a loaded machine can be:
// a tracer outside its process tree and group holds its end for a while, so
// that whoever waits for it waits that long after killing it.
void holdDeath(int ms)
{
    int ready[2];
    if (pipe(ready) != 0)
        return;
    const pid_t traced = getpid();
    if (fork() == 0) {
        setsid();
        if (fork() != 0)
            _exit(0);
        char ok = ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) == 0 ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1)
            _exit(1);
        usleep(useconds_t(ms) * 1000);
        _exit(0);
    }
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || !ok)
        std::fputs("no tracer\n", stderr);
    wait(nullptr);
}

void writePid()
{
    QFile file(QString::fromLocal8Bit(qgetenv("FAKE_PID_FILE")));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(int(getpid())));
}

// The part this stand-in plays, from "--part k/n" among its arguments.
int g_part = 0;

int playChild(const QByteArray &mode)
{
    using namespace TrialProtocol::Action;
    say("step reading the file");
    if (mode == "accept") {
        stamp(Board, "drawing the Graphic Chart board");
        TrialProtocol::accepted();
    } else if (mode == "refuse") {
        say("refused The chart template is damaged.");
    } else if (mode == "spin") {
        // As the web engine leaves its files in the temporary folder.
        QTemporaryDir left;
        left.setAutoRemove(false);
        QFile(left.filePath(QStringLiteral("cache"))).open(QIODevice::WriteOnly);
        stamp(Export, "exporting the chart as PNG");
        ProcessWork::spinForever();
    } else if (mode == "before") {
        // Work between actions is none of theirs, however late the watcher
        // reads the lines.
        stamp(EditorKey, "typing in the text \"Heading\" of \"Section\"");
        TrialProtocol::endAction();
        ProcessWork::burn(1.5);
        stamp(Board, "drawing the Graphic Chart board");
        TrialProtocol::accepted();
    } else if (mode == "spawn") {
        // The work happens in a grandchild, as the web engine's does.
        stamp(Pdf, "printing the readings to PDF");
        const pid_t child = fork();
        if (child == 0)
            ProcessWork::spinForever();
        const QByteArray pidFile = qgetenv("FAKE_PID_FILE");
        QFile file(QString::fromLocal8Bit(pidFile));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(int(child)));
        file.close();
        for (;;)
            pause();
    } else if (mode == "sleep") {
        // Blocked, on nothing this side can see: only the clock tells.
        stamp(Export, "exporting the chart as PNG");
        for (;;)
            pause();
    } else if (mode == "endless") {
        for (;;) {
            stamp(EditorKey, "typing in the text \"Heading\" of \"Section\"");
            TrialProtocol::endAction();
            usleep(50000);
        }
    } else if (mode == "grow") {
        say("step decoding its pictures");
        ProcessWork::growForever();
    } else if (mode == "crash") {
        stamp(Designer, "opening it in the chart designer");
        // As a crash ends the program's own child: a sanitizer's handler
        // would turn it into an exit.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    } else if (mode == "abort") {
        stamp(Pdf, "printing the readings to PDF");
        std::abort();
    } else if (mode == "early") {
        // As when its web engine cannot start.
        return 1;
    } else if (mode == "outside") {
        // As the out-of-memory killer ends it.
        stamp(Pdf, "printing the readings to PDF");
        std::raise(SIGKILL);
    } else if (mode == "stray") {
        stamp(Board, "drawing the Graphic Chart board");
        say("libfoo: using a fallback font");
        for (;;)
            pause();
    } else if (mode == "trouble" || mode == "silent") {
        // An action whose limit is far off: a sanitizer's build spends
        // longer ending the process than the short limits allow.
        stamp(Pdf, "printing the readings to PDF");
        if (mode == "trouble")
            TrialProtocol::trouble(QStringLiteral("the disk is full"));
    } else if (mode == "parts") {
        // Each part leaves its process id; the last part refuses, the others
        // would go on for ever.
        QFile file(QString::fromLocal8Bit(qgetenv("FAKE_PID_FILE")) + QString::number(g_part));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(int(getpid())));
        file.close();
        stamp(EditorOpen, "opening the text of \"Section 1\" in the section editor");
        if (g_part == 2) {
            // The refusal ends the other parts: it waits until they have
            // started, which a busy machine may delay.
            const QString others = QString::fromLocal8Bit(qgetenv("FAKE_PID_FILE"));
            for (int i = 0; i < 6000
                 && !(QFileInfo(others + QLatin1Char('0')).size() > 0
                      && QFileInfo(others + QLatin1Char('1')).size() > 0);
                 ++i)
                usleep(10000);
            say("refused The text is too long.");
        }
        for (;;)
            pause();
    } else if (mode == "parts-accept") {
        stamp(EditorOpen, "opening the text of \"Section 1\" in the section editor");
        TrialProtocol::accepted();
    } else if (mode == "slow-spin" || mode == "slow-hang") {
        holdDeath(2500);
        writePid();
        stamp(Export, "exporting the chart as PNG");
        if (mode == "slow-spin")
            ProcessWork::spinForever();
        for (;;)
            pause();
    } else if (mode == "hang") {
        say("step showing the reading in a web page");
        const QByteArray pidFile = qgetenv("FAKE_PID_FILE");
        if (!pidFile.isEmpty()) {
            QFile file(QString::fromLocal8Bit(pidFile));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(int(getpid())));
        }
        for (;;)
            pause();
    } else if (mode == "count") {
        // Leaves a mark for every child started, and ends once the test
        // says so.
        QFile file(QString::fromLocal8Bit(qgetenv("FAKE_PID_FILE")));
        if (file.open(QIODevice::Append))
            file.write("started\n");
        file.close();
        const QString release = QString::fromLocal8Bit(qgetenv("FAKE_RELEASE_FILE"));
        while (!QFile::exists(release))
            usleep(10000);
        TrialProtocol::accepted();
    } else if (mode == "unknown") {
        say("action dancing 1.0 2 dancing");
    } else if (mode == "chatter") {
        std::fputs(QByteArray(200000, 'x').constData(), stdout);
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 0;
}

// A program that starts a trial of a child that never ends, and is then
// killed from outside.
int playParent(const QString &file)
{
    QCoreApplication app(
        *new int(1), new char *[1] { const_cast<char *>("parent") });
    FileTrial::Options options;
    options.program = QString::fromLocal8Bit(qgetenv("FAKE_SELF"));
    options.arguments = QStringList {QStringLiteral("fakechild"), QStringLiteral("hang")};
    options.wholeSeconds = 600;
    FileTrial::tryFile(file, FileTrial::Kind::Layout, options);
    return 0;
}

// A program that quits while it tries a file whose child is slow to die;
// it says how the trial ended and must end cleanly itself.
int playQuittingParent(const QString &file)
{
    static int argc = 1;
    static char name[] = "parent";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    FileTrial::Options options;
    options.program = QString::fromLocal8Bit(qgetenv("FAKE_SELF"));
    options.arguments = QStringList {QStringLiteral("fakechild"), QStringLiteral("slow-hang")};
    options.useCache = false;
    options.wholeSeconds = 600;
    options.limits[QLatin1String(TrialProtocol::Action::Export)] = 600;
    QTimer::singleShot(0, [&] {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [] {
            if (QFile::exists(QString::fromLocal8Bit(qgetenv("FAKE_PID_FILE"))))
                QCoreApplication::quit();
        });
        watch.start(20);
        const FileTrial::Verdict verdict
            = FileTrial::tryFile(file, FileTrial::Kind::Template, options);
        std::printf("%s\n", verdict.cancelled ? "cancelled" : "not cancelled");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}

pid_t readPid(const QString &path)
{
    pid_t pid = 0;
    TestEnvironment::waitUntil([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        pid = pid_t(file.readAll().toInt());
        return pid > 0;
    });
    return pid;
}

} // namespace

class TestFileTrial : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

    // The memory limit of a check: the program as a whole counts, this test
    // process with it, which a sanitizer's build makes far larger as it
    // runs; so 256 MB above what it holds now.
    static qint64 fakeMemoryMb() { return (ProcessTree::residentBytes({getpid()}) >> 20) + 256; }

    // Limits the rows set themselves, each far from what its stand-in does.
    FileTrial::Options fake(const char *mode) const
    {
        FileTrial::Options options;
        options.program = QCoreApplication::applicationFilePath();
        options.arguments = QStringList {QStringLiteral("fakechild"), QString::fromLatin1(mode)};
        options.useCache = false;
        options.memoryBytes = fakeMemoryMb() << 20;
        for (double &limit : options.limits)
            limit = 0.2;
        options.limits[QStringLiteral("pdf")] = 600;
        // Far above a key between two stamps, below the work between keys.
        options.limits[QStringLiteral("editor-key")] = 1;
        // A machine busy with other work must not end a check of work.
        options.wholeSeconds = 600;
        return options;
    }

    void writeFile(const QByteArray &content)
    {
        QSaveFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.commit());
    }

    FileTrial::SharedFile shared(FileTrial::Kind kind = FileTrial::Kind::Template) const
    {
        return FileTrial::readShared(m_file, kind);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Shared.lnr"));
        writeFile("some template");
        qputenv("FAKE_SELF", QCoreApplication::applicationFilePath().toLocal8Bit());
    }

    // Every way a child can end, each far from the limit that decides it, on
    // a quiet machine ("-busy": a busy one). Only the file's own doing is
    // kept: a limit on the action's wall time or the check's, the reader, a
    // crash during an action; work between actions is none of theirs. What
    // the machine or the child's surroundings did says nothing of the file:
    // it is not kept, and a working child then takes the file.
    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("kept");
        const auto fault = [](const char *why) {
            return QStringLiteral("\"Shared.lnr\" could not be checked now: %1. The choice before "
                                  "stays; the file is checked again when it is next used.")
                .arg(QLatin1String(why));
        };
        QTest::newRow("accepted") << QByteArray("accept") << QString() << true;
        QTest::newRow("refused by the reader")
            << QByteArray("refuse")
            << "\"Shared.lnr\": reading the file: The chart template is damaged." << true;
        QTest::newRow("an action that spins")
            << QByteArray("spin")
            << "\"Shared.lnr\": exporting the chart as PNG took longer than 0.2 seconds" << true;
        QTest::newRow("work between actions") << QByteArray("before") << QString() << true;
        QTest::newRow("work between actions, busy")
            << QByteArray("before-busy") << QString() << true;
        QTest::newRow("memory") << QByteArray("grow")
                                << "\"Shared.lnr\": decoding its pictures took more than %1 MB "
                                   "of memory"
                                << true;
        QTest::newRow("a grandchild that spins")
            << QByteArray("spawn")
            << "\"Shared.lnr\": printing the readings to PDF took longer than 0.5 seconds" << true;
        QTest::newRow("crash during an action")
            << QByteArray("crash")
            << "\"Shared.lnr\": opening it in the chart designer failed: the check ended "
               "unexpectedly"
            << true;
        QTest::newRow("abort during an action")
            << QByteArray("abort")
            << "\"Shared.lnr\": printing the readings to PDF failed: the check ended unexpectedly"
            << true;
        QTest::newRow("ends before its first action")
            << QByteArray("early") << fault("the check ended before it began") << false;
        QTest::newRow("killed from outside")
            << QByteArray("outside") << fault("the check was ended from outside") << false;
        QTest::newRow("a stray line")
            << QByteArray("stray") << fault("the check was disturbed by output not its own")
            << false;
        QTest::newRow("an endless line")
            << QByteArray("chatter") << fault("the check was disturbed by output not its own")
            << false;
        QTest::newRow("an action it does not know")
            << QByteArray("unknown") << fault("the check was disturbed by output not its own")
            << false;
        QTest::newRow("cannot write its file")
            << QByteArray("trouble") << fault("the disk is full") << false;
        QTest::newRow("ends without a word")
            << QByteArray("silent") << fault("the check ended without a word") << false;
        const QString busy = "\"Shared.lnr\" could not be checked now: the computer was too "
                             "busy to finish the check. The choice before stays; the file is "
                             "checked again when it is next used.";
        QTest::newRow("blocked in an action")
            << QByteArray("sleep")
            << "\"Shared.lnr\": exporting the chart as PNG took longer than 0.2 seconds" << true;
        QTest::newRow("blocked, busy") << QByteArray("sleep-busy") << busy << false;
        QTest::newRow("actions without end")
            << QByteArray("endless")
            << "\"Shared.lnr\": the check took longer than 1 second (it was typing in the text "
               "\"Heading\" of \"Section\")"
            << true;
        QTest::newRow("actions without end, busy") << QByteArray("endless-busy") << busy << false;
    }
    void verdicts()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, reason);
        QFETCH(bool, kept);
        const QString pidFile = m_dir.filePath(QStringLiteral("grandchild.pid"));
        QFile::remove(pidFile);
        qputenv("FAKE_PID_FILE", pidFile.toLocal8Bit());
        writeFile("tried as " + mode);
        const bool quiet = !mode.endsWith("-busy");
        mode.replace("-busy", "");
        const FileTrial::SharedFile file = shared();
        FileTrial::Options options = fake(mode.constData());
        options.useCache = true;
        if (mode == "spawn")
            options.limits[QStringLiteral("pdf")] = 0.5;
        if (mode == "endless")
            options.wholeSeconds = 1;
        const SimulatedLoad load(quiet);
        // However the check ends, it leaves nothing in the temporary folder.
        const QByteArray tmp = qgetenv("TMPDIR");
        const QString folder = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(folder));
        qputenv("TMPDIR", QFile::encodeName(folder));
        const FileTrial::Verdict verdict = FileTrial::tryFile(file, options);
        if (mode == "grow")
            reason = reason.arg(options.memoryBytes >> 20);
        qputenv("TMPDIR", tmp);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(verdict.reason, reason);
        QCOMPARE(verdict.accepted, reason.isEmpty());
        QVERIFY(!verdict.cached);
        QCOMPARE(verdict.unchecked, !kept);
        QVERIFY(!verdict.cancelled);
        // Whatever the child started ends with it.
        if (QFile::exists(pidFile))
            QVERIFY(ProcessWork::ends(readPid(pidFile)));
        TrialCache::Entry entry;
        QCOMPARE(TrialCache::find(file.digest, &entry), kept);
        if (!kept) {
            const FileTrial::Verdict again = FileTrial::tryFile(file, fake("accept"));
            QVERIFY(again.accepted && !again.cached);
        }
    }

    // A trial ended early (a refusal, a Cancel, its window closed) waits for
    // its child however long the child takes to die, and nothing of the
    // ended trial reaches the program afterwards.
    void endedEarly_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("how");
        QTest::newRow("refusal") << QByteArray("slow-spin") << QString();
        QTest::newRow("Cancel") << QByteArray("slow-hang") << QStringLiteral("cancel");
        QTest::newRow("window closed") << QByteArray("slow-hang") << QStringLiteral("close");
        QTest::newRow("Escape") << QByteArray("slow-hang") << QStringLiteral("escape");
    }
    void endedEarly()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, how);
        for (int round = 0; round < 2; ++round) {
            const QString pidFile = m_dir.filePath(QStringLiteral("slow.pid"));
            QFile::remove(pidFile);
            qputenv("FAKE_PID_FILE", pidFile.toLocal8Bit());
            writeFile("slow to die " + mode + QByteArray::number(round));
            FileTrial::Options options = fake(mode.constData());
            options.useCache = true;
            // Only the rows without a hand in it end at the limit.
            if (!how.isEmpty())
                options.limits[QStringLiteral("export")] = 600;
            const SimulatedLoad quiet(true);
            QTimer poke;
            connect(&poke, &QTimer::timeout, this, [&] {
                if (how.isEmpty() || !QFile::exists(pidFile))
                    return;
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *checking = qobject_cast<QProgressDialog *>(widget);
                    if (!checking || !checking->isVisible())
                        continue;
                    poke.stop();
                    if (how == QLatin1String("cancel"))
                        QTest::mouseClick(checking->findChild<QPushButton *>(), Qt::LeftButton);
                    else if (how == QLatin1String("close"))
                        checking->close();
                    else
                        QTest::keyClick(checking, Qt::Key_Escape);
                    return;
                }
            });
            poke.start(20);
            const FileTrial::SharedFile file = shared();
            const FileTrial::Verdict verdict = FileTrial::tryFile(file, options);
            const pid_t child = readPid(pidFile);
            QVERIFY(child > 0);
            // Waited for, not left running.
            QVERIFY(::kill(child, 0) != 0);
            QCOMPARE(verdict.cancelled, !how.isEmpty());
            QCOMPARE(verdict.accepted, false);
            TrialCache::Entry entry;
            QCOMPARE(TrialCache::find(file.digest, &entry), how.isEmpty());
            QCOMPARE(FileTrial::standing(file),
                     how.isEmpty() ? FileTrial::Standing::Refused : FileTrial::Standing::Untried);
            // Nothing of the ended trial comes later.
            QTest::qWait(50);
        }
    }

    // Quitting the program while a file is checked ends the check, waits for
    // its child, and the program ends cleanly.
    void quittingWhileChecking()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("quitting.pid"));
        QFile::remove(pidFile);
        writeFile("checked while quitting");
        QProcess parent;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FAKE_PID_FILE"), pidFile);
        parent.setProcessEnvironment(env);
        parent.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("quittingparent"), m_file});
        QVERIFY(parent.waitForFinished(TestEnvironment::WaitMs));
        QCOMPARE(parent.exitStatus(), QProcess::NormalExit);
        QCOMPARE(parent.exitCode(), 0);
        QCOMPARE(parent.readAllStandardOutput(), QByteArray("cancelled\n"));
        const pid_t child = readPid(pidFile);
        QVERIFY(child > 0);
        QVERIFY(ProcessWork::ends(child));
    }

    // A trial in parts runs them side by side: every part must take the
    // file, and the first that refuses it decides and ends the others.
    void parts_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one part refuses")
            << QByteArray("parts")
            << "\"Shared.lnr\": opening the text of \"Section 1\" in the section editor: The "
               "text is too long.";
        QTest::newRow("every part takes it") << QByteArray("parts-accept") << QString();
    }
    void parts()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, reason);
        const QString pidFile = m_dir.filePath(QStringLiteral("part"));
        for (int part = 0; part < 3; ++part)
            QFile::remove(pidFile + QString::number(part));
        qputenv("FAKE_PID_FILE", pidFile.toLocal8Bit());
        writeFile("tried in parts " + mode);
        FileTrial::Options options = fake(mode.constData());
        options.parts = 3;
        // The parts that wait for ever are ended by the refusal, not a limit.
        options.limits[QStringLiteral("editor-open")] = 600;
        const FileTrial::Verdict verdict = FileTrial::tryFile(shared(), options);
        QCOMPARE(verdict.reason, reason);
        QCOMPARE(verdict.accepted, reason.isEmpty());
        if (reason.isEmpty())
            return;
        // Every part ran, and none outlives the verdict.
        for (int part = 0; part < 3; ++part) {
            const pid_t pid = readPid(pidFile + QString::number(part));
            QVERIFY(pid > 0);
            QVERIFY(ProcessWork::ends(pid));
        }
    }

    // A file asked for again while its trial runs (the window stays
    // responsive meanwhile) waits for that trial instead of starting another.
    void oneChildForTwoCallers()
    {
        const QString marks = m_dir.filePath(QStringLiteral("started.txt"));
        QFile::remove(marks);
        qputenv("FAKE_PID_FILE", marks.toLocal8Bit());
        const QString release = m_dir.filePath(QStringLiteral("release"));
        QFile::remove(release);
        qputenv("FAKE_RELEASE_FILE", release.toLocal8Bit());
        writeFile("asked for twice");
        const FileTrial::Options options = fake("count");
        FileTrial::Verdict inner;
        // Asked again once the first child runs; that child ends only after
        // the second call waits (the verdict reaches this side in the
        // second call's loop at the earliest).
        QTimer ask;
        connect(&ask, &QTimer::timeout, this, [&] {
            if (!QFile::exists(marks))
                return;
            ask.stop();
            QFile(release).open(QIODevice::WriteOnly);
            inner = FileTrial::tryFile(shared(), options);
        });
        ask.start(10);
        const FileTrial::Verdict outer = FileTrial::tryFile(shared(), options);
        QVERIFY(outer.accepted);
        QVERIFY(inner.accepted);
        QFile file(marks);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("started\n"));
    }

    void missingChild()
    {
        FileTrial::Options options;
        options.program = m_dir.filePath(QStringLiteral("no-such-program"));
        writeFile("never tried");
        const FileTrial::Verdict verdict = FileTrial::tryFile(shared(), options);
        QVERIFY(!verdict.accepted && verdict.unchecked);
        QVERIFY(
            verdict.reason.startsWith(QStringLiteral("\"Shared.lnr\" could not be checked now: ")));
    }

    // The child tries exactly the bytes the window read: a file replaced
    // after it was read is not what is judged.
    void bytesAsRead()
    {
        writeFile("template as read");
        const FileTrial::SharedFile file = shared();
        writeFile("template replaced since");
        QVERIFY(file.changedOnDisk());
        FileTrial::Options options = fake("accept");
        options.useCache = true;
        QVERIFY(FileTrial::tryFile(file, options).accepted);
        TrialCache::Entry entry;
        QVERIFY(TrialCache::find(file.digest, &entry));
        QVERIFY(!TrialCache::find(shared().digest, &entry));
    }

    // A file known by its digest alone, read a piece at a time, is known
    // as the content read whole: its standing does not depend on how. Its
    // digest is remembered by the file's identity, and given back without a
    // read for that identity alone: a file changed since, however its time
    // was set, is read again, and a damaged record is read as none.
    void streamedDigest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<FileTrial::Kind>("kind");
        QTest::addColumn<Later>("later");
        QByteArray large(3 * (1 << 20) + 17, Qt::Uninitialized);
        for (int i = 0; i < large.size(); ++i)
            large[i] = char(i * 7 + i / 4093);
        QTest::newRow("empty") << QByteArray() << FileTrial::Kind::Layout << Later::Nothing;
        QTest::newRow("larger than a piece, a template")
            << large << FileTrial::Kind::Template << Later::Nothing;
        const QByteArray layout("a layout as it was read");
        QTest::newRow("changed in place at its size, its time put back")
            << layout << FileTrial::Kind::Layout << Later::ChangedInPlace;
        QTest::newRow("the record cut short")
            << layout << FileTrial::Kind::Layout << Later::RecordCut;
        QTest::newRow("the record past its bound")
            << layout << FileTrial::Kind::Layout << Later::RecordPastBound;
        QTest::newRow("the record of another program")
            << layout << FileTrial::Kind::Layout << Later::RecordForeign;
    }
    void streamedDigest()
    {
        QFETCH(QByteArray, content);
        QFETCH(FileTrial::Kind, kind);
        QFETCH(Later, later);
        writeFile(content);
        QByteArray whole = FileTrial::contentDigest(kind, content);
        QCOMPARE(FileTrial::digestShared(m_file, kind).digest, whole);
        QVERIFY(!FileTrial::digestShared(m_dir.path(), kind).isValid());

        QCOMPARE(FileTrial::digestRemembered(m_file, kind).digest, whole);
        QVERIFY(FileTrial::storeRememberedDigests());
        QCOMPARE(FileTrial::rememberedShared(m_file, kind).digest, whole);
        QVERIFY(!FileTrial::rememberedShared(m_file, FileTrial::Kind(1 - int(kind))).isValid());
        QFile record(FileTrial::rememberedDigestsPath());
        QVERIFY(record.open(QIODevice::ReadWrite));
        const QByteArray written = record.readAll();
        QVERIFY(record.seek(0));
        if (later == Later::RecordCut) {
            QVERIFY(record.resize(written.size() - 10));
        } else if (later == Later::RecordPastBound) {
            record.write(written + QByteArray(5 << 20, '\n'));
        } else if (later == Later::RecordForeign) {
            QByteArray foreign = written;
            record.write(foreign.replace("lumaro-file-digests", "other-file-digests"));
        }
        record.close();
        if (later == Later::ChangedInPlace) {
            QFile file(m_file);
            const QDateTime modified = QFileInfo(m_file).lastModified();
            QVERIFY(file.open(QIODevice::ReadWrite));
            content = QByteArray(content.size(), 'x');
            QCOMPARE(file.write(content), content.size());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
            file.close();
            whole = FileTrial::contentDigest(kind, content);
        }
        QCOMPARE(FileTrial::rememberedShared(m_file, kind).isValid(), later == Later::Nothing);
        QCOMPARE(FileTrial::digestRemembered(m_file, kind).digest, whole);
    }

    // A shared file is read for its use through a private copy made a
    // piece at a time, known by the copy's digest and never held whole; a
    // template past what its check can hold in the memory given is refused
    // by its size, lastingly and without a child, while a layout of that
    // size and a template at the bound are tried.
    void checkedCopy_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<FileTrial::Kind>("kind");
        QTest::addColumn<QString>("outcome"); // accepted, own, refused or unchecked (a folder)
        const int bound = 4 << 20; // four pieces of a copy
        QTest::newRow("a template at its check's bound")
            << bound << FileTrial::Kind::Template << "accepted";
        QTest::newRow("a template past its check's bound")
            << bound + 1 << FileTrial::Kind::Template << "refused";
        QTest::newRow("the program's own template past the bound")
            << bound + 1 << FileTrial::Kind::Template << "own";
        QTest::newRow("a layout past a template's bound")
            << bound + 1 << FileTrial::Kind::Layout << "accepted";
        QTest::newRow("a folder") << 0 << FileTrial::Kind::Template << "unchecked";
    }
    void checkedCopy()
    {
        QFETCH(int, size);
        QFETCH(FileTrial::Kind, kind);
        QFETCH(QString, outcome);
        const bool folder = outcome == QLatin1String("unchecked");
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 13 + i / 4093);
        writeFile(content);
        if (outcome == QLatin1String("own"))
            FileTrial::recordOwn(kind, content);
        const QString path = folder ? m_dir.path() : m_file;
        FileTrial::Options options = fake(outcome == QLatin1String("accepted") ? "accept" : "");
        if (outcome != QLatin1String("accepted"))
            options.program = m_dir.filePath(QStringLiteral("no-such-program"));
        options.largestTemplateBytes = 4 << 20;
        const FileTrial::CheckedCopy checked = FileTrial::tryShared(path, kind, options);
        QCOMPARE(checked.verdict.accepted, outcome == "accepted" || outcome == "own");
        QCOMPARE(checked.verdict.unchecked, outcome == QLatin1String("unchecked"));
        if (!checked.verdict.accepted) {
            QVERIFY(!checked.file.isValid() && checked.copy.isEmpty());
            QVERIFY2(checked.verdict.reason.startsWith(
                         '"' + QFileInfo(path).fileName()
                         + (folder ? "\" could not be read" : "\": it is larger than 4 MB")),
                     qPrintable(checked.verdict.reason));
            return;
        }
        QVERIFY(checked.file.bytes.isEmpty());
        QCOMPARE(checked.file.digest, FileTrial::contentDigest(kind, content));
        QFile copy(checked.copy);
        QVERIFY(copy.open(QIODevice::ReadOnly) && copy.readAll() == content);
    }

    // A verdict is kept by content and kind: the same content under another
    // name is not tried again, other content or another kind is, and a
    // damaged store is tried anew rather than believed.
    void cachedVerdicts()
    {
        writeFile("template tried once");
        FileTrial::Options refuse = fake("refuse");
        refuse.useCache = true;
        QVERIFY(!FileTrial::tryFile(shared(), refuse).cached);

        FileTrial::Options absent = refuse;
        absent.program = m_dir.filePath(QStringLiteral("no-such-program"));
        const QString copy = m_dir.filePath(QStringLiteral("Copy.lnr"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_file, copy));
        const FileTrial::Verdict again
            = FileTrial::tryFile(FileTrial::readShared(copy, FileTrial::Kind::Template), absent);
        QVERIFY(again.cached);
        QCOMPARE(again.reason,
                 QStringLiteral("\"Copy.lnr\": reading the file: The chart template is damaged."));

        QVERIFY(!FileTrial::tryFile(FileTrial::readShared(copy, FileTrial::Kind::Layout), absent)
                     .cached);

        FileTrial::Options accept = fake("accept");
        accept.useCache = true;
        writeFile("template changed");
        const FileTrial::Verdict changed = FileTrial::tryFile(shared(), accept);
        QVERIFY(changed.accepted && !changed.cached);
        QVERIFY(FileTrial::tryFile(shared(), absent).accepted);

        const QString entry = TrialCache::verdictPath(shared().digest);
        const QList<QByteArray> damaged {
            "", "lumaro-trial-verdict 2\naccepted", "lumaro-trial-verdict 2\nrefused \n",
            "lumaro-trial-verdict 1\naccepted\n", QByteArray(20000, 'a')};
        for (const QByteArray &content : damaged) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
            file.close();
            QVERIFY2(!FileTrial::tryFile(shared(), absent).cached, content.left(40));
        }
    }

    // What the program ships and what its editors wrote never reach the
    // child; bytes written from a file unchanged keep its standing.
    void ownFilesNeedNoTrial()
    {
        FileTrial::Options absent;
        absent.program = m_dir.filePath(QStringLiteral("no-such-program"));
        const auto accepted = [&absent](const FileTrial::SharedFile &file) {
            const FileTrial::Verdict verdict = FileTrial::tryFile(file, absent);
            return verdict.accepted && verdict.cached;
        };
        const QString inside = getResourcesPath() + QStringLiteral("templates/any.lnr");
        QVERIFY(accepted(FileTrial::fromBytes(inside, FileTrial::Kind::Template, "x")));

        // Start-up's copy of a shipped template is known by its content.
        const QDir templates(getResourcesPath() + QStringLiteral("images/templates"));
        const QStringList names = templates.entryList({QStringLiteral("*.lnr")});
        QVERIFY(!names.isEmpty());
        const QString copy = m_dir.filePath(QStringLiteral("Copied.lnr"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(templates.filePath(names.first()), copy));
        QCOMPARE(FileTrial::standing(FileTrial::readShared(copy, FileTrial::Kind::Template)),
                 FileTrial::Standing::Shipped);

        writeFile("written by the designer");
        QVERIFY(!accepted(shared()));
        FileTrial::recordOwn(FileTrial::Kind::Template, "written by the designer");
        QVERIFY(accepted(shared()));
        QCOMPARE(FileTrial::standing(shared()), FileTrial::Standing::Own);
        // The same bytes as another kind are another content.
        QCOMPARE(FileTrial::standing(shared(FileTrial::Kind::Layout)),
                 FileTrial::Standing::Untried);

        FileTrial::carryStanding(shared(), "written again, unchanged");
        QCOMPARE(FileTrial::standing(FileTrial::fromBytes(m_file, FileTrial::Kind::Template,
                                                          "written again, unchanged")),
                 FileTrial::Standing::Own);

        writeFile("refused elsewhere");
        QVERIFY(TrialCache::store(shared().digest, TrialCache::Entry {false, QStringLiteral("x")}));
        FileTrial::carryStanding(shared(), "refused, renamed");
        QString reason;
        QCOMPARE(FileTrial::standing(
                     FileTrial::fromBytes(m_file, FileTrial::Kind::Template, "refused, renamed"),
                     &reason),
                 FileTrial::Standing::Refused);
        QCOMPARE(reason, QStringLiteral("\"Shared.lnr\": x"));
    }

    // The child dies with the program that tries the file, however that ends;
    // the killed program's check folders go at the next start, a running one's stay.
    void childNeverOutlivesTheProgram()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("orphan.pid"));
        QFile::remove(pidFile);
        qputenv("FAKE_PID_FILE", pidFile.toLocal8Bit());
        writeFile("some layout");
        const QString folder = m_dir.filePath(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
        const std::unique_ptr<QTemporaryDir> running = FileTrial::checkFolder();
        QProcess parent;
        parent.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("fakeparent"), m_file});
        QVERIFY(parent.waitForStarted());
        const pid_t child = readPid(pidFile);
        QVERIFY(child > 0);
        ProcessTree::Process process;
        QVERIFY(ProcessTree::read(child, &process));
        parent.kill();
        parent.waitForFinished();
        QVERIFY(ProcessWork::ends(child));
        // The test's stand-ins keep a home of their own there too.
        const auto left = [&] {
            return QDir(folder).entryList({QStringLiteral("lumaro_trial-*")}, QDir::Dirs);
        };
        QCOMPARE(left().size(), 3);
        FileTrial::removeLeftFolders();
        qputenv("TMPDIR", tmp);
        QCOMPARE(left(), QStringList {QFileInfo(running->path()).fileName()});
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "fakechild") == 0) {
        for (int i = 3; i + 1 < argc; ++i)
            if (qstrcmp(argv[i], "--part") == 0)
                g_part = atoi(argv[i + 1]);
        return playChild(QByteArray(argv[2]));
    }
    if (argc >= 3 && qstrcmp(argv[1], "fakeparent") == 0)
        return playParent(QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "quittingparent") == 0)
        return playQuittingParent(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestFileTrial test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filetrial.moc"
