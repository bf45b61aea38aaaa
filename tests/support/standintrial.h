#pragma once

#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

// While it lives, every trial of this process runs script in a shell in
// place of lumaro_trial ($1 is the kind, $2 the private copy of the bytes
// tried). The options before come back, and the stand-in's verdicts go,
// however the test ends: a failed row does not leave the next tests trying
// files through it. A layout's preparation alone is lumaro_trial's.
class StandInTrial
{
public:
    explicit StandInTrial(const QString &script)
        : m_before(FileTrial::defaultOptions())
    {
        QDir(TrialCache::folder()).removeRecursively();
        FileTrial::Options &options = FileTrial::defaultOptions();
        options.runTrials = true;
        options.program = QStringLiteral("/bin/sh");
        const QString child
            = QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial");
        options.arguments = QStringList {
            QStringLiteral("-c"),
            QStringLiteral("if [ \"$3\" = --only ]; then exec '%1' \"$@\"; fi; ").arg(child)
                + script,
            QStringLiteral("child")};
    }
    ~StandInTrial()
    {
        FileTrial::defaultOptions() = m_before;
        QDir(TrialCache::folder()).removeRecursively();
    }
    StandInTrial(const StandInTrial &) = delete;
    StandInTrial &operator=(const StandInTrial &) = delete;

private:
    FileTrial::Options m_before;
};
