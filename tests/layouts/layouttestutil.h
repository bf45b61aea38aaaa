/*
 * Helpers for the layout file tests: they filter a setting's texts as the reader does, name the
 * first field in which two settings or items differ, read and write whole files, and damage bytes
 * at random. settingDifference walks the kinds and their items in order through itemDifference, so
 * a mismatch is reported as one path, such as "kind 2 item 0: texts".
 */
#pragma once

#include "layouts/reportsetting.h"
#include "layouts/sectionmarkup.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

// Helpers shared by the layout file tests.
namespace LayoutTest {

// setting as the reader gives it back: its texts through the markup filter.
inline reportSetting withFilteredTexts(reportSetting setting)
{
    // References change the texts of the copy taken by value, which is then returned.
    for (QList<repItem> &items : setting.items) {
        for (repItem &item : items) {
            for (QString &text : item.texts)
                text = SectionMarkup::filtered(text);
        }
    }
    return setting;
}

// The first field in which two items differ, or an empty string.
inline QString itemDifference(const repItem &a, const repItem &b)
{
    if (a.type != b.type)
        return QStringLiteral("type");
    // QString's == holds a null and an empty name equal, so nullness is compared on its own.
    if (a.name != b.name || a.name.isNull() != b.name.isNull())
        return QStringLiteral("name");
    if (a.kind != b.kind)
        return QStringLiteral("kind");
    if (!(a.headerFont == b.headerFont))
        return QStringLiteral("headerFont");
    if (!(a.contentFont == b.contentFont))
        return QStringLiteral("contentFont");
    if (a.headerColor != b.headerColor)
        return QStringLiteral("headerColor");
    if (a.contentColor != b.contentColor)
        return QStringLiteral("contentColor");
    if (a.defaultStyle != b.defaultStyle)
        return QStringLiteral("defaultStyle");
    if (a.texts != b.texts)
        return QStringLiteral("texts");
    // Reached only when the lists are equal and so the same size; null and empty texts must match
    // here too.
    for (int i = 0; i < a.texts.size(); ++i) {
        if (a.texts.at(i).isNull() != b.texts.at(i).isNull())
            return QStringLiteral("texts (null)");
    }
    if (a.images.size() != b.images.size())
        return QStringLiteral("images (count)");
    for (int i = 0; i < a.images.size(); ++i) {
        const QImage &x = a.images.at(i);
        const QImage &y = b.images.at(i);
        // Converted to ARGB32 so that the same pixels stored in different formats compare equal.
        if (x.isNull() != y.isNull() || x.size() != y.size()
            || x.convertToFormat(QImage::Format_ARGB32) != y.convertToFormat(QImage::Format_ARGB32))
            return QStringLiteral("images[%1]").arg(i);
    }
    if (a.useStdText != b.useStdText)
        return QStringLiteral("useStdText");
    if (a.title != b.title)
        return QStringLiteral("title");
    if (a.options != b.options)
        return QStringLiteral("options");
    return QString();
}

inline QString settingDifference(const reportSetting &a, const reportSetting &b)
{
    if (a.name != b.name)
        return QStringLiteral("name");
    // For each kind, the item counts are compared first and then the items in order; the first
    // difference found is the one returned.
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        if (a.items[kind].size() != b.items[kind].size())
            return QStringLiteral("kind %1: item count").arg(kind);
        for (int i = 0; i < a.items[kind].size(); ++i) {
            const QString diff = itemDifference(a.items[kind].at(i), b.items[kind].at(i));
            if (!diff.isEmpty())
                return QStringLiteral("kind %1 item %2: %3").arg(kind).arg(i).arg(diff);
        }
    }
    if (a.flags != b.flags)
        return QStringLiteral("flags");
    return QString();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// bytes with one to eight bytes overwritten at random, and in one case out
// of four cut short.
inline QByteArray randomlyDamaged(QByteArray bytes, QRandomGenerator *random)
{
    // 1 + bounded(8) gives 1 to 8 changes. Positions may repeat and a byte may get its own value
    // back, so fewer bytes may actually change.
    const int changes = 1 + random->bounded(8);
    for (int i = 0; i < changes; ++i)
        bytes[random->bounded(bytes.size())] = char(random->bounded(256));
    // bounded(size) gives a length from 0 to size - 1, so a cut always drops at least one byte.
    if (random->bounded(4) == 0)
        bytes.truncate(random->bounded(bytes.size()));
    return bytes;
}

} // namespace LayoutTest
