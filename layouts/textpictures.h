#pragma once

#include "layouts/layoutlimits.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <optional>

class QImage;

// The pictures that section texts carry as data, from the file that brings
// them to the documents that leave the program. A layout's texts are
// settled once for the readings (see shownLayout): every picture they carry
// is decoded at twice the size a page shows it (at most its own), the JPEG
// decoder scaling as it reads, so that a print holds it at 192 pixels an
// inch, as it does the charts, and a screen of ratio 2 shows it sharp; it
// is written again by this program, a JPEG as a JPEG and anything
// else as a PNG, with a mark that only this program's pictures bear. The
// views and every export take the pictures so made as they are; an export
// leaves out any other picture carried as data rather than decode it.
namespace TextPictures {

// The distinct pictures (data and size shown) one layout's texts may have
// made: a numerologist's layout shows some tens to a few hundred. Each is
// bounded on its own (LayoutLimits::MaxPicturePixels declared, decoded at
// most at that size), so this bounds the work, whatever the pictures cost.
constexpr int MaxPictures = 1000;
// The characters of the pictures made for one layout's texts, each counted
// as often as a reading may show the text (a row's text in every row its
// section may have): what readings carry of pictures stays bounded apart
// from their text (LayoutLimits::MaxReadingLength). Forty camera photos
// made for the column's width take some a third of it; nearer the bound
// they are made more compactly.
constexpr qint64 MaxLength = qint64(32) << 20;
// The pixels the pages decode of the pictures made for one layout's texts,
// at the size they are made at: a JPEG is decoded by the view that shows
// it (a PDF takes it as it is), any other picture by the view and again by
// the print, so it counts twice. What the pages of a reading and its PDF
// hold decoded stays bounded (some 270 MB together), however many of the
// pictures are shown at their own large size. Forty camera photos made for
// the column's width at twice its size fit.
constexpr qint64 MaxShownPixels = 8 * LayoutLimits::MaxPicturePixels;

class PictureMaker;

// Why a picture is not shown.
enum class LeftOut {
    TooMany, // past MaxPictures
    TooLarge, // declaring more pixels than a picture may have
    Unreadable, // no raster picture, or damaged
    TooMuch, // past MaxLength or MaxShownPixels, or the file's stored bound
    Vector, // a vector drawing, which the reader of a layout leaves out
    NotShown, // in a form texts do not keep (a background, an object, ...)
};

// The pictures made for one layout's texts, filled by SectionMarkup::filter
// as it settles each of them (see BoundedRead::ReadBudget::shownPictures).
struct Settling
{
    int picturesLeft = MaxPictures;
    qint64 lengthLeft = MaxLength;
    qint64 pixelsLeft = MaxShownPixels;
    // The readings a text may show in at most, for the text being settled:
    // its pictures are taken from lengthLeft that often.
    int uses = 1;
    struct Made
    {
        QString uri; // empty for none
        LeftOut why = LeftOut::Unreadable;
    };
    // By a digest of the source and the sides given.
    QHash<QByteArray, Made> made;
    // Where set, no picture is made here: each that would be is handed to
    // maker, which makes it side by side with the others while the texts
    // are read, so that the texts can then be settled in their order with
    // the pictures at hand.
    PictureMaker *maker = nullptr;
    // Pictures made ahead, in the first form tried (empty where they do not
    // decode), by a digest of the source and the size made at.
    QHash<QByteArray, QString> madeAhead;
    // The pictures left out of the text being settled, by reason.
    QHash<int, int> leftOut;
};

// The picture a text carries as source, as a page shows it at given sides
// (CSS pixels, -1 for a side not given; its own size where none is), made
// at twice them within settling; nothing when it is left out, which
// settling->leftOut then counts. A source other than data comes back as it
// is.
std::optional<QString> shown(const QString &source, const QSizeF &given, Settling *settling);

// Makes the pictures a layout's texts ask for (see Settling::maker) on as
// many threads as the machine has processors, as they are asked for:
// decoding a camera's photos one after another takes seconds. Which of them
// a layout shows, and in which form, is still decided text by text in
// order, as shown takes them. The pictures being decoded at once hold at
// most MakingPixels; a picture asked for past them waits for room.
class PictureMaker
{
public:
    static constexpr qint64 MakingPixels = 2 * LayoutLimits::MaxPicturePixels;

    PictureMaker();
    ~PictureMaker();
    PictureMaker(const PictureMaker &) = delete;
    PictureMaker &operator=(const PictureMaker &) = delete;

    // Makes the picture source carries at size (its own when not valid),
    // kept by key; a key asked for before is made once. decoded is the size
    // it is decoded at.
    void ask(const QByteArray &key, const QString &source, const QSize &decoded, const QSize &size);
    // Waits for every picture asked for and hands them to
    // settling->madeAhead.
    void finish(Settling *settling);

private:
    struct Private;
    Private *d;
};

// The sides, in CSS pixels, that a picture shown at given sides (as for
// shown) is held to: no wider than LayoutLimits::ReadingColumnWidth, its
// height scaled with its width, in whole pixels; given itself where it is
// no wider. A source other than data whose width is not given comes back as
// given: its own size is not known here.
QSizeF withinColumn(const QString &source, const QSizeF &given);

// A picture a text carries as data, still: a moving one (an animated PNG,
// GIF or WebP) as its first frame, written by this program, decoded within
// *pixelsLeft, which it takes; a still one as it is. Nothing for a moving
// one beyond them or one that does not decode. A page would play a moving
// one for as long as the reading is shown.
std::optional<QString> still(const QString &uri, qint64 *pixelsLeft);

// Whether uri is a picture this program made (see shown), found by its
// mark without decoding anything: an export copies it as it is.
bool isMade(const QString &uri);

// PNG or JPEG data as written here, with this program's mark.
QByteArray marked(const QByteArray &encoded);

// What names the key this user's pictures are marked with, KeyIdLength
// hexadecimal digits: a picture made under another key no longer bears the
// mark. Reads (or makes) the key, and writes the one this process marks
// with back where its file is gone or damaged: called before a child marks
// pictures, it marks them as this process does.
constexpr int KeyIdLength = 32;
QByteArray keyId();

// Once, for the user, that the key file was damaged and made anew; empty
// otherwise and after the first call. Reads (or makes) the key.
QString takeKeyProblem();

// The size a picture carried as data declares; not valid where it declares
// none.
QSize declaredSize(const QString &uri);

// A digest of a picture's URI, as Settling::made is keyed by them.
QByteArray digest(const QString &uri);

// One sentence for the user on the pictures left out of one section,
// naming the section and the layout, in the number of the pictures; empty
// when none were.
QString leftOutSentence(const QString &section, const QString &layout,
                        const QHash<int, int> &leftOut);

} // namespace TextPictures
