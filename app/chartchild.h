#pragma once

#include "designer/calcnumcontainer.h"
#include "engine/globsettings.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "filetrial/actionjudge.h"
#include "filetrial/sharedfile.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>

// A chart template's PNG export and the chart of the PDF are drawn and
// written in a child process (lumaro_trial chart ...), watched as a trial's
// child is (FileTrial::ChildRun): what a shared template makes of a real
// person's names and of the full page is bounded where the work is done, by
// the export's limits on its wall time. The child is given the template's bytes and the people
// the Graphic Chart page shows, and computes their numbers anew with the
// engine the page uses; what comes back is the picture or a stop.
namespace ChartChild {

// The two uses, each a user action with a limit of its own: the PNG export
// at full resolution, and the chart of the PDF at ChartSource::pdfSize().
enum class Use { Export, Pdf };

// A person as an engine was last given them (CNumerology::calculate and the
// psycho-matrix's date): enough to compute the same numbers anew.
struct Person
{
    QString fullName;
    QString shortName;
    QVector<int> fullOverrides;
    QVector<int> shortOverrides;
    QDate birth;
    QDate forecast;
    bool chaldean = false;
    int vowels = 0;
    int masterNumbersMode = 0;
    // The psycho-matrix's date; invalid while it holds no counts.
    QDate matrixBirth;
};

struct People
{
    std::array<unsigned char, GlobSettingsCount> calcFlags {};
    bool hasPerson = false;
    bool hasPartner = false;
    Person person;
    Person partner;
};

// The people of a container as its engines hold them, with the calculator
// flags in use.
People peopleOf(const calcNumContainer &container);

// The people file the parent writes and the child reads: a few short lines.
QByteArray encodePeople(const People &people);
// False, with the reason in *error, for anything but a file encodePeople
// wrote; bounded in every length.
bool decodePeople(const QByteArray &bytes, People *people, QString *error = nullptr);

// Engines holding the people, computed as the main window computes them.
class Engines
{
public:
    explicit Engines(const People &people);
    // The people as the Graphic Chart page binds them (CZQNum::chartPeople).
    calcNumContainer container();

private:
    bool m_person = false;
    bool m_partner = false;
    CNumerology m_personEngine, m_partnerEngine;
    CNumerologyPMatrix m_personMatrix, m_partnerMatrix;
};

// The child's side: "export|pdf <template> <out> <people file>". Tells its
// one action and its end on standard output (TrialProtocol); returns the
// exit status, 2 for wrong arguments.
int childMain(const QStringList &arguments);

struct Options
{
    // The action's limit in seconds of wall time; the PDF's caller gives
    // what is left of the PDF's own.
    double limitSeconds = 0;
    // What the program's processes may take together meanwhile.
    qint64 memoryBytes = FileTrial::TreeMemoryBytes;
    // What the child's start may take besides the action's limit.
    int startMs = 15000;
    // The child program and the arguments before "chart"; empty:
    // lumaro_trial beside this executable.
    QString program;
    QStringList arguments;
};

// The export's own options: the export's limit (2 s), the program's memory
// limit.
Options &defaultOptions();

struct Result
{
    enum class Outcome {
        // The picture was written (Export) or read back (Pdf).
        Done,
        // A limit passed, or the file made the child fail: the file's
        // doing when lasting, else perhaps the machine's load.
        Stopped,
        // The machine or the child failed the work, not the file.
        Failed,
        // The user cancelled it: nothing to tell.
        Cancelled,
    };
    Outcome outcome = Outcome::Failed;
    bool lasting = false;
    // The stop was kept as the file's refusal (TrialCache): never for the
    // program's own files.
    bool recorded = false;
    // For anything but Done and Cancelled, a sentence for the user naming
    // the file and the action.
    QString message;
    // Why the run stopped, without the file's name, as a kept verdict reads.
    QString reason;
    // The chart of the PDF.
    QImage image;
};

// Draws the template of file (its bytes) for people in a child, waiting in
// a nested event loop with a window that says so and can cancel. Export
// writes the picture to fileName completely (in the format its suffix
// names) or leaves what stood there; Pdf gives it in Result::image. copied,
// when given, is a private copy of exactly file's content, which the child
// reads instead of file's bytes.
Result run(const FileTrial::SharedFile &file, const People &people, Use use,
           const QString &fileName = QString(), const Options &options = defaultOptions(),
           const QString &copied = QString());

// What the child's action is called, and its protocol id.
QString caption(Use use);
const char *actionId(Use use);

} // namespace ChartChild
