#pragma once

#include "layouts/boundedread.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QVector>

class QDataStream;
class QPainter;
class QRectF;
class QSizeF;
class QTransform;

// A picture of a chart template: a page background or an image object.
// What the designer adds is held as the image it is; what a file brings is
// held as the PNG data the file stores and decoded only while it is drawn.
// A booklet of scanned pages decodes to several hundred megabytes of pixels
// and stores a fraction of that, and only one page is drawn at a time.
// Copies share the data and decode to the same image.
class TemplatePicture
{
public:
    TemplatePicture() = default;
    // Implicit: the designer hands its pictures around as images.
    TemplatePicture(const QImage &image); // NOLINT(google-explicit-constructor)

    bool isNull() const { return m_size.isEmpty(); }
    // The size the picture decodes to, known without decoding it.
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    // The same for every copy of one picture and for a picture stored more
    // than once in a file, different for any two others.
    qint64 key() const { return m_key; }
    // What decoding it costs (TemplateLimits::pictureCharge), as the reader
    // charges it once it is written.
    qint64 charge() const { return m_charge; }

    // The picture's pixels; null when there are none or the data a file
    // stored turn out not to decode. Decoded pictures are kept for a while,
    // up to a bound on their pixels together, so that a page drawn again
    // (the editor's view, a chart read again for its export) does not
    // decode the same data again.
    QImage toImage() const;
    // The same, decoded for use where its data must be decoded (each side
    // within the picture's own): what a view draws small needs no more
    // pixels than it shows. A copy decoded before that is at least use is
    // taken as it is; otherwise the picture is decoded at the smallest of
    // its halvings (its full size, a half, a quarter, ...) that holds use,
    // so that a use that grows decodes it once a doubling at most, and
    // what is kept stays within four times the pixels shown. An invalid
    // use is the full size.
    QImage toImage(const QSize &use) const;

    // Draws the picture stretched over target, in the painter's units. A
    // picture drawn smaller than it is comes from one copy scaled for its
    // size on the device, shared by every object and page that draws the
    // same picture at that size and kept, with all others, within
    // ScaledCopyBytes. A picture that falls outside what the painter shows
    // is neither decoded nor scaled. reserve is how much larger than drawn
    // now the picture is decoded for (toImage); at 0 it is decoded at its
    // full size.
    void draw(QPainter *p, const QRectF &target, double reserve) const;
    // The pixels a picture of size units drawn through t takes at its
    // largest use, reserve times as large; invalid for a reserve of 0 (the
    // full size).
    static QSize useSize(const QTransform &t, const QSizeF &size, double reserve);

    // The bytes the scaled copies of pictures are kept within: a few
    // screens' worth at the largest zoom, beside the decoded pictures
    // (KeptPixels), so that the designer's whole stays within the program's
    // memory.
    static constexpr qint64 ScaledCopyBytes = qint64(32) << 20;
    // Drops every scaled copy: those of a zoom no longer shown.
    static void dropScaledCopies();
    // For tests and the benchmark: the pictures' data decoded so far, and the
    // scaled copies held with their bytes.
    static qint64 decodes();
    static int scaledCopies();
    static qint64 scaledCopyBytes();

    // Reads a picture as QDataStream's QImage operator writes it, checked
    // as BoundedRead::readImage checks it but kept as its data. reading is
    // shared by all pictures of one file: a picture stored again (the same
    // bytes) is the one read first and takes nothing more from the budget.
    // On refusal the stream is marked corrupt; a picture beyond the budget
    // leaves its pixelsLeft below zero.
    struct Reading
    {
        BoundedRead::ReadBudget budget;
        // By their stored data, which the pictures share.
        QHash<QByteArray, TemplatePicture> read;
        // The size declared by a picture refused for its size alone.
        QSize oversize;
        // Whether a picture was refused for data that inflate far past
        // what its pixels need (BoundedRead::pngInflatesWithin).
        bool overfull = false;
        // The size a picture declares that was refused for what decoding
        // it costs (past TemplateLimits::MaxPictureCharge), and that cost.
        QSize costly;
        qint64 costlyCharge = 0;
        // Whether the pictures are decoded at their full size while they
        // are checked (see finishReading), for a reader that draws them so.
        bool decodeAhead = false;
        // The pictures read, each once, to be checked by finishReading.
        QVector<TemplatePicture> unchecked;
    };
    static bool read(QDataStream &s, TemplatePicture *picture, Reading *reading);
    // Checks the data of every picture read that they inflate to no more
    // than their pixels need (BoundedRead::pngInflatesWithin), the pictures
    // side by side on the processors, and with decodeAhead decodes them
    // meanwhile, as many as the decoded pictures are kept up to: a chart
    // drawn at once after its reading waits for the longer of the two, not
    // for both. False, with overfull set, when one inflates further.
    static bool finishReading(Reading *reading);

    // The pixels that decoded pictures are kept up to: two pictures at the
    // largest size a file's picture is kept at, so that a page two of them
    // cover is drawn again from what is kept, also at the designer's
    // largest zoom. A page shown smaller keeps its pictures smaller.
    static constexpr qint64 KeptPixels
        = 2 * qint64(BoundedRead::MaxPictureSide) * BoundedRead::MaxPictureSide;

    // While one lives (a document being saved), the given pictures are
    // written as encoded here: encoding photographs is the bulk of saving,
    // so their images are encoded on all cores at once, and a picture
    // placed many times is encoded once. The bytes are those the QImage
    // operator writes.
    class Saving
    {
    public:
        explicit Saving(const QVector<TemplatePicture> &pictures);
        ~Saving();
        Saving(const Saving &) = delete;
        Saving &operator=(const Saving &) = delete;

    private:
        QHash<qint64, QByteArray> m_encoded;
        const QHash<qint64, QByteArray> *m_outer;
    };

private:
    QImage m_image;
    QByteArray m_png;
    QSize m_size;
    qint64 m_key = 0;
    qint64 m_charge = 0;

    friend QDataStream &operator<<(QDataStream &s, const TemplatePicture &picture);
};

// Writes the picture as QDataStream's QImage operator does: data a file
// brought are written back unchanged.
QDataStream &operator<<(QDataStream &s, const TemplatePicture &picture);
