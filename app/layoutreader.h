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

    // entry's setting as readings are built from it: its texts as the check
    // of a shared file left them (SettledLayout), or made here where the
    // check kept none, with the pictures it carries made to show
    // (shownLayout). For a worker thread: it decodes what a shared file
    // carries.
    static reportSetting settled(reportSetting setting, const FileTrial::SharedFile &file);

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
