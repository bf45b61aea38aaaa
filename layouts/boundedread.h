#pragma once

#include "layouts/sectionmarkup.h"

#include <QSize>
#include <QtContainerFwd>
#include <QtGlobal>

class QByteArray;
class QColor;
class QIODevice;
class QDataStream;
class QImage;
class QString;

// Readers for values of untrusted data streams (layouts, chart templates,
// dragged sections) that Qt's own stream operators would take on trust.
namespace BoundedRead {

// A decoded picture never has a side above this; larger ones are scaled down
// while they are decoded.
constexpr int MaxPictureSide = 4096;
// Pictures that declare more pixels than this are refused without decoding:
// some encodings can only be scaled after a full-size decode.
constexpr qint64 MaxDeclaredPixels = qint64(6000) * 6000;

// What one file may still decode, shared by everything it holds: the pixels
// of its pictures, the characters of its texts and names, the tags of its
// section texts with the parser's work on them, and the pictures its texts
// carry as data (SectionMarkup::filter takes its share).
struct ReadBudget
{
    qint64 pixelsLeft = qint64(MaxPictureSide) * MaxPictureSide * 3;
    qint64 markupTagsLeft = SectionMarkup::MaxLayoutTags;
    qint64 parsedLengthLeft = SectionMarkup::MaxLayoutParsedLength;
    qint64 markupPairsLeft = SectionMarkup::MaxLayoutMarkupPairs;
    qint64 parserBytesLeft = SectionMarkup::MaxLayoutParserBytes;
    // The pictures the texts carry as data, counted apart from them.
    qint64 pictureLengthLeft = SectionMarkup::MaxLayoutPictureLength;
    // Layout pictures are checked and counted but kept as their PNG bytes,
    // to be decoded when the layout is used (readStoredImage).
    bool keepPicturesEncoded = false;
    // Whether SectionMarkup::filter keeps pictures of the user's folder;
    // false only where texts are made to show (see shownLayout), never where
    // they are read to be kept.
    bool folderPictures = true;
    // Set alike, and only there: the pictures of the texts are made at the
    // size they are shown at, within the bounds it holds for the layout's
    // texts rather than pixelsLeft (see TextPictures::Settling).
    SectionMarkup::ShownPictures *shownPictures = nullptr;
    // The pictures decoded so far, by a digest of their stored data, when
    // the reader shares them: a picture the file stores again is then the
    // same image, neither decoded nor taken from pixelsLeft again.
    QHash<QByteArray, QImage> *decoded = nullptr;
    // Set where a picture is refused for taking the file past pixelsLeft,
    // and the pictures read until then, for the reader's reason.
    bool pixelsSpent = false;
    int sectionPictures = 0;
    // Where the user is told of them: the pictures carried as data that
    // SectionMarkup::filter leaves out of the texts it reads (a vector
    // drawing, one declaring more pixels than a picture may have), added
    // here by reason (TextPictures::LeftOut).
    QHash<int, int> *leftOut = nullptr;
    // Texts kept as stored, unfiltered, for a writer that keeps what the
    // user left as it was (see readReportSetting).
    bool asStored = false;
};

// Reads a picture written by QDataStream's QImage operator at stream version
// 12 or later (a null marker, then PNG data). The PNG header is checked
// before anything is decoded: a picture larger than MaxPictureSide is scaled
// down, one declaring more than MaxDeclaredPixels or more than the budget
// holds is refused. On refusal or damaged data the stream is marked corrupt,
// the image is null and false is returned.
bool readImage(QDataStream &stream, QImage *image, ReadBudget *budget = nullptr);

// Reads a picture as readImage does, with the same checks and the same
// share of the budget, but keeps its PNG bytes (empty for a null picture)
// instead of decoding them: only the header and the chunk layout are read.
// oversize, when given, receives the size a picture refused for declaring
// more than MaxDeclaredPixels declares, so that the refusal can name it.
bool readStoredImage(QDataStream &stream, QByteArray *png, ReadBudget *budget = nullptr,
                     QSize *oversize = nullptr);

// The pixels a picture kept by readStoredImage decodes to; 0 for none.
qint64 storedImagePixels(const QByteArray &png);

// A picture kept by readStoredImage as readImage would have decoded it; null
// when its data turn out to be damaged.
QImage decodeStoredImage(const QByteArray &png);
// The same picture decoded at size instead (each side no larger than the
// picture is kept at), scaled smoothly while it is decoded where the
// decoder can.
QImage decodeStoredImage(const QByteArray &png, const QSize &size);

// Whether the compressed streams of PNG data inflate to no more than its
// pixels need: its image data to the bytes of its rows (as its header
// declares them) and a little more, its compressed texts and colour
// profile to PngTextBytes together. A decoder inflates every byte of a
// stream that goes on past the last row, for pixels that are charged
// nothing. The work is bounded by those sizes: inflating stops as soon as
// one is passed. False too for data whose chunks or streams are damaged.
constexpr qint64 PngTextBytes = qint64(4) << 20;
bool pngInflatesWithin(const QByteArray &png);

// The characters of the string that a QDataStream holds next, read ahead
// without taking anything: 0 for a null or an empty string, -1 when the
// stream cannot hold the length or it is odd. Lets a reader refuse a string
// longer than it takes before Qt reads it whole.
qint64 nextStringLength(QDataStream &stream);
// True when the picture that readImage() would read next from device (at
// its marker) is one that budget.decoded holds already.
bool decodedBefore(QIODevice *device, const ReadBudget &budget);

// A picture file the user picks (or picture data a report carries), read
// with the same bounds as a stored picture: a raster format found by its
// content (an SVG may name other files, which its renderer would read into
// the picture), refused when it declares more than MaxDeclaredPixels,
// scaled down to MaxPictureSide, and turned the way its EXIF orientation
// says, so that a portrait photograph stays upright. Null when refused or
// unreadable; *format, when given, names the decoder ("jpeg", "png").
// Pictures declaring more than maxPixels are refused as well. A valid
// shownSize (after turning, within MaxPictureSide) is the size it is
// decoded to instead, smoothly, scaled while it is decoded where the
// decoder can (a JPEG's at a fraction of its size).
QImage readPicture(QIODevice *device, QByteArray *format = nullptr,
                   qint64 maxPixels = MaxDeclaredPixels, const QSize &shownSize = QSize());
QImage readPictureFile(const QString &path, QByteArray *format = nullptr);

// The pixels that the picture at the device's position declares in its
// header, read by the decoder readPicture would choose; nothing is decoded,
// and the device is left where it was. -1 when no raster decoder reads it.
qint64 declaredPixels(QIODevice *device);
// The size it declares as readPicture turns it, read alike; invalid when no
// raster decoder reads it.
QSize declaredSize(QIODevice *device);

// The bytes a data: URI ("data:[type][;base64],payload") carries; empty
// when it has no payload.
QByteArray dataUriBytes(const QString &uri);

// Reads a QColor after checking its spec byte: Qt stores that byte straight
// into its enum, and a value outside it is undefined behaviour.
bool readColor(QDataStream &stream, QColor *color);

} // namespace BoundedRead
