/*
 * Draws a chart template in a child process and passes it the people through a small text file.
 * The parent's run() writes the template's bytes and the encoded people into a temporary folder,
 * starts the child under wall-time and memory limits, waits in a nested event loop, and turns the
 * child's outcome into a Result. childMain() in the child decodes the people, computes their
 * numbers anew in Engines, loads the template, draws it at the use's size and writes the picture,
 * telling each step through TrialProtocol. encodePeople and decodePeople must stay in step: every
 * key encodePerson writes is one decodePerson requires.
 */
#include "app/chartchild.h"

#include "app/chartsource.h"
#include "app/reportexport.h"
#include "base/apppaths.h"
#include "filetrial/childrun.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"
#include "style/appstyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace ChartChild {

namespace {

// The people file holds a few short lines; the name boxes keep 300
// characters, each a few bytes once encoded.
constexpr qint64 MaxPeopleBytes = 64 * 1024;
// Bounds on a decoded name's length in QString units and on the count of overrides per name;
// decodePerson fails the whole file when either is exceeded.
constexpr int MaxNameLength = 1000;
constexpr int MaxOverrides = 1000;
// The first line of every people file; decodePeople fails any bytes whose first line differs.
const QByteArray PeopleHeader("lumaro chart people 1");

// The PDF's chart comes back as a PNG of at most the PDF's size.
constexpr qint64 MaxPdfChartBytes = qint64(64) << 20;

// An invalid date is written as "-", which no ISO date reads as, so decodePerson can tell an
// absent date from a malformed one.
QByteArray dateText(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate).toLatin1() : QByteArray("-");
}

// The overrides joined by commas, e.g. {3, 7} gives "3,7"; an empty list gives "-" so the value is
// never empty.
QByteArray overridesText(const QVector<int> &overrides)
{
    QByteArrayList parts;
    for (int value : overrides)
        parts << QByteArray::number(value);
    return parts.isEmpty() ? QByteArray("-") : parts.join(',');
}

// Each field becomes one line "who.key value", e.g. "person.vowels 2". Names are percent-encoded
// so that spaces and newlines in them cannot split the line the decoder cuts at its first space
// and at newlines.
void encodePerson(QByteArray *out, const char *who, const Person &p)
{
    const auto line = [&](const char *key, const QByteArray &value) {
        *out += QByteArray(who) + '.' + key + ' ' + value + '\n';
    };
    line("full", p.fullName.toUtf8().toPercentEncoding());
    line("short", p.shortName.toUtf8().toPercentEncoding());
    line("fullOverrides", overridesText(p.fullOverrides));
    line("shortOverrides", overridesText(p.shortOverrides));
    line("birth", dateText(p.birth));
    line("forecast", dateText(p.forecast));
    line("chaldean", p.chaldean ? "1" : "0");
    line("vowels", QByteArray::number(p.vowels));
    line("master", QByteArray::number(p.masterNumbersMode));
    line("matrix", dateText(p.matrixBirth));
}

// Reads what encodePerson wrote; false for anything else.
bool decodePerson(const QHash<QByteArray, QByteArray> &fields, const QByteArray &who, Person *p)
{
    // Looks up "who.key"; a missing key makes the calling lambda fail, and with it the whole
    // decode.
    const auto field = [&](const char *key, QByteArray *value) {
        const auto found = fields.find(who + '.' + key);
        if (found == fields.end())
            return false;
        *value = found.value();
        return true;
    };
    const auto name = [&](const char *key, QString *value) {
        QByteArray text;
        if (!field(key, &text))
            return false;
        *value = QString::fromUtf8(QByteArray::fromPercentEncoding(text));
        // The length is checked after decoding, so the limit counts characters, not encoded bytes.
        return value->size() <= MaxNameLength;
    };
    const auto date = [&](const char *key, QDate *value, bool optional) {
        QByteArray text;
        if (!field(key, &text))
            return false;
        *value = text == "-" ? QDate() : QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        // "-" is accepted only where optional is true (the matrix date); birth and forecast must
        // read as valid ISO dates.
        return value->isValid() || (optional && text == "-");
    };
    // ok stays false when the key is missing, so an absent number fails like a malformed one; the
    // range is inclusive at both ends.
    const auto number = [&](const char *key, int *value, int lowest, int highest) {
        QByteArray text;
        bool ok = false;
        if (field(key, &text))
            *value = text.toInt(&ok);
        return ok && *value >= lowest && *value <= highest;
    };
    const auto overrides = [&](const char *key, QVector<int> *value) {
        QByteArray text;
        if (!field(key, &text))
            return false;
        value->clear();
        // "-" is the empty list, as overridesText writes it.
        if (text == "-")
            return true;
        const QByteArrayList parts = text.split(',');
        // The count is checked before any part is parsed, so at most MaxOverrides integers are
        // read.
        if (parts.size() > MaxOverrides)
            return false;
        for (const QByteArray &part : parts) {
            bool ok = false;
            *value << part.toInt(&ok);
            if (!ok)
                return false;
        }
        return true;
    };
    // The reads are chained with &&, so the first failure stops the rest; p may then be partly
    // filled, which decodePeople never passes on to its caller.
    int chaldean = 0;
    const bool read = name("full", &p->fullName) && name("short", &p->shortName)
        && overrides("fullOverrides", &p->fullOverrides)
        && overrides("shortOverrides", &p->shortOverrides) && date("birth", &p->birth, false)
        && date("forecast", &p->forecast, false) && number("chaldean", &chaldean, 0, 1)
        && number("vowels", &p->vowels, -1000, 1000)
        && number("master", &p->masterNumbersMode, -1000, 1000)
        && date("matrix", &p->matrixBirth, true);
    // chaldean is read as an integer limited to 0 or 1 and only then made a bool.
    p->chaldean = chaldean == 1;
    return read;
}

// Copies the inputs the engine was last given; matrixBirth stays invalid when no matrix is passed.
Person personOf(const CNumerology &engine, const CNumerologyPMatrix *matrix)
{
    Person p;
    p.fullName = engine.m_fullName;
    p.shortName = engine.m_shortName;
    p.fullOverrides = engine.m_fullOverrides;
    p.shortOverrides = engine.m_shortOverrides;
    p.birth = engine.m_birthDate;
    p.forecast = engine.m_forecastDate;
    // Only calcMode 1 counts as Chaldean; any other mode becomes false.
    p.chaldean = engine.m_calcMode == 1;
    p.vowels = engine.m_vowMode;
    p.masterNumbersMode = engine.m_masterNumbersMode;
    if (matrix)
        p.matrixBirth = matrix->m_birthDate;
    return p;
}

// The master-numbers mode is set before calculate is called. The matrix is computed only for a
// valid matrixBirth, otherwise it is left as constructed.
void compute(const Person &p, CNumerology *engine, CNumerologyPMatrix *matrix)
{
    engine->setMasterNumbersMode(p.masterNumbersMode);
    engine->calculate(p.fullName, p.shortName, p.fullOverrides, p.shortOverrides, p.chaldean,
                      p.birth, p.forecast, nullptr, 0, p.vowels, true);
    if (p.matrixBirth.isValid())
        matrix->calculate(p.fullName, p.matrixBirth, nullptr, 0);
}

// Export draws at 0 x 0, the full resolution; Pdf at ChartSource::pdfSize().
QSize sizeOf(Use use)
{
    return use == Use::Export ? ChartSource::exportSize() : ChartSource::pdfSize();
}

// QSaveFile puts the file in place only on commit; a short write makes the result false without
// committing.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// Moves the child's picture to where the user asked for it, whole: what
// stood there stays until the copy is complete.
bool moveInto(const QString &from, const QString &to, QString *error)
{
    // When in opened, the failure was out's, so its error string is the one shown.
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        *error = CReportExport::tr("Cannot save the chart to \"%1\":\n%2")
                     .arg(to, in.isOpen() ? out.errorString() : in.errorString());
        return false;
    }
    QByteArray chunk;
    // Copies in 1 MiB chunks; a short write breaks the loop early, leaving in short of its end.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    // A copy cut short leaves in not at its end, and out is then never committed, so the
    // destination keeps what stood there.
    if (!in.atEnd() || !out.commit()) {
        *error
            = CReportExport::tr("Cannot save the chart to \"%1\":\n%2").arg(to, out.errorString());
        return false;
    }
    return true;
}

// The PDF's chart as the child wrote it, read within the PDF's size.
QImage readBack(const QString &path)
{
    // Both the file's size and the PNG header's dimensions are checked before decoding, so a
    // picture beyond pdfSize() is never decoded.
    if (QFileInfo(path).size() > MaxPdfChartBytes)
        return QImage();
    QImageReader reader(path, "png");
    const QSize size = reader.size();
    const QSize bound = ChartSource::pdfSize();
    if (!size.isValid() || size.width() > bound.width() || size.height() > bound.height())
        return QImage();
    return reader.read();
}

} // namespace

// The calculator flags are copied from the global m_GlobSettings; a partner is taken only together
// with a person.
People peopleOf(const calcNumContainer &container)
{
    People people;
    std::copy(std::begin(m_GlobSettings), std::end(m_GlobSettings), people.calcFlags.begin());
    if (container.person) {
        people.hasPerson = true;
        people.person = personOf(*container.person, container.personMatrix);
    }
    if (container.person && container.partner) {
        people.hasPartner = true;
        people.partner = personOf(*container.partner, container.partnerMatrix);
    }
    return people;
}

// The flags become one '0' or '1' per setting; a partner is written only after a person, matching
// what decodePeople accepts.
QByteArray encodePeople(const People &people)
{
    QByteArray out = PeopleHeader + '\n';
    QByteArray flags;
    for (unsigned char flag : people.calcFlags)
        flags += flag ? '1' : '0';
    out += "flags " + flags + '\n';
    if (people.hasPerson)
        encodePerson(&out, "person", people.person);
    if (people.hasPerson && people.hasPartner)
        encodePerson(&out, "partner", people.partner);
    return out;
}

bool decodePeople(const QByteArray &bytes, People *people, QString *error)
{
    const auto fail = [error] {
        if (error)
            *error = QStringLiteral("the people to draw the chart for could not be read");
        return false;
    };
    // childMain reads at most MaxPeopleBytes + 1 bytes, so a larger file arrives one byte too long
    // and fails here.
    if (bytes.size() > MaxPeopleBytes)
        return fail();
    QByteArrayList lines = bytes.split('\n');
    // takeFirst removes the header so that only field lines remain.
    if (lines.isEmpty() || lines.takeFirst() != PeopleHeader)
        return fail();
    QHash<QByteArray, QByteArray> fields;
    // Each line is "key value", split at its first space. Empty lines, such as the one after the
    // final newline, are skipped; a line starting with a space, having no space or repeating a key
    // fails.
    for (const QByteArray &line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        const int blank = line.indexOf(' ');
        if (blank <= 0 || fields.contains(line.left(blank)))
            return fail();
        fields.insert(line.left(blank), line.mid(blank + 1));
    }
    People read;
    // A missing "flags" line gives an empty value, whose size mismatch fails.
    const QByteArray flags = fields.value("flags");
    if (flags.size() != int(read.calcFlags.size()))
        return fail();
    for (int i = 0; i < flags.size(); ++i) {
        if (flags.at(i) != '0' && flags.at(i) != '1')
            return fail();
        read.calcFlags[size_t(i)] = flags.at(i) == '1';
    }
    // A person's presence is decided by its "full" key; a partner without a person fails.
    // Everything is decoded into read, so *people is left untouched on any failure.
    read.hasPerson = fields.contains("person.full");
    read.hasPartner = fields.contains("partner.full");
    if ((read.hasPerson && !decodePerson(fields, "person", &read.person))
        || (read.hasPartner
            && (!read.hasPerson || !decodePerson(fields, "partner", &read.partner))))
        return fail();
    *people = read;
    return true;
}

// The flags go into the global m_GlobSettings before either engine computes.
Engines::Engines(const People &people)
    : m_person(people.hasPerson)
    , m_partner(people.hasPerson && people.hasPartner)
{
    std::copy(people.calcFlags.begin(), people.calcFlags.end(), std::begin(m_GlobSettings));
    if (m_person)
        compute(people.person, &m_personEngine, &m_personMatrix);
    if (m_partner)
        compute(people.partner, &m_partnerEngine, &m_partnerMatrix);
}

// The container points into this object, so it is valid only while the Engines lives; with no
// person it stays empty.
calcNumContainer Engines::container()
{
    calcNumContainer people;
    if (!m_person)
        return people;
    people.person = &m_personEngine;
    people.personMatrix = &m_personMatrix;
    if (m_partner) {
        people.partner = &m_partnerEngine;
        people.partnerMatrix = &m_partnerMatrix;
    }
    return people;
}

QString caption(Use use)
{
    return use == Use::Export ? QStringLiteral("exporting the chart as PNG")
                              : QStringLiteral("drawing the chart of the PDF");
}

const char *actionId(Use use)
{
    return use == Use::Export ? TrialProtocol::Action::Export : TrialProtocol::Action::Pdf;
}

int childMain(const QStringList &arguments)
{
    // Exactly four arguments, the first "export" or "pdf"; anything else exits with status 2.
    if (arguments.size() != 4
        || (arguments.at(0) != QLatin1String("export")
            && arguments.at(0) != QLatin1String("pdf"))) {
        std::fprintf(stderr, "usage: lumaro_trial chart export|pdf <template> <out> <people>\n");
        return 2;
    }
    const Use use = arguments.at(0) == QLatin1String("export") ? Use::Export : Use::Pdf;
    // The window told its own message boxes; the child shows none.
    CNumerology::s_criticalMessage = [](QWidget *, const QString &, const QString &) {
    };
    // The bytes are the ones the window tried or knows as its own.
    FileTrial::defaultOptions().runTrials = false;

    People people;
    QFile peopleFile(arguments.at(3));
    // Reading is capped at one byte past the limit, so an oversized file is never read whole but
    // still fails decodePeople's size check.
    if (!peopleFile.open(QIODevice::ReadOnly)
        || !decodePeople(peopleFile.read(MaxPeopleBytes + 1), &people)) {
        TrialProtocol::trouble(
            QStringLiteral("the people to draw the chart for could not be read"));
        // Failures after the arguments exit with 0: the outcome goes to the parent through the
        // protocol, not the exit status.
        return 0;
    }
    // The people are computed before the action: the window has them.
    Engines engines(people);
    CAppStyle style(getImagesPath());

    // As in the window: reading the file, drawing it and writing the
    // picture are one action.
    TrialProtocol::beginAction(actionId(use), caption(use));
    TrialProtocol::step(QStringLiteral("reading the file"));
    QString error;
    const FileTrial::SharedFile file
        = FileTrial::readShared(arguments.at(1), FileTrial::Kind::Template, &error);
    // A file that cannot be read is trouble; one the template reader rejects is reported as
    // refused, with the reader's own error.
    if (!file.isValid()) {
        TrialProtocol::trouble(error);
        return 0;
    }
    ChartSource source;
    if (!source.load(file, &style, &error)) {
        TrialProtocol::refused(source.readerError());
        return 0;
    }
    TrialProtocol::step(use == Use::Export ? QStringLiteral("drawing the chart for export")
                                           : QStringLiteral("drawing the chart of the PDF"));
    // The container points into engines, which outlive the drawing.
    const QImage image = source.draw(engines.container(), sizeOf(use));
    // A template without a page draws nothing: there is no picture to write,
    // as in the window.
    if (!image.isNull()) {
        TrialProtocol::step(QStringLiteral("writing the picture"));
        if (!CReportExport::writeChartImage(image, arguments.at(2), &error)) {
            TrialProtocol::trouble(error);
            return 0;
        }
    }
    // Reached also when the image is null, so a template drawing nothing is accepted without a
    // picture.
    TrialProtocol::endAction();
    TrialProtocol::accepted();
    return 0;
}

// Built once on first call; its limit is the Export action's from FileTrial::defaultLimits() and
// is used for either use unless a caller passes other options.
Options &defaultOptions()
{
    static Options options = [] {
        Options defaults;
        defaults.limitSeconds
            = FileTrial::defaultLimits().value(QLatin1String(TrialProtocol::Action::Export));
        return defaults;
    }();
    return options;
}

Result run(const FileTrial::SharedFile &file, const People &people, Use use,
           const QString &fileName, const Options &options, const QString &copied)
{
    // Starts as Failed, so each path below sets the outcome it means.
    Result result;
    const QString name = file.quotedName();
    const auto failed = [&](const QString &why) {
        result.outcome = Result::Outcome::Failed;
        result.message
            = QStringLiteral("%1: %2 could not be done: %3.").arg(name, caption(use), why);
        return result;
    };

    // The child reads a private copy of exactly the bytes the window read,
    // under the file's own name, and writes in the format the user's name
    // asks for.
    QTemporaryDir folder;
    // With copied given, nothing is written for the template; the folder still holds the people
    // file and the picture.
    const QString copy
        = copied.isEmpty() ? folder.filePath(QFileInfo(file.path).fileName()) : copied;
    const QString peoplePath = folder.filePath(QStringLiteral("people"));
    // Export takes the suffix of the user's name, lowercased, e.g. "Chart.PNG" gives "chart.png"
    // in the folder; Pdf always uses png, which readBack reads.
    const QString suffix
        = use == Use::Export ? QFileInfo(fileName).suffix().toLower() : QStringLiteral("png");
    const QString picture = folder.filePath(QStringLiteral("chart.") + suffix);
    if (!folder.isValid() || (copied.isEmpty() && !writeWhole(copy, file.bytes))
        || !writeWhole(peoplePath, encodePeople(people)))
        return failed(QStringLiteral("there is no room for it in the temporary folder"));

    FileTrial::Options watched;
    watched.limits = {{QLatin1String(actionId(use)), options.limitSeconds}};
    watched.memoryBytes = options.memoryBytes;
    // The child's start counts to the run's own limit, not to the action's.
    watched.wholeSeconds = options.startMs / 1000.0 + options.limitSeconds;

    QPointer<QProgressDialog> progress = FileTrial::waitingWindow(
        use == Use::Export ? QStringLiteral("Exporting the chart %1…").arg(name)
                           : QStringLiteral("Drawing the chart %1 for the PDF…").arg(name));
    QEventLoop loop;
    FileTrial::ChildRun child;
    // The loop quits when the child is done.
    child.done.append([&loop] { loop.quit(); });
    QMetaObject::Connection cancelling;
    if (progress)
        cancelling = QObject::connect(progress, &QProgressDialog::canceled, &child,
                                      [&child] { child.cancel(); });
    child.start(
        options.program,
        options.arguments
            + QStringList {QStringLiteral("chart"),
                           use == Use::Export ? QStringLiteral("export") : QStringLiteral("pdf"),
                           copy, picture, peoplePath},
        watched);
    // A child that is no longer running right after start is not waited for, since done may
    // already have been called.
    if (child.outcome() == FileTrial::ChildRun::Outcome::Running)
        loop.exec();
    // The loop ends with the child unless the program is quitting.
    if (child.outcome() == FileTrial::ChildRun::Outcome::Running)
        child.cancel();
    // Disconnected first, so that closing the window below cannot cancel the finished child.
    QObject::disconnect(cancelling);
    if (progress)
        progress->close();

    using Outcome = FileTrial::ChildRun::Outcome;
    result.reason = child.reason();
    switch (child.outcome()) {
    case Outcome::Accepted:
        break;
    // A child still running here was cancelled above, and is reported as cancelled.
    case Outcome::Running:
    case Outcome::Cancelled:
        result.outcome = Result::Outcome::Cancelled;
        return result;
    case Outcome::Fault:
        return failed(child.reason());
    // The child's refusal is the file's doing: lasting, and the message is the file's name and the
    // child's reason.
    case Outcome::Refused:
        result.outcome = Result::Outcome::Stopped;
        result.lasting = true;
        result.message = name + QStringLiteral(": ") + child.reason() + QLatin1Char('.');
        break;
    // A busy machine is not the file's doing: lasting stays false, so it is never recorded below.
    case Outcome::Unchecked:
        result.outcome = Result::Outcome::Stopped;
        result.message = QStringLiteral("%1: %2 could not be finished now: the computer is "
                                        "busy. Nothing was kept; the file is checked again "
                                        "when it is next used.")
                             .arg(name, caption(use));
        break;
    }
    if (result.outcome == Result::Outcome::Stopped) {
        // Kept as the trial keeps its verdicts, where load cannot have
        // decided it; the program's own files are only told.
        const FileTrial::Standing standing = FileTrial::standing(file);
        // The stop is stored only when lasting, for files that are neither Own nor Shipped, and
        // recorded tells whether TrialCache::store succeeded.
        result.recorded = result.lasting && standing != FileTrial::Standing::Own
            && standing != FileTrial::Standing::Shipped
            && TrialCache::store(file.digest, TrialCache::Entry {false, child.reason()});
        return result;
    }

    // An accepted child writes no picture when the template draws nothing.
    if (!QFileInfo::exists(picture)) {
        result.outcome = Result::Outcome::Failed;
        result.message = CReportExport::tr("There is no chart to save.");
        return result;
    }
    if (use == Use::Pdf) {
        result.image = readBack(picture);
        if (result.image.isNull())
            return failed(QStringLiteral("the picture it drew could not be read"));
    } else if (!moveInto(picture, fileName, &result.message)) {
        result.outcome = Result::Outcome::Failed;
        return result;
    }
    result.outcome = Result::Outcome::Done;
    return result;
}

} // namespace ChartChild
