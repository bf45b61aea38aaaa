#include "app/layoutreader.h"

#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "layouts/settledlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <optional>
#include <vector>

LayoutReader::LayoutReader(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<FolderEntry>("FolderEntry");
}

LayoutReader::~LayoutReader()
{
    if (m_run)
        m_run->abandoned = true;
}

void LayoutReader::abandon()
{
    if (m_run)
        m_run->abandoned = true;
    m_run.reset();
    m_reading = false;
}

void LayoutReader::readFolder(const QString &folder)
{
    abandon();
    auto run = std::make_shared<Run>();
    m_run = run;
    m_reading = true;
    QPointer<LayoutReader> self(this);
    // The worker hands each file on through the window's event queue; a
    // result that arrives after the read was abandoned is dropped there.
    const auto deliver = [self, run](std::function<void(LayoutReader *)> step) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, step] {
                if (self && !run->abandoned && self->m_run == run)
                    step(self);
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([folder, run, deliver] {
        // What the list keeps until the layout is used, when the file is
        // read again.
        const auto unheldEntry = [folder](const QString &fileName) {
            FolderEntry entry = readFolderEntry(folder, fileName);
            if (entry.read)
                entry.setting = unheldLayout(entry.setting.name);
            entry.file.bytes = QByteArray();
            return entry;
        };
        const QStringList names = layoutFileNames(folder);
        const QDir dir(folder);
        // Files new or changed since are read whole as they are first
        // looked at, and handed on from that one read.
        std::vector<std::optional<FolderEntry>> readBefore(size_t(names.size()));
        // Read a few files at once and handed on in the order given; each
        // holds its bytes and texts only while it is read.
        const auto readInTurn = [&](const QVector<int> &indexes) {
            return inTurn<FolderEntry>(
                int(indexes.size()),
                [&](int index) {
                    const std::optional<FolderEntry> &before
                        = readBefore.at(size_t(indexes.at(index)));
                    return before ? *before : unheldEntry(names.at(indexes.at(index)));
                },
                [&](FolderEntry entry) {
                    deliver([entry](LayoutReader *reader) { emit reader->entryRead(entry); });
                    return !run->abandoned;
                });
        };
        // The user's own and the shipped layouts are listed ahead of the
        // shared ones, which may be many and large. Every file is looked at
        // first: those whose digests are remembered for them as they stand
        // are known without reading, and the own and shipped among them are
        // read and listed before any other file is read. The digests tell
        // only the order: each file listed is read, and known by what it
        // holds then.
        QList<FileTrial::SharedFile> known;
        for (const QString &name : names)
            known.append(FileTrial::rememberedShared(dir.filePath(name), FileTrial::Kind::Layout));
        QVector<int> first;
        for (int index : listingOrder(known)) {
            if (showsFolderPictures(known.at(index)))
                first.append(index);
        }
        if (!readInTurn(first))
            return;
        // Only then are the others read, those new or changed since, once
        // each: what the read leaves of a file (its name, digest and
        // standing, or why it is skipped) is kept until it is listed. A
        // file larger than the reader takes is not read at all.
        QVector<int> unknown;
        for (int index = 0; index < names.size(); ++index) {
            if (!known.at(index).isValid())
                unknown.append(index);
        }
        const bool digested = inTurn<FolderEntry>(
            int(unknown.size()),
            [&](int index) { return unheldEntry(names.at(unknown.at(index))); },
            [&, at = 0](FolderEntry entry) mutable {
                const int index = unknown.at(at++);
                known[index] = entry.read ? entry.file : entry.skipped.file;
                readBefore[size_t(index)] = std::move(entry);
                return !run->abandoned;
            });
        FileTrial::storeRememberedDigests();
        if (!digested)
            return;
        // The own and shipped ones the digests found, then the others, each
        // in the folder's order (listingOrder).
        QVector<int> then;
        for (int index : listingOrder(known)) {
            if (!first.contains(index))
                then.append(index);
        }
        if (!readInTurn(then))
            return;
        releaseFreedMemory();
        deliver([](LayoutReader *reader) {
            reader->m_reading = false;
            reader->m_run.reset();
            emit reader->folderRead();
        });
    });
}

reportSetting LayoutReader::settled(reportSetting setting, const FileTrial::SharedFile &file,
                                    bool keptOnly)
{
    if (showsFolderPictures(file))
        return shownLayout(std::move(setting), file);
    if (SettledLayout::apply(file.digest, &setting))
        return setting;
    // Texts that carry no picture have nothing to decode: made here alike.
    if (keptOnly && SettledLayout::carriesPictures(setting))
        return setting;
    return shownLayout(std::move(setting), file);
}
