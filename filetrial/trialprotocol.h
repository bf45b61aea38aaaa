#pragma once

#include <QString>

// What the child that tries a file tells the program that watches it, one
// line each on its standard output:
//
//   action <id> <cpu> <clock> <caption>   a user action begins
//   step <what>                           what it does within the action
//   accepted <cpu> <clock>                every action ended
//   refused <message>                     the program's own code refused it
//   trouble <message>                     the child could not do the work
//                                         (no temporary folder, a full disk):
//                                         nothing is learnt of the file
//
// <cpu> is the CPU time in seconds of the child and the children it waited
// for (the child does its work in its own process),
// <clock> the monotonic clock in nanoseconds, both read as the line is
// written: the watcher charges each action exactly the work done between its
// stamps, however late it reads the line.
namespace TrialProtocol {

// The user actions, each with a limit of its own.
namespace Action {
constexpr const char Calculate[] = "calculate";
constexpr const char Pdf[] = "pdf";
constexpr const char Board[] = "board";
constexpr const char Export[] = "export";
constexpr const char Designer[] = "designer";
constexpr const char EditorOpen[] = "editor-open";
constexpr const char EditorKey[] = "editor-key";
} // namespace Action

void beginAction(const char *id, const QString &caption);
void step(const QString &what);
void accepted();
void refused(const QString &message);
void trouble(const QString &message);

// A protocol line holds one line of text.
QString oneLine(QString text);

// "<caption> took longer than <limit>", the limit in words: "1 second",
// "0.3 seconds".
QString tookLonger(const QString &caption, double limitSeconds);

// The monotonic clock in nanoseconds, as the stamps give it.
qint64 clockNs();

} // namespace TrialProtocol
