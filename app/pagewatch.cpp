#include "app/pagewatch.h"

#include "filetrial/usewatch.h"

#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

namespace PageWatch {

namespace {

const char LinkName[] = "lumaro-page-watch";

// What ties a page to its watch, owned by the page.
class Link : public QObject
{
public:
    explicit Link(QWebEnginePage *page)
        : QObject(page)
    {
        setObjectName(QLatin1String(LinkName));
    }

    // Unties the page from its watch, telling whoever waits for it.
    void leave()
    {
        for (const QMetaObject::Connection &connection : qAsConst(connections))
            disconnect(connection);
        connections.clear();
        if (watch)
            watch->removeProcess(static_cast<QWebEnginePage *>(parent())->renderProcessPid());
        watch = nullptr;
        const std::vector<std::function<void()>> told = std::move(left);
        left.clear();
        for (const auto &tell : told)
            tell();
    }

    QPointer<FileTrial::UseWatch> watch;
    QVector<QMetaObject::Connection> connections;
    std::vector<std::function<void()>> left;
};

Link *linkOf(QWebEnginePage *page)
{
    return static_cast<Link *>(
        page->findChild<QObject *>(QLatin1String(LinkName), Qt::FindDirectChildrenOnly));
}

} // namespace

void watchPages(FileTrial::UseWatch *watch, const QList<QWebEnginePage *> &pages)
{
    for (QWebEnginePage *page : pages) {
        Link *link = linkOf(page);
        if (!link && !watch)
            continue;
        if (!link)
            link = new Link(page);
        link->leave();
        if (!watch)
            continue;
        link->watch = watch;
        watch->addProcess(page->renderProcessPid());
        // The process a load starts is known by the signal, or by the time
        // the load has begun.
        link->connections << QObject::connect(page, &QWebEnginePage::renderProcessPidChanged, watch,
                                              [watch](qint64 pid) { watch->addProcess(pid); });
        link->connections << QObject::connect(
            page, &QWebEnginePage::loadStarted, watch,
            [watch, page] { watch->addProcess(page->renderProcessPid()); });
    }
}

FileTrial::UseWatch *watchOf(QWebEnginePage *page)
{
    const Link *link = linkOf(page);
    return link ? link->watch.data() : nullptr;
}

namespace {

// Asks whether the document is laid out (its height asked for, as showing
// it does) and every picture of it decoded. The engine decodes a picture
// when it first draws it, which may be well after the load: waiting for
// the decodes keeps their time and memory the action's. A picture that
// fails to decode counts as done. A hidden page draws nothing, so its
// decodes would never end: it is done once laid out, and so is a page hidden
// while they run (the window minimised, another page chosen), which the
// watch would otherwise stop for the file's sake.
const char kShownScript[] = R"(
(function () {
    var state = window.lumaroShown;
    if (!state) {
        state = window.lumaroShown = { done: false };
        document.documentElement.scrollHeight;
        if (!document.hidden) {
            Promise.all(Array.prototype.map.call(document.images, function (image) {
                return image.decode().catch(function () {});
            })).then(function () { state.done = true; });
        }
    }
    return state.done || document.hidden;
})())";

// How often a page is asked again whether its pictures are decoded.
constexpr int kDecodedPollMs = 20;

void whenDecoded(QWebEngineView *view, const std::function<void()> &done)
{
    const QPointer<QWebEngineView> guarded(view);
    view->page()->runJavaScript(QString::fromLatin1(kShownScript),
                                QWebEngineScript::ApplicationWorld,
                                [guarded, done](const QVariant &result) {
                                    if (result.toBool() || !guarded) {
                                        if (guarded)
                                            done();
                                        return;
                                    }
                                    QTimer::singleShot(kDecodedPollMs, guarded, [guarded, done] {
                                        if (guarded)
                                            whenDecoded(guarded, done);
                                    });
                                });
}

} // namespace

void finishWhenShown(FileTrial::UseWatch *watch, const QList<QWebEngineView *> &views)
{
    auto pending = std::make_shared<int>(views.size());
    const QPointer<FileTrial::UseWatch> guarded(watch);
    const auto shown = [pending, guarded](const std::shared_ptr<bool> &counted) {
        if (*counted)
            return;
        *counted = true;
        if (--*pending == 0 && guarded)
            guarded->finish();
    };
    for (QWebEngineView *view : views) {
        auto counted = std::make_shared<bool>(false);
        Link *link = linkOf(view->page());
        // A view that went over to another action is no longer waited for.
        if (!link || link->watch != watch) {
            shown(counted);
            continue;
        }
        link->left.push_back([shown, counted] { shown(counted); });
        // Only the load that the action began counts: one it cut short
        // (a load of the action before) ends without success.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(view, &QWebEngineView::loadFinished, watch,
                                       [view, shown, counted, connection](bool ok) {
                                           if (!ok)
                                               return;
                                           QObject::disconnect(*connection);
                                           whenDecoded(view, [shown, counted] { shown(counted); });
                                       });
    }
}

} // namespace PageWatch
