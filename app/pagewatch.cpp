#include "app/pagewatch.h"

#include "filetrial/usewatch.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace PageWatch {

void watchPages(FileTrial::UseWatch *watch, const QList<QWebEnginePage *> &pages)
{
    for (QWebEnginePage *page : pages) {
        watch->addProcess(page->renderProcessPid());
        QObject::connect(page, &QWebEnginePage::renderProcessPidChanged, watch,
                         [watch](qint64 pid) { watch->addProcess(pid); });
    }
}

void finishWhenShown(FileTrial::UseWatch *watch, const QList<QWebEngineView *> &views)
{
    auto pending = std::make_shared<int>(views.size());
    const QPointer<FileTrial::UseWatch> guarded(watch);
    for (QWebEngineView *view : views) {
        // Only the load that the action began counts.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            view, &QWebEngineView::loadFinished, watch, [view, pending, guarded, connection](bool) {
                QObject::disconnect(*connection);
                // The layout of the whole document, which showing it does.
                view->page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                            QWebEngineScript::ApplicationWorld,
                                            [pending, guarded](const QVariant &) {
                                                if (--*pending == 0 && guarded)
                                                    guarded->finish();
                                            });
            });
    }
}

} // namespace PageWatch
