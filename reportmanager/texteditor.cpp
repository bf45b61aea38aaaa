#include "reportmanager/texteditor.h"

#include "base/apppaths.h"
#include "filetrial/filetrial.h"
#include "layouts/boundedread.h"
#include "layouts/layoutlimits.h"
#include "layouts/markupclamps.h"
#include "layouts/reportsetting.h"
#include "layouts/sectionmarkup.h"
#include "layouts/sectiontext.h"
#include "reportmanager/imagepreview.h"
#include "reportmanager/layoutdialogs.h"
#include "style/appstyle.h"
#include "style/infodlg.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// A page of the editor's text as the user is told about lengths, in
// characters as the editor shows them.
constexpr int TextPageLength = 5500;

// Texts come from layouts that anyone may share, so the editor shows pictures
// only from where report pages may show them, and decodes none that its
// header says would take the pictures of one text past what a layout's
// pictures may hold together (LayoutLimits::MaxPicturePixels): a file of the
// user's folder may have changed since the layout was read, and data of a
// few kilobytes can declare a picture of gigabytes. Any other picture, and
// one that does not load, shows as a missing one; one over the bound as a
// warning sign; never as nothing, for then the rich-text engine would read
// the file by its name itself. Nothing else (style sheets) is loaded at all.
// The pictures that stand for a missing one and one over the bound, made
// where widgets live, for documents made on a worker.
struct Placeholders
{
    QImage missing;
    QImage tooLarge;
};

QImage placeholder(QStyle::StandardPixmap icon)
{
    QImage picture = QApplication::style()->standardIcon(icon).pixmap(16, 16).toImage();
    if (picture.isNull()) {
        picture = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    return picture;
}

const Placeholders &placeholders()
{
    static const Placeholders made {placeholder(QStyle::SP_FileIcon),
                                    placeholder(QStyle::SP_MessageBoxWarning)};
    return made;
}

} // namespace

// What the editor's documents loaded, one entry's after another: a picture
// is decoded once while the editor is open, the file not read again, and
// all of them are held to one bound. Documents are made on a worker.
struct CTextEditor::LoadedPictures
{
    QMutex mutex;
    QHash<QUrl, QVariant> pictures;
    qint64 pixelsLeft = LayoutLimits::MaxPicturePixels;
};

namespace {

class CSectionTextDocument : public QTextDocument
{
public:
    CSectionTextDocument(const Placeholders &placeholders,
                         std::shared_ptr<CTextEditor::LoadedPictures> loaded,
                         QObject *parent = nullptr)
        : QTextDocument(parent)
        , m_placeholders(placeholders)
        , m_loaded(std::move(loaded))
    {
    }

    // See CTextEditor's constructor.
    bool folderPictures = true;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != ImageResource)
            return QVariant();
        const QMutexLocker locker(&m_loaded->mutex);
        QVariant picture = m_loaded->pictures.value(name);
        if (!picture.isValid()) {
            picture = load(name);
            m_loaded->pictures.insert(name, picture);
        }
        addResource(type, name, picture);
        return picture;
    }

private:
    QVariant load(const QUrl &name)
    {
        // The picture judged is the one loaded, named as a report names it.
        const QString reference = name.toString(QUrl::FullyEncoded);
        const QUrl url = pictureReferenceUrl(reference);
        QVariant picture = m_placeholders.missing;
        if (isPictureUrl(url) && (folderPictures || !isUserFolderPicture(url))) {
            QByteArray data;
            QBuffer buffer(&data);
            QFile file(localFilePath(url));
            QIODevice *device = &file;
            if (url.scheme() == QLatin1String("data")) {
                data = BoundedRead::dataUriBytes(reference.trimmed());
                device = &buffer;
            }
            // Not a pipe or a device: their reads could wait for ever.
            const bool readable = device == &buffer || QFileInfo(file.fileName()).isFile();
            if (readable && device->open(QIODevice::ReadOnly)) {
                const qint64 pixels = BoundedRead::declaredPixels(device);
                if (pixels > m_loaded->pixelsLeft) {
                    picture = m_placeholders.tooLarge;
                } else if (pixels > 0) {
                    const QImage image = BoundedRead::readPicture(device, nullptr, pixels);
                    if (!image.isNull()) {
                        m_loaded->pixelsLeft -= pixels;
                        picture = image;
                    }
                }
            }
        }
        return picture;
    }

    const Placeholders m_placeholders;
    const std::shared_ptr<CTextEditor::LoadedPictures> m_loaded;
};

// One entry's text as the editor opens it.
struct EntrySource
{
    QString text;
    // A stored custom text rather than a standard one.
    bool custom = false;
    bool folderPictures = true;
    int sizeOffset = 0;
    QFont font;
    Placeholders placeholders;
    std::shared_ptr<CTextEditor::LoadedPictures> loaded;
};

// The document of an entry, made on a worker: a long shared text's parse
// and its pictures' decoding keep the window's thread still for seconds.
// What the editor shows is laid out where it is shown, in steps as it is
// scrolled to, so none of that is done here; the document is handed to
// shownIn, the editor's thread.
QTextDocument *entryDocument(const EntrySource &source, QThread *shownIn)
{
    auto *document = new CSectionTextDocument(source.placeholders, source.loaded);
    document->folderPictures = source.folderPictures;
    document->setDefaultFont(source.font);
    if (source.custom)
        document->setHtml(customTextForEditor(source.text));
    else if (Qt::mightBeRichText(source.text))
        document->setHtml(source.text);
    else
        document->setPlainText(source.text);
    document->setHtml(upHtmlFontSize(document->toHtml(), source.sizeOffset));
    // Its pictures, in the text's order, within the document's bound.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                document->resource(QTextDocument::ImageResource,
                                   QUrl(format.toImageFormat().name()));
        }
    }
    document->moveToThread(shownIn);
    return document;
}

// Pasted or dropped rich text keeps only what the editor can make itself:
// markup that embeds or fetches goes before the text reaches the document.
// It comes in as the editor shows text, without the stored form's paragraph
// markers, whose line breaks would become blank lines of the text; markup
// the filter refuses comes in as its plain text.
class CSectionTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

    // The stored form's length of the text as last taken.
    int storedLength = 0;

protected:
    // An edit that makes the text too long is taken back with one undo
    // step. Typed characters join the step before them, so close to the
    // limit each key is made a step of its own.
    void keyPressEvent(QKeyEvent *event) override
    {
        constexpr int NearLength
            = SectionMarkup::MaxTextLength - 4 * SectionMarkup::StoredPageLength;
        if (storedLength < NearLength || event->matches(QKeySequence::Undo)
            || event->matches(QKeySequence::Redo)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        QTextCursor step(document());
        step.beginEditBlock();
        QTextEdit::keyPressEvent(event);
        step.endEditBlock();
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        const QString richFormat = QStringLiteral("application/x-qrichtext");
        if (!source->hasHtml() && !source->hasFormat(richFormat)) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        const QString html = source->hasFormat(richFormat)
            ? QString::fromUtf8(source->data(richFormat))
            : source->html();
        QMimeData cleaned;
        QString kept;
        if (SectionMarkup::filter(html, &kept))
            cleaned.setHtml(withoutParagraphMarkers(kept));
        if (source->hasText())
            cleaned.setText(source->text());
        QTextEdit::insertFromMimeData(&cleaned);
    }
};

} // namespace

CTextEditor::CTextEditor(CAppStyle *style, QStringList *texts, QList<QImage> *images,
                         QList<bool> *useStdText, QString *defaultTexts, int kind, int type,
                         QWidget *parent, int defaultCount, bool folderPictures)
    : QDialog(parent)
    , style(style)
    , sectionKind(kind)
    , defaultTexts(defaultTexts)
    , defaultCount(defaultTexts ? defaultCount : 0)
    , texts(texts)
    , images(images)
    , useStdText(useStdText)
    , workTexts(*texts)
    , workImages(*images)
    , workStdFlags(*useStdText)
    , iconFolder(getImagesPath())
    , m_folderPictures(folderPictures)
    , m_loaded(std::make_shared<LoadedPictures>())
{
    const auto styleWidget = [this](QWidget *widget, WidgetType type) {
        if (this->style)
            this->style->setWidgetStyle(widget, type);
    };
    const auto makeToolButton
        = [&](const QString &tip, const QString &icon, const QRect &geometry, bool checkable) {
              auto *button = new QToolButton(this);
              button->setToolTip(tip);
              if (icon.isEmpty())
                  button->setText(tip);
              else
                  button->setIcon(QIcon(iconFolder + icon));
              button->setGeometry(geometry);
              button->setIconSize(QSize(24, 24));
              button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
              button->setCheckable(checkable);
              styleWidget(button, WTButton);
              return button;
          };
    boldButton = makeToolButton(QStringLiteral("Bold"), QStringLiteral("text-bold.png"),
                                QRect(10, 10, 30, 30), true);
    connect(boldButton, &QToolButton::clicked, this, &CTextEditor::OnTextBold);
    italicButton = makeToolButton(QStringLiteral("Italic"), QStringLiteral("text-italic.png"),
                                  QRect(45, 10, 30, 30), true);
    connect(italicButton, &QToolButton::clicked, this, &CTextEditor::OnTextItalic);
    underlineButton = makeToolButton(QStringLiteral("Underline"), QStringLiteral("text-under.png"),
                                     QRect(80, 10, 30, 30), true);
    connect(underlineButton, &QToolButton::clicked, this, &CTextEditor::OnTextUnderline);

    fontCombo = new QFontComboBox(this);
    fontCombo->setFontFilters(QFontComboBox::ScalableFonts);
    fontCombo->setCurrentFont(QFont(QFontInfo(QFont(QStringLiteral("Arial"))).family()));
    fontCombo->setGeometry(130, 15, 180, 25);
    styleWidget(fontCombo, WTInput);
    connect(fontCombo, &QComboBox::textActivated, this, &CTextEditor::OnTextFamily);

    sizeCombo = new QComboBox(this);
    sizeCombo->setEditable(true);
    for (const int size : QFontDatabase::standardSizes())
        sizeCombo->addItem(QString::number(size));
    sizeCombo->setGeometry(320, 15, 80, 25);
    styleWidget(sizeCombo, WTInput);
    connect(sizeCombo, &QComboBox::textActivated, this, &CTextEditor::OnTextSize);

    colorButton = makeToolButton(QStringLiteral("Color"), QString(), QRect(420, 10, 60, 30), false);
    connect(colorButton, &QToolButton::clicked, this, &CTextEditor::OnTextColor);

    entryCombo = new QComboBox(this);
    entryCombo->setGeometry(500, 15, 110, 25);
    styleWidget(entryCombo, WTInput);

    imageButton = makeToolButton(QStringLiteral("Image"), QString(), QRect(630, 10, 60, 30), false);
    connect(imageButton, &QToolButton::clicked, this, &CTextEditor::OnImage);

    defaultCheck = new QCheckBox(QStringLiteral("Default setting"), this);
    defaultCheck->setGeometry(710, 13, 160, 25);
    styleWidget(defaultCheck, WTWindow);
    connect(defaultCheck, &QCheckBox::toggled, this, &CTextEditor::defSet);

    auto *sectionTextEdit = new CSectionTextEdit(this);
    textEdit = sectionTextEdit;
    auto *empty = new CSectionTextDocument(placeholders(), m_loaded);
    empty->folderPictures = m_folderPictures;
    showDocument(empty);
    textEdit->move(10, 50);
    textEdit->setFont(QFont(QStringLiteral("Arial"), 16));
    styleWidget(textEdit, WTLineEdit);
    connect(textEdit, &QTextEdit::textChanged, this, &CTextEditor::editText);
    connect(textEdit, &QTextEdit::currentCharFormatChanged, this,
            &CTextEditor::currentCharFormatChanged);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->resize(80, 20);
    styleWidget(cancelButton, WTButton);
    connect(cancelButton, &QPushButton::clicked, this, &CTextEditor::OnCancel);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->resize(80, 20);
    styleWidget(okButton, WTButton);
    connect(okButton, &QPushButton::clicked, this, &CTextEditor::OnOk);
    // Return in the text goes to the text, never to a default button.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    styleWidget(this, WTWindow);
    setWindowTitle(QStringLiteral("Text Editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(800, 600);
    // Wide enough for the whole "Default setting" caption at the toolbar's end.
    resize(880, 600);

    for (const EditorEntry &entry :
         editorEntries(kind, type, defaultTexts, this->defaultCount, workTexts.size()))
        entryCombo->addItem(entry.label, entry.entry);
    connect(entryCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CTextEditor::setCurList);
    if (entryCombo->count() > 0) {
        entryCombo->setCurrentIndex(0);
        setCurList(0);
    }
    textEdit->setFocus();
}

CTextEditor::~CTextEditor() = default;

void CTextEditor::showDocument(QTextDocument *document)
{
    // The text edit's own first document is deleted by the text edit.
    const QPointer<QTextDocument> before = textEdit->document();
    document->setParent(textEdit);
    textEdit->setDocument(document);
    delete before;
}

int CTextEditor::currentEntry() const
{
    const int index = entryCombo->currentIndex();
    return index < 0 ? 0 : entryCombo->itemData(index).toInt();
}

bool CTextEditor::hasEntry(int entry) const
{
    return entry >= 0 && entry < workTexts.size() && entry < workStdFlags.size();
}

void CTextEditor::setCurList(int index)
{
    disconnect(textEdit, &QTextEdit::textChanged, this, &CTextEditor::editText);
    const int entry = index < 0 ? 0 : entryCombo->itemData(index).toInt();
    EntrySource source;
    if (hasEntry(entry) && !workTexts.at(entry).isNull()) {
        source.text = workTexts.at(entry);
        source.custom = true;
    } else if (entry < defaultCount) {
        source.text = defaultTexts[entry];
    }
    sizeOffset = EditorSizeOffset;
    source.sizeOffset = sizeOffset;
    source.folderPictures = m_folderPictures;
    source.font = textEdit->font();
    source.placeholders = placeholders();
    source.loaded = m_loaded;
    // The window's events go on meanwhile: what could open the editor or
    // change its entry again is held still.
    QWidget *held = isVisible() || !parentWidget() ? this : parentWidget();
    const bool wasEnabled = held->isEnabled();
    held->setEnabled(false);
    QTextDocument *document = nullptr;
    QThread *shownIn = thread();
    const bool made = FileTrial::waitForWorker<QTextDocument *>(
        [source, shownIn] { return entryDocument(source, shownIn); }, &document,
        QStringLiteral("Opening the text…"), false);
    held->setEnabled(wasEnabled);
    // A wait that ended without its document (the program quitting) leaves
    // the editor with nothing to edit: nothing is written back.
    if (!made || !document) {
        textEdit->setReadOnly(true);
        reject();
        return;
    }
    showDocument(document);
    {
        const QSignalBlocker blocker(defaultCheck);
        defaultCheck->setChecked(hasEntry(entry) ? workStdFlags.at(entry) : true);
    }
    textEdit->setFont(QFont(QStringLiteral("Arial"), 16));
    m_undoSteps = textEdit->document()->availableUndoSteps();
    static_cast<CSectionTextEdit *>(textEdit)->storedLength
        = hasEntry(entry) ? workTexts.at(entry).size() : 0;
    connect(textEdit, &QTextEdit::textChanged, this, &CTextEditor::editText);
    // The toolbar shows the format at the cursor of the newly loaded text.
    currentCharFormatChanged(textEdit->currentCharFormat());
}

void CTextEditor::editText()
{
    if (m_refusing)
        return;
    // The stored form is made on every edit (about a millisecond a page of
    // text), and its filter is the check: a refused edit costs no more.
    QTextDocument *document = textEdit->document();
    const bool empty = document->toPlainText().isEmpty();
    QString stored;
    QString problem;
    if (!empty && !storeCustomText(document->toHtml("UTF-8"), sizeOffset, &stored, &problem)) {
        refuseEdit(problem, document->characterCount() - 1, int(SectionMarkup::textLength(stored)));
        return;
    }
    m_undoSteps = document->availableUndoSteps();
    static_cast<CSectionTextEdit *>(textEdit)->storedLength
        = int(SectionMarkup::textLength(stored));
    defaultCheck->setChecked(false);
    const int entry = currentEntry();
    if (hasEntry(entry))
        workTexts[entry] = empty ? QString() : stored;
}

void CTextEditor::refuseEdit(const QString &problem, int textLength, int storedLength)
{
    // The edit is the last undo step, or the last one taken back.
    QTextDocument *document = textEdit->document();
    m_refusing = true;
    if (document->availableUndoSteps() < m_undoSteps)
        document->redo();
    else
        document->undo();
    m_refusing = false;
    int pages = 0;
    if (problem == SectionMarkup::textTooLong()) {
        // The bound holds the stored form, which adds its markup to every
        // paragraph and format: a pasted text of many short paragraphs
        // stores half again its length or more. The user sees and cuts the
        // text, so the excess is told in its pages: the share of the text
        // whose stored form is the excess, its markup taken as spread
        // evenly over it. Cutting that many pages makes it fit. The text's
        // length measured against the stored bound would name far fewer,
        // and a text cut by them would be refused again.
        const qint64 excess = qint64(storedLength) - SectionMarkup::MaxTextLength;
        const qint64 textExcess
            = excess <= 0 ? 0 : (excess * textLength + storedLength - 1) / storedLength;
        pages = int(std::max<qint64>(1, (textExcess + TextPageLength - 1) / TextPageLength));
    }
    CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"),
                                    LayoutLimits::editRefusal(layoutName, sectionName, pages),
                                    this);
}

void CTextEditor::defSet(bool checked)
{
    const int entry = currentEntry();
    if (hasEntry(entry))
        workStdFlags[entry] = checked;
    if (!checked)
        editText();
}

void CTextEditor::OnOk()
{
    *texts = workTexts;
    *images = workImages;
    *useStdText = workStdFlags;
    close();
}

void CTextEditor::OnCancel()
{
    close();
}

void CTextEditor::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    QTextCursor cursor = textEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    textEdit->mergeCurrentCharFormat(format);
}

void CTextEditor::OnTextBold()
{
    QTextCharFormat format;
    format.setFontWeight(boldButton->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnTextItalic()
{
    QTextCharFormat format;
    format.setFontItalic(italicButton->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnTextUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(underlineButton->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnTextFamily(const QString &family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    // Text that named families before (stored or pasted) keeps them as a
    // list of its own, which the engine writes ahead of the family, and a
    // browser takes the first it has: the chosen family must be the list.
    format.setFontFamilies(QStringList {family});
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnTextSize(const QString &size)
{
    // The box shows report sizes; the editor shows them enlarged. A size
    // typed into the box is held to the largest a layout keeps.
    const double points
        = std::min(size.toDouble(), double(MarkupClamps::MaxFontPoints)) + sizeOffset;
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnTextColor()
{
    QColor color = textColor.isValid() ? textColor : QColor(Qt::black);
    if (!LayoutDialogs::pickColor(style, &color))
        return;
    textColor = color;
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeFormatOnWordOrSelection(format);
}

void CTextEditor::OnImage()
{
    const int slot = sectionKind == RKCelebrities ? currentEntry() : 0;
    if (slot < 0 || slot >= workImages.size())
        return;
    CImagePreview preview(style, &workImages[slot], sectionKind, this);
    preview.pixelsLeft = picturePixelsLeft - LayoutLimits::picturePixels(workImages)
        + LayoutLimits::picturePixels(workImages.at(slot));
    LayoutDialogs::exec(&preview);
}

void CTextEditor::currentCharFormatChanged(const QTextCharFormat &format)
{
    const QFont font = format.font();
    fontCombo->setCurrentIndex(fontCombo->findText(QFontInfo(font).family()));
    // A pasted size in pixels is stored in points (a CSS pixel is 3/4 point),
    // and a size not in the list still shows: the box shows what prints.
    const double shown = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    const QString size = QString::number(shown - sizeOffset);
    const int sizeIndex = sizeCombo->findText(size);
    sizeCombo->setCurrentIndex(sizeIndex);
    if (sizeIndex < 0)
        sizeCombo->setEditText(size);
    boldButton->setChecked(font.weight() > QFont::Medium);
    italicButton->setChecked(font.style() != QFont::StyleNormal);
    underlineButton->setChecked(font.underline());
    textColor = format.foreground().color();
}

void CTextEditor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CTextEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    okButton->move(w / 2 + 10, h - 30);
    cancelButton->move(w / 2 - 90, h - 30);
    textEdit->resize(w - 20, h - 100);
}
