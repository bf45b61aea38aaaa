/*
 * Runs every reading of one input on the objects of a ReadingSet, reports which came out, and
 * shows a reading's HTML or an empty page. calculateReadings first resets five of the readings and
 * sets both names' master-numbers mode, so a reading that is skipped stays empty instead of
 * keeping an earlier result.
 */
#include "app/readingset.h"

#include "app/myqwebengineview.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"

#include <QUrl>

namespace {

const QString EmptyPage = QStringLiteral("<html><body><p>&nbsp;</p></body></html>");
// The readings refer to their pictures by paths that resolve against this.
const QUrl ReadingBase = QUrl(QStringLiteral("file://localhost/"));

} // namespace

CalcOutcome calculateReadings(const ReadingSet &set, const CalcInput &input,
                              QList<reportSetting> *layouts, int layoutNo)
{
    set.pet->resetData();
    set.partnerMatrix->resetData();
    set.personMatrix->resetData();
    set.compatibility->resetData();
    set.celebrities->resetData();
    set.person->setMasterNumbersMode(input.masterNumbersMode);
    set.partner->setMasterNumbersMode(input.masterNumbersMode);

    CalcOutcome outcome;
    outcome.person = set.person->calculate(input.fullName, input.shortName, input.nameOverrides,
                                           input.shortNameOverrides, input.chaldean, input.birth,
                                           input.forecast, layouts, layoutNo, input.vowels, false);
    // Celebrities are calculated only when the person's reading came out; their result is not part
    // of the outcome.
    if (outcome.person)
        set.celebrities->calculateCel(input.fullName, input.birth, input.chaldean, layouts,
                                      layoutNo, input.vowels);
    outcome.personMatrix
        = set.personMatrix->calculate(input.fullName, input.birth, layouts, layoutNo);

    // Without a pet name the pet stays reset and outcome.pet stays false.
    if (input.petName.isEmpty())
        set.pet->resetData();
    else
        outcome.pet = set.pet->calculatePet(input.petName, QString(), input.petBirth,
                                            input.forecast, false, layouts, layoutNo);

    // Compatibility needs both partner names and the person's psycho-matrix: a full name with an
    // empty short name resets it, and the partner readings are then not calculated at all.
    if (input.partnerFullName.isEmpty() || input.partnerShortName.isEmpty()
        || !outcome.personMatrix) {
        set.compatibility->resetData();
    } else {
        const bool partner = set.partner->calculate(
            input.partnerFullName, input.partnerShortName, input.partnerNameOverrides,
            input.partnerShortNameOverrides, input.chaldean, input.partnerBirth, input.forecast,
            layouts, layoutNo, input.vowels, false);
        const bool matrix = set.partnerMatrix->calculate(input.partnerFullName, input.partnerBirth,
                                                         layouts, layoutNo);
        // Both partner calculations run even when the first fails; compatibility comes out only
        // when both did.
        if (partner && matrix)
            outcome.compatibility = set.compatibility->calculate(
                set.person, set.partner, set.personMatrix, set.partnerMatrix, layouts, layoutNo);
    }
    return outcome;
}

void showReading(MyQWebEngineView *view, bool ok, const QString &html)
{
    // A reading's relative picture paths resolve against ReadingBase; the empty page gets no base
    // URL.
    if (ok)
        view->setHtml(html, ReadingBase);
    else
        view->setHtml(EmptyPage, QUrl());
}
