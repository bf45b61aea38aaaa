#include "app/dateedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>
#include <QVector>

#include <algorithm>

namespace {

// The sections of a display format in order: the letter of each and the
// digits it shows ("MM/dd/yyyy": M 2, d 2, y 4).
struct FormatSection
{
    QChar letter;
    int width = 0;
};

QVector<FormatSection> formatSections(const QString &format)
{
    QVector<FormatSection> sections;
    QChar previous;
    for (QChar c : format) {
        if (c.isLetter()) {
            if (c == previous)
                ++sections.last().width;
            else
                sections.append({c, 1});
        }
        previous = c;
    }
    return sections;
}

int digitsFrom(const QVector<FormatSection> &sections, int first)
{
    int digits = 0;
    for (int i = qMax(0, first); i < sections.size(); ++i)
        digits += sections.at(i).width;
    return digits;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool onlyDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

TypedDate typedDate(const QString &text, const QString &format, const QDate &minimum,
                    const QDate &maximum)
{
    TypedDate result;
    const QVector<FormatSection> sections = formatSections(format);
    if (sections.isEmpty())
        return result;
    const bool separated = !onlyDigits(text);
    QStringList fields;
    if (separated) {
        // Each section as typed between separators; a year only in full.
        fields = text.split(QRegularExpression(QStringLiteral("\\D+")));
        if (fields.size() != sections.size())
            return result;
        for (int i = 0; i < fields.size(); ++i) {
            const bool year = sections.at(i).letter == QLatin1Char('y');
            if (fields.at(i).isEmpty() || (year && fields.at(i).size() < sections.at(i).width))
                return result;
        }
    } else {
        if (text.size() < digitsFrom(sections, 0))
            return result;
        // Digits beyond a whole date join its last section: no date has them.
        int at = 0;
        for (int i = 0; i < sections.size(); ++i) {
            const int width = i + 1 < sections.size() ? sections.at(i).width : text.size() - at;
            fields << text.mid(at, width);
            at += width;
        }
    }
    result.complete = true;
    QString day, month, year;
    bool tooLong = false;
    for (int i = 0; i < sections.size(); ++i) {
        const QChar l = sections.at(i).letter;
        tooLong = tooLong || fields.at(i).size() > sections.at(i).width;
        (l == QLatin1Char('d') ? day : l == QLatin1Char('M') ? month : year) = fields.at(i);
    }
    QString typed = text;
    if (!separated) {
        typed.clear();
        int section = -1;
        QChar previous;
        for (QChar c : format) {
            if (!c.isLetter())
                typed += c;
            else if (c != previous)
                typed += fields.at(++section);
            previous = c;
        }
    }
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    const QLocale c = QLocale::c();
    if (tooLong || !date.isValid()) {
        result.problem = QStringLiteral("There is no such date as %1.").arg(typed);
    } else if (date < minimum || date > maximum) {
        result.problem = QStringLiteral("%1 is outside the accepted range, %2 to %3.")
                             .arg(typed, c.toString(minimum, format), c.toString(maximum, format));
    } else {
        result.date = date;
    }
    return result;
}

CDateEdit::CDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    // The date changes when the entry is finished, not at each digit: a date
    // half typed is not one, and a refused entry falls back to the date the
    // box had before it.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The box re-emits the date it kept when a refused entry ends.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_Refusal.isEmpty() && date != m_Before)
            accept();
    });
}

void CDateEdit::selectFirstSection()
{
    setCurrentSectionIndex(0);
    setSelectedSection(sectionAt(0));
}

bool CDateEdit::sectionSelected() const
{
    return lineEdit()->hasSelectedText()
        && lineEdit()->selectedText() == sectionText(currentSection());
}

void CDateEdit::endRun()
{
    m_Run.clear();
    m_RunSection = 0;
    m_FieldSection = -1;
}

void CDateEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_Before = date();
    endRun();
    if (event->reason() == Qt::MouseFocusReason) {
        // The click itself places the cursor after this; select once it has.
        QPointer<CDateEdit> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->hasFocus())
                self->selectFirstSection();
        });
    } else if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
               || event->reason() == Qt::ActiveWindowFocusReason) {
        // Back from another window too, such as the box that told why an
        // entry was refused: ready for the next date, typed whole.
        selectFirstSection();
    }
}

void CDateEdit::focusOutEvent(QFocusEvent *event)
{
    finishEntry();
    QDateEdit::focusOutEvent(event);
}

void CDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        finishEntry();
        QDateEdit::keyPressEvent(event);
        m_Before = date();
        // Ready for the next date, typed whole.
        selectFirstSection();
        return;
    }
    // A box that shows its date has no entry under way: whatever this key
    // begins falls back to that date, or to none, if it is refused.
    if (!entryPending())
        m_Before = date();
    const QString text = event->text();
    const QChar typed = text.size() == 1 ? text.at(0) : QChar();
    if (typed.isDigit()) {
        typeDigit(event);
        return;
    }
    if (!m_Run.isEmpty() && isSeparator(typed)) {
        typeSeparator(typed);
        event->accept();
        return;
    }
    if (!text.isEmpty()
        || (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt
            && key != Qt::Key_AltGr && key != Qt::Key_Meta))
        endRun();
    QDateEdit::keyPressEvent(event);
}

void CDateEdit::typeDigit(QKeyEvent *event)
{
    const QVector<FormatSection> sections = formatSections(displayFormat());
    if (m_Run.isEmpty()) {
        if (blank()) {
            // The sections need a date to fill, and the stand-in one is no
            // date of the user's.
            setDate(QDate::currentDate());
            selectFirstSection();
        } else if (!sectionSelected()) {
            // The box's sections take digits only into a section selected
            // whole: at a cursor after Home, End, an arrow or a click they
            // would drop them, or carry them into the wrong sections.
            selectFirstSection();
        }
        // A section the user selected whole takes its own digits, such as
        // a year typed over the year.
        m_RunSection = currentSectionIndex();
    }
    if (m_FieldSection < 0)
        m_FieldSection = currentSectionIndex();
    m_Run += event->text();
    // More digits than that section and those after it hold are a whole
    // date, shown from its first digit on.
    if (m_RunSection > 0 && onlyDigits(m_Run)
        && m_Run.size() > digitsFrom(sections, m_RunSection)) {
        retypeRun();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void CDateEdit::typeSeparator(QChar separator)
{
    m_Run += separator;
    const int separators = int(std::count_if(m_Run.begin(), m_Run.end(), isSeparator));
    if (m_RunSection > 0 && m_RunSection + separators >= sectionCount()) {
        // More sections than remain after the one the entry began in.
        retypeRun();
        return;
    }
    const int field = m_FieldSection;
    m_FieldSection = -1;
    // A section typed full has already passed on to the next one; one typed
    // shorter ("3/7/1990") ends at its separator.
    if (field >= 0 && field == currentSectionIndex() && field + 1 < sectionCount()) {
        setCurrentSectionIndex(field + 1);
        setSelectedSection(sectionAt(field + 1));
    }
}

void CDateEdit::retypeRun()
{
    const QString run = m_Run;
    endRun();
    selectFirstSection();
    for (QChar c : run) {
        if (c.isDigit()) {
            QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier,
                            QString(c));
            typeDigit(&digit);
        } else {
            typeSeparator(c);
        }
    }
}

bool CDateEdit::showsRun() const
{
    // Section by section from the one the entry began in, each as typed or
    // without the zeros the box puts before a short one ("3" shows "03").
    const QStringList parts
        = m_Run.split(QRegularExpression(QStringLiteral("\\D+")), Qt::SkipEmptyParts);
    int section = m_RunSection;
    for (const QString &part : parts) {
        int at = 0;
        while (at < part.size()) {
            if (section >= sectionCount())
                return false;
            const QString shown = sectionText(sectionAt(section++));
            QString bare = shown;
            while (bare.size() > 1 && bare.startsWith(QLatin1Char('0')))
                bare.remove(0, 1);
            if (part.midRef(at).startsWith(shown))
                at += shown.size();
            else if (part.midRef(at).startsWith(bare))
                at += bare.size();
            else
                return false;
        }
    }
    return true;
}

void CDateEdit::finishEntry()
{
    // The box's sections reject or shorten digits that do not fit the date
    // it shows at that moment (31 after a February), so keys typed in a row
    // that make a whole date are judged as typed, wherever they began;
    // anything else by the text as it stands.
    const QString run = m_Run;
    TypedDate typed = typedDate(run, displayFormat(), minimumDate(), maximumDate());
    const bool shown = showsRun();
    endRun();
    if (!typed.complete) {
        // A box that may be left without a date shows its special text then.
        if (blank())
            return;
        // Digits the sections did not take as typed ("1991" as a month).
        if (!shown) {
            refuse(QStringLiteral("%1 is not a whole date.").arg(run));
            return;
        }
        QString text = lineEdit()->displayText();
        typed = typedDate(text, displayFormat(), minimumDate(), maximumDate());
        if (!typed.complete) {
            int position = lineEdit()->cursorPosition();
            if (validate(text, position) != QValidator::Acceptable)
                refuse(QStringLiteral("%1 is not a whole date.").arg(text));
            return;
        }
    }
    if (!typed.problem.isEmpty()) {
        refuse(typed.problem);
        return;
    }
    setDate(typed.date);
    if (!m_Refusal.isEmpty())
        accept();
}

bool CDateEdit::entryPending() const
{
    if (!m_Run.isEmpty())
        return true;
    return lineEdit()->displayText()
        != (blank() ? specialValueText() : textFromDateTime(dateTime()));
}

bool CDateEdit::blank() const
{
    return !specialValueText().isEmpty() && date() == minimumDate();
}

bool CDateEdit::settle()
{
    if (entryPending()) {
        finishEntry();
        // What is typed next starts from the date the entry left.
        m_Before = date();
    }
    if (m_Unannounced.isEmpty())
        return true;
    announceRefusal();
    return false;
}

void CDateEdit::discardEntry()
{
    const bool pending = entryPending();
    endRun();
    m_Unannounced.clear();
    // Setting the date, even the one the box holds, puts its text back.
    if (pending)
        setDate(m_Before.isValid() ? m_Before : date());
    if (!m_Refusal.isEmpty())
        accept();
    m_Before = date();
}

void CDateEdit::announceRefusal()
{
    if (m_Unannounced.isEmpty())
        return;
    const QString reason = m_Unannounced;
    m_Unannounced.clear();
    emit entryRefused(reason);
}

void CDateEdit::refuse(const QString &reason)
{
    if (m_Refusal.isEmpty())
        m_PlainToolTip = toolTip();
    setDate(m_Before);
    m_Refusal = reason
        + (blank() ? QStringLiteral(" The box stays empty.")
                   : QStringLiteral(" The box keeps ")
                   + QLocale::c().toString(m_Before, displayFormat()) + QLatin1Char('.'));
    setToolTip(m_Refusal);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), m_Refusal, this);
    // Not from within the focus change or key press that ended the entry:
    // a modal box there would take the events still under way.
    m_Unannounced = m_Refusal;
    QTimer::singleShot(0, this, [this] { announceRefusal(); });
}

void CDateEdit::accept()
{
    m_Refusal.clear();
    setToolTip(m_PlainToolTip);
}
