#pragma once

#include "filetrial/sharedfile.h"
#include "layouts/layoutlist.h"
#include "layouts/reportsetting.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <functional>
#include <future>
#include <vector>

// The layouts folder holds one "<name>.zqnr" file per setting. The caller
// passes the folder (the user folder); both operations create it when missing.
//
// loadedFiles ties a save to the load before it: the load fills it with the
// names of the files it read, the save keeps it up to date. A save deletes only
// files named there that no setting claims any more (the layout was removed or
// renamed), and never replaces an existing file that is not named there, so a
// file the load skipped (unreadable, damaged, of a newer version) or one that
// appeared since is left alone.

constexpr const char *LayoutFileSuffix = ".zqnr";

// The setting that the bytes of a layout file hold, named after the file and
// migrated, as the folder's read makes it. False when the reader refuses the
// bytes; problem, when given, then says why. The texts keep every picture
// they name: what is written back is what was read (see shownLayout), save
// the pictures carried as data that the reader leaves out (a vector drawing,
// one declaring more pixels than a picture may have): leftOutPictures, never
// written back, names them, a sentence a section.
bool readLayoutFile(const FileTrial::SharedFile &file, reportSetting *setting,
                    QString *problem = nullptr, bool decodePictures = true);

// A layout file that the folder's read skipped: the reader refused it, or it
// could not be read at all. Listed for the user to rename or delete, never
// used.
struct SkippedLayout
{
    QString fileName;
    // Without its bytes; not valid when the file could not be read, its
    // path, size and time then as the file stood.
    FileTrial::SharedFile file;
    // Why, as it follows the file's quoted name ("\"X.zqnr\": it is ..."), so
    // that it can be given under the name the file has when it is given.
    QString afterName;

    // The reason under the name fileName.
    QString reason(const QString &fileName) const;
};
// Whether the texts of the layout that file holds may show pictures of the
// user's folder: only the user's own layouts and the shipped ones, which are
// never tried. The others' pictures there are no part of the bytes a trial
// judges, and may change after it.
bool showsFolderPictures(const FileTrial::SharedFile &file);

// setting as readings are built from it and show it: unless
// showsFolderPictures(file), its texts without the pictures they name in the
// user's folder; in every layout, the pictures its texts carry as data made
// once, at the size they are shown at, within one count and length for the
// layout's texts (see TextPictures): the views and the exports take those as
// they are. leftOutPictures then adds to the reader's sentences, a sentence
// a section, which pictures were left out here and why. The same texts are
// made once a run.
// Never what is written back, which keeps them as they were. A setting
// already shown comes back as it is. Safe to call from any thread.
reportSetting shownLayout(reportSetting setting, const FileTrial::SharedFile &file);

// Empties list, then appends one migrated setting per readable layout file, in
// case-insensitive name order. Unreadable and damaged files are skipped;
// refused, when given, receives one line per skipped file, its name and the
// reader's reason, and skipped the files themselves in the folder's order.
// Without decodePictures, pictures wait encoded until the
// layout is used (see readReportSetting), which keeps the lists of layouts
// quick to fill.
// Each file is read once and its setting parsed from those bytes; files, when
// given, receives them parallel to list, so that a trial judges exactly what
// the setting was built from. The bytes are kept only where they may still be
// tried (FileTrial::Standing::Untried); the digest always stays. holds,
// when given, says which layouts keep their texts: the others are listed
// unheld (unheldLayout) as each is read.
void loadReportSettings(QList<reportSetting> *list, const QString &folder,
                        QStringList *loadedFiles = nullptr, bool decodePictures = true,
                        QStringList *refused = nullptr,
                        QList<FileTrial::SharedFile> *files = nullptr,
                        QList<SkippedLayout> *skipped = nullptr,
                        const std::function<bool(const QString &name)> &holds = {});

// The layout files of folder in the order loadReportSettings reads them.
QStringList layoutFileNames(const QString &folder);

// The layout files of folder as they stand: each name with its size and
// time. Unchanged between two looks a moment apart, no file is being
// written there.
QStringList layoutFolderStamp(const QString &folder);

// What loadReportSettings makes of one file of the folder: the setting and
// its file (bytes dropped where no trial needs them), or why it was skipped.
// Touches nothing shared but the reader's cache, so that a worker may read
// the folder while the window goes on.
struct FolderEntry
{
    QString fileName;
    bool read = false;
    reportSetting setting;
    FileTrial::SharedFile file;
    SkippedLayout skipped;
};
FolderEntry readFolderEntry(const QString &folder, const QString &fileName,
                            bool decodePictures = false);

// A layout file listed by its name and digest alone, none of its texts
// read (unheldLayout): a list that reads a layout when it is chosen need
// not parse the folder's large files to fill. One with no digest (larger
// than the reader takes, unreadable) comes as readFolderEntry makes it.
FolderEntry listedFolderEntry(const QString &folder, const QString &fileName);

// The skipped files the user was not told of before, for a warning: a file
// is told of once for each content it holds (kept with the verdicts of the
// trials, by content), not whenever the folder is read. A file with no
// content read (larger than the reader takes, unreadable) is told of once
// for its path, size and time.
QList<SkippedLayout> untoldLayouts(const QList<SkippedLayout> &skipped);
// Keeps that the user was told why the file's content is not used.
void noteTold(const SkippedLayout &layout);

// The texts of the layout file bytes as it stores them, where the reader
// makes them otherwise (a picture left out, markup filtered): each under
// SettledLayout::textKey of its place and the text of asRead (what
// readLayoutFile made of the bytes) there. A text the user left as read is
// written back so, byte for byte. Empty where the bytes cannot be read.
QHash<QByteArray, QString> storedTexts(const QByteArray &bytes, const reportSetting &asRead);

// Drops the bytes of a layout file that no trial needs any more (its content
// is the program's own, shipped or judged); the digest stays.
void dropJudgedBytes(FileTrial::SharedFile *file);

// How many layout files are read side by side: a large one takes a core a
// second.
constexpr int FilesAtOnce = 4;

// Makes count results, FilesAtOnce at a time on threads of their own, and
// hands them to take in their order; stops when take returns false. A
// folder's files, read so, each hold their bytes and texts only while they
// are read and taken. False when take stopped it.
template<class T>
bool inTurn(int count, const std::function<T(int index)> &make, const std::function<bool(T)> &take)
{
    for (int first = 0; first < count; first += FilesAtOnce) {
        std::vector<std::future<T>> made;
        for (int i = first; i < std::min(first + FilesAtOnce, count); ++i)
            made.push_back(std::async(std::launch::async, make, i));
        for (std::future<T> &each : made) {
            if (!take(each.get()))
                return false;
        }
    }
    return true;
}

// Gives the memory that reading large files left free back to the system:
// the allocator keeps what it freed for the process otherwise, and the
// texts of a folder's layouts, read one after another, would hold it for
// good.
void releaseFreedMemory();

// The layout of a file as a list holds it while it is not used: its name,
// none of its texts (reportSetting::held false). A folder may hold many
// large files from anyone; the texts are read again when it is used.
reportSetting unheldLayout(const QString &name);

// Told of each layout file written, with the index of its setting and exactly
// the bytes the file now holds.
using LayoutWritten = std::function<void(int index, const QString &path, const QByteArray &bytes)>;

// Writes one file per setting (each written completely before it replaces the
// old one) and deletes the files of layouts that were loaded and are gone.
// A setting the reader would not take back, or whose name the folder cannot
// hold, is not written and its old file stays. Deletes nothing when a setting
// could not be written, so a renamed layout never loses both files. Returns
// false when anything failed; problems, when given, receives one sentence per
// layout that was not written, naming it. written, when given, is told of
// every file written. A setting not held is not written: its name keeps
// its file as it is.
bool saveReportSettings(const QList<reportSetting> *list, const QString &folder,
                        QStringList *loadedFiles, QStringList *problems = nullptr,
                        const LayoutWritten &written = LayoutWritten());

// The settings that a successful saveReportSettings wrote, in the order
// loadReportSettings would read them back: what the folder holds without
// reading every file again. files, when given, holds an entry parallel to
// each setting and is put in the same order.
QList<reportSetting> inFolderOrder(QList<reportSetting> list,
                                   QList<FileTrial::SharedFile> *files = nullptr);

// The order the window lists layout files in: the user's own and the
// shipped ones (showsFolderPictures), which are used untried and so listed
// at once, ahead of the others, which are listed as a worker reads them;
// each group in the order given. Indexes into files.
QVector<int> listingOrder(const QList<FileTrial::SharedFile> &files);

// The settings that a successful saveReportSettings wrote, in the order the
// window lists them after a read of the folder: inFolderOrder, then
// listingOrder. files holds an entry parallel to each setting and is put in
// the same order.
QList<reportSetting> inListingOrder(QList<reportSetting> list, QList<FileTrial::SharedFile> *files);

// Whether saveReportSettings can store a setting of this name in folder, given
// the files the load before it read: the name must make a file name of its own
// that the next load lists, and must not be that of a file the load skipped.
// None, Empty, Forbidden, Hidden, NoFileName or FileInFolder.
SettingNameError checkLayoutFileName(const QString &name, const QString &folder,
                                     const QStringList &loadedFiles);

// How the file system of folder compares file names: case-insensitively when
// the folder can be reached under its own name in another case.
Qt::CaseSensitivity fileNameCaseSensitivity(const QString &folder);

// The loaded file names that no setting of list claims.
QStringList staleLayoutFiles(const QStringList &loadedFiles, const QList<reportSetting> &list,
                             Qt::CaseSensitivity cs);
