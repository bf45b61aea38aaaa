#include "app/layoutreader.h"

#include "filetrial/filetrial.h"
#include "layouts/settledlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <vector>

namespace {

// The layout files read side by side: a large one takes a core a second.
constexpr int FilesAtOnce = 4;

} // namespace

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

reportSetting LayoutReader::unheld(const QString &name)
{
    reportSetting setting;
    setting.name = name;
    return setting;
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
        const auto read = [folder](const QString &fileName) {
            FolderEntry entry = readFolderEntry(folder, fileName);
            if (entry.read)
                entry.setting = unheld(entry.setting.name);
            entry.file.bytes = QByteArray();
            return entry;
        };
        const QStringList names = layoutFileNames(folder);
        // The user's own and the shipped layouts are listed ahead of the
        // shared ones, which may be many and large: known first by their
        // digests alone, read a piece at a time. A file changed since is
        // read as any file: this tells only the order.
        QList<FileTrial::SharedFile> known;
        for (int first = 0; first < names.size(); first += FilesAtOnce) {
            if (run->abandoned)
                return;
            std::vector<std::future<FileTrial::SharedFile>> digests;
            for (int i = first; i < std::min(first + FilesAtOnce, int(names.size())); ++i)
                digests.push_back(std::async(std::launch::async, FileTrial::digestShared,
                                             QDir(folder).filePath(names.at(i)),
                                             FileTrial::Kind::Layout));
            for (std::future<FileTrial::SharedFile> &each : digests)
                known.append(each.get());
        }
        const QVector<int> order = listingOrder(known);
        // A few files at once, handed on in that order; each holds its bytes
        // and texts only while it is read.
        for (int first = 0; first < order.size(); first += FilesAtOnce) {
            if (run->abandoned)
                return;
            std::vector<std::future<FolderEntry>> reads;
            for (int i = first; i < std::min(first + FilesAtOnce, int(order.size())); ++i)
                reads.push_back(std::async(std::launch::async, read, names.at(order.at(i))));
            for (std::future<FolderEntry> &each : reads) {
                const FolderEntry entry = each.get();
                deliver([entry](LayoutReader *reader) { emit reader->entryRead(entry); });
            }
        }
        deliver([](LayoutReader *reader) {
            reader->m_reading = false;
            reader->m_run.reset();
            emit reader->folderRead();
        });
    });
}

reportSetting LayoutReader::settled(reportSetting setting, const FileTrial::SharedFile &file)
{
    if (!showsFolderPictures(file) && SettledLayout::apply(file.digest, &setting))
        return setting;
    return shownLayout(std::move(setting), file);
}
