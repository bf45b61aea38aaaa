#include "layouts/settledlayout.h"

#include "base/apppaths.h"
#include "filetrial/sharedfile.h"
#include "layouts/layoutlimits.h"
#include "layouts/sectionmarkup.h"
#include "layouts/textpictures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <tuple>

namespace SettledLayout {

namespace {

// The first line of every settled file; a new layout of the file takes a
// new number, and the old files then read as nothing kept.
const QByteArray Magic = QByteArrayLiteral("LUMARO SETTLED 3\n");
const char Suffix[] = ".settled";

// A file's digest as FileTrial gives it, in hexadecimal; the checksum too.
constexpr int DigestBytes = 64;
// A note on a picture left out names a layout and a section: a line.
constexpr int MaxNoteBytes = 4096;
// Besides the texts, what a settled file may hold: the shape, positions,
// and notes of a layout of the largest count of pictures.
constexpr qint64 FileOverheadBytes = qint64(64) << 20;

QString pathOf(const QByteArray &fileDigest)
{
    return folder() + QString::fromLatin1(fileDigest) + QLatin1String(Suffix);
}

// A digest names a file of the folder: nothing but hexadecimal digits.
bool validDigest(const QByteArray &fileDigest)
{
    return fileDigest.size() == DigestBytes
        && std::all_of(fileDigest.cbegin(), fileDigest.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void putCount(QByteArray *out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out->append(bytes, 4);
}

void putBlock(QByteArray *out, const QByteArray &block)
{
    putCount(out, quint32(block.size()));
    out->append(block);
}

// Reads what putCount and putBlock wrote, never past the end of what it
// was given: a damaged length is a failure, not a read out of bounds.
class Reader
{
public:
    explicit Reader(const QByteArray &data, int from)
        : m_data(data)
        , m_at(from)
    {
    }

    bool count(quint32 *value)
    {
        if (m_data.size() - m_at < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_at);
        *value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        m_at += 4;
        return true;
    }

    // A block of at most maxBytes.
    bool block(QByteArray *value, qint64 maxBytes)
    {
        quint32 size = 0;
        if (!count(&size) || size > maxBytes || size > quint32(m_data.size() - m_at))
            return false;
        *value = m_data.mid(m_at, int(size));
        m_at += int(size);
        return true;
    }

    // Whether at least count entries of entryBytes each can still follow:
    // no count read allocates more than the file holds.
    bool holds(quint32 count, int entryBytes) const
    {
        return qint64(count) * entryBytes <= qint64(m_data.size() - m_at);
    }

    int at() const { return m_at; }

private:
    const QByteArray &m_data;
    int m_at;
};

// A kept text's place in the setting.
struct Place
{
    quint32 kind;
    quint32 item;
    quint32 entry;
};

// What a settled file holds, read against the shape of setting: false for
// anything that does not fit it.
bool parse(const QByteArray &data, const QByteArray &fileDigest, const reportSetting &setting,
           reportSetting *settled)
{
    if (!data.startsWith(Magic) || data.size() < Magic.size() + DigestBytes)
        return false;
    // The checksum at the end covers all before it: a file damaged anywhere
    // reads as nothing kept rather than as other texts.
    const int bodyEnd = data.size() - DigestBytes;
    const QByteArray body = QByteArray::fromRawData(data.constData(), bodyEnd);
    if (FileTrial::contentDigest(FileTrial::Kind::Layout, body) != data.mid(bodyEnd))
        return false;
    const QByteArray content = data.left(bodyEnd);
    Reader in(content, Magic.size());
    QByteArray digest;
    QByteArray keyId;
    if (!in.block(&digest, DigestBytes) || digest != fileDigest
        || !in.block(&keyId, TextPictures::KeyIdLength) || keyId != TextPictures::keyId())
        return false;
    // The shape: exactly the setting's.
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        quint32 items = 0;
        if (!in.count(&items) || items != quint32(setting.items[kind].size()))
            return false;
        for (const repItem &item : setting.items[kind]) {
            quint32 texts = 0;
            if (!in.count(&texts) || texts != quint32(item.texts.size()))
                return false;
        }
    }
    // Every text of the setting is the settled one: null where none is kept.
    for (QList<repItem> &items : settled->items) {
        for (repItem &item : items) {
            for (QString &text : item.texts)
                text = QString();
        }
    }
    quint32 kept = 0;
    if (!in.count(&kept) || !in.holds(kept, 16))
        return false;
    bool first = true;
    Place last {0, 0, 0};
    for (quint32 i = 0; i < kept; ++i) {
        Place place {};
        if (!in.count(&place.kind) || !in.count(&place.item) || !in.count(&place.entry))
            return false;
        // In order, each once, within the shape.
        if (!first
            && std::tie(place.kind, place.item, place.entry)
                <= std::tie(last.kind, last.item, last.entry))
            return false;
        first = false;
        last = place;
        if (place.kind >= quint32(ReportKindCount)
            || place.item >= quint32(setting.items[place.kind].size()))
            return false;
        repItem &item = settled->items[place.kind][int(place.item)];
        if (place.entry >= quint32(item.texts.size()))
            return false;
        QByteArray utf8;
        // Its pictures count apart from its length, as in the filter.
        if (!in.block(&utf8, qint64(SectionMarkup::MaxTextLength) * 3 + TextPictures::MaxLength))
            return false;
        QString text = QString::fromUtf8(utf8);
        if (SectionMarkup::textLength(text) > SectionMarkup::MaxTextLength)
            return false;
        // An empty text stays distinct from none.
        if (text.isNull())
            text = QLatin1String("");
        item.texts[int(place.entry)] = text;
    }
    quint32 notes = 0;
    if (!in.count(&notes) || !in.holds(notes, 4))
        return false;
    settled->leftOutPictures.clear();
    for (quint32 i = 0; i < notes; ++i) {
        QByteArray before;
        quint32 named = 0;
        QByteArray after;
        if (!in.block(&before, MaxNoteBytes) || !in.count(&named) || named > 1
            || !in.block(&after, MaxNoteBytes))
            return false;
        // The layout as it is named now, whatever its file was named then.
        settled->leftOutPictures.append(QString::fromUtf8(before)
                                        + (named ? setting.name : QString())
                                        + QString::fromUtf8(after));
    }
    return in.at() == content.size();
}

} // namespace

QString folder()
{
    return getDataLocation() + QStringLiteral("settled/");
}

bool store(const QByteArray &fileDigest, const reportSetting &shown, QString *problem)
{
    const auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (!validDigest(fileDigest))
        return fail(QStringLiteral("the layout's settled texts have no file to be kept for."));
    QByteArray data = Magic;
    putBlock(&data, fileDigest);
    // Its pictures bear the mark of this key only.
    putBlock(&data, TextPictures::keyId());
    for (const QList<repItem> &items : shown.items) {
        putCount(&data, quint32(items.size()));
        for (const repItem &item : items)
            putCount(&data, quint32(item.texts.size()));
    }
    quint32 kept = 0;
    for (const QList<repItem> &items : shown.items) {
        for (const repItem &item : items) {
            for (const QString &text : item.texts)
                kept += text.isNull() ? 0 : 1;
        }
    }
    putCount(&data, kept);
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        const QList<repItem> &items = shown.items[kind];
        for (int index = 0; index < items.size(); ++index) {
            const QStringList &texts = items.at(index).texts;
            for (int entry = 0; entry < texts.size(); ++entry) {
                if (texts.at(entry).isNull())
                    continue;
                putCount(&data, quint32(kind));
                putCount(&data, quint32(index));
                putCount(&data, quint32(entry));
                putBlock(&data, texts.at(entry).toUtf8());
            }
        }
    }
    putCount(&data, quint32(shown.leftOutPictures.size()));
    // A note names the layout, whose file may be renamed: kept around the
    // name, which is put back as the layout is then named.
    const QString named = QStringLiteral("\" of \"%1\"").arg(shown.name);
    for (const QString &note : shown.leftOutPictures) {
        const int at = shown.name.isEmpty() ? -1 : note.indexOf(named);
        const int nameAt = at + 6;
        putBlock(&data, (at < 0 ? note : note.left(nameAt)).toUtf8().left(MaxNoteBytes));
        putCount(&data, at < 0 ? 0 : 1);
        putBlock(&data,
                 (at < 0 ? QString() : note.mid(nameAt + shown.name.size()))
                     .toUtf8()
                     .left(MaxNoteBytes));
    }
    data += FileTrial::contentDigest(FileTrial::Kind::Layout, data);

    const QString where = QDir::toNativeSeparators(folder());
    if (!QDir().mkpath(folder()))
        return fail(QStringLiteral("the folder \"%1\" could not be made.").arg(where));
    QSaveFile file(pathOf(fileDigest));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("the layout's settled texts could not be written to \"%1\": %2.")
                        .arg(where, file.errorString()));
    prune();
    return true;
}

bool apply(const QByteArray &fileDigest, reportSetting *setting)
{
    if (!validDigest(fileDigest) || !setting || setting->shown)
        return false;
    QFile file(pathOf(fileDigest));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // No more than the setting's own texts can settle into, whatever the
    // file says of itself.
    qint64 characters = 0;
    for (const QList<repItem> &items : setting->items) {
        for (const repItem &item : items) {
            for (const QString &text : item.texts)
                characters += text.size();
        }
    }
    const qint64 bound
        = std::min(FileTrial::MaxSharedFileBytes, FileOverheadBytes + 4 * characters);
    if (file.size() > bound)
        return false;
    const QByteArray data = file.read(bound + 1);
    if (data.size() > bound)
        return false;
    reportSetting settled = *setting;
    if (!parse(data, fileDigest, *setting, &settled))
        return false;
    settled.shown = true;
    if (!LayoutLimits::readingProblem(settled).isEmpty())
        return false;
    *setting = std::move(settled);
    // Used now: the last the folder's bound drops.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return true;
}

QByteArray textKey(int kind, quint32 type, int entry, const QString &stored)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 place[] = {kind, type, entry};
    hash.addData(reinterpret_cast<const char *>(place), sizeof place);
    hash.addData(reinterpret_cast<const char *>(stored.constData()),
                 stored.size() * int(sizeof(QChar)));
    return hash.result();
}

bool keptTexts(const QByteArray &fileDigest, const reportSetting &asRead,
               QHash<QByteArray, QString> *texts)
{
    reportSetting settled = asRead;
    settled.shown = false;
    if (!apply(fileDigest, &settled))
        return false;
    texts->clear();
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (int item = 0; item < asRead.items[kind].size(); ++item) {
            const repItem &read = asRead.items[kind].at(item);
            const QStringList &made = settled.items[kind].at(item).texts;
            for (int entry = 0; entry < read.texts.size(); ++entry) {
                const QString &stored = read.texts.at(entry);
                if (!stored.isNull() && made.at(entry) != stored)
                    texts->insert(textKey(kind, read.type, entry, stored), made.at(entry));
            }
        }
    }
    return true;
}

bool carriesPictures(const reportSetting &setting)
{
    for (const QList<repItem> &items : setting.items) {
        for (const repItem &item : items) {
            for (const QString &text : item.texts) {
                if (text.contains(QLatin1String("data:"), Qt::CaseInsensitive))
                    return true;
            }
        }
    }
    return false;
}

bool isKept(const QByteArray &fileDigest)
{
    return validDigest(fileDigest) && QFileInfo::exists(pathOf(fileDigest));
}

void prune(qint64 maxBytes)
{
    QDir dir(folder());
    // Left from a write that never ended, or kept: all of it counts.
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo &info : qAsConst(files))
        total += info.size();
    // Newest first: the oldest go, never the one written last.
    while (total > maxBytes && files.size() > 1) {
        const QFileInfo oldest = files.takeLast();
        if (QFile::remove(oldest.filePath()))
            total -= oldest.size();
    }
}

} // namespace SettledLayout
