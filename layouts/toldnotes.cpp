/*
 * Remembers told notes as lowercase hex digests, one per line, in a file of the user's data
 * folder. The file is read on the first told or keep, and each keep that adds a digest rewrites
 * the whole list.
 */
#include "layouts/toldnotes.h"

#include "base/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isDigest(const QByteArray &line)
{
    // Lowercase hex only, up to 128 characters: empty lines, such as the one after the final
    // newline, are passed over.
    if (line.isEmpty() || line.size() > 128)
        return false;
    for (const char c : line) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray keyOf(const QByteArray &digest)
{
    return isDigest(digest) ? digest : digest.toHex();
}

} // namespace

ToldNotes::ToldNotes(const QString &fileName)
    : m_path(getDataLocation() + fileName)
{
}

void ToldNotes::load()
{
    if (m_loaded)
        return;
    // Set before the file is opened, so a missing file is not looked for again at each call.
    m_loaded = true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : file.read(MaxBytes).split('\n')) {
        if (isDigest(line) && !m_digests.contains(line))
            m_digests << line;
    }
    // The file lists the oldest first, so trimming from the front keeps the newest MaxNotes.
    while (m_digests.size() > MaxNotes)
        m_digests.removeFirst();
}

bool ToldNotes::told(const QByteArray &digest)
{
    load();
    return m_digests.contains(keyOf(digest));
}

bool ToldNotes::keep(const QByteArray &digest, QString *error)
{
    load();
    const QByteArray hex = keyOf(digest);
    if (m_digests.contains(hex))
        return true;
    m_digests << hex;
    while (m_digests.size() > MaxNotes)
        m_digests.removeFirst();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    // QSaveFile replaces the file only on commit. The digest stays in m_digests even when this
    // fails, so told answers true for the rest of the run.
    const bool kept = file.open(QIODevice::WriteOnly)
        && file.write(m_digests.join('\n') + '\n') >= 0 && file.commit();
    if (!kept && error)
        *error = QStringLiteral("\"%1\" could not be written: %2")
                     .arg(QDir::toNativeSeparators(m_path), file.errorString());
    return kept;
}
