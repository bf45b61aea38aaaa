#include "app/trialwork.h"

#include "app/chartsource.h"
#include "app/namenormalizer.h"
#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "designer/calcnumcontainer.h"
#include "designer/reportcreator.h"
#include "designer/reportdocument.h"
#include "designer/reportpe.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "engine/readingbounds.h"
#include "engine/readingsdb.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialprotocol.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutlimits.h"
#include "layouts/sectiontext.h"
#include "layouts/settledlayout.h"
#include "reportmanager/layoutmanagerdlg.h"
#include "reportmanager/texteditor.h"
#include "style/appstyle.h"
#include "style/infodlg.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

// The main window as it opens, before the user resizes it.
const QSize windowSize(1100, 700);

// The first box an action would have shown. Nobody answers a box in the
// trial: each returns at once, as if closed, and ends the action it comes
// from, which reports it. A box that tells of the machine (a file that cannot
// be written) says nothing of the file; every other one is the file's doing.
struct ShownBox
{
    bool shown = false;
    bool machine = false;
    QString text;
};

ShownBox &shownBox()
{
    static ShownBox box;
    return box;
}

void noteBox(const QString &text, bool machine)
{
    ShownBox &box = shownBox();
    if (!box.shown)
        box = {true, machine, text};
}

void fileMessage(QWidget *, const QString &, const QString &text)
{
    noteBox(text, false);
}

void machineMessage(QWidget *, const QString &, const QString &text)
{
    noteBox(text, true);
}

void machineError(const QString &, const QString &text)
{
    noteBox(text, true);
}

int fileBox(CInfoDlgWin::MessageKind, const QString &, const QString &text, QWidget *)
{
    noteBox(text, false);
    return -1;
}

bool noOpening(const QUrl &)
{
    return true;
}

using TrialProtocol::oneLine;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + oneLine(name) + QLatin1Char('"');
}

// The name the Report Manager shows for a section.
QString sectionName(const repItem &item)
{
    const QString title = oneLine(item.title);
    return title.isEmpty() ? getItemName(item.kind, int(item.type)) : title;
}

} // namespace

TrialWork::TrialWork(ActionFunction action, StepFunction step, EndFunction end)
    : m_action(std::move(action))
    , m_step(std::move(step))
    , m_end(std::move(end))
    , m_style(new CAppStyle(getImagesPath()))
    , m_criticalMessage(std::exchange(CNumerology::s_criticalMessage, fileMessage))
    , m_criticalBox(std::exchange(CReportExport::criticalBox, machineMessage))
    , m_errorBox(std::exchange(CReportCreator::errorBox, machineError))
    , m_messageBox(CInfoDlgWin::setMessageBoxHandler(fileBox))
    , m_urlOpener(std::exchange(GenPDFfromHTML::urlOpener, noOpening))
    , m_runTrials(std::exchange(FileTrial::defaultOptions().runTrials, false))
{
}

TrialWork::~TrialWork()
{
    CNumerology::s_criticalMessage = m_criticalMessage;
    CReportExport::criticalBox = m_criticalBox;
    CReportCreator::errorBox = m_errorBox;
    CInfoDlgWin::setMessageBoxHandler(m_messageBox);
    GenPDFfromHTML::urlOpener = m_urlOpener;
    FileTrial::defaultOptions().runTrials = m_runTrials;
}

void TrialWork::actionEnded()
{
    if (m_end)
        m_end();
}

bool TrialWork::kindFromName(const QString &name, Kind *kind)
{
    if (name == QLatin1String("template"))
        *kind = Kind::Template;
    else if (name == QLatin1String("layout"))
        *kind = Kind::Layout;
    else
        return false;
    return true;
}

bool TrialWork::parseArguments(const QStringList &arguments, Arguments *parsed)
{
    Arguments read;
    if (arguments.size() < 2 || !kindFromName(arguments.at(0), &read.kind))
        return false;
    read.path = arguments.at(1);
    static const QRegularExpression screen(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
    static const QRegularExpression part(QStringLiteral("^([0-9]{1,2})/([1-9][0-9]?)$"));
    bool screenGiven = false;
    bool partGiven = false;
    bool onlyGiven = false;
    for (int i = 2; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return false;
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("--screen") && !screenGiven) {
            const QRegularExpressionMatch m = screen.match(value);
            if (!m.hasMatch())
                return false;
            read.screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            screenGiven = true;
        } else if (option == QLatin1String("--part") && !partGiven) {
            const QRegularExpressionMatch m = part.match(value);
            if (!m.hasMatch() || m.captured(1).toInt() >= m.captured(2).toInt())
                return false;
            read.part = m.captured(1).toInt();
            read.parts = m.captured(2).toInt();
            partGiven = true;
        } else if (option == QLatin1String("--only") && !onlyGiven && read.kind == Kind::Layout
                   && value == QLatin1String(TrialProtocol::Action::Settle)) {
            read.settleOnly = true;
            onlyGiven = true;
        } else {
            return false;
        }
    }
    *parsed = read;
    return true;
}

void TrialWork::setPart(int part, int parts)
{
    m_parts = std::max(parts, 1);
    m_part = std::clamp(part, 0, m_parts - 1);
}

bool TrialWork::ownRun(int index, int count) const
{
    const qint64 first = qint64(count) * m_part / m_parts;
    const qint64 end = qint64(count) * (m_part + 1) / m_parts;
    return index >= first && index < end;
}

TrialWork::Outcome TrialWork::run(Kind kind, const QString &path)
{
    shownBox() = ShownBox();
    return kind == Kind::Template ? tryTemplate(path) : tryLayout(path);
}

bool TrialWork::boxShown(Outcome *outcome)
{
    const ShownBox box = std::exchange(shownBox(), ShownBox());
    if (!box.shown)
        return false;
    *outcome = {false, oneLine(box.text), box.machine};
    return true;
}

TrialWork::Outcome TrialWork::run(const Arguments &arguments)
{
    setScreen(arguments.screen);
    setPart(arguments.part, arguments.parts);
    m_settleOnly = arguments.settleOnly;
    return run(arguments.kind, arguments.path);
}

QSize TrialWork::boardSize(const QSize &window)
{
    const QSize size = window.isEmpty() ? windowSize : window;
    // As the main window places its chart board under the chart's page.
    const QRect r
        = MainWindowLayout::pageRect(MainWindowLayout::PageChart, size.width(), size.height());
    return QSize(r.width() - 2, r.height() + 50 - 2 - 35);
}

QSize TrialWork::largestBoard() const
{
    // A maximised window's client area is the screen's available geometry
    // less its frame: the board is at most that of a window filling it. A
    // screen smaller than the window as it opens leaves the window larger
    // than the screen.
    return boardSize(m_screen.isEmpty() ? windowSize : m_screen.expandedTo(windowSize));
}

QString TrialWork::longestName(bool partner, bool shortName)
{
    // Words of letters of every value, some wide ones, cut where the window
    // cuts what is typed into the box.
    static const QString words[2][2] = {
        {QStringLiteral("Anna Maria Wilhelmina Lindqvist "), QStringLiteral("Anna Lindqvist ")},
        {QStringLiteral("Jonas Erik Maximilian Berg "), QStringLiteral("Jonas Berg ")},
    };
    const QString &word = words[partner ? 1 : 0][shortName ? 1 : 0];
    QString typed;
    while (typed.size() < NameLengthLimit)
        typed += word;
    typed.truncate(NameLengthLimit);
    // A box ends its name in a letter as typed, not in a space the window drops.
    if (typed.endsWith(QLatin1Char(' ')))
        typed[typed.size() - 1] = QLatin1Char('Q');
    return preparePersonName(typed);
}

TrialWork::People::People()
{
    container = {&person, &partner, &personMatrix, &partnerMatrix};
    calculate(&person, &personMatrix, false, QDate(1990, 7, 14));
    calculate(&partner, &partnerMatrix, true, QDate(1988, 11, 3));
}

void TrialWork::People::calculate(CNumerology *numbers, CNumerologyPMatrix *matrix, bool partner,
                                  const QDate &birth)
{
    const QString fullName = longestName(partner, false);
    numbers->calculate(fullName, longestName(partner, true), {}, {}, false, birth,
                       QDate(2026, 3, 1), nullptr, 0, 0, true);
    matrix->calculate(fullName, birth, nullptr, 0);
}

// ---------------------------------------------------------------------------
// Chart templates

TrialWork::Outcome TrialWork::tryTemplate(const QString &path)
{
    if (!m_folder.isValid())
        return {false, QStringLiteral("there is no temporary folder to work in"), true};
    People people;

    // As the Graphic Chart page draws its board when the template is chosen,
    // in a window as large as the screen lets it be.
    if (ownShare(0)) {
        m_action(TrialProtocol::Action::Board, QStringLiteral("drawing the Graphic Chart board"));
        m_step(QStringLiteral("reading the file"));
        QString error;
        ChartSource source;
        if (!source.load(path, m_style.get(), &error))
            return {false, oneLine(source.readerError().isEmpty() ? error : source.readerError())};
        m_step(QStringLiteral("drawing the chart at board size"));
        source.draw(people.container, largestBoard());
        actionEnded();
        Outcome box;
        if (boxShown(&box))
            return box;
    }

    if (ownShare(1)) {
        m_action(TrialProtocol::Action::Designer,
                 QStringLiteral("opening it in the chart designer"));
        calcNumContainer designerPeople = people.container;
        CReportCreatorWin designer(&designerPeople, m_style.get(), nullptr, 1);
        // Read as the board's part reads it: a file neither reads is refused
        // in the same words, whichever part ends first.
        m_step(QStringLiteral("reading the file"));
        if (!designer.loadTemplate(path))
            return {false, oneLine(designer.creator->editor->loadError())};
        m_step(QStringLiteral("painting it in the chart designer"));
        designer.firstPaint();
        actionEnded();
        Outcome box;
        if (boxShown(&box))
            return box;
        // Then as the user goes on: the window painted again, and each paint
        // that follows, each holding the window as a click on the board does,
        // and so within the board's limit.
        const auto paintAgain = [&designer] {
            designer.firstPaint();
        };
        if (!paintedAs(QStringLiteral("painting it again in the chart designer"), paintAgain, &box)
            || !showWholePage(&designer, &box))
            return box;
    }
    return {true, QString()};
}

bool TrialWork::paintedAs(const QString &action, const std::function<void()> &paint,
                          Outcome *outcome)
{
    m_action(TrialProtocol::Action::Board, action);
    paint();
    actionEnded();
    return !boxShown(outcome);
}

bool TrialWork::showWholePage(CReportCreatorWin *designer, Outcome *outcome)
{
    // Every picture of the page as the designer can show it: the window
    // maximised; zoomed out, where the page shows whole and every picture
    // not yet drawn is decoded in one paint, which no scrolling, wheel or
    // maximising can pass; then at each zoom up to the largest, where each
    // picture is scaled for the zoom, the page scrolled through from its
    // top left to its bottom right a view at a time.
    CReportPE *view = designer->creator->editor;
    QScrollBar *across = view->horizontalScrollBar();
    QScrollBar *down = view->verticalScrollBar();
    const QSize largest = m_screen.isEmpty() ? designer->size() : m_screen;
    const auto maximise = [&] {
        designer->resize(largest.expandedTo(designer->size()));
        designer->firstPaint();
    };
    const auto zoomOut = [view] {
        view->OnZoomOut();
        view->viewport()->grab();
    };
    const auto zoomIn = [=] {
        across->setValue(0);
        down->setValue(0);
        view->OnZoomIn();
        view->viewport()->grab();
    };
    const auto percent = [](double zoom) {
        return qRound(zoom * 100);
    };
    if (!paintedAs(QStringLiteral("maximising the chart designer"), maximise, outcome))
        return false;
    while (view->zoom() > CReportPE::MinZoom) {
        const QString action = QStringLiteral("zooming out to %1 % in the chart designer")
                                   .arg(percent(CReportPE::zoomedOut(view->zoom())));
        if (!paintedAs(action, zoomOut, outcome))
            return false;
    }
    // The last view of a row or column reaches the page's far edge.
    const auto stops = [](int maximum, int step) {
        QVector<int> at;
        for (int v = 0; v < maximum; v += step)
            at.append(v);
        at.append(maximum);
        return at;
    };
    for (;;) {
        const QSize step = view->viewport()->size().expandedTo(QSize(1, 1));
        for (const int y : stops(down->maximum(), step.height())) {
            for (const int x : stops(across->maximum(), step.width())) {
                // The view at the top left is the zoom's own paint.
                if (x == 0 && y == 0)
                    continue;
                const auto scroll = [=] {
                    across->setValue(x);
                    down->setValue(y);
                    view->viewport()->grab();
                };
                const QString action
                    = QStringLiteral("scrolling to %1, %2 at %3 % in the chart designer")
                          .arg(x)
                          .arg(y)
                          .arg(percent(view->zoom()));
                if (!paintedAs(action, scroll, outcome))
                    return false;
            }
        }
        if (view->zoom() >= CReportPE::MaxZoom)
            return true;
        const QString action = QStringLiteral("zooming in to %1 % in the chart designer")
                                   .arg(percent(CReportPE::zoomedIn(view->zoom())));
        if (!paintedAs(action, zoomIn, outcome))
            return false;
    }
}

// ---------------------------------------------------------------------------
// Report layouts

TrialWork::Outcome TrialWork::tryLayout(const QString &path)
{
    if (!m_folder.isValid())
        return {false, QStringLiteral("there is no temporary folder to work in"), true};
    // What the program has done before the user opens the Report Manager:
    // the editor shows the standard texts and lists their entries.
    if (!m_settleOnly)
        loadReadingsDatabase(readingsDatabasePath());

    // Every part reads the file before its share of the actions, as the
    // Report Manager reads its list.
    m_step(QStringLiteral("reading the file"));
    reportSetting layout;
    QString problem;
    const FileTrial::SharedFile file
        = FileTrial::readShared(path, FileTrial::Kind::Layout, &problem);
    if (!file.isValid() || !readLayoutFile(file, &layout, &problem, false))
        return {false, oneLine(problem)};
    Outcome outcome {true, QString()};
    if (!m_settleOnly)
        storeTexts(layout, &outcome);
    if (!outcome.accepted)
        return outcome;
    // As the layout's first use makes its texts, timed on its own so that
    // pictures that take too long are the file's doing, named as such.
    m_action(TrialProtocol::Action::Settle,
             QStringLiteral("preparing the pictures of %1").arg(quoted(layout.name)));
    m_step(QStringLiteral("making the pictures of its texts at the size they are shown at"));
    layout = shownLayout(layout, file);
    actionEnded();
    if (boxShown(&outcome))
        return outcome;
    // The reader bounds the sections (MaxLayoutSections), so choosing the
    // texts below has a bounded cost too.
    if (!m_settleOnly) {
        m_step(QStringLiteral("choosing the texts to check"));
        editSections(layout, &outcome);
    }
    // Kept for the window, which then uses the layout without settling it
    // again: by the first part alone, as every part made the same texts.
    if (outcome.accepted && m_part == 0) {
        m_step(QStringLiteral("keeping the prepared texts"));
        if (!SettledLayout::store(file.digest, layout, &problem))
            return {false, oneLine(problem), true};
    }
    return outcome;
}

namespace {

// The line of the editor's entry box that shows a text, as the Report
// Manager lists it; its entry's number where the box lists none.
QString entryLabel(const repItem &item, int entry)
{
    QString *table = nullptr;
    int size = 0;
    CLayoutManagerDlg::getMassText(item.kind, int(item.type), &table, &size);
    for (const EditorEntry &line :
         editorEntries(item.kind, int(item.type), table, size, item.texts.size())) {
        if (line.entry == entry)
            return line.label;
    }
    return QString::number(entry);
}

} // namespace

void TrialWork::storeTexts(const reportSetting &layout, Outcome *outcome)
{
    // The window's reader takes these texts on the linear estimate alone:
    // whether the editor stores each again with a key typed in is found
    // here, each text timed as the editor's opening of a text is.
    const QList<LayoutLimits::TextPlace> places = LayoutLimits::textsBeyondEstimate(layout);
    for (int i = 0; i < places.size(); ++i) {
        if (!ownShare(i))
            continue;
        const LayoutLimits::TextPlace &place = places.at(i);
        const repItem &item = layout.items[place.kind].at(place.item);
        m_action(TrialProtocol::Action::EditorOpen,
                 QStringLiteral("opening the text %1 of %2 in the section editor and storing it "
                                "with a key typed in")
                     .arg(quoted(entryLabel(item, place.entry)), quoted(sectionName(item))));
        QString problem;
        const bool taken = editorTakesKey(item.texts.at(place.entry), &problem);
        actionEnded();
        if (!taken) {
            *outcome = {false, oneLine(problem)};
            return;
        }
    }
}

namespace {

// A text the section editor opens: the section, and the line of the
// editor's entry box that shows it (-1 for the editor's opening alone).
struct EditorText
{
    int kind;
    int item;
    int line;
};

// What makes a stored text costly for the editor to lay out, measured on the
// text as stored: the editor is opened on the text that is largest by each
// measure, so that a text heavy in one way cannot hide among many light
// ones, nor behind one heavy in another way.
struct TextCost
{
    enum Measure { Length, Markup, UnbrokenRun, TableDepth, MarkRun, Pictures, Count };
    std::array<qint64, Count> measures {};

    explicit TextCost(const QString &text)
    {
        qint64 run = 0;
        qint64 marks = 0;
        int depth = 0;
        measures[Length] = text.size();
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('<')) {
                ++measures[Markup];
                if (text.midRef(i + 1, 5).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0)
                    measures[TableDepth] = std::max<qint64>(measures[TableDepth], ++depth);
                else if (text.midRef(i + 1, 6).compare(QLatin1String("/table"), Qt::CaseInsensitive)
                         == 0)
                    depth = std::max(depth - 1, 0);
                else if (text.midRef(i + 1, 3).compare(QLatin1String("img"), Qt::CaseInsensitive)
                         == 0)
                    ++measures[Pictures];
            }
            run = c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') ? 0 : run + 1;
            measures[UnbrokenRun] = std::max(measures[UnbrokenRun], run);
            marks = c.isMark() ? marks + 1 : 0;
            measures[MarkRun] = std::max(measures[MarkRun], marks);
        }
    }
};

// The texts of a layout that the trial opens in the section editor, in the
// Report Manager's order. Of the texts of its own of every entry that a
// reading can show, in the lines the editor lists, those largest by each of
// TextCost's measures; of the sections with none of them, which the editor
// opens on the program's own texts, the one listing the most entries and
// the one with the most picture data, each opened once as it is.
QList<EditorText> editorTexts(const reportSetting &layout)
{
    std::array<std::pair<qint64, EditorText>, TextCost::Count> costliest;
    costliest.fill({-1, EditorText {}});
    std::pair<qint64, EditorText> mostLines {-1, EditorText {}};
    std::pair<qint64, EditorText> mostPictures {-1, EditorText {}};
    const auto keep
        = [](std::pair<qint64, EditorText> *best, qint64 value, const EditorText &text) {
              if (value > best->first)
                  *best = {value, text};
          };
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (int index = 0; index < layout.items[kind].size(); ++index) {
            const repItem &item = layout.items[kind].at(index);
            QString *table = nullptr;
            int size = 0;
            CLayoutManagerDlg::getMassText(item.kind, int(item.type), &table, &size);
            if (!table)
                continue;
            const ReportKind reading = ReportKind(item.kind);
            const QList<int> reachable = ReadingBounds::reachableEntries(reading, int(item.type));
            const bool general = ReadingBounds::hasGeneralEntry(reading, int(item.type));
            const QList<EditorEntry> lines
                = editorEntries(item.kind, int(item.type), table, size, item.texts.size());
            bool ownText = false;
            for (int line = 0; line < lines.size(); ++line) {
                const int entry = lines.at(line).entry;
                // Entries with the standard text are the program's own.
                const bool own = entry >= 0 && entry < item.texts.size()
                    && entry < item.useStdText.size() && !item.texts.at(entry).isNull();
                const bool shown = (general && entry == 0) || reachable.contains(entry);
                if (!own || !shown)
                    continue;
                ownText = true;
                const TextCost cost(item.texts.at(entry));
                for (int m = 0; m < TextCost::Count; ++m)
                    keep(&costliest[size_t(m)], cost.measures[size_t(m)],
                         EditorText {kind, index, line});
            }
            if (ownText)
                continue;
            qint64 pictures = LayoutLimits::picturePixels(item.images);
            for (const QByteArray &stored : item.storedImages)
                pictures += stored.size();
            keep(&mostLines, lines.size(), EditorText {kind, index, -1});
            keep(&mostPictures, pictures, EditorText {kind, index, -1});
        }
    }
    QList<EditorText> texts;
    const auto add = [&texts](const std::pair<qint64, EditorText> &chosen) {
        const EditorText &t = chosen.second;
        const bool known = std::any_of(texts.cbegin(), texts.cend(), [&t](const EditorText &o) {
            return o.kind == t.kind && o.item == t.item && o.line == t.line;
        });
        if (chosen.first >= 0 && !known)
            texts << t;
    };
    for (const auto &chosen : costliest)
        add(chosen);
    add(mostLines);
    add(mostPictures);
    std::sort(texts.begin(), texts.end(), [](const EditorText &a, const EditorText &b) {
        return std::tie(a.kind, a.item, a.line) < std::tie(b.kind, b.item, b.line);
    });
    return texts;
}

} // namespace

void TrialWork::editSections(const reportSetting &layout, Outcome *outcome)
{
    const QList<EditorText> texts = editorTexts(layout);
    std::unique_ptr<CTextEditor> editor;
    // The section open in the editor.
    int openKind = -1;
    int openItem = -1;
    repItem item;
    QString name;
    for (int i = 0; i < texts.size(); ++i) {
        if (!ownRun(i, int(texts.size())))
            continue;
        const EditorText &text = texts.at(i);
        if (text.kind != openKind || text.item != openItem) {
            openKind = text.kind;
            openItem = text.item;
            if (editor)
                editor->close();
            editor.reset();
            // The editor edits its own copies; what is typed is never kept.
            item = layout.items[text.kind].at(text.item);
            name = quoted(sectionName(item));
            m_action(TrialProtocol::Action::EditorOpen,
                     QStringLiteral("opening the text of %1 in the section editor").arg(name));
            editor = CLayoutManagerDlg::openTextEditor(m_style.get(), &item, nullptr);
            // At the size the Report Manager opens it, laid out and painted
            // as shown.
            editor->show();
            QApplication::processEvents();
            actionEnded();
            if (boxShown(outcome))
                break;
        }
        if (text.line < 0)
            continue;
        const QString label = quoted(editor->entryCombo->itemText(text.line));
        if (text.line != editor->entryCombo->currentIndex()) {
            m_action(
                TrialProtocol::Action::EditorOpen,
                QStringLiteral("opening the text %1 of %2 in the section editor").arg(label, name));
            editor->entryCombo->setCurrentIndex(text.line);
            editor->textEdit->document()->documentLayout()->documentSize();
            actionEnded();
            if (boxShown(outcome))
                break;
        }
        m_action(TrialProtocol::Action::EditorKey,
                 QStringLiteral("typing in the text %1 of %2").arg(label, name));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor->textEdit, &press);
        QApplication::sendEvent(editor->textEdit, &release);
        editor->textEdit->document()->documentLayout()->documentSize();
        QApplication::processEvents();
        actionEnded();
        if (boxShown(outcome))
            break;
    }
    if (editor)
        editor->close();
}
