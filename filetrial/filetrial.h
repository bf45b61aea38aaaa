#pragma once

#include "filetrial/actionjudge.h"
#include "filetrial/sharedfile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QProgressDialog;
class QTemporaryDir;

// Shared chart templates and report layouts are tried before the program
// first works with them: a child process does with the bytes a window read
// what the program will do with them, one user action after another
// (TrialProtocol), timing each action by its wall time, while this side ends
// the action that passes its limit, ends the whole check at its own limit,
// and watches the memory of the program and everything it starts. What
// passes is used; what fails is refused with the action named. A stop is
// kept as a refusal only where it is the file's doing (ActionJudge):
// otherwise nothing is kept and the file is checked again when next used. The program's own files
// (shipped, or written by its editors) are never tried.
namespace FileTrial {

// The limit of each user action in seconds of wall time, by the action's
// protocol id.
QHash<QString, double> defaultLimits();

// The largest template whose check leaves room for the rest of it: each of
// its two children (partsFor) holds the pictures' data its document keeps,
// about the file's size, within the share of the program's memory a file's
// work may take (WorkShareFifths).
constexpr qint64 MaxCheckedTemplateBytes = TreeMemoryBytes * WorkShareFifths / 5 / 2;

struct Options
{
    QHash<QString, double> limits = defaultLimits();
    // What the program's processes (the window, its pages and the children
    // of the check) may take together while the check runs; past it a check
    // is refused where its children's own growth took the program there.
    qint64 memoryBytes = TreeMemoryBytes;
    // A larger template is refused by its size (tryShared).
    qint64 largestTemplateBytes = MaxCheckedTemplateBytes;
    // The whole check's limit in seconds of wall time, the child's start
    // included.
    double wholeSeconds = 10;
    // The child program and the arguments before the kind and the path;
    // empty: lumaro_trial beside this executable.
    QString program;
    QStringList arguments;
    bool useCache = true;
    // A layout accepted before whose prepared texts are gone: its child
    // prepares them again, as the check's action of that name, and keeps
    // them. The kept verdict is not looked up; a lasting one is kept.
    bool settleOnly = false;
    // How many children share the trial's independent actions; 0: as many
    // as suit the machine for the program's own child, one for another.
    int parts = 0;
    // Off in the child itself, which does what the program would do with
    // the file: there every file is taken as it is.
    bool runTrials = true;
    // Whether the program's own files (shipped or written by its editors)
    // are taken untried.
    bool shippedUntried = true;
    // Told of every action the child ended, or that was stopped, with its
    // wall time until then.
    std::function<void(const QString &caption, double wallSeconds, bool stopped)> actionEnded;
};

// The window that says the program waits for a child's work, sized to its
// title and text, with a Cancel unless cancellable is false: modal, shown at
// once, deleted when closed. None without widgets.
QProgressDialog *waitingWindow(const QString &text, bool cancellable = true);

// Runs work on a worker thread while the caller's events go on (a nested
// event loop), and shows a waiting window saying waitText when the work
// takes longer than a glance. False when the user cancelled: the work then
// ends on its own and what it made is the caller's to drop. Work that must
// not be cut short (a write) has no Cancel: the call then returns once it
// is done.
bool waitForWorker(const std::function<void()> &work, const QString &waitText,
                   bool cancellable = true);

// Alike for work that makes a value: made on the worker, it is handed back
// only when the work was done.
template<class T>
bool waitForWorker(const std::function<T()> &work, T *result, const QString &waitText,
                   bool cancellable = true)
{
    auto value = std::make_shared<T>();
    const bool done = waitForWorker(std::function<void()>([work, value] { *value = work(); }),
                                    waitText, cancellable);
    if (done)
        *result = std::move(*value);
    return done;
}

// What every trial of this process runs with unless told otherwise.
Options &defaultOptions();

struct Verdict
{
    bool accepted = false;
    // For a refusal, a sentence for the user naming the file and the action.
    QString reason;
    // Known before: from an earlier trial of the same content, or a file of
    // the program's own.
    bool cached = false;
    // Nothing was learnt of the file and nothing is kept: the machine was
    // too busy to tell, the machine or the check itself failed, or the check
    // was cancelled. The file is checked again when next used.
    bool unchecked = false;
    // The user (or the program's end) cancelled the check: there is
    // nothing to tell, and the file is tried again when next chosen.
    bool cancelled = false;
};

// What the program knows of a file without trying it.
enum class Standing { Untried, Shipped, Own, Accepted, Refused, Unchecked };
Standing standing(const SharedFile &file, QString *reason = nullptr);

// Tries exactly the bytes of file, keeping the window responsive meanwhile
// (a nested event loop) and showing that the file is being checked. The
// program's own files are accepted untried, and so is a content whose
// verdict this process or an earlier one reached; a call for a content that
// is being tried already waits for that trial.
Verdict tryFile(const SharedFile &file, const Options &options = defaultOptions());

// Reads the file at path and tries it: for callers that use nothing else of
// what they read.
Verdict tryFile(const QString &path, Kind kind, const Options &options = defaultOptions());

// Files up to this size are read on the caller's thread: it takes a few
// milliseconds, where a worker's nested event loop would let the window's
// other events run meanwhile.
constexpr qint64 ReadHereBytes = qint64(4) << 20;

// A shared file as tryShared read and judged it.
struct CheckedCopy
{
    // Without its bytes; not valid when it could not be read or was
    // refused by its size.
    SharedFile file;
    Verdict verdict;
    // A private copy of exactly the content judged, kept while the folder
    // lives: what the caller reads to use the file.
    QString copy;
    std::shared_ptr<QTemporaryDir> folder;
};

// Reads the file at path for its use and tries it, the window responsive
// throughout: on a worker the file is copied into a private folder
// (copyShared), streamed or at no cost, and known by the digest of the
// copy; the copy is tried unless its content is known. A template larger
// than its check could hold (the options' largestTemplateBytes) is refused
// by its size before any of it is read, as the file's doing.
CheckedCopy tryShared(const QString &path, Kind kind, const Options &options = defaultOptions());

// Whether the file is one the program ships, which needs no trial: it lies
// in the resources folder or is a copy of a chart template there.
bool isShipped(const SharedFile &file);

// Records bytes that the program's own editors wrote: they are never tried.
void recordOwn(Kind kind, const QByteArray &bytes);

// Gives bytes written from a file unchanged (under its name or another) the
// standing the file had: own, or the verdict kept for it.
void carryStanding(const SharedFile &from, const QByteArray &bytes);

} // namespace FileTrial
