#include "app/layoutreader.h"

#include "filetrial/filetrial.h"
#include "layouts/settledlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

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
        // The user's own and the shipped layouts are listed ahead of the
        // shared ones, which may be many and large: known first by their
        // digests alone, read a piece at a time. A file changed since is
        // read as any file: this tells only the order.
        QList<FileTrial::SharedFile> known;
        const bool listed = inTurn<FileTrial::SharedFile>(
            int(names.size()),
            [&](int index) {
                return FileTrial::digestShared(QDir(folder).filePath(names.at(index)),
                                               FileTrial::Kind::Layout);
            },
            [&](FileTrial::SharedFile file) {
                known.append(file);
                return !run->abandoned;
            });
        if (!listed)
            return;
        const QVector<int> order = listingOrder(known);
        // A few files at once, handed on in that order; each holds its bytes
        // and texts only while it is read.
        const bool read = inTurn<FolderEntry>(
            int(order.size()), [&](int index) { return unheldEntry(names.at(order.at(index))); },
            [&](FolderEntry entry) {
                deliver([entry](LayoutReader *reader) { emit reader->entryRead(entry); });
                return !run->abandoned;
            });
        if (!read)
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
