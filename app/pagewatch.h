#pragma once

#include <QList>

#include <functional>

class QWebEnginePage;
class QWebEngineView;

namespace FileTrial {
class UseWatch;
}

// The web engine lays out and prints a page in a render process of its own:
// these hand each page's render process to the watch of the action whose
// load it runs, so that a stop ends the page's work however busy this
// process is. A page belongs to one watch at a time, from the action's load
// until its next one.
namespace PageWatch {

// Hands the pages to watch, or to none: the render process each has now and
// each one it starts (a fresh page has none until it loads, so this comes
// before the load). A page leaves the watch it had, which no longer counts
// its process as its work nor waits for it to be shown.
void watchPages(FileTrial::UseWatch *watch, const QList<QWebEnginePage *> &pages);

// The watch a page's work belongs to now; none.
FileTrial::UseWatch *watchOf(QWebEnginePage *page);

// Finishes the watch once every view it still holds has loaded its document,
// laid it out (its height asked for, as showing it does) and, where the page
// is shown, decoded its pictures; views whose render process is ended never
// finish it. Called after watchPages, before the views load. A view whose
// page was hidden draws when first shown, after this watch: drawnLater, when
// given, is told of it (see watchFirstDrawing).
void finishWhenShown(FileTrial::UseWatch *watch, const QList<QWebEngineView *> &views,
                     const std::function<void(QWebEngineView *view)> &drawnLater = {});

// Watches the first drawing of a view whose page is hidden: once the page is
// shown, start gives the watch of that drawing (none: nothing is watched),
// the page's render process goes over to it, and it is finished once the
// page's pictures are decoded and drawn. A page hidden again before that
// finishes it, and its next showing is watched anew. Nothing more is watched
// once the page loads again or goes over to another watch (a stop included).
void watchFirstDrawing(QWebEngineView *view, std::function<FileTrial::UseWatch *()> start);

} // namespace PageWatch
