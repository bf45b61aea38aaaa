#pragma once

#include "layouts/reportsetting.h"

#include <QFont>
#include <QString>
#include <QtGlobal>

// What one layout file may hold. The reader refuses a file beyond these
// limits, the writer refuses to store a layout beyond them, and the Report
// Manager refuses the edit that would go past them, so that every layout the
// manager makes is one the reader opens again.
namespace LayoutLimits {

// The Report Manager fits every picture it takes into this square (the
// Celebrities pictures) or into the smaller one (all other sections).
constexpr int LargePictureSide = 460;
constexpr int SmallPictureSide = 126;

// The decoded pixels of all pictures of one file together: some forty
// photos of the larger square (four bytes each once decoded, so one
// layout's pictures stay under 34 MB in memory and take well under a second
// to decode and encode). Each picture that a layout's texts carry may
// declare as many, and is decoded at the size it is shown at (see
// TextPictures).
constexpr qint64 MaxPicturePixels = qint64(40) * LargePictureSide * LargePictureSide;

// The widest a reading shows a picture, in CSS pixels: the column of the
// PDF's A4 page within its margins, which the views give as much at the
// window's usual size. A picture shown wider is shown at this width, its
// height scaled with it, and made at that size.
constexpr int ReadingColumnWidth = 640;

// Characters of a section's title or name, a font family, and a key or a
// value of a section's options or a layout's flags. What the manager types
// and keeps there is a few dozen.
constexpr int MaxNameLength = 1000;

// What the report builder opens again at the start of every piece of a text
// it cuts at line breaks (the section's font tags and the span left open): a
// piece that would open more is joined to the one before, so that no tag is
// copied into every piece. The editor's come to one or two hundred.
constexpr int MaxReopenedLength = 512;

// The sections of one layout, all its readings together. A numerologist's
// layout has some tens for each reading; every section is opened by the
// check and written into every reading.
constexpr int MaxLayoutSections = 300;

// The characters that the HTML of one reading may run to at its widest: for
// the longest names, every section with as many rows as any person gets and
// each row with the section's longest text (a picture its texts carry
// counted as its tag: what a reading carries of pictures TextPictures::
// MaxLength bounds). Some 3,000 pages of the section
// editor's text: the window builds a reading of this size in well under a
// second, and the readings it hands to the views and exports stay bounded.
constexpr qint64 MaxReadingLength = qint64(16) << 20;

// What a section writes besides its texts, allowed for generously: its
// headings, title and font tags, and a row's labels and tables. A row that
// takes the program's standard text is allowed that text as well.
constexpr qint64 SectionMarkupLength = 16 * 1024;
constexpr qint64 RowMarkupLength = 4 * 1024;
constexpr qint64 StandardRowLength = 16 * 1024;
// The tables and name grids a header section writes for the longest names
// (300 characters each, and a partner's).
constexpr qint64 HeaderLength = 256 * 1024;
// The report builder writes every line of a section text into a table of its
// own: at most this much a line, and MaxReopenedLength more where the text
// holds a span, which each line may open again.
constexpr qint64 LineMarkupLength = 96;
// The most rows one celebrity section shows (everyone in the database who
// shares a number; entry 0 is a celebrity's too).
constexpr int MaxCelebrityRows = 64;

// The most entries of its own a section of type type shows in one reading,
// whatever the person (ReadingBounds gives the exact figure): every section's
// figure is at most this.
int mostRows(ReportKind kind, int type);

// The characters that the reading of kind made with setting can run to, at
// most (see MaxReadingLength).
qint64 widestReadingLength(const reportSetting &setting, ReportKind kind);

// Why a reader refuses setting for its sections or the readings they make
// (MaxLayoutSections, MaxReadingLength), in a sentence for the user; empty
// when it holds neither too many sections nor too large a reading.
QString readingProblem(const reportSetting &setting);
// The reason for a layout of more than MaxLayoutSections.
QString sectionsRefusal();

// The reader's reason for a title or name longer than MaxNameLength.
QString nameRefusal();

// A section as the Report Manager names it: its title, or its type's name
// where it has none.
QString sectionName(const repItem &item);

// The save's reason for a section text longer than
// SectionMarkup::MaxTextLength by pages editor pages: "the text of "Life
// Path" is 3 pages longer than a section text can be."
QString textTooLongRefusal(const QString &section, int pages);

// The section editor's refusal of an edit that would make the stored form
// of the section's text refused: longer than SectionMarkup::MaxTextLength
// by pages editor pages, or (pages 0) beyond the filter's other bounds.
QString editRefusal(const QString &layout, const QString &section, int pages);

// The pixels the reader counts for a picture; none for a null picture. Those
// of a setting count its pictures that still wait encoded as well.
qint64 picturePixels(const QImage &image);
qint64 picturePixels(const QList<QImage> &images);
qint64 picturePixels(const reportSetting &setting);

// A text of a setting: setting.items[kind][item].texts[entry].
struct TextPlace
{
    int kind;
    int item;
    int entry;
};
// The texts beyond the linear estimate of what the section editor adds
// (editorEstimateTakes): the reader takes them, and the trial of a shared
// layout opens each in the editor's document (editorTakesKey) before the
// layout is first used. The program's own layouts come from the editor,
// which refuses every key and paste past the bounds itself.
QList<TextPlace> textsBeyondEstimate(const reportSetting &setting);

// Why the reader would refuse a file of this setting (its name aside), in a
// sentence for the user; empty when it would not.
QString storeProblem(const reportSetting &setting);

// Whether family can be the font family of a section: empty, or without the
// characters that no font name holds and that could end a value in HTML or
// CSS: " ' ` < > ; \ { }, control and format characters, line and paragraph
// separators and lone surrogates. Letters, digits and marks of
// every script, blanks and all other punctuation are kept.
bool isFontFamilyName(const QString &family);

// font as a layout file holds it: with an empty family (the report's own
// font) where isFontFamilyName refuses the family. The reader and the writer
// both apply it, so what is saved loads back the same.
QFont storedFont(const QFont &font);

// Why a layout is refused whose count section pictures (-1: pictures not
// counted) are past MaxPicturePixels, its bound behind gap.
QString picturesRefusal(int count, const QString &gap = QStringLiteral(" "));

// The Report Manager's refusal of a picture that would take the layout past
// MaxPicturePixels.
QString pictureRefusal();

} // namespace LayoutLimits
