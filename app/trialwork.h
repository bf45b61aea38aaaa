#pragma once

#include "app/pdfexport.h"
#include "designer/calcnumcontainer.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "layouts/reportsetting.h"
#include "style/infodlg.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class CAppStyle;
class CReportCreatorWin;
class QWidget;

// A chart template or report layout from outside, put once through the work
// the program does with it in the window's own process, by the program's own
// code, at its largest: a template read, drawn on the Graphic Chart board of
// a window that fills the screen and opened in its designer, for people whose
// every name box is full; a layout read, its texts past the reader's
// estimate stored as the section editor would with a key typed in, and the
// costliest of its texts that a reading can show opened in the section
// editor and typed in. (The readings, the PDF
// and the chart's exports are watched where they run.) Before each unit of
// work it names it, and says when it ends, so that whoever watches can time
// each and tell which one a file makes too heavy. Its independent actions can
// be shared among parts run side by side, each doing the preparation and its
// own share. It writes nothing but files in a temporary folder of its own,
// removed with it; the program that runs it removes the temporary folder it
// gave it (its TMPDIR) in any case, however it ended. While it exists, the program's message boxes
// return at once and end the action that shows one (see boxShown), and the opening of a finished
// PDF does nothing.
class TrialWork
{
public:
    enum class Kind { Template, Layout };

    // What lumaro_trial is asked to do:
    //   template|layout <path> [--screen <W>x<H>] [--part <k>/<n>] [--only settle]
    struct Arguments
    {
        Kind kind = Kind::Template;
        QString path;
        // The available geometry of the screen; empty for the window as it
        // first opens.
        QSize screen;
        // This is part k (from 0) of n.
        int part = 0;
        int parts = 1;
        // A layout's pictures prepared again and kept, nothing else: for a
        // layout taken before whose prepared texts are gone.
        bool settleOnly = false;
    };
    // False for arguments that do not read as above.
    static bool parseArguments(const QStringList &arguments, Arguments *parsed);

    struct Outcome
    {
        bool accepted = false;
        // The program's words for a file it refuses; empty when accepted.
        QString message;
        // The trial itself could not do the work (no temporary folder, a
        // full disk): the message says why, and nothing is learnt of the
        // file.
        bool trouble = false;
    };

    // Called before each step with what the program is doing, in words that
    // read after the file's name ("drawing page \"Page 1\" for export").
    using StepFunction = std::function<void(const QString &step)>;

    // Called as each user action begins, with its protocol id and what it
    // is in words.
    using ActionFunction = std::function<void(const char *id, const QString &caption)>;

    // Called as the user action under way ends.
    using EndFunction = std::function<void()>;

    TrialWork(ActionFunction action, StepFunction step, EndFunction end = EndFunction());
    ~TrialWork();
    TrialWork(const TrialWork &) = delete;
    TrialWork &operator=(const TrialWork &) = delete;

    // "template" or "layout"; false for anything else.
    static bool kindFromName(const QString &name, Kind *kind);

    // The screen's available geometry and the share of the actions to do.
    void setScreen(const QSize &screen) { m_screen = screen; }
    void setPart(int part, int parts);

    // Whether an action since the last call would have shown a box; outcome
    // then refuses the file with the box's text, or, for a box about the
    // machine, reports trouble.
    static bool boxShown(Outcome *outcome);

    Outcome run(Kind kind, const QString &path);
    Outcome run(const Arguments &arguments);
    Outcome tryTemplate(const QString &path);
    Outcome tryLayout(const QString &path);

    // The chart board of the Graphic Chart page in a main window of the
    // given client size; by default the window as it opens.
    static QSize boardSize(const QSize &window = QSize());
    // The board that the trial draws: in a window filling the screen.
    QSize largestBoard() const;

    // The full or short name of the person (or, with partner, the
    // partner) as the window hands it to the engines when its box is full.
    static QString longestName(bool partner, bool shortName);

    // The people every template is drawn for: the person and the partner
    // with every name box full.
    struct People
    {
        People();
        People(const People &) = delete;
        People &operator=(const People &) = delete;
        CNumerology person, partner;
        CNumerologyPMatrix personMatrix, partnerMatrix;
        calcNumContainer container;

    private:
        static void calculate(CNumerology *numbers, CNumerologyPMatrix *matrix, bool partner,
                              const QDate &birth);
    };

private:
    // Whether this part does the independent action with the given index,
    // the actions dealt round the parts.
    bool ownShare(int index) const { return index % m_parts == m_part; }
    // Whether this part does the one with the given index of count actions,
    // split into runs of consecutive ones: each part opens the editor on the
    // fewest sections.
    bool ownRun(int index, int count) const;
    // Stores this part's share of the texts beyond the reader's estimate
    // as the section editor would with a key typed in, until one is
    // refused, which outcome then tells.
    void storeTexts(const reportSetting &layout, Outcome *outcome);
    // Opens and types in the texts of this part's share until a box would be
    // shown, which outcome then tells.
    void editSections(const reportSetting &layout, Outcome *outcome);
    void actionEnded();
    // paint timed as the user action named; false when it would have shown
    // a box, which outcome then tells.
    bool paintedAs(const QString &action, const std::function<void()> &paint, Outcome *outcome);
    // The designer's page drawn whole as the designer can show it, each
    // paint timed as a user action, until one would have shown a box.
    bool showWholePage(CReportCreatorWin *designer, Outcome *outcome);

    ActionFunction m_action;
    StepFunction m_step;
    EndFunction m_end;
    QTemporaryDir m_folder;
    std::unique_ptr<CAppStyle> m_style;
    QSize m_screen;
    int m_part = 0;
    int m_parts = 1;
    bool m_settleOnly = false;
    // What the replaced seams held before.
    void (*m_criticalMessage)(QWidget *, const QString &, const QString &);
    void (*m_criticalBox)(QWidget *, const QString &, const QString &);
    void (*m_errorBox)(const QString &, const QString &);
    CInfoDlgWin::MessageBoxHandler m_messageBox;
    GenPDFfromHTML::UrlOpener m_urlOpener;
    // The trial itself takes every file as it is.
    bool m_runTrials;
};
