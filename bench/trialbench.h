#pragma once

#include <functional>

class QString;

// Prints what the trial of a shared file costs with the program's own
// limits: for each action, the moment a stand-in that never ends it is
// stopped beside its limit; then each shipped template and each template
// and layout users make of tests/app/sharedfiles.h tried for the first time
// (the whole check's wall time, its outcome, its longest action and any
// stop), again from the kept verdict, and, for the files users make, afresh
// beside eight busy loops with the quiet figures beside them; for those whose
// name ("trial " and the file's) wanted answers true for.
void benchTrials(const std::function<bool(const QString &)> &wanted);

// The stand-in whose action never ends: "--trial-spin <action id>".
[[noreturn]] void trialSpinChild(const QString &action);
