#pragma once

#include <functional>

class QString;

// Prints what the trial of a shared file costs with the program's own
// limits: each shipped template and each template and layout users make of
// tests/app/sharedfiles.h tried for the first time (the wall time, the
// outcome, and each user action's charge and wall-clock time), again from the
// kept verdict, and, for the files users make, afresh beside eight busy loops
// with each action's charge beside its quiet one; for those whose name
// ("trial " and the file's) wanted answers true for.
void benchTrials(const std::function<bool(const QString &)> &wanted);
