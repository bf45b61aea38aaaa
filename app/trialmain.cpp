// lumaro_trial: puts one shared chart template or report layout through the
// program's work with it, for the program that starts it and watches it.
//
//   lumaro_trial template <path> [--screen <W>x<H>] [--part <k>/<n>]
//   lumaro_trial layout <path> [--part <k>/<n>] [--only settle]
//   lumaro_trial chart export|pdf <template> <out> <people file>
//
// --screen gives the available geometry of the screen, on which the chart
// board is drawn as large as a window filling it has it. --part makes this
// child part k (from 0) of n run side by side: each does the preparation
// and its own share of the independent actions. --only settle prepares a
// layout's pictures again and keeps them, nothing else. The last form draws a
// template for the program's own export (ChartChild) instead of trying it.
//
// Tells the program that starts it each user action and step as it begins,
// and each action as it ends, then whether the file was accepted or refused
// by the program's own code (TrialProtocol), or that it could not do the work
// itself; all end with exit status 0. Wrong arguments: exit status 2.

#include "app/chartchild.h"
#include "app/trialwork.h"
#include "filetrial/trialprotocol.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // A chart for the program's export is drawn on the program's own
    // platform, whose screen sets the fonts' resolution and rendering: the
    // picture is the one the program would draw itself. It shows nothing.
    if (argc > 1 && qstrcmp(argv[1], "chart") == 0) {
        QApplication app(argc, argv);
        return ChartChild::childMain(QCoreApplication::arguments().mid(2));
    }
    // Nothing of the trial is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TrialWork::Arguments arguments;
    if (!TrialWork::parseArguments(QCoreApplication::arguments().mid(1), &arguments)) {
        std::fprintf(stderr,
                     "usage: lumaro_trial template|layout <path> [--screen <W>x<H>] "
                     "[--part <k>/<n>] [--only settle]\n");
        return 2;
    }

    TrialWork work(&TrialProtocol::beginAction, &TrialProtocol::step, &TrialProtocol::endAction);
    const TrialWork::Outcome outcome = work.run(arguments);
    if (outcome.accepted)
        TrialProtocol::accepted();
    else if (outcome.trouble)
        TrialProtocol::trouble(outcome.message);
    else
        TrialProtocol::refused(outcome.message);
    return 0;
}
