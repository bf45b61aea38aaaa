#pragma once

#include <QByteArray>
#include <QString>

// What is known of shared files by their content (SharedFile::digest), kept
// in the per-user data folder: the verdicts of trials, for the program's
// version that reached them, and the files the program's own editors wrote,
// for good. A file met again, under any name, is not tried again.
namespace TrialCache {

struct Entry
{
    bool accepted = false;
    // The refusal, without the file's name (names change; content does not).
    QString reason;
};

// The kept verdict for the content. False when there is none or what is kept
// there is not a verdict this program wrote.
bool find(const QByteArray &digest, Entry *entry);

// Keeps the verdict; false when it could not be written.
bool store(const QByteArray &digest, const Entry &entry);

// Whether the program's own editors wrote this content.
bool isOwn(const QByteArray &digest);

// Records the content as written by the program's own editors.
bool storeOwn(const QByteArray &digest);

// The folder the records stand in, and the file of a content's verdict.
QString folder();
QString verdictPath(const QByteArray &digest);

} // namespace TrialCache
