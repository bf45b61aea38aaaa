#include "app/pagewatch.h"

#include "filetrial/usewatch.h"

#include <QEvent>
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
// it does) and every picture of it decoded: "shown" then. The engine decodes
// a picture when it first draws it, which may be well after the load:
// waiting for the decodes keeps their time and memory the action's. A
// picture that fails to decode counts as done. A hidden page draws nothing,
// so its decodes would never end: it is done once laid out, and so is a page
// hidden while they run (the window minimised, another page chosen), which
// the watch would otherwise stop for the file's sake: "hidden" then, its
// drawing left for when it is first shown (see watchFirstDrawing). A
// document without its element yet (being replaced, or taken apart by a
// script) is asked again, nothing of it kept: kept, it would never be done.
const char kShownScript[] = R"(
(function () {
    var state = window.lumaroShown;
    if (!state) {
        if (!document.documentElement)
            return "";
        state = window.lumaroShown = { done: false };
        document.documentElement.scrollHeight;
        if (!document.hidden) {
            Promise.all(Array.prototype.map.call(document.images, function (image) {
                return image.decode().catch(function () {});
            })).then(function () { state.done = true; });
        }
    }
    return state.done ? "shown" : document.hidden ? "hidden" : "";
})())";

// The same for a page being shown: "drawn" once every picture is decoded
// and two frames have gone to the screen after that (the first drawing,
// filters and all, done), "hidden" when the page is hidden again first.
const char kDrawnScript[] = R"(
(function () {
    var state = window.lumaroDrawn;
    if (document.hidden) {
        window.lumaroDrawn = null;
        return "hidden";
    }
    if (!state) {
        state = window.lumaroDrawn = { done: false };
        Promise.all(Array.prototype.map.call(document.images, function (image) {
            return image.decode().catch(function () {});
        })).then(function () {
            requestAnimationFrame(function () {
                requestAnimationFrame(function () { state.done = true; });
            });
        });
    }
    return state.done ? "drawn" : "";
})())";

// How often a page is asked again whether its pictures are decoded.
constexpr int kDecodedPollMs = 20;

// Asks the page script until it gives an answer, which done is called with.
void whenAnswered(QWebEngineView *view, const char *script,
                  const std::function<void(const QString &answer)> &done)
{
    const QPointer<QWebEngineView> guarded(view);
    view->page()->runJavaScript(QString::fromLatin1(script), QWebEngineScript::ApplicationWorld,
                                [guarded, script, done](const QVariant &result) {
                                    if (!guarded)
                                        return;
                                    const QString answer = result.toString();
                                    if (!answer.isEmpty()) {
                                        done(answer);
                                        return;
                                    }
                                    QTimer::singleShot(kDecodedPollMs, guarded,
                                                       [guarded, script, done] {
                                                           if (guarded)
                                                               whenAnswered(guarded, script, done);
                                                       });
                                });
}

const char FirstDrawingName[] = "lumaro-first-drawing";

// Waits for a hidden view to be shown, and watches its first drawing.
class FirstDrawing : public QObject
{
public:
    FirstDrawing(QWebEngineView *view, std::function<FileTrial::UseWatch *()> start)
        : QObject(view)
        , m_view(view)
        , m_start(std::move(start))
    {
        setObjectName(QLatin1String(FirstDrawingName));
        view->installEventFilter(this);
        if (QWidget *window = view->window(); window != view)
            window->installEventFilter(this);
        // Another load is another action's drawing.
        connect(view->page(), &QWebEnginePage::loadStarted, this, &QObject::deleteLater);
        followLink();
        check();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            // Shown once the events are handled.
            QTimer::singleShot(0, this, [this] { check(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Gone with the page's work when it goes over to another watch.
    void followLink()
    {
        Link *link = linkOf(m_view->page());
        if (!link)
            return;
        const QPointer<FirstDrawing> self(this);
        link->left.push_back([self] {
            if (self && !self->m_handing)
                self->deleteLater();
        });
    }

    bool shownOnScreen() const
    {
        const QWidget *window = m_view->window();
        return m_view->isVisible() && !(window->windowState() & Qt::WindowMinimized);
    }

    // Asks the page, shown on the screen, whether the engine shows it too
    // (which follows a little later); a page it still hides is asked again
    // for a while, then left to the next event.
    void check(int asked = 0)
    {
        if (m_watch || m_asking || !shownOnScreen())
            return;
        m_asking = true;
        const QPointer<FirstDrawing> self(this);
        m_view->page()->runJavaScript(
            QStringLiteral("document.hidden"), QWebEngineScript::ApplicationWorld,
            [self, asked](const QVariant &hidden) {
                if (!self)
                    return;
                self->m_asking = false;
                if (!hidden.toBool()) {
                    self->begin();
                } else if (asked < 50) {
                    QTimer::singleShot(kDecodedPollMs, self,
                                       [self, asked] { self->check(asked + 1); });
                }
            });
    }

    void begin()
    {
        m_watch = m_start();
        if (!m_watch) {
            deleteLater();
            return;
        }
        m_handing = true;
        watchPages(m_watch, {m_view->page()});
        m_handing = false;
        followLink();
        const QPointer<FirstDrawing> self(this);
        whenAnswered(m_view, kDrawnScript, [self](const QString &answer) {
            if (!self || !self->m_watch)
                return;
            self->m_watch->finish();
            self->m_watch = nullptr;
            // Hidden again before its drawing was done: the next showing
            // is watched anew.
            if (answer == QLatin1String("drawn"))
                self->deleteLater();
        });
    }

    QWebEngineView *m_view;
    std::function<FileTrial::UseWatch *()> m_start;
    QPointer<FileTrial::UseWatch> m_watch;
    bool m_asking = false;
    bool m_handing = false;
};

} // namespace

void finishWhenShown(FileTrial::UseWatch *watch, const QList<QWebEngineView *> &views,
                     const std::function<void(QWebEngineView *view)> &drawnLater)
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
        *connection = QObject::connect(
            view, &QWebEngineView::loadFinished, watch,
            [view, shown, counted, connection, drawnLater, guarded](bool ok) {
                if (!ok)
                    return;
                QObject::disconnect(*connection);
                whenAnswered(view, kShownScript,
                             [view, shown, counted, drawnLater, guarded](const QString &answer) {
                                 const bool hidden = answer == QLatin1String("hidden");
                                 shown(counted);
                                 if (hidden && drawnLater && guarded && !guarded->isStopped()
                                     && watchOf(view->page()) == guarded)
                                     drawnLater(view);
                             });
            });
    }
}

void watchFirstDrawing(QWebEngineView *view, std::function<FileTrial::UseWatch *()> start)
{
    delete view->findChild<QObject *>(QLatin1String(FirstDrawingName), Qt::FindDirectChildrenOnly);
    new FirstDrawing(view, std::move(start));
}

} // namespace PageWatch
