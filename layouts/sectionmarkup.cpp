#include "layouts/sectionmarkup.h"

#include "base/apppaths.h"
#include "layouts/boundedread.h"
#include "layouts/layoutlimits.h"
#include "layouts/markupclamps.h"
#include "layouts/sectiontext.h"
#include "layouts/textpictures.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <gumbo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// How an attribute's value is judged and written.
enum class Value {
    Text, // any text, escaped
    Align,
    PictureAlign, // a picture's float: left or right
    VAlign,
    Dir,
    ListType,
    Integer,
    Spacing, // a table's border and spacings, in pixels
    Span, // a table cell's
    Length,
    Color,
    Style,
    Link,
    Picture
};

struct Attribute
{
    const char *name;
    Value value;
};

struct Element
{
    const char *name;
    QVector<Attribute> attributes;
};

// What the section editor writes: the rich-text engine's paragraphs,
// headings and list items with their alignment, direction and block style;
// spans with character style; lists; tables with their cell layout; line
// breaks and rules; pictures and links. Bold, italic and underline also come
// as elements of their own in texts typed by hand. Nothing here loads or runs
// anything: pictures and links are judged by their own rules, and a table
// cell's background picture, which the engine would also write, is left out.
// Attributes are written in this order, a picture's source first.
const QVector<Element> &allowedElements()
{
    static const QVector<Attribute> block {
        {"align", Value::Align}, {"dir", Value::Dir}, {"style", Value::Style}};
    static const QVector<Attribute> list {
        {"type", Value::ListType}, {"start", Value::Integer}, {"style", Value::Style}};
    static const QVector<Attribute> cell {{"width", Value::Length},  {"height", Value::Length},
                                          {"colspan", Value::Span},  {"rowspan", Value::Span},
                                          {"bgcolor", Value::Color}, {"valign", Value::VAlign},
                                          {"align", Value::Align},   {"style", Value::Style}};
    static const QVector<Element> elements {
        {"p", block},
        {"h1", block},
        {"h2", block},
        {"h3", block},
        {"h4", block},
        {"h5", block},
        {"h6", block},
        {"pre", block},
        {"li", block},
        {"div", block},
        {"ul", list},
        {"ol", list},
        {"span", {{"style", Value::Style}}},
        {"b", {}},
        {"strong", {}},
        {"i", {}},
        {"em", {}},
        {"u", {}},
        {"br", {}},
        {"hr", {{"width", Value::Length}}},
        {"a", {{"href", Value::Link}, {"name", Value::Text}}},
        {"center", {}},
        {"img",
         {{"src", Value::Picture},
          {"alt", Value::Text},
          {"title", Value::Text},
          {"align", Value::PictureAlign},
          {"width", Value::Length},
          {"height", Value::Length},
          {"style", Value::Style}}},
        {"table",
         {{"border", Value::Spacing},
          {"style", Value::Style},
          {"align", Value::Align},
          {"width", Value::Length},
          {"height", Value::Length},
          {"cellspacing", Value::Spacing},
          {"cellpadding", Value::Spacing},
          {"bgcolor", Value::Color}}},
        {"thead", {}},
        {"tbody", {}},
        {"tfoot", {}},
        {"tr", {}},
        {"td", cell},
        {"th", cell},
    };
    return elements;
}

// The body tag of the editor's document keeps its style (the editor's font)
// and background colour; it is written only by the document form.
const QVector<Attribute> &bodyAttributes()
{
    static const QVector<Attribute> attributes {{"style", Value::Style}, {"bgcolor", Value::Color}};
    return attributes;
}

// Style properties the rich-text engine writes, all with plain values: sizes,
// keywords, colours. Everything that could load something (url(), image
// functions, @import, expression()) needs characters that no kept value may
// hold.
const QStringList &allowedProperties()
{
    static const QStringList properties {
        QStringLiteral("font-family"),
        QStringLiteral("font-size"),
        QStringLiteral("font-weight"),
        QStringLiteral("font-style"),
        QStringLiteral("font-variant"),
        QStringLiteral("text-decoration"),
        QStringLiteral("text-transform"),
        QStringLiteral("color"),
        QStringLiteral("background-color"),
        QStringLiteral("vertical-align"),
        QStringLiteral("letter-spacing"),
        QStringLiteral("word-spacing"),
        QStringLiteral("margin-top"),
        QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"),
        QStringLiteral("margin-right"),
        QStringLiteral("padding-top"),
        QStringLiteral("padding-bottom"),
        QStringLiteral("padding-left"),
        QStringLiteral("padding-right"),
        QStringLiteral("-qt-block-indent"),
        QStringLiteral("text-indent"),
        QStringLiteral("-qt-list-indent"),
        QStringLiteral("-qt-paragraph-type"),
        QStringLiteral("-qt-user-state"),
        QStringLiteral("line-height"),
        QStringLiteral("-qt-line-height-type"),
        QStringLiteral("white-space"),
        QStringLiteral("page-break-before"),
        QStringLiteral("page-break-after"),
        QStringLiteral("border-color"),
        QStringLiteral("border-style"),
        QStringLiteral("border-collapse"),
        QStringLiteral("border-top"),
        QStringLiteral("border-right"),
        QStringLiteral("border-bottom"),
        QStringLiteral("border-left"),
        QStringLiteral("border-top-color"),
        QStringLiteral("border-right-color"),
        QStringLiteral("border-bottom-color"),
        QStringLiteral("border-left-color"),
        QStringLiteral("border-top-style"),
        QStringLiteral("border-right-style"),
        QStringLiteral("border-bottom-style"),
        QStringLiteral("border-left-style"),
        QStringLiteral("float"),
        QStringLiteral("text-align"),
        QStringLiteral("width"),
        QStringLiteral("height"),
    };
    return properties;
}

// Elements dropped with everything inside: what runs, loads, embeds or
// holds raw text, form controls, foreign (SVG, MathML) content and table
// parts whose content would stand outside any cell.
bool dropsContent(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_IMAGE:
        return true;
    default:
        return false;
    }
}

const Element *allowedElement(const QString &name)
{
    static const QHash<QString, const Element *> byName = [] {
        QHash<QString, const Element *> hash;
        for (const Element &element : allowedElements())
            hash.insert(QLatin1String(element.name), &element);
        return hash;
    }();
    return byName.value(name, nullptr);
}

bool isVoid(const QString &name)
{
    return name == QLatin1String("br") || name == QLatin1String("hr")
        || name == QLatin1String("img");
}

bool isPlainCssValue(const QString &value)
{
    if (value.isEmpty() || value.size() > 128)
        return false;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
            || (u >= '0' && u <= '9') || u == ' ' || u == '#' || u == '%' || u == '.' || u == ','
            || u == '+' || u == '-';
        if (!plain)
            return false;
    }
    return true;
}

bool isCssColorFunction(const QString &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\Argba?\\( *[0-9.]{1,8}%? *(, *[0-9.]{1,8}%? *){2,3}\\)\\z"));
    return pattern.match(value).hasMatch();
}

// The families of a font-family value, each written as a quoted CSS string;
// empty when any of them is no font name.
QString keptFamilies(const QString &value)
{
    QStringList families;
    int i = 0;
    const int n = value.size();
    while (i < n) {
        while (i < n && value.at(i).isSpace())
            ++i;
        QString family;
        if (i < n && (value.at(i) == QLatin1Char('\'') || value.at(i) == QLatin1Char('"'))) {
            const int close = value.indexOf(value.at(i), i + 1);
            if (close < 0)
                return QString();
            family = value.mid(i + 1, close - i - 1);
            i = close + 1;
            while (i < n && value.at(i).isSpace())
                ++i;
            if (i < n && value.at(i) != QLatin1Char(','))
                return QString();
        } else {
            const int comma = value.indexOf(QLatin1Char(','), i);
            const int end = comma < 0 ? n : comma;
            family = value.mid(i, end - i).simplified();
            i = end;
        }
        ++i; // the comma
        family = family.trimmed();
        if (family.isEmpty() || !LayoutLimits::isFontFamilyName(family))
            return QString();
        families << QLatin1Char('\'') + family + QLatin1Char('\'');
    }
    return families.join(QLatin1String(", "));
}

// The declarations of a style attribute as CSS reads them: split at
// semicolons outside quoted strings, comments left out (one left open runs
// to the end).
QStringList declarationsOf(const QString &style)
{
    QStringList declarations;
    QString current;
    QChar quote;
    for (int i = 0; i < style.size(); ++i) {
        const QChar c = style.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('/') && i + 1 < style.size()
                   && style.at(i + 1) == QLatin1Char('*')) {
            const int close = style.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                break;
            i = close + 1;
        } else if (c == QLatin1Char(';')) {
            declarations << current;
            current.clear();
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            current += c;
        }
    }
    declarations << current;
    return declarations;
}

bool isOneOf(const QString &value, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isHtmlSpace(ushort c);
QString withoutDataBlanks(const QString &uri);

// The pictures a text carries as data, taken out of it while it is parsed:
// the parser reads a token in the place of each, so that a picture costs
// the file's length and the parser's work and memory what its tag does, and
// its data are put back wherever the parse leaves the token. Only a value
// written as the editor and this filter write one is taken, quoted behind
// " src=", of characters that no state of the parser's tokenizer reads
// otherwise than as a letter: the parse of the text with the tokens is the
// parse of the text with the data.
struct TakenPictures
{
    // By token; null where the picture is left out.
    QStringList values;
    // By token: whether the value holds nothing but the characters a value
    // is taken of, blanks joined: nothing in it needs escaping or a look for
    // hidden characters, which would otherwise read megabytes again.
    QVector<bool> inert;
    // A token comes back with its data once: the parser copies an element
    // it opens again into every paragraph, attributes and all, and a text
    // could have data that it parsed as a token copied thousands of times.
    QVector<bool> restored;
};

// The token's marks, characters of private use: a text holding either is
// parsed as it is.
constexpr ushort TokenOpen = 0xE000;
constexpr ushort TokenClose = 0xE001;
// Shorter values cost the parser no more than their tokens.
constexpr int MinTakenLength = 256;

// What a character is to a value taken: 1 inert, 2 a blank, 0 the end of it.
// A table, as a camera's photo is megabytes of them.
struct DataCharacters
{
    uchar kind[128] = {};
    constexpr DataCharacters()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            kind[c] = 1;
        for (int c = 'A'; c <= 'Z'; ++c)
            kind[c] = 1;
        for (int c = '0'; c <= '9'; ++c)
            kind[c] = 1;
        for (const char c : {'+', '/', '=', ':', ';', ',', '.'})
            kind[int(c)] = 1;
        for (const char c : {' ', '\t', '\n', '\f', '\r'})
            kind[int(c)] = 2;
    }
};
constexpr DataCharacters dataCharacters;

QString withPicturesTaken(const QString &html, TakenPictures *taken)
{
    taken->values.clear();
    taken->inert.clear();
    taken->restored.clear();
    if (html.contains(QChar(TokenOpen)) || html.contains(QChar(TokenClose)))
        return html;
    const ushort *text = reinterpret_cast<const ushort *>(html.constData());
    const int size = html.size();
    const QLatin1String source("src=\"data:");
    QString out;
    int copied = 0;
    for (int at = html.indexOf(source); at >= 0; at = html.indexOf(source, at + 1)) {
        // Behind a blank the name cannot be part of a tag's name, where a
        // '/' of the data would end it.
        if (at == 0 || !isHtmlSpace(html.at(at - 1).unicode()))
            continue;
        const int start = at + 5;
        int end = start;
        // Data broken into lines, as mail writes them, is taken joined: a
        // page reads the value so (see withoutDataBlanks).
        uchar seen = 0;
        for (; end < size; ++end) {
            const ushort c = text[end];
            const uchar kind = c < 128 ? dataCharacters.kind[c] : 0;
            if (kind == 0)
                break;
            seen |= kind;
        }
        if (end >= size || text[end] != '"' || end - start < MinTakenLength)
            continue;
        out += html.midRef(copied, start - copied) + QChar(TokenOpen)
            + QString::number(taken->values.size()) + QChar(TokenClose);
        const QString value = html.mid(start, end - start);
        if (seen & 2) {
            const QString joined = withoutDataBlanks(value);
            taken->values << joined;
            taken->inert << std::none_of(joined.cbegin(), joined.cend(),
                                         [](QChar c) { return isHtmlSpace(c.unicode()); });
        } else {
            taken->values << value;
            taken->inert << true;
        }
        copied = end;
        at = end;
    }
    taken->restored.fill(false, taken->values.size());
    return taken->values.isEmpty() ? html : out + html.midRef(copied);
}

// text as parsed from a text with pictures taken, every token put back.
// *inert, when given, tells whether the text was one token alone whose
// value is inert (see TakenPictures::inert): the value itself comes back.
QString restored(const QString &text, TakenPictures *taken, bool *inert = nullptr)
{
    if (inert)
        *inert = false;
    if (!taken || taken->values.isEmpty() || !text.contains(QChar(TokenOpen)))
        return text;
    if (text.size() > 2 && text.startsWith(QChar(TokenOpen)) && text.endsWith(QChar(TokenClose))
        && text.indexOf(QChar(TokenClose)) == text.size() - 1) {
        bool number = false;
        const int n = text.midRef(1, text.size() - 2).toInt(&number);
        if (number && n >= 0 && n < taken->values.size() && !taken->restored.at(n)
            && !taken->values.at(n).isNull()) {
            taken->restored[n] = true;
            if (inert)
                *inert = taken->inert.at(n);
            return taken->values.at(n);
        }
    }
    QString out;
    int copied = 0;
    for (int at = text.indexOf(QChar(TokenOpen)); at >= 0;
         at = text.indexOf(QChar(TokenOpen), copied)) {
        const int close = text.indexOf(QChar(TokenClose), at);
        if (close < 0)
            break;
        bool number = false;
        const int n = text.midRef(at + 1, close - at - 1).toInt(&number);
        out += text.midRef(copied, at - copied);
        if (number && n >= 0 && n < taken->values.size() && !taken->restored.at(n)) {
            out += taken->values.at(n);
            taken->restored[n] = true;
        }
        copied = close + 1;
    }
    return out + text.midRef(copied);
}

// What one text's markup has asked for so far (see MarkupClamps), with the
// spans each table cell is written with.
struct TextCosts : MarkupClamps::TextCosts
{
    QHash<const GumboNode *, QPair<int, int>> cellSpans;
    // See BoundedRead::ReadBudget::folderPictures.
    bool folderPictures = true;
    // The pixels that the text's moving pictures may still take to be made
    // still (see stillPicture).
    qint64 stillPixelsLeft = LayoutLimits::MaxPicturePixels;
    // See BoundedRead::ReadBudget::shownPictures and leftOut.
    SectionMarkup::ShownPictures *shownPictures = nullptr;
    QHash<int, int> *leftOut = nullptr;
    // The pictures taken out of the text parsed.
    TakenPictures *taken = nullptr;
};

bool isDataUri(const QString &value)
{
    return value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// value escaped for an attribute; as it is where nothing needs it (a
// picture's data, which run to megabytes).
QString escaped(const QString &value)
{
    const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('"');
    });
    return plain ? value : value.toHtmlEscaped();
}

// A data: URI as a page reads it: mail and saved web pages break the base64
// of a picture into lines, and blanks in base64 are passed over. Other data
// lose their line breaks and tabs alone, as a URL does.
QString withoutDataBlanks(const QString &uri)
{
    if (!isDataUri(uri)
        || std::none_of(uri.cbegin(), uri.cend(), [](QChar c) { return isHtmlSpace(c.unicode()); }))
        return uri;
    const int comma = uri.indexOf(QLatin1Char(','));
    const bool base64 = comma > 0
        && uri.leftRef(comma).trimmed().endsWith(QLatin1String(";base64"), Qt::CaseInsensitive);
    QString joined;
    joined.reserve(uri.size());
    for (const QChar c : uri) {
        const ushort u = c.unicode();
        if (!isHtmlSpace(u) || (!base64 && (u == ' ' || u == '\f')))
            joined += c;
    }
    return joined;
}

// A picture a text names is the layout's: one it carries as data, which the
// layout's trial and digest cover, or one the program ships. A picture of
// the user's folder only where folderPictures allows it. Data that declare
// more pixels than a layout's pictures may hold together show nowhere, nor
// does a vector drawing: costs->leftOut, when set, counts those.
bool keptPicture(const QString &value, const TextCosts *costs, bool inert = false)
{
    // Data are judged by what they hold, not parsed as a URL: a camera
    // photo's run to megabytes.
    if (isDataUri(value)) {
        const bool plain
            = inert || std::all_of(value.cbegin(), value.cend(), [](QChar c) {
                  return c.unicode() > 0x20 && c.unicode() < 0x7f && c != QLatin1Char('\\');
              });
        if (!plain && hasHiddenUrlCharacters(value))
            return false;
        std::optional<TextPictures::LeftOut> why;
        if (SectionMarkup::isVectorData(value)) {
            why = TextPictures::LeftOut::Vector;
        } else {
            const QSize declared = TextPictures::declaredSize(value);
            if (declared.isValid()
                && qint64(declared.width()) * declared.height() > LayoutLimits::MaxPicturePixels)
                why = TextPictures::LeftOut::TooLarge;
        }
        if (why && costs && costs->leftOut)
            ++(*costs->leftOut)[int(*why)];
        return !why;
    }
    const QUrl url = pictureReferenceUrl(value);
    if (!isPictureUrl(url) || url.scheme() == QLatin1String("data"))
        return false;
    return !costs || costs->folderPictures || !isUserFolderPicture(url);
}

// The sides, in CSS pixels, that a picture's written width and height
// attributes and style give it; -1 for a side not given. Its style decides
// over its attributes. Nothing when a side is given otherwise (a
// percentage, another unit, auto): its size then depends on the page.
std::optional<QSizeF> givenSides(const QString &width, const QString &height, const QString &style)
{
    static const QRegularExpression number(QStringLiteral("\\A[0-9]+(\\.[0-9]+)?\\z"));
    static const QRegularExpression pixels(QStringLiteral("\\A([0-9]+(\\.[0-9]+)?)px\\z"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString styleWidth;
    QString styleHeight;
    for (const QString &declaration : declarationsOf(style)) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        const QString property = declaration.left(colon).trimmed();
        if (property == QLatin1String("width"))
            styleWidth = declaration.mid(colon + 1).trimmed();
        else if (property == QLatin1String("height"))
            styleHeight = declaration.mid(colon + 1).trimmed();
    }
    // -1 for a side not given, nothing for one not in pixels.
    const auto side
        = [&](const QString &inStyle, const QString &attribute) -> std::optional<double> {
        if (!inStyle.isEmpty()) {
            const QRegularExpressionMatch match = pixels.match(inStyle);
            return match.hasMatch() ? std::optional<double>(match.captured(1).toDouble())
                                    : std::nullopt;
        }
        if (attribute.isEmpty())
            return -1.0;
        return number.match(attribute).hasMatch() ? std::optional<double>(attribute.toDouble())
                                                  : std::nullopt;
    };
    const std::optional<double> shownWidth = side(styleWidth, width);
    const std::optional<double> shownHeight = side(styleHeight, height);
    if (!shownWidth || !shownHeight)
        return std::nullopt;
    return QSizeF(*shownWidth, *shownHeight);
}

// costs, when given, counts the text's page breaks and heights and leaves
// out those the clamps leave out.
QString keptStyle(const QString &style, TextCosts *costs)
{
    QString kept;
    for (const QString &declaration : declarationsOf(style)) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        if (!allowedProperties().contains(property))
            continue;
        const QString value = declaration.mid(colon + 1).trimmed();
        QString written;
        if (property == QLatin1String("font-family"))
            written = keptFamilies(value);
        else if (isCssColorFunction(value))
            written = value;
        else if (isPlainCssValue(value))
            written = MarkupClamps::heldValue(MarkupClamps::measureOf(property), value);
        if (written.isEmpty() || !MarkupClamps::takesDeclaration(costs, property, written))
            continue;
        kept += QLatin1Char(' ') + property + QLatin1Char(':') + written + QLatin1Char(';');
    }
    return kept;
}

// costs, when given, are the text's so far (see keptStyle).
// inert: value is a picture's data as taken (see TakenPictures::inert).
std::optional<QString> keptValue(Value kind, const QString &value, TextCosts *costs = nullptr,
                                 bool inert = false)
{
    static const QRegularExpression integer(QStringLiteral("\\A-?[0-9]{1,6}\\z"));
    static const QRegularExpression length(QStringLiteral("\\A[0-9]{1,6}(\\.[0-9]{1,3})?%?\\z"));
    static const QRegularExpression color(
        QStringLiteral("\\A(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|[A-Za-z]{1,20})\\z"));
    const QString trimmed = value.trimmed();
    bool kept = false;
    switch (kind) {
    case Value::Text:
        return value;
    case Value::Align:
        kept = isOneOf(trimmed, {"left", "right", "center", "justify"});
        break;
    case Value::PictureAlign:
        kept = isOneOf(trimmed, {"left", "right"});
        break;
    case Value::VAlign:
        kept = isOneOf(trimmed, {"top", "middle", "bottom", "baseline"});
        break;
    case Value::Dir:
        kept = isOneOf(trimmed, {"ltr", "rtl", "auto"});
        break;
    case Value::ListType:
        kept = trimmed.size() == 1 ? QStringLiteral("1aAiI").contains(trimmed.at(0))
                                   : isOneOf(trimmed, {"disc", "circle", "square"});
        break;
    case Value::Integer:
    case Value::Span:
        kept = integer.match(trimmed).hasMatch();
        break;
    case Value::Spacing:
        if (!integer.match(trimmed).hasMatch())
            return std::nullopt;
        return MarkupClamps::heldSpacing(trimmed);
    case Value::Length:
        if (!length.match(trimmed).hasMatch())
            return std::nullopt;
        return MarkupClamps::heldLength(trimmed);
    case Value::Color:
        kept = color.match(trimmed).hasMatch();
        break;
    case Value::Style: {
        const QString style = keptStyle(value, costs);
        if (style.isEmpty())
            return std::nullopt;
        return style;
    }
    case Value::Link:
        kept = SectionMarkup::isLinkUrl(value);
        break;
    case Value::Picture: {
        const QString source = inert ? value : withoutDataBlanks(trimmed);
        if (!keptPicture(source, costs, inert))
            return std::nullopt;
        // Made to show, a picture is decoded still all the same.
        if (costs && costs->shownPictures)
            return source;
        if (!isDataUri(source))
            return source;
        if (costs)
            return TextPictures::still(source, &costs->stillPixelsLeft);
        qint64 ownShare = LayoutLimits::MaxPicturePixels;
        return TextPictures::still(source, &ownShare);
    }
    }
    if (!kept)
        return std::nullopt;
    return trimmed;
}

std::optional<QString> keptAttributeOf(const QVector<Attribute> &allowed, const QString &name,
                                       const QString &value)
{
    for (const Attribute &attribute : allowed) {
        if (name == QLatin1String(attribute.name))
            return keptValue(attribute.value, value);
    }
    return std::nullopt;
}

// A tag's attributes as the allow-list orders them; false for a picture
// without a source that may be shown. spans, when given, are the cell's as
// its table places it (see placeTable).
bool appendAttributes(QString *tag, const QVector<Attribute> &allowed,
                      const GumboVector &attributes, TextCosts *costs,
                      const QPair<int, int> *spans = nullptr)
{
    // Where a picture made at its shown size goes, once the sizes written
    // behind it are known.
    int pictureAt = -1;
    // Where its width, height and style begin, to be written again when it
    // is held to the reading's column.
    int sidesAt = -1;
    QString picture;
    QString width;
    QString height;
    QString style;
    for (const Attribute &attribute : allowed) {
        const GumboAttribute *found = gumbo_get_attribute(&attributes, attribute.name);
        bool inert = false;
        const QString written = found
            ? restored(QString::fromUtf8(found->value), costs ? costs->taken : nullptr, &inert)
            : QString();
        std::optional<QString> value
            = found ? keptValue(attribute.value, written, costs, inert) : std::nullopt;
        if (value && attribute.value == Value::Length && qstrcmp(attribute.name, "height") == 0
            && !value->endsWith(QLatin1Char('%'))
            && !MarkupClamps::takesHeight(costs, value->toDouble()))
            value.reset();
        if (value && spans && attribute.value == Value::Span)
            value = QString::number(qstrcmp(attribute.name, "colspan") == 0 ? spans->first
                                                                            : spans->second);
        if (!value) {
            if (attribute.value == Value::Picture)
                return false;
            continue;
        }
        if (pictureAt >= 0 && sidesAt < 0
            && (attribute.value == Value::Length || attribute.value == Value::Style))
            sidesAt = tag->size();
        *tag += QLatin1Char(' ') + QLatin1String(attribute.name) + QLatin1String("=\"");
        if (attribute.value == Value::Picture && costs && costs->shownPictures) {
            pictureAt = tag->size();
            picture = *value;
        } else {
            // A picture's data as taken need no escaping (and run to
            // megabytes); one made still here is written so too.
            *tag += inert && attribute.value == Value::Picture ? *value : escaped(*value);
        }
        *tag += QLatin1Char('"');
        if (attribute.value == Value::Style)
            style = *value;
        else if (attribute.value == Value::Length && qstrcmp(attribute.name, "width") == 0)
            width = *value;
        else if (attribute.value == Value::Length && qstrcmp(attribute.name, "height") == 0)
            height = *value;
    }
    if (pictureAt >= 0) {
        // Given otherwise than in pixels, its size depends on the page: it
        // is made no wider than the column all the same.
        const std::optional<QSizeF> sides = givenSides(width, height, style);
        const QSizeF given = sides.value_or(QSizeF(-1, -1));
        const QSizeF held = TextPictures::withinColumn(picture, given);
        if (sides && held != given) {
            tag->truncate(sidesAt < 0 ? tag->size() : sidesAt);
            *tag += QStringLiteral(" width=\"%1\"").arg(held.width());
            if (held.height() >= 0)
                *tag += QStringLiteral(" height=\"%1\"").arg(held.height());
            QString rest;
            for (const QString &declaration : declarationsOf(style)) {
                const QString property = declaration.section(QLatin1Char(':'), 0, 0).trimmed();
                if (!declaration.trimmed().isEmpty() && property != QLatin1String("width")
                    && property != QLatin1String("height"))
                    rest += declaration + QLatin1Char(';');
            }
            if (!rest.isEmpty())
                *tag += QLatin1String(" style=\"") + rest.toHtmlEscaped() + QLatin1Char('"');
        }
        // Escaping leaves a data: URI as it is.
        const std::optional<QString> shown
            = TextPictures::shown(picture, held, costs->shownPictures);
        if (!shown)
            return false;
        tag->insert(pictureAt, escaped(*shown));
    }
    return true;
}

// The start tag of an element with its kept attributes; empty for a picture
// without a source that may be shown.
QString startTag(const QString &name, const QVector<Attribute> &allowed,
                 const GumboVector &attributes, TextCosts *costs,
                 const QPair<int, int> *spans = nullptr)
{
    QString tag = QLatin1Char('<') + name;
    if (!appendAttributes(&tag, allowed, attributes, costs, spans))
        return QString();
    tag += isVoid(name) ? QLatin1String(" />") : QLatin1String(">");
    return tag;
}

QString elementName(const GumboElement &element)
{
    if (element.tag == GUMBO_TAG_UNKNOWN || element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return QString();
    return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
}

bool isElement(const GumboNode *node, std::initializer_list<GumboTag> tags)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    return std::find(tags.begin(), tags.end(), node->v.element.tag) != tags.end();
}

QVector<const GumboNode *> childrenOf(const GumboNode *parent, std::initializer_list<GumboTag> tags)
{
    QVector<const GumboNode *> found;
    const GumboVector &children = parent->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (isElement(child, tags))
            found << child;
    }
    return found;
}

// A cell's span as written, 1 when it is not kept (0 for a row span of the
// rest of its row group).
int writtenSpan(const GumboNode *cell, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&cell->v.element.attributes, name);
    const std::optional<QString> kept
        = found ? keptValue(Value::Span, QString::fromUtf8(found->value)) : std::nullopt;
    return kept ? kept->toInt() : 1;
}

// The spans of table's cells as MarkupClamps::placeTable keeps them; its
// grid places are added to the text's.
void placeTable(const GumboNode *table, TextCosts *costs)
{
    QVector<QVector<QVector<const GumboNode *>>> cells;
    MarkupClamps::TableGroups spans;
    for (const GumboNode *group :
         childrenOf(table, {GUMBO_TAG_THEAD, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT})) {
        cells.append(QVector<QVector<const GumboNode *>>());
        spans.append(QVector<QVector<MarkupClamps::CellSpans>>());
        for (const GumboNode *row : childrenOf(group, {GUMBO_TAG_TR})) {
            cells.last() << childrenOf(row, {GUMBO_TAG_TD, GUMBO_TAG_TH});
            spans.last().append(QVector<MarkupClamps::CellSpans>());
            for (const GumboNode *cell : qAsConst(cells.last().last()))
                spans.last().last().append(MarkupClamps::CellSpans {writtenSpan(cell, "colspan"),
                                                                    writtenSpan(cell, "rowspan")});
        }
    }
    MarkupClamps::placeTable(&spans, costs);
    for (int g = 0; g < cells.size(); ++g) {
        for (int r = 0; r < cells.at(g).size(); ++r) {
            for (int c = 0; c < cells.at(g).at(r).size(); ++c) {
                const MarkupClamps::CellSpans &kept = spans.at(g).at(r).at(c);
                costs->cellSpans.insert(cells.at(g).at(r).at(c), {kept.colspan, kept.rowspan});
            }
        }
    }
}

// The pictures that element would show in forms texts do not keep: a
// background (an attribute, or a style's url()), an object's data, an
// image button, a picture given by srcset alone, and those of an SVG
// drawing. They are named among the pictures left out, not dropped without
// a word.
int unshownPictures(const GumboNode *node)
{
    const GumboElement &element = node->v.element;
    const auto has = [&element](const char *name) {
        const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
        return found && !QByteArray(found->value).trimmed().isEmpty();
    };
    int count = 0;
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        // The drawing is dropped whole: its pictures are counted here.
        QVector<const GumboNode *> pending {node};
        while (!pending.isEmpty()) {
            const GumboNode *at = pending.takeLast();
            if (at->type != GUMBO_NODE_ELEMENT)
                continue;
            const GumboElement &inner = at->v.element;
            if (inner.tag == GUMBO_TAG_IMAGE
                && gumbo_get_attribute(&inner.attributes, "href") != nullptr)
                ++count;
            for (unsigned i = 0; i < inner.children.length; ++i)
                pending << static_cast<const GumboNode *>(inner.children.data[i]);
        }
        return count;
    }
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return 0;
    if (has("background"))
        ++count;
    if (const GumboAttribute *style = gumbo_get_attribute(&element.attributes, "style")) {
        if (QByteArray(style->value).toLower().contains("url("))
            ++count;
    }
    switch (element.tag) {
    case GUMBO_TAG_OBJECT:
        count += has("data") ? 1 : 0;
        break;
    case GUMBO_TAG_INPUT: {
        const GumboAttribute *type = gumbo_get_attribute(&element.attributes, "type");
        count += type && qstricmp(QByteArray(type->value).trimmed(), "image") == 0 && has("src");
        break;
    }
    case GUMBO_TAG_IMG:
        count += has("srcset") && !has("src") ? 1 : 0;
        break;
    default:
        break;
    }
    return count;
}

// The allowed markup of the children of root. Walked with a stack of its
// own: the parser nests as deep as the text asks.
QString writtenChildren(const GumboNode *root, TextCosts *costs)
{
    struct Level
    {
        const GumboVector *children;
        unsigned next;
        QString close;
    };
    QString out;
    QVector<Level> levels {{&root->v.element.children, 0, QString()}};
    while (!levels.isEmpty()) {
        Level &level = levels.last();
        if (level.next >= level.children->length) {
            out += level.close;
            levels.removeLast();
            continue;
        }
        const auto *node = static_cast<const GumboNode *>(level.children->data[level.next++]);
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += MarkupClamps::withWordBreaks(
                       restored(QString::fromUtf8(node->v.text.text), costs->taken),
                       &costs->wordLength)
                       .toHtmlEscaped();
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboElement &element = node->v.element;
            if (costs->leftOut) {
                if (const int unshown = unshownPictures(node))
                    (*costs->leftOut)[int(TextPictures::LeftOut::NotShown)] += unshown;
            }
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML || dropsContent(element.tag))
                break;
            const QString name = elementName(element);
            const Element *allowed = allowedElement(name);
            if (!allowed) {
                // Its content stays, in the place of the element.
                levels.append({&element.children, 0, QString()});
                break;
            }
            if (element.tag == GUMBO_TAG_TABLE)
                placeTable(node, costs);
            const auto spans = costs->cellSpans.constFind(node);
            const QString tag = startTag(name, allowed->attributes, element.attributes, costs,
                                         spans == costs->cellSpans.cend() ? nullptr : &*spans);
            if (tag.isEmpty())
                break;
            out += tag;
            if (isVoid(name))
                break;
            // The parser drops a line break right behind <pre>; one of the
            // text's own there needs another in front of it.
            if (element.tag == GUMBO_TAG_PRE && element.children.length > 0) {
                const auto *first = static_cast<const GumboNode *>(element.children.data[0]);
                if ((first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE)
                    && first->v.text.text[0] == '\n')
                    out += QLatin1Char('\n');
            }
            levels.append({&element.children, 0, QLatin1String("</") + name + QLatin1Char('>')});
            break;
        }
        default: // comments, documents, templates
            break;
        }
    }
    return out;
}

// The parser's memory: handed out from large chunks and given back all at
// once when the text is written, so that the parser's many small blocks cost
// no call to the system each. What it takes is counted, freed blocks
// included, and the parse is stopped at the limit: markup that makes the
// parser copy its open elements again and again, or build far more than the
// text's size, is refused early. Owned by the caller of parse(), outside the
// frame that jumps.
struct ParserMemory
{
    static constexpr size_t ChunkSize = size_t(64) << 10;
    static constexpr size_t Alignment = alignof(std::max_align_t);

    struct Chunk
    {
        Chunk *next;
    };
    static constexpr size_t HeaderSize = (sizeof(Chunk) + Alignment - 1) / Alignment * Alignment;

    explicit ParserMemory(qint64 limit)
        : limit(size_t(std::max<qint64>(limit, 0)))
    {
    }
    ParserMemory(const ParserMemory &) = delete;
    ParserMemory &operator=(const ParserMemory &) = delete;

    const size_t limit;
    Chunk *chunks = nullptr;
    unsigned char *free = nullptr;
    size_t left = 0;
    size_t taken = 0;
    std::jmp_buf exhausted;

    unsigned char *newChunk(size_t size)
    {
        auto *chunk = static_cast<Chunk *>(std::malloc(HeaderSize + size));
        if (!chunk)
            std::longjmp(exhausted, 1);
        chunk->next = chunks;
        chunks = chunk;
        return reinterpret_cast<unsigned char *>(chunk) + HeaderSize;
    }

    static void *allocate(void *self, size_t size)
    {
        auto *memory = static_cast<ParserMemory *>(self);
        size = (std::max<size_t>(size, 1) + Alignment - 1) / Alignment * Alignment;
        if (size > memory->limit || memory->taken > memory->limit - size)
            std::longjmp(memory->exhausted, 1);
        memory->taken += size;
        // A large block gets a chunk of its own; the current one goes on.
        if (size > ChunkSize / 4)
            return memory->newChunk(size);
        if (size > memory->left) {
            memory->free = memory->newChunk(ChunkSize);
            memory->left = ChunkSize;
        }
        void *block = memory->free;
        memory->free += size;
        memory->left -= size;
        return block;
    }

    static void release(void *, void *) { }

    ~ParserMemory()
    {
        while (chunks) {
            Chunk *next = chunks->next;
            std::free(chunks);
            chunks = next;
        }
    }
};

// The parse of utf8 with memory taken from memory; null when it ran out.
// Only the parser's C frames lie between the setjmp here and the jump, and
// this frame changes nothing after setjmp: the memory record belongs to the
// caller, whose frame the jump does not touch, and gives back what it took.
// The tree is not destroyed through the parser (that recurses as deep as
// the tree); it goes with the memory.
GumboOutput *parse(ParserMemory *memory, const QByteArray &utf8)
{
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserMemory::allocate;
    options.deallocator = &ParserMemory::release;
    options.userdata = memory;
    options.max_errors = 0;
    if (setjmp(memory->exhausted) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
}

// What the parser may take for a text of this many UTF-8 bytes.
qint64 parserLimit(qint64 bytes)
{
    return SectionMarkup::ParserBaseBytes + SectionMarkup::ParserBytesPerTextByte * bytes;
}

bool isHtmlSpace(ushort c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiLetter(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The states of the parser's tokenizer inside a tag, from its name on.
enum TagState : unsigned char {
    TagName,
    BeforeName,
    Name,
    AfterName,
    BeforeValue,
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
    AfterQuoted,
    SelfClosing,
    TagStateCount,
    TagEnd = TagStateCount
};

// The tokenizer's step on c in state; *starts is set when c begins an
// attribute.
TagState nextTagState(TagState state, ushort c, bool *starts)
{
    *starts = false;
    const bool space = isHtmlSpace(c);
    // Where a new attribute may begin: anything but a blank, '/' or '>'
    // starts one.
    const auto attributeStart = [&](TagState blank) {
        if (space)
            return blank;
        if (c == '/')
            return SelfClosing;
        if (c == '>')
            return TagEnd;
        *starts = true;
        return Name;
    };
    switch (state) {
    case TagName:
        return space ? BeforeName : c == '/' ? SelfClosing : c == '>' ? TagEnd : TagName;
    case BeforeName:
    case AfterQuoted:
    case SelfClosing:
        return attributeStart(BeforeName);
    case Name:
        return space   ? AfterName
            : c == '/' ? SelfClosing
            : c == '=' ? BeforeValue
            : c == '>' ? TagEnd
                       : Name;
    case AfterName:
        return c == '=' ? BeforeValue : attributeStart(AfterName);
    case BeforeValue:
        return space    ? BeforeValue
            : c == '"'  ? DoubleQuoted
            : c == '\'' ? SingleQuoted
            : c == '>'  ? TagEnd
                        : Unquoted;
    case DoubleQuoted:
        return c == '"' ? AfterQuoted : DoubleQuoted;
    case SingleQuoted:
        return c == '\'' ? AfterQuoted : SingleQuoted;
    case Unquoted:
        return space ? BeforeName : c == '>' ? TagEnd : Unquoted;
    default:
        return TagEnd;
    }
}

bool isTagNamed(const QString &html, int nameStart, QLatin1String name)
{
    const int end = nameStart + name.size();
    if (end > html.size() || html.midRef(nameStart, name.size()).compare(name, Qt::CaseInsensitive))
        return false;
    if (end == html.size())
        return true;
    const ushort c = html.at(end).unicode();
    return isHtmlSpace(c) || c == '/' || c == '>';
}

} // namespace

namespace SectionMarkup {

AttributeBound attributeBound(const QString &html)
{
    // Every '<' followed by a letter (or '/' and a letter) is taken as a
    // tag, so that no context the parser may be in is missed. The tags are
    // followed side by side, at most one per tokenizer state: two in the
    // same state read the same from there on, so the one with more
    // attributes so far stands for both. Of two tags read at once at most
    // one is a tag to the parser (it reads one tag after the other), so the
    // total stays above the parser's too.
    int first[TagStateCount];
    int second[TagStateCount];
    int *counts = first; // valid for the states in live
    int *next = second;
    unsigned live = 0;
    int most = 0;
    qint64 total = 0;
    int htmlTags = 0;
    int bodyTags = 0;
    const ushort *text = reinterpret_cast<const ushort *>(html.constData());
    const int n = html.size();
    constexpr unsigned quoted = 1u << DoubleQuoted | 1u << SingleQuoted;
    int nameStart = -1; // of the tag whose '<' was read last
    for (int p = 0; p < n; ++p) {
        if (p > nameStart) {
            if (live == 0) {
                // Outside every tag only a '<' matters.
                p = html.indexOf(QLatin1Char('<'), p);
                if (p < 0)
                    break;
            } else if ((live & ~quoted) == 0 && (live & (live - 1)) == 0) {
                // Inside one quoted value only its quote and a '<' matter.
                const ushort quote = live == 1u << DoubleQuoted ? '"' : '\'';
                while (p < n && text[p] != quote && text[p] != '<')
                    ++p;
                if (p == n)
                    break;
            }
        }
        const ushort c = text[p];
        unsigned nextLive = 0;
        for (unsigned states = live; states != 0; states &= states - 1) {
            const int state = __builtin_ctz(states);
            bool starts = false;
            const TagState to = nextTagState(TagState(state), c, &starts);
            const int count = counts[state] + int(starts);
            if (to == TagEnd) {
                most = std::max(most, count);
                total += count;
            } else if (nextLive & 1u << to) {
                next[to] = std::max(next[to], count);
            } else {
                nextLive |= 1u << to;
                next[to] = count;
            }
        }
        std::swap(counts, next);
        live = nextLive;
        if (p == nameStart) {
            // The name's first letter, read in the tag-open state, which
            // goes on in the name state.
            counts[TagName] = live & 1u << TagName ? std::max(counts[TagName], 0) : 0;
            live |= 1u << TagName;
        } else if (c == '<' && p + 1 < n) {
            const bool end = text[p + 1] == '/';
            const int name = p + 1 + int(end);
            if (name < n && isAsciiLetter(text[name])) {
                nameStart = name;
                if (!end) {
                    htmlTags += isTagNamed(html, name, QLatin1String("html"));
                    bodyTags += isTagNamed(html, name, QLatin1String("body"));
                }
            }
        }
    }
    for (unsigned states = live; states != 0; states &= states - 1) {
        const int count = counts[__builtin_ctz(states)];
        most = std::max(most, count);
        total += count;
    }
    // The page's html and body elements take the attributes of every tag of
    // their name.
    AttributeBound bound;
    bound.perElement = int(std::min<qint64>(qint64(most) * std::max({1, htmlTags, bodyTags}),
                                            std::numeric_limits<int>::max()));
    bound.total = total;
    return bound;
}

} // namespace SectionMarkup

namespace {

const GumboNode *childElement(const GumboNode *parent, GumboTag tag)
{
    const GumboVector &children = parent->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

QString bodyStart(const GumboNode *body, TextCosts *costs)
{
    QString tag = QStringLiteral("<body");
    if (body)
        appendAttributes(&tag, bodyAttributes(), body->v.element.attributes, costs);
    return tag + QLatin1Char('>');
}

// One pass: parse and write back, within memory. False when the parser ran
// out of it. costs are the pass's.
// utf8 is html without its paragraph markers.
bool rebuilt(const QString &html, const QByteArray &utf8, ParserMemory *memory, QString *out,
             TextCosts *costs)
{
    const GumboOutput *output = parse(memory, utf8);
    if (!output || !output->root)
        return false;
    const GumboNode *body = childElement(output->root, GUMBO_TAG_BODY);
    const QString content = body ? writtenChildren(body, costs) : QString();
    // A fragment gets markers only if it had them: the builder turns each
    // into a line break. Both begin with a '<', which a picture's data never
    // holds: only those are looked at, not megabytes of data.
    bool document = false;
    bool markers = false;
    const QLatin1String marker(ParagraphMarker);
    for (int at = html.indexOf(QLatin1Char('<')); at >= 0 && !document;
         at = html.indexOf(QLatin1Char('<'), at + 1)) {
        document = html.midRef(at + 1, 4).compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
        markers = markers || html.midRef(at, marker.size()) == marker;
    }
    if (!document) {
        *out = markers ? withParagraphMarkers(content) : content;
        return true;
    }
    QString marked = withParagraphMarkers(content);
    int first = 0;
    while (first < marked.size() && marked.at(first).isSpace())
        ++first;
    if (!marked.midRef(first).startsWith(marker))
        marked.prepend(marker);
    *out
        = QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                        "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head><meta "
                        "name=\"qrichtext\" content=\"1\" /><meta http-equiv=\"Content-Type\" "
                        "content=\"text/html; charset=UTF-8\" /><style type=\"text/css\">\np, li { "
                        "white-space: pre-wrap; }\n</style></head>")
        + bodyStart(body, costs) + marked + QLatin1String("</body></html>");
    return true;
}

// Rebuilding may leave markup that the parser reads otherwise (a heading
// put inside a heading, an element the parser moves out of a table), which
// the next pass rebuilds once more. The filter passes until the text stays
// as it is, at most this often.
constexpr int MaxPasses = 4;

QString tooLong()
{
    return QStringLiteral("one of its texts is longer than a layout file can take.");
}

QString tooLongInFile()
{
    return QStringLiteral("its texts are longer than one layout file can take.");
}

QString tooManyAttributes()
{
    return QStringLiteral("one of its texts holds a tag with more attributes than a layout file "
                          "can take.");
}

QString tooMuchInText()
{
    return QStringLiteral("one of its texts holds more formatting than a layout file can take.");
}

QString tooMuchInFile()
{
    return QStringLiteral("its texts hold more formatting than one layout file can take.");
}

QString tooLargeTables()
{
    return QStringLiteral("one of its texts holds tables larger than a layout file can take.");
}

QString unsettled()
{
    return QStringLiteral("one of its texts holds formatting that does not read the same twice.");
}

} // namespace

namespace SectionMarkup {

QString textTooLong()
{
    return tooLong();
}

QString textsTooLong()
{
    return tooLongInFile();
}

int pagesBeyond(qint64 length)
{
    const qint64 beyond = length - MaxTextLength;
    return beyond <= 0 ? 0 : int((beyond + StoredPageLength - 1) / StoredPageLength);
}

// Calls each(start, end) for the data of every picture source "src=\"data:"
// in html, from behind its "data:" to its closing quote.
template<typename Each> void forEachPictureData(const QString &html, Each each)
{
    const QLatin1String source("src=\"data:");
    for (int at = html.indexOf(source); at >= 0; at = html.indexOf(source, at)) {
        at += source.size();
        const int end = html.indexOf(QLatin1Char('"'), at);
        if (end < 0)
            break;
        each(at, end);
        at = end;
    }
}

qint64 pictureDataLength(const QString &html)
{
    qint64 length = 0;
    forEachPictureData(html, [&length](int start, int end) { length += end - start; });
    return length;
}

QString withoutPictureData(const QString &html)
{
    QString out;
    int copied = 0;
    forEachPictureData(html, [&](int start, int end) {
        out += html.midRef(copied, start - copied);
        copied = end;
    });
    return copied == 0 ? html : out + html.midRef(copied);
}

qint64 textLength(const QString &html)
{
    return html.size() - pictureDataLength(html);
}

int tagCount(const QString &html)
{
    return int(html.count(QLatin1Char('<')));
}

bool filter(const QString &html, QString *out, BoundedRead::ReadBudget *budget, QString *problem)
{
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    const auto leaveOut = [budget](TextPictures::LeftOut why) {
        if (budget && budget->leftOut)
            ++(*budget->leftOut)[int(why)];
    };
    // The pictures carried as data are bounded apart from the text: their
    // tokens alone are parsed and charged to the text's and the file's
    // bounds. A picture that takes the file's pictures past theirs is left
    // out rather than the text refused.
    TakenPictures taken;
    const QString withTokens = html.contains(QLatin1Char('<'))
        ? withPicturesTaken(withoutParagraphMarkers(html), &taken)
        : html;
    qint64 length = html.size();
    for (const QString &value : qAsConst(taken.values))
        length -= value.size();
    if (length > MaxTextLength)
        return refuse(tooLong());
    if (budget) {
        for (QString &value : taken.values) {
            if (value.size() <= budget->pictureLengthLeft) {
                budget->pictureLengthLeft -= value.size();
            } else if (!value.isNull()) {
                value = QString();
                leaveOut(TextPictures::LeftOut::TooMuch);
            }
        }
    }
    const int tags = tagCount(html);
    if (tags > MaxTextTags)
        return refuse(tooMuchInText());
    if (budget) {
        if (tags > budget->markupTagsLeft)
            return refuse(tooMuchInFile());
        budget->markupTagsLeft -= tags;
    }
    // Without tags or references there is nothing to parse: a '>' is text.
    // It still counts in the file's length.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&'))) {
        if (budget) {
            if (html.size() > budget->parsedLengthLeft)
                return refuse(tooLongInFile());
            budget->parsedLengthLeft -= html.size();
        }
        int wordLength = 0;
        *out = MarkupClamps::withWordBreaks(html, &wordLength);
        return true;
    }
    QString current = html;
    // Each pass takes the text's pictures from the layout's again.
    TextPictures::Settling *settling = budget ? budget->shownPictures : nullptr;
    const qint64 pictureLength = settling ? settling->lengthLeft : 0;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        if (settling)
            settling->lengthLeft = pictureLength;
        // Each pass's text is one the next filter may be given: it meets
        // the same limits, and comes back as it is without markup.
        if (pass > 0 && !current.contains(QLatin1Char('<'))
            && !current.contains(QLatin1Char('&'))) {
            *out = current;
            return true;
        }
        if (pass > 0 && textLength(current) > MaxTextLength)
            return refuse(tooLong());
        const int passTags = pass > 0 ? tagCount(current) : tags;
        if (passTags > MaxTextTags)
            return refuse(tooMuchInText());
        // What the pass before wrote holds the pictures it kept, taken out
        // again; those it left out are gone.
        const QString unmarked
            = pass > 0 ? withPicturesTaken(withoutParagraphMarkers(current), &taken) : withTokens;
        const AttributeBound attributes = attributeBound(unmarked);
        if (attributes.perElement > MaxTagAttributes)
            return refuse(tooManyAttributes());
        const qint64 units = passTags + attributes.total;
        const qint64 pairs = units * units;
        if (pairs > MaxMarkupPairs)
            return refuse(tooMuchInText());
        const QByteArray utf8 = unmarked.toUtf8();
        const qint64 ownLimit = parserLimit(utf8.size());
        bool fileBound = false;
        if (budget) {
            // A later pass reads what an earlier one wrote: the data of
            // pictures not taken, charged to the file's length there, are
            // not charged again.
            const qint64 parsed = unmarked.size() - (pass > 0 ? pictureDataLength(unmarked) : 0);
            if (parsed > budget->parsedLengthLeft)
                return refuse(tooLongInFile());
            if (pairs > budget->markupPairsLeft)
                return refuse(tooMuchInFile());
            budget->parsedLengthLeft -= parsed;
            budget->markupPairsLeft -= pairs;
            fileBound = budget->parserBytesLeft < ownLimit;
        }
        ParserMemory memory(fileBound ? budget->parserBytesLeft : ownLimit);
        QString next;
        TextCosts costs;
        costs.folderPictures = !budget || budget->folderPictures;
        costs.shownPictures = budget ? budget->shownPictures : nullptr;
        costs.leftOut = budget ? budget->leftOut : nullptr;
        costs.taken = &taken;
        if (budget)
            costs.stillPixelsLeft = std::min(costs.stillPixelsLeft, budget->pixelsLeft);
        const qint64 stillPixels = costs.stillPixelsLeft;
        const bool done = rebuilt(current, utf8, &memory, &next, &costs);
        if (budget) {
            budget->parserBytesLeft -= qint64(memory.taken);
            budget->pixelsLeft -= stillPixels - costs.stillPixelsLeft;
        }
        if (!done)
            return refuse(fileBound ? tooMuchInFile() : tooMuchInText());
        if (costs.tableCells > MarkupClamps::MaxTableCells)
            return refuse(tooLargeTables());
        if (next == current) {
            *out = next;
            return true;
        }
        current = next;
    }
    return refuse(unsettled());
}

bool isVectorData(const QString &uri)
{
    // The type as a page reads it: up to its parameters, blanks around it
    // dropped, in any case; escaped or not, a type naming SVG or XML is one.
    const QString trimmed = uri.trimmed();
    if (!trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const int comma = trimmed.indexOf(QLatin1Char(','));
    const QString type
        = QUrl::fromPercentEncoding(
              trimmed.mid(5, comma < 0 ? -1 : comma - 5).section(QLatin1Char(';'), 0, 0).toLatin1())
              .toLower();
    return type.contains(QLatin1String("svg")) || type.contains(QLatin1String("xml"));
}

QString filtered(const QString &html)
{
    QString out;
    return filter(html, &out) ? out : QString();
}

bool isAllowedElement(const QString &name)
{
    return allowedElement(name) != nullptr;
}

QString keptAttribute(const QString &element, const QString &name, const QString &value)
{
    const Element *allowed = allowedElement(element);
    const std::optional<QString> kept = element == QLatin1String("body")
        ? keptAttributeOf(bodyAttributes(), name, value)
        : allowed ? keptAttributeOf(allowed->attributes, name, value)
                  : std::nullopt;
    return kept ? (kept->isNull() ? QString(QLatin1String("")) : *kept) : QString();
}

bool isLinkUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty() || hasHiddenUrlCharacters(trimmed))
        return false;
    static const char *const schemes[] = {"http:", "https:", "mailto:"};
    for (const char *scheme : schemes) {
        if (trimmed.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return QUrl(trimmed).isValid();
    }
    return false;
}

bool pictureSources(const QString &html, QVector<PictureSource> *sources)
{
    sources->clear();
    // A picture's tag begins "<img" or "<image", whatever the context.
    if (!html.contains(QLatin1String("<im"), Qt::CaseInsensitive))
        return true;
    if (attributeBound(html).perElement > MaxTagAttributes)
        return false;
    QByteArray utf8 = html.toUtf8();
    const int length = utf8.size();
    // Whatever the text leaves open at its end (a quote, a tag) is closed
    // behind it, so that a tag cut off by the end is still seen.
    utf8 += "\"'>";
    ParserMemory memory(parserLimit(utf8.size()));
    const GumboOutput *output = parse(&memory, utf8);
    if (!output)
        return false;
    const char *base = utf8.constData();
    const auto offset = [base](const char *at) {
        return int(at - base);
    };
    struct Found
    {
        int tag, name, value, valueEnd;
        bool closed;
        QString value8;
    };
    QVector<Found> found;
    QVector<const GumboNode *> pending {output->document};
    while (!pending.isEmpty()) {
        const GumboNode *node = pending.takeLast();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE
            && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        const GumboVector &children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.append(static_cast<const GumboNode *>(children.data[i - 1]));
        if (node->type == GUMBO_NODE_DOCUMENT || node->v.element.tag != GUMBO_TAG_IMG
            || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
            continue;
        const GumboElement &element = node->v.element;
        const GumboAttribute *src = gumbo_get_attribute(&element.attributes, "src");
        const GumboStringPiece &tag = element.original_tag;
        // An attribute without a value has its name for its value as written.
        if (!src || !tag.data || src->original_value.length == 0 || tag.data < base
            || src->original_value.data < src->original_name.data + src->original_name.length
            || src->original_value.data < tag.data
            || src->original_value.data + src->original_value.length > tag.data + tag.length)
            continue;
        found.append({offset(tag.data), offset(src->original_name.data),
                      offset(src->original_value.data),
                      offset(src->original_value.data) + int(src->original_value.length),
                      offset(tag.data) + int(tag.length) <= length, QString::fromUtf8(src->value)});
    }
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.tag < b.tag; });
    // From byte offsets to positions in html: one position for every byte
    // that starts a character, two for one beyond the basic plane.
    QVector<int> offsets;
    for (const Found &f : qAsConst(found))
        offsets << f.tag << f.name << f.value << f.valueEnd;
    std::sort(offsets.begin(), offsets.end());
    QHash<int, int> positionOf;
    int byte = 0;
    int position = 0;
    for (const int wanted : qAsConst(offsets)) {
        for (; byte < wanted && byte < length; ++byte) {
            const uchar b = uchar(base[byte]);
            if ((b & 0xc0) != 0x80)
                position += b >= 0xf0 ? 2 : 1;
        }
        positionOf.insert(wanted, std::min(position + std::max(0, wanted - length), html.size()));
    }
    for (const Found &f : qAsConst(found)) {
        PictureSource source;
        source.tagStart = positionOf.value(f.tag);
        int name = source.tagStart + 1;
        while (name < html.size() && !isHtmlSpace(html.at(name).unicode())
               && html.at(name) != QLatin1Char('/') && html.at(name) != QLatin1Char('>'))
            ++name;
        while (name < html.size() && isHtmlSpace(html.at(name).unicode()))
            ++name;
        source.attributesStart = name;
        source.sourceStart = positionOf.value(f.name);
        source.valueStart = positionOf.value(f.value);
        source.valueEnd = positionOf.value(f.valueEnd);
        source.value = f.value8;
        source.closed = f.closed;
        sources->append(source);
    }
    return true;
}

} // namespace SectionMarkup
