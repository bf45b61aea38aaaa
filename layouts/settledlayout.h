#pragma once

#include "layouts/reportsetting.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// A shared layout's texts as readings show them (shownLayout), kept on disk
// by the digest of the file they were made from, so that the work of making
// its pictures is done once, by the check, and never again whatever the
// program holds in memory. Kept in the per-user data folder ("settled/"),
// one file a digest; the folder is kept below MaxFolderBytes by dropping the
// forms used least lately.
namespace SettledLayout {

// The most the folder keeps: some twenty of the largest layouts the reader
// takes whole.
constexpr qint64 MaxFolderBytes = qint64(512) << 20;

// The folder, ending in "/".
QString folder();

// Keeps the texts of shown (shownLayout's result for the layout read from the
// file of that digest) and its leftOutPictures. False, with
// problem, when it could not be written.
bool store(const QByteArray &fileDigest, const reportSetting &shown, QString *problem = nullptr);

// setting (as readLayoutFile made it from the file of that digest, not yet
// shown) with the kept texts and leftOutPictures put in and
// shown set; false, setting untouched, when nothing is kept for the digest
// or what is kept does not fit setting (another layout's shape, damaged,
// past the text bounds).
// Safe to call on a worker thread.
bool apply(const QByteArray &fileDigest, reportSetting *setting);

// The kept texts of asRead (as readLayoutFile made it from the file of that
// digest) that differ from its own, each under the textKey of its place and
// the text it was made from: a section editor finds a text's prepared form
// so, whatever else of the layout was changed since. False when nothing
// kept fits asRead. Safe to call on a worker thread.
bool keptTexts(const QByteArray &fileDigest, const reportSetting &asRead,
               QHash<QByteArray, QString> *texts);
QByteArray textKey(int kind, quint32 type, int entry, const QString &stored);

// Whether the texts of setting carry pictures as data, which only the
// check prepares for a shared layout.
bool carriesPictures(const reportSetting &setting);

// Whether a settled form is kept for the digest (cheap: a file's existence).
bool isKept(const QByteArray &fileDigest);

// Drops the forms used least lately until the folder holds at most
// maxBytes; store does so after each write.
void prune(qint64 maxBytes = MaxFolderBytes);

} // namespace SettledLayout
