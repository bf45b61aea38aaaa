#pragma once

#include "app/pdfexport.h"
#include "app/readingset.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "layouts/reportsetting.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class CAppStyle;
class QWidget;

// A chart template or report layout from outside, put once through the
// work the program will do with it, by the program's own code: read, drawn,
// exported and opened in its editor (a template), or read, built into the
// largest reading a person and a partner can get, shown, printed and opened
// in the section editor (a layout). Before each unit of work it names it,
// so that whoever watches can tell which one a file makes too heavy. It
// writes nothing but files in a temporary folder of its own, removed with it,
// and points the web engine's storage there. While it exists, the program's
// message boxes and the opening of a finished PDF do nothing.
class TrialWork
{
public:
    enum class Kind { Template, Layout };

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

    TrialWork(ActionFunction action, StepFunction step);
    ~TrialWork();
    TrialWork(const TrialWork &) = delete;
    TrialWork &operator=(const TrialWork &) = delete;

    // "template" or "layout"; false for anything else.
    static bool kindFromName(const QString &name, Kind *kind);

    Outcome run(Kind kind, const QString &path);
    // The documents of the readings a layout's trial showed, in the order
    // shown.
    const QStringList &shownReadings() const { return m_shown; }
    Outcome tryTemplate(const QString &path);
    Outcome tryLayout(const QString &path);

    // The chart board of the Graphic Chart page in the main window as it
    // opens.
    static QSize boardSize();

    // What the trial calculates: people with every box filled.
    static CalcInput largestInput();

private:
    // The main window's engines, set up as it sets them up.
    struct Engines
    {
        Engines();
        ReadingSet set();
        CNumerology person, partner, celebrities, pet;
        CNumerologyPMatrix personMatrix, partnerMatrix;
        CCompNumerology compatibility;
    };

    // Starts the web engine once, with its storage in the temporary folder.
    void startWebEngine();
    bool showReadings(Engines &engines, const CalcOutcome &done, QString *problem);
    bool printReadings(Engines &engines, QString *problem);
    void editSections(const reportSetting &layout);
    // A failure to write in the trial's folder is the machine's when the
    // folder cannot take a small file or the disk is nearly full.
    Outcome failedWriting(const QString &problem);

    ActionFunction m_action;
    StepFunction m_step;
    QTemporaryDir m_folder;
    std::unique_ptr<CAppStyle> m_style;
    bool m_webEngineStarted = false;
    QStringList m_shown;
    // What the replaced seams held before.
    void (*m_criticalMessage)(QWidget *, const QString &, const QString &);
    void (*m_criticalBox)(QWidget *, const QString &, const QString &);
    GenPDFfromHTML::UrlOpener m_urlOpener;
    // The trial itself takes every file as it is.
    bool m_runTrials;
};
