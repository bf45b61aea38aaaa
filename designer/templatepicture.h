#pragma once

#include "layouts/boundedread.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QVector>

class QDataStream;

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

    // The picture's pixels; null when there are none or the data a file
    // stored turn out not to decode. Decoded pictures are kept for a while,
    // up to a bound on their pixels together, so that a page drawn again
    // (the editor's view, a chart read again for its export) does not
    // decode the same data again.
    QImage toImage() const;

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
    };
    static bool read(QDataStream &s, TemplatePicture *picture, Reading *reading);

    // The pixels that decoded pictures are kept up to.
    static constexpr qint64 KeptPixels = 32 * 1000 * 1000;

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

    friend QDataStream &operator<<(QDataStream &s, const TemplatePicture &picture);
};

// Writes the picture as QDataStream's QImage operator does: data a file
// brought are written back unchanged.
QDataStream &operator<<(QDataStream &s, const TemplatePicture &picture);
