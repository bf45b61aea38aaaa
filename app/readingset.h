#pragma once

#include "layouts/reportsetting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

class CCompNumerology;
class CNumerology;
class CNumerologyPMatrix;
class MyQWebEngineView;

// The readings of one calculation: the main window's Calculate and the trial
// of a shared layout build and show them through these functions, so that
// what is tried is what the window does.
struct ReadingSet
{
    CNumerology *person = nullptr;
    CNumerology *partner = nullptr;
    CNumerology *celebrities = nullptr;
    CNumerology *pet = nullptr;
    CNumerologyPMatrix *personMatrix = nullptr;
    CNumerologyPMatrix *partnerMatrix = nullptr;
    CCompNumerology *compatibility = nullptr;
};

// What Calculate reads from the window's boxes, names already normalised.
struct CalcInput
{
    QString fullName, shortName;
    QVector<int> nameOverrides, shortNameOverrides;
    QDate birth;
    QString partnerFullName, partnerShortName;
    QVector<int> partnerNameOverrides, partnerShortNameOverrides;
    QDate partnerBirth;
    QString petName;
    QDate petBirth;
    QDate forecast;
    bool chaldean = false;
    int vowels = 0;
    int masterNumbersMode = 0;
};

// Which readings came out; a reading that did not is to be shown empty.
struct CalcOutcome
{
    bool person = false;
    bool personMatrix = false;
    bool pet = false;
    bool compatibility = false;
};

// Builds every reading of input with layouts[layoutNo - 1] (see
// CNumerology::calculate), in the order the window has always built them: the
// person, the celebrities, the psycho-matrix, the pet, then the partner and
// the compatibility.
CalcOutcome calculateReadings(const ReadingSet &set, const CalcInput &input,
                              QList<reportSetting> *layouts, int layoutNo);

// Shows a reading in its view, or an empty page for a reading that did not
// come out.
void showReading(MyQWebEngineView *view, bool ok, const QString &html);
