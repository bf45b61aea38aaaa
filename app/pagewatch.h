#pragma once

#include <QList>

class QWebEnginePage;
class QWebEngineView;

namespace FileTrial {
class UseWatch;
}

// The web engine lays out and prints a page in a render process of its own:
// these hand each page's render process to a watch as it starts, so that a
// stop ends the page's work however busy this process is.
namespace PageWatch {

void watchPages(FileTrial::UseWatch *watch, const QList<QWebEnginePage *> &pages);

// Finishes the watch once every view has loaded its document and laid it
// out (its height asked for, as showing it does); views whose render
// process is ended never finish it.
void finishWhenShown(FileTrial::UseWatch *watch, const QList<QWebEngineView *> &views);

} // namespace PageWatch
