#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The notes a user has been told of once, each kept by a digest of what it
// is about (a shared file's content), in a small file of the user's data
// folder: told once for that content, not again at every start-up, and
// again for a changed file. The file is the program's own, but read as any
// file is: at most MaxBytes of it, lines that are no digest passed over.
class ToldNotes
{
public:
    // The digests kept; the oldest are let go past it.
    static constexpr int MaxNotes = 1000;
    static constexpr qint64 MaxBytes = qint64(MaxNotes) * 130;

    // Kept in fileName of the user's data folder (getDataLocation()).
    explicit ToldNotes(const QString &fileName);

    bool told(const QByteArray &digest);
    // Keeps digest as told; false, with *error for the user, where the file
    // could not be written (the note is then told again next time).
    bool keep(const QByteArray &digest, QString *error = nullptr);

private:
    void load();

    QString m_path;
    QList<QByteArray> m_digests;
    bool m_loaded = false;
};
