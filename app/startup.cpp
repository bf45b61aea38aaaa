/*
 * Gets the program ready before its main window opens. It clears folders left by an interrupted
 * file check, asks for the agreement while no settings file exists, creates the user folder and
 * copies in any shipped .lnr templates the user lacks. Separate helpers check that the web
 * engine's helper program and resource file can be found, and turn its sandbox off for root.
 * prepare reaches the dialog through the askAgreement variable.
 */
#include "app/startup.h"

#include "app/settingsfile.h"
#include "base/apppaths.h"
#include "filetrial/childrun.h"
#include "style/euladlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <algorithm>

#include <unistd.h>

namespace {

bool runAgreementDialog()
{
    CEulaDlg *dialog = new CEulaDlg(nullptr);
    dialog->setWindowTitle(QStringLiteral("Lumaro Numerology"));
    dialog->exec();
    // Any result other than -1 counts as acceptance.
    const bool accepted = dialog->result != -1;
    delete dialog;
    return accepted;
}

} // namespace

namespace Startup {

AgreementFunction askAgreement = runAgreementDialog;

bool agreementNeeded(const QString &settingsPath)
{
    // The agreement is asked for only while the settings file is absent.
    return !QFileInfo::exists(settingsPath);
}

QStringList copyMissingTemplates(const QString &sourceFolder, const QString &userFolder)
{
    const QStringList filter {QStringLiteral("*.lnr")};
    const QStringList present = QDir(userFolder).entryList(filter);
    const QStringList shipped = QDir(sourceFolder).entryList(filter);
    QStringList copied;
    for (const QString &name : shipped) {
        // Names are compared case-sensitively, so a user's "a.lnr" does not stop "A.lnr" from
        // being copied; a copy onto an existing file fails and is left out of the result.
        if (present.contains(name, Qt::CaseSensitive))
            continue;
        if (QFile::copy(sourceFolder + QLatin1Char('/') + name,
                        userFolder + QLatin1Char('/') + name))
            copied.append(name);
    }
    // Holds only the names whose copy succeeded; failures are dropped without a message.
    return copied;
}

void prepareWebEngine()
{
    // The engine's sandbox refuses to run as root and takes the whole
    // program down with it; a fresh container has no other user, so root
    // runs without the sandbox. Every other user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString webEngineProblem()
{
    // Where the engine itself looks; without either file it ends the
    // program before any window shows. A variable it reads decides alone.
    const auto found = [](const char *variable, const QString &name, const QStringList &folders) {
        // A set variable replaces the default folders entirely, so a wrong value fails even when a
        // default folder holds the file.
        const QStringList candidates = qEnvironmentVariableIsSet(variable)
            ? QStringList {qEnvironmentVariable(variable)}
            : folders;
        return std::any_of(candidates.begin(), candidates.end(), [&name](const QString &path) {
            const QFileInfo info(path);
            // A candidate passes if it is itself a file, or a folder containing the named file.
            return info.isFile() || QFileInfo::exists(path + QLatin1Char('/') + name);
        });
    };
    const QString reason = QCoreApplication::translate(
        "Startup",
        "The web engine that shows the readings cannot start: its %1 \"%2\" is "
        "missing. Please reinstall Qt WebEngine.");
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString process = QStringLiteral("QtWebEngineProcess");
    if (!found("QTWEBENGINEPROCESS_PATH", process,
               {QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath), appDir}))
        return reason.arg(QCoreApplication::translate("Startup", "helper program"), process);
    const QString pak = QStringLiteral("qtwebengine_resources.pak");
    if (!found("QTWEBENGINE_RESOURCES_PATH", pak,
               {QLibraryInfo::location(QLibraryInfo::DataPath) + QStringLiteral("/resources"),
                appDir}))
        return reason.arg(QCoreApplication::translate("Startup", "resource file"), pak);
    // An empty string means both files were found.
    return QString();
}

QString refusedLayoutsMessage(const QStringList &refused)
{
    // An empty list yields an empty message, which the caller can test for.
    if (refused.isEmpty())
        return QString();
    return QCoreApplication::translate("Startup",
                                       "These report layouts in your folder cannot be read. The "
                                       "Report Manager lists them with the reason, for you to "
                                       "rename or delete them; they are not used:")
        + QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
}

bool prepare()
{
    // A check cut short by the program's end left its folders behind.
    FileTrial::removeLeftFolders();
    // Declining returns false before the user folder or any template is touched.
    if (agreementNeeded(settingsFilePath()) && !askAgreement())
        return false;
    QDir().mkpath(getUserFolder());
    // Runs after mkpath so the target folder exists; the list of copied names is not used.
    copyMissingTemplates(getResourcesPath() + QStringLiteral("images/templates"), getUserFolder());
    return true;
}

} // namespace Startup
