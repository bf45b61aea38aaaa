#pragma once

#include "layouts/layoutfolder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// The layouts folder read away from the window's thread. A folder may hold
// many large files from anyone: the window lists each layout as a worker
// has read it and keeps of it its name, its file's digest and standing, and
// none of its texts, which are read again, tried and settled when the
// layout is used (LayoutReader::prepare).
class LayoutReader : public QObject
{
    Q_OBJECT

public:
    explicit LayoutReader(QObject *parent = nullptr);
    // Waits for the file under way: a read abandoned here hands nothing on.
    ~LayoutReader() override;

    // Reads every layout file of folder, each handed on as entryRead once
    // it is read, then folderRead: the user's own and the shipped ones
    // first, then the others, each in the folder's order (listingOrder). A
    // read under way is abandoned: what it still reads is dropped.
    void readFolder(const QString &folder);
    bool isReading() const { return m_reading; }
    // Drops what the read under way would still hand on.
    void abandon();

    // entry's setting as readings are built from it: a shared layout's texts
    // as the check left them (SettledLayout), the user's own and the shipped
    // ones with the pictures they carry made to show here (shownLayout).
    // Where nothing is kept for a shared layout whose texts carry pictures,
    // keptOnly leaves the setting as it is (not shown), for the check to
    // prepare it; otherwise, where no check runs, it is made here too. For a worker thread: it may
    // decode what a file carries.
    static reportSetting settled(reportSetting setting, const FileTrial::SharedFile &file,
                                 bool keptOnly);

signals:
    // One file of the folder read: for a layout, its setting unheld.
    void entryRead(const FolderEntry &entry);
    void folderRead();

private:
    struct Run
    {
        std::atomic<bool> abandoned {false};
    };
    std::shared_ptr<Run> m_run;
    bool m_reading = false;
};
