#pragma once

#include <QString>

// What the child that tries a file tells the program that watches it, one
// line each on its standard output:
//
//   action <id> <clock> <caption>   a user action begins
//   end <clock>                     the action under way ends
//   step <what>                     what it does within the action
//   accepted                        every action ended
//   refused <message>               the program's own code refused it
//   trouble <message>               the child could not do the work (no
//                                   temporary folder, a full disk): nothing
//                                   is learnt of the file
//
// <clock> is the monotonic clock in nanoseconds as the line is written, the
// one clock of the machine that the watcher reads too: an action costs the
// wall time between its stamps, however late the watcher reads the lines,
// and nothing the child does between actions is any action's.
namespace TrialProtocol {

// The user actions, each with a limit of its own.
namespace Action {
constexpr const char Calculate[] = "calculate";
// A reading's page drawn when first shown, after Calculate ended with it hidden.
constexpr const char Show[] = "show";
constexpr const char Pdf[] = "pdf";
constexpr const char Board[] = "board";
constexpr const char Export[] = "export";
constexpr const char Designer[] = "designer";
constexpr const char EditorOpen[] = "editor-open";
constexpr const char EditorKey[] = "editor-key";
// A shared layout's texts made as readings show them, their pictures made
// at the size they are shown at (shownLayout), before its first use.
constexpr const char Settle[] = "settle";
} // namespace Action

void beginAction(const char *id, const QString &caption);
void endAction();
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
