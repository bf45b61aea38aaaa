#include "layouts/layoutfolder.h"

#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "filetrial/sha256.h"
#include "filetrial/trialcache.h"
#include "layouts/boundedread.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutlimits.h"
#include "layouts/layoutmigration.h"
#include "layouts/sectionmarkup.h"
#include "layouts/settledlayout.h"
#include "layouts/textpictures.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

#include <QVector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <numeric>

namespace {

QString fileNameOf(const reportSetting &setting)
{
    return setting.name + QLatin1String(LayoutFileSuffix);
}

// A name that would leave the folder, make a hidden file that the next load
// would not list, or that the file system cannot store as it is, is not
// written.
SettingNameError fileNameProblem(const QString &name)
{
    if (name.isEmpty())
        return SettingNameError::Empty;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return SettingNameError::Forbidden;
    if (name.startsWith(QLatin1Char('.')))
        return SettingNameError::Hidden;
    const QString fileName = name + QLatin1String(LayoutFileSuffix);
    const QByteArray encoded = QFile::encodeName(fileName);
    // 255 bytes is the longest file name of the common file systems, and the
    // file is first written under its name + ".XXXXXX".
    constexpr int MaxFileNameBytes = 255 - 7;
    if (name.contains(QChar(0)) || encoded.size() > MaxFileNameBytes
        || QFile::decodeName(encoded) != fileName)
        return SettingNameError::NoFileName;
    return SettingNameError::None;
}

bool inFolderUnloaded(const QString &path, const QString &fileName, const QStringList &known,
                      Qt::CaseSensitivity cs)
{
    return QFileInfo::exists(path) && !known.contains(fileName, cs);
}

QStringList listLayoutFiles(const QDir &dir)
{
    // The folder's own sort order: by name, ignoring case.
    return dir.entryList(QStringList(QLatin1String("*") + QLatin1String(LayoutFileSuffix)));
}

QString swapCase(const QString &text)
{
    QString swapped = text;
    for (QChar &c : swapped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

} // namespace

Qt::CaseSensitivity fileNameCaseSensitivity(const QString &folder)
{
    const QFileInfo info(QDir(folder).absolutePath());
    const QString name = info.fileName();
    const QString swapped = swapCase(name);
    if (swapped == name)
        return Qt::CaseSensitive;
    const QDir parent = info.dir();
    if (parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .contains(swapped))
        return Qt::CaseSensitive; // a real sibling of that name
    return QFileInfo::exists(parent.filePath(swapped)) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QStringList staleLayoutFiles(const QStringList &loadedFiles, const QList<reportSetting> &list,
                             Qt::CaseSensitivity cs)
{
    QStringList stale;
    for (const QString &file : loadedFiles) {
        const bool claimed = std::any_of(list.begin(), list.end(), [&](const reportSetting &s) {
            return fileNameOf(s).compare(file, cs) == 0;
        });
        if (!claimed && !stale.contains(file, cs))
            stale.append(file);
    }
    return stale;
}

namespace {

// What the reader made of one file's bytes: the migrated setting, or why it
// refused them.
struct ReadLayout
{
    bool read = false;
    reportSetting setting;
    QString problem;
    // Said under the name of the file it is read from, which bytes read
    // before under another name may have.
    QVector<DroppedPictures> dropped;
};

// The folder is read at start-up, whenever it changes and again by the
// Report Manager, and a layout at the reader's bounds takes most of a second
// to filter: bytes read before are not read again. What is kept is mostly
// shared with the settings in use; the files kept are at most this many KB.
constexpr int ReadLayoutsKb = 64 * 1024;

QMutex readLayoutsMutex;

QCache<QByteArray, ReadLayout> &readLayouts()
{
    static QCache<QByteArray, ReadLayout> cache(ReadLayoutsKb);
    return cache;
}

// Whether the reader took exactly these bytes when it last read them, as a
// file of the folder: what it took is what a save of them may write.
bool readerTook(const QByteArray &bytes)
{
    const QByteArray digest = FileTrial::contentDigest(FileTrial::Kind::Layout, bytes);
    const QMutexLocker locker(&readLayoutsMutex);
    for (const char *kind : {"+", "-"}) {
        if (const ReadLayout *kept = readLayouts().object(digest + kind))
            return kept->read;
    }
    return false;
}

} // namespace

bool readLayoutFile(const FileTrial::SharedFile &file, reportSetting *setting, QString *problem,
                    bool decodePictures)
{
    // The digest is of the kind and the bytes, which alone decide the read.
    const QByteArray key = file.digest + (decodePictures ? "+" : "-");
    ReadLayout result;
    QMutexLocker locker(&readLayoutsMutex);
    if (const ReadLayout *kept = file.isValid() ? readLayouts().object(key) : nullptr) {
        result = *kept;
    } else {
        locker.unlock();
        QBuffer buffer;
        buffer.setData(file.bytes);
        buffer.open(QIODevice::ReadOnly);
        result.read = readReportSetting(&buffer, &result.setting, &result.problem, decodePictures,
                                        &result.dropped);
        if (result.read)
            migrateReportSetting(&result.setting);
        locker.relock();
        if (file.isValid())
            readLayouts().insert(key, new ReadLayout(result), 1 + int(file.bytes.size() / 1024));
    }
    locker.unlock();
    if (!result.read) {
        if (problem)
            *problem = result.problem;
        return false;
    }
    const QString fileName = QFileInfo(file.path).fileName();
    result.setting.name = fileName.left(fileName.size() - int(qstrlen(LayoutFileSuffix)));
    // A picture the reader leaves out is named as those the settling leaves
    // out (see shownLayout), not lost without a word.
    for (const DroppedPictures &section : qAsConst(result.dropped))
        result.setting.leftOutPictures
            << TextPictures::leftOutSentence(section.section, result.setting.name, section.counts);
    *setting = std::move(result.setting);
    return true;
}

QString SkippedLayout::reason(const QString &name) const
{
    return QStringLiteral("\"%1\"").arg(name) + afterName;
}

namespace {

// What a told refusal is kept by: the content's digest, or for a file with
// none (too large to read, or unreadable) its path, size and time, which
// stand for the content until the file changes. Empty when the file could
// not even be looked at.
QByteArray toldKey(const FileTrial::SharedFile &file)
{
    if (file.isValid())
        return file.digest;
    if (file.path.isEmpty() || file.size < 0)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("unread layout file\n");
    hash.addData(QFileInfo(file.path).absoluteFilePath().toUtf8() + '\n');
    hash.addData(QByteArray::number(file.size) + '\n');
    hash.addData(QByteArray::number(file.modified.toMSecsSinceEpoch()));
    return hash.result().toHex();
}

// Told in this run, whether or not keeping it on disk worked: a full disk
// must not repeat the box at every read of the folder.
QMutex toldMutex;
QSet<QByteArray> toldThisRun;

} // namespace

QList<SkippedLayout> untoldLayouts(const QList<SkippedLayout> &skipped)
{
    QList<SkippedLayout> untold;
    for (const SkippedLayout &layout : skipped) {
        const QByteArray key = toldKey(layout.file);
        {
            const QMutexLocker locker(&toldMutex);
            if (!key.isEmpty() && toldThisRun.contains(key))
                continue;
        }
        TrialCache::Entry kept;
        if (key.isEmpty() || !TrialCache::find(key, &kept) || kept.accepted)
            untold.append(layout);
    }
    return untold;
}

void noteTold(const SkippedLayout &layout)
{
    const QByteArray key = toldKey(layout.file);
    if (key.isEmpty())
        return;
    {
        const QMutexLocker locker(&toldMutex);
        toldThisRun.insert(key);
    }
    // The reader's refusal is this program's verdict on the content: a trial
    // of it would be refused alike.
    TrialCache::store(key, TrialCache::Entry {false, layout.afterName.mid(2).trimmed()});
}

bool showsFolderPictures(const FileTrial::SharedFile &file)
{
    const FileTrial::Standing standing = FileTrial::standing(file);
    return standing == FileTrial::Standing::Own || standing == FileTrial::Standing::Shipped;
}

namespace {

// A layout's texts as readings show them (see shownLayout), with what
// settling them said of their pictures: the reader's sentences are the
// setting's own.
struct ShownTexts
{
    QVector<QString> texts;
    QStringList leftOut;
};

// Settling a layout's pictures takes a good part of a second at the bounds,
// and the folder is read at start-up, whenever it changes and after the
// Report Manager: texts settled before are not settled again. The texts
// are mostly shared with the settings in use; those kept are at most this
// many KB.
constexpr int ShownTextsKb = 64 * 1024;

QMutex shownTextsMutex;

QCache<QByteArray, ShownTexts> &shownTexts()
{
    static QCache<QByteArray, ShownTexts> cache(ShownTextsKb);
    return cache;
}

// A text of a setting to be settled, where it stands.
struct SettledText
{
    QString *text;
    int kind;
    int item;
    int entry;
};

} // namespace

reportSetting shownLayout(reportSetting setting, const FileTrial::SharedFile &file)
{
    if (setting.shown)
        return setting;
    setting.shown = true;
    // The user's own and the shipped layouts keep the pictures of the
    // user's folder; their pictures carried as data are made alike, so that
    // no export decodes a picture of a text.
    const bool folderPictures = showsFolderPictures(file);
    // A text read or stored was filtered: only one with a picture changes,
    // and it comes back the same save for those. Which pictures fit the
    // bounds depends on the texts before them: all of them in order decide.
    QVector<SettledText> texts;
    // Digested with the machine's own instructions: the texts of a photo
    // layout run to a hundred megabytes.
    FileTrial::Sha256 digest;
    digest.add(folderPictures ? "own" : "shared", folderPictures ? 3 : 6);
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        QList<repItem> &items = setting.items[kind];
        for (int item = 0; item < items.size(); ++item) {
            QStringList &itemTexts = items[item].texts;
            for (int entry = 0; entry < itemTexts.size(); ++entry) {
                QString &text = itemTexts[entry];
                if (!text.contains(QLatin1String("<im"), Qt::CaseInsensitive)
                    || (folderPictures && !text.contains(QLatin1String("data:"))))
                    continue;
                texts.append({&text, kind, item, entry});
                const qint64 place[] = {kind, items.at(item).type, entry, text.size()};
                digest.add(reinterpret_cast<const char *>(place), sizeof place);
                digest.add(reinterpret_cast<const char *>(text.constData()),
                           qint64(text.size()) * qint64(sizeof(QChar)));
            }
        }
    }
    if (texts.isEmpty())
        return setting;
    // What is said names the layout.
    const QByteArray name = setting.name.toUtf8();
    digest.add(name.constData(), name.size());
    // Where the machine's digest fails, what is made is not kept.
    const QByteArray key = digest.result();
    QMutexLocker locker(&shownTextsMutex);
    // What the reader said of the pictures it left out stays, before what
    // is said here.
    if (const ShownTexts *kept = key.isEmpty() ? nullptr : shownTexts().object(key)) {
        for (int i = 0; i < texts.size(); ++i)
            *texts[i].text = kept->texts.at(i);
        setting.leftOutPictures += kept->leftOut;
        return setting;
    }
    locker.unlock();
    // The pictures are decoded here, once for the texts, at the size they
    // are shown at, within one count and length for the layout's texts.
    TextPictures::Settling pictures;
    // The text at i as its pictures are settled within settling.
    const auto settled = [&](int i, TextPictures::Settling *settling) {
        const SettledText &place = texts.at(i);
        const repItem &item = setting.items[place.kind].at(place.item);
        // A row's text shows in every row its section may have.
        settling->uses = place.entry == 0 || place.kind == RKCelebrities
            ? 1
            : LayoutLimits::mostRows(ReportKind(place.kind), int(item.type));
        BoundedRead::ReadBudget budget;
        budget.folderPictures = folderPictures;
        budget.shownPictures = settling;
        QString made;
        return SectionMarkup::filter(*place.text, &made, &budget) ? made : QString();
    };
    {
        // The pictures are made side by side while the texts are read for
        // them; the pass in order below takes them.
        TextPictures::PictureMaker maker;
        TextPictures::Settling asking;
        asking.maker = &maker;
        for (int i = 0; i < texts.size(); ++i)
            settled(i, &asking);
        maker.finish(&pictures);
    }
    QHash<int, int> sectionLeftOut;
    auto *shown = new ShownTexts;
    qint64 characters = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const SettledText &place = texts.at(i);
        const repItem &item = setting.items[place.kind].at(place.item);
        *place.text = settled(i, &pictures);
        for (auto it = pictures.leftOut.cbegin(); it != pictures.leftOut.cend(); ++it)
            sectionLeftOut[it.key()] += it.value();
        pictures.leftOut.clear();
        const bool sectionEnds = i + 1 == texts.size() || texts.at(i + 1).kind != place.kind
            || texts.at(i + 1).item != place.item;
        if (sectionEnds && !sectionLeftOut.isEmpty()) {
            shown->leftOut << TextPictures::leftOutSentence(LayoutLimits::sectionName(item),
                                                            setting.name, sectionLeftOut);
            sectionLeftOut.clear();
        }
        shown->texts.append(*place.text);
        characters += place.text->size();
    }
    setting.leftOutPictures += shown->leftOut;
    locker.relock();
    if (key.isEmpty())
        delete shown;
    else
        shownTexts().insert(key, shown, 1 + int(characters * int(sizeof(QChar)) / 1024));
    locker.unlock();
    // The photos' data read and decoded on the way, some hundreds of
    // megabytes on several threads, go back to the system.
    releaseFreedMemory();
    return setting;
}

QHash<QByteArray, QString> storedTexts(const QByteArray &bytes, const reportSetting &asRead)
{
    QHash<QByteArray, QString> texts;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reportSetting stored;
    if (!readReportSetting(&buffer, &stored, nullptr, false, nullptr, true))
        return texts;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        // Paired by type, in order: the sections migration adds hold no
        // texts, and a file's section past them is then left as read.
        QHash<quint32, int> taken;
        const QList<repItem> &file = stored.items[kind];
        for (const repItem &item : asRead.items[kind]) {
            int at = taken.value(item.type);
            while (at < file.size() && file.at(at).type != item.type)
                ++at;
            taken[item.type] = at + 1;
            if (at >= file.size())
                continue;
            const QStringList &raw = file.at(at).texts;
            for (int entry = 0; entry < item.texts.size() && entry < raw.size(); ++entry) {
                const QString &made = item.texts.at(entry);
                if (!made.isNull() && made != raw.at(entry))
                    texts.insert(SettledLayout::textKey(kind, item.type, entry, made),
                                 raw.at(entry));
            }
        }
    }
    return texts;
}

void dropJudgedBytes(FileTrial::SharedFile *file)
{
    if (!file->bytes.isEmpty() && FileTrial::standing(*file) != FileTrial::Standing::Untried)
        file->bytes = QByteArray();
}

void loadReportSettings(QList<reportSetting> *list, const QString &folder, QStringList *loadedFiles,
                        bool decodePictures, QStringList *refused,
                        QList<FileTrial::SharedFile> *files, QList<SkippedLayout> *skipped,
                        const std::function<bool(const QString &name)> &holds)
{
    list->clear();
    if (loadedFiles)
        loadedFiles->clear();
    if (refused)
        refused->clear();
    if (files)
        files->clear();
    if (skipped)
        skipped->clear();
    const QStringList names = layoutFileNames(folder);
    inTurn<FolderEntry>(
        int(names.size()),
        [&](int index) {
            FolderEntry entry = readFolderEntry(folder, names.at(index), decodePictures);
            if (entry.read && holds && !holds(entry.setting.name))
                entry.setting = unheldLayout(entry.setting.name);
            return entry;
        },
        [&](FolderEntry entry) {
            if (!entry.read) {
                if (refused)
                    refused->append(entry.skipped.reason(entry.fileName));
                if (skipped)
                    skipped->append(entry.skipped);
                return true;
            }
            list->append(std::move(entry.setting));
            if (loadedFiles)
                loadedFiles->append(entry.fileName);
            if (files)
                files->append(entry.file);
            return true;
        });
    releaseFreedMemory();
}

QStringList layoutFileNames(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    QStringList names;
    for (const QString &fileName : listLayoutFiles(dir)) {
        // A folder of that name is no file anyone meant as a layout, and a
        // pipe or a device would keep its reader waiting for ever.
        if (QFileInfo(dir.filePath(fileName)).isFile())
            names.append(fileName);
    }
    return names;
}

QStringList layoutFolderStamp(const QString &folder)
{
    QStringList stamp;
    const QDir dir(folder);
    for (const QString &fileName : layoutFileNames(folder)) {
        const QFileInfo info(dir.filePath(fileName));
        stamp << fileName + QLatin1Char('/') + QString::number(info.size()) + QLatin1Char('/')
                + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return stamp;
}

FolderEntry readFolderEntry(const QString &folder, const QString &fileName, bool decodePictures)
{
    FolderEntry entry;
    entry.fileName = fileName;
    QString error;
    // Its digest kept, so that the next look at the folder need not read it.
    FileTrial::SharedFile file = FileTrial::readRemembered(QDir(folder).filePath(fileName),
                                                           FileTrial::Kind::Layout, &error);
    QString problem;
    entry.read = file.isValid() && readLayoutFile(file, &entry.setting, &problem, decodePictures);
    if (!entry.read) {
        entry.skipped.fileName = fileName;
        // The reasons of a file that could not be read begin with its name.
        entry.skipped.afterName
            = file.isValid() ? QStringLiteral(": ") + problem : error.mid(fileName.size() + 2);
        file.bytes = QByteArray();
        if (!file.isValid()) {
            // Still without a digest: what tells this file apart for the
            // refusal told once.
            const QFileInfo info(QDir(folder).filePath(fileName));
            file.path = info.filePath();
            file.kind = FileTrial::Kind::Layout;
            if (info.exists()) {
                file.size = info.size();
                file.modified = info.lastModified();
            }
        }
        entry.skipped.file = file;
        entry.setting = reportSetting();
        return entry;
    }
    dropJudgedBytes(&file);
    entry.file = file;
    return entry;
}

FolderEntry listedFolderEntry(const QString &folder, const QString &fileName)
{
    // Not read again where its digest is remembered for it as it stands.
    const FileTrial::SharedFile file
        = FileTrial::digestRemembered(QDir(folder).filePath(fileName), FileTrial::Kind::Layout);
    // Too large, unreadable or gone: the reader says why, reading nothing
    // of a file past its bound.
    if (!file.isValid())
        return readFolderEntry(folder, fileName);
    FolderEntry entry;
    entry.fileName = fileName;
    entry.read = true;
    entry.setting = unheldLayout(fileName.chopped(int(qstrlen(LayoutFileSuffix))));
    entry.file = file;
    return entry;
}

SettingNameError checkLayoutFileName(const QString &name, const QString &folder,
                                     const QStringList &loadedFiles)
{
    const SettingNameError problem = fileNameProblem(name);
    if (problem != SettingNameError::None)
        return problem;
    const QDir dir(folder);
    const QString fileName = name + QLatin1String(LayoutFileSuffix);
    if (inFolderUnloaded(dir.filePath(fileName), fileName, loadedFiles,
                         fileNameCaseSensitivity(dir.absolutePath())))
        return SettingNameError::FileInFolder;
    return SettingNameError::None;
}

QList<reportSetting> inFolderOrder(QList<reportSetting> list, QList<FileTrial::SharedFile> *files)
{
    QVector<int> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    // The folder lists its files by name, ignoring case first.
    std::stable_sort(order.begin(), order.end(), [&list](int a, int b) {
        const QString first = fileNameOf(list.at(a));
        const QString second = fileNameOf(list.at(b));
        const int compared = first.compare(second, Qt::CaseInsensitive);
        return compared != 0 ? compared < 0 : first < second;
    });
    QList<reportSetting> sorted;
    QList<FileTrial::SharedFile> sortedFiles;
    for (int index : qAsConst(order)) {
        sorted.append(list.at(index));
        if (files)
            sortedFiles.append(files->value(index));
    }
    if (files)
        *files = sortedFiles;
    return sorted;
}

QVector<int> listingOrder(const QList<FileTrial::SharedFile> &files)
{
    QVector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_partition(order.begin(), order.end(),
                          [&files](int index) { return showsFolderPictures(files.at(index)); });
    return order;
}

QList<reportSetting> inListingOrder(QList<reportSetting> list, QList<FileTrial::SharedFile> *files)
{
    list = inFolderOrder(std::move(list), files);
    QList<reportSetting> listed;
    QList<FileTrial::SharedFile> listedFiles;
    for (int index : listingOrder(*files)) {
        listed.append(list.at(index));
        listedFiles.append(files->at(index));
    }
    *files = listedFiles;
    return listed;
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

reportSetting unheldLayout(const QString &name)
{
    reportSetting setting;
    setting.name = name;
    setting.held = false;
    return setting;
}

bool saveReportSettings(const QList<reportSetting> *list, const QString &folder,
                        QStringList *loadedFiles, QStringList *problems,
                        const LayoutWritten &written)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDir dir(folder);

    QStringList known = loadedFiles ? *loadedFiles : QStringList();
    const Qt::CaseSensitivity cs = fileNameCaseSensitivity(dir.absolutePath());
    bool allWritten = true;
    QStringList writtenFiles;
    for (int index = 0; index < list->size(); ++index) {
        const reportSetting &setting = list->at(index);
        const QString fileName = fileNameOf(setting);
        const QString path = dir.filePath(fileName);
        // Two settings of one name would overwrite each other, and a file this
        // list was not loaded from may be a layout the load could not read.
        SettingNameError nameError = fileNameProblem(setting.name);
        if (nameError == SettingNameError::None && writtenFiles.contains(fileName, cs))
            nameError = SettingNameError::InUse;
        if (nameError == SettingNameError::None && inFolderUnloaded(path, fileName, known, cs))
            nameError = SettingNameError::FileInFolder;
        if (!setting.held && nameError == SettingNameError::None) {
            writtenFiles.append(fileName);
            continue;
        }
        // Written in full before the file, so that those who record what
        // was written are told exactly the bytes the file holds.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const bool serialized = writeReportSetting(&buffer, setting);
        buffer.close();
        // A layout written back as it was read (Ok with nothing changed)
        // is not filtered again: the reader took these very bytes.
        const QString problem = nameError != SettingNameError::None
            ? settingNameMessage(nameError, setting.name)
            : serialized && readerTook(bytes) ? QString()
                                              : LayoutLimits::storeProblem(setting);
        const QString notSaved
            = QStringLiteral("The layout \"%1\" was not saved:\n").arg(setting.name);
        if (!problem.isEmpty()) {
            allWritten = false;
            if (problems)
                problems->append(notSaved + problem);
            continue;
        }
        QSaveFile file(path);
        if (!serialized || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || !file.commit()) {
            allWritten = false;
            if (problems)
                problems->append(notSaved + QStringLiteral("its file could not be written."));
            continue;
        }
        if (written)
            written(index, path, bytes);
        writtenFiles.append(fileName);
        if (!known.contains(fileName, cs))
            known.append(fileName);
    }

    bool allRemoved = true;
    if (allWritten) {
        for (const QString &stale : staleLayoutFiles(known, *list, cs)) {
            const QString path = dir.filePath(stale);
            if (QFile::remove(path) || !QFileInfo::exists(path)) {
                known.removeAll(stale);
            } else {
                allRemoved = false;
                if (problems)
                    problems->append(
                        QStringLiteral("The file \"%1\" could not be deleted.").arg(stale));
            }
        }
    }
    if (loadedFiles)
        *loadedFiles = known;
    return allWritten && allRemoved;
}
