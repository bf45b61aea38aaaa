#pragma once

#include <functional>

class QString;

// Prints, for each shared layout of tests/app/sharedfiles.h, what the user
// waits for each window action under the watch with the program's own
// limits: Calculate until every view is shown, the PDF of all (which Print
// runs too) until written, and Save Report; beside it, where the watch
// stopped the action, the moment of the stop and the limit. The realistic
// layouts run again beside eight busy loops. Then what the watch itself
// costs: its share of a core while it watches, and how long deleting one
// holds the window. Figures whose name ("watch " and the layout's or the
// figure's) wanted answers true for.
void benchWatch(const std::function<bool(const QString &)> &wanted);
