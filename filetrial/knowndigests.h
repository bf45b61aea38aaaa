#pragma once

#include "filetrial/sharedfile.h"

#include <QByteArray>
#include <QString>

// The digests of files already read, remembered by the file's identity on
// disk (its path, size, modification and change times in nanoseconds,
// device and inode) in the per-user data folder: a folder of large files
// is ordered and listed without reading again what did not change. Only an
// exact match of every part of the identity gives a digest back; a file
// written, touched or replaced since is unknown and read again. What the
// record says only orders and lists: every use of a file reads its bytes
// and judges those.
namespace FileTrial {

// The regular file at path with the digest remembered for it as it stands
// now, its bytes not read (size and time as it stands). Not valid when
// nothing is remembered for it, or it is no regular file.
SharedFile rememberedShared(const QString &path, Kind kind);

// rememberedShared, else digestShared, whose digest is remembered when the
// file stood still while it was read. Not valid as digestShared.
SharedFile digestRemembered(const QString &path, Kind kind);

// readShared, whose digest is remembered when the file stood still while it
// was read: a file read whole is not read again for its digest.
SharedFile readRemembered(const QString &path, Kind kind, QString *error = nullptr);

// Remembers digest for the file at path as it stands now: for a file the
// program itself has just written with that content.
void rememberDigest(const QString &path, Kind kind, const QByteArray &digest);

// Writes what was remembered since the record was read (QSaveFile); false
// when it could not be written. A folder's read stores once, at its end.
bool storeRememberedDigests();

// The record's file.
QString rememberedDigestsPath();

} // namespace FileTrial
