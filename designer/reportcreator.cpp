/*
 * Builds the chart designer and its dialog frame. A splitter holds two or three panes: the page
 * and block strips, the page editor with its tool buttons, and the field tree above the property
 * grid. The constructor wires every button, strip and editor signal to the designer's slots, and
 * each pane's resize signal lays the children out again through OnUpdateWidgetGeometry. The
 * unsaved counter is set by edits, reset by loads and read by confirmClose, which both "Close" and
 * the frame's reject go through. The frame loads a template only when FileTrial accepts it, then
 * binds charts to a partner view and rebuilds the strips.
 */
#include "designer/reportcreator.h"

#include "base/apppaths.h"
#include "designer/chartbinding.h"
#include "designer/iconlist.h"
#include "designer/propertieswidget.h"
#include "designer/reportpe.h"
#include "designer/reportpepages.h"
#include "filetrial/filetrial.h"
#include "style/appstyle.h"
#include "style/dialogsupport.h"
#include "style/infodlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include <utility>

namespace {

// Default runDialog: blocks in the dialog's own event loop until it is closed.
void execDialog(QDialog *dialog)
{
    dialog->exec();
}

// Default openImage: QFileDialog returns an empty string when the user cancels, so callers must
// treat empty as no choice.
QString chooseImage(QWidget *parent)
{
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Open Image"), QString(),
        QStringLiteral("Image Files (*.png *.jpg *.jpeg *.gif *.bmp)"));
}

// Default errorBox: the box has no parent, so it does not depend on the designer window still
// existing.
void showError(const QString &title, const QString &text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

// The constructor passes its parent here, which may be null, so the null checks let every widget
// be styled the same way.
void styleWidget(CAppStyle *style, QWidget *widget, WidgetType type)
{
    if (style && widget)
        style->setWidgetStyle(widget, type);
}

// One top-level heading of the field tree; each entry pairs the leaf's text with the integer
// stored under Qt::UserRole on its item.
struct FieldGroup
{
    const char *name;
    const char *icon;
    QList<QPair<const char *, int>> entries;
};

} // namespace

// The hooks start as the real modal steps and can be replaced before a designer runs one.
CReportCreator::DialogRunner CReportCreator::runDialog = execDialog;
CReportCreator::ImageChooser CReportCreator::openImage = chooseImage;
CReportCreator::ErrorReporter CReportCreator::errorBox = showError;

// ---------------------------------------------------------------------------
// Panes

void CReportCreatorPane::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so listeners of the signal read the pane's new size.
    QWidget::resizeEvent(event);
    emit updateWidgetGeometry();
}

// ---------------------------------------------------------------------------
// Construction

CReportCreator::CReportCreator(calcNumContainer *data, CAppStyle *style, QWidget *parent,
                               int layoutMode)
    : QWidget(parent)
    , mode(layoutMode == 0 ? 0 : 1)
    , appStyle(style)
    , imagesFolder(getImagesPath())
    , unsaved(-1)
    , container(data)
{
    // The flags are set on the enclosing window, so the frame gets maximize and close buttons but
    // stays a dialog.
    if (parent)
        parent->setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint
                               | Qt::WindowCloseButtonHint);

    // mode was already folded to 0 or 1, so any layoutMode other than 0 gives the two-pane layout.
    splitter = new QSplitter(this);
    splitter->move(5, 10);
    QList<int> sizes;
    // In mode 1 the splitter holds only the middle and right panes, so sizes has two entries; in
    // mode 0 it has three, with 100 px for the strips.
    if (mode == 1) {
        // The strips exist for the document commands but are never shown.
        leftPane = new CReportCreatorW1(this);
        leftPane->hide();
        sizes = {700, 200};
    } else {
        leftPane = new CReportCreatorW1(splitter);
        // Only the visible left pane needs its strips laid out on resize.
        connect(leftPane, &CReportCreatorPane::updateWidgetGeometry, this,
                &CReportCreator::OnUpdateWidgetGeometry);
        sizes = {100, 700, 200};
        splitter->addWidget(leftPane);
    }
    middlePane = new CReportCreatorW2(splitter);
    connect(middlePane, &CReportCreatorPane::updateWidgetGeometry, this,
            &CReportCreator::OnUpdateWidgetGeometry);
    splitter->addWidget(middlePane);
    rightPane = new CReportCreatorW3(splitter);
    connect(rightPane, &CReportCreatorPane::updateWidgetGeometry, this,
            &CReportCreator::OnUpdateWidgetGeometry);
    splitter->addWidget(rightPane);
    // The strip pane is fixed at 100 px; the right pane may vary between 100 and 300 px.
    leftPane->setMinimumWidth(100);
    leftPane->setMaximumWidth(100);
    middlePane->setMinimumWidth(300);
    rightPane->setMinimumWidth(100);
    rightPane->setMaximumWidth(300);
    splitter->resize(990, 630);
    // setSizes comes after every pane is added, so the number of sizes matches the number of
    // panes.
    splitter->setSizes(sizes);

    // Both buttons get only a size here; OnUpdateWidgetGeometry positions them at the bottom of
    // the middle pane.
    saveButton = new QPushButton(QStringLiteral("Save"), middlePane);
    saveButton->resize(80, 20);
    connect(saveButton, &QPushButton::clicked, this, &CReportCreator::OnOk);
    closeButton = new QPushButton(QStringLiteral("Close"), middlePane);
    closeButton->resize(80, 20);
    connect(closeButton, &QPushButton::clicked, this, &CReportCreator::OnCancel);
    // The editor shares the caller's container. Dropping a field calls OnAddField, and any reshape
    // counts as an unsaved change.
    editor = new CReportPE(container, appStyle, middlePane);
    editor->resize(550, 500);
    connect(editor, &CReportPE::itemDropped, this, &CReportCreator::OnAddField);
    connect(editor, &CReportPE::selectionChanged, this, &CReportCreator::OnPageSelectionChanged);
    connect(editor, &CReportPE::itemReshaped, this, &CReportCreator::setModified);
    // The Delete key goes through the designer, which knows what it removed.
    editor->installEventFilter(this);
    properties = new CPropertiesWidget(appStyle, rightPane);
    // Edits in the property grid are applied through OnPropertyChanged.
    connect(properties, &CPropertiesWidget::dataChanged, this, &CReportCreator::OnPropertyChanged);

    // Tool buttons are 35 px wide in a row at the top of the middle pane: zoom at x 0, 45 and 85,
    // grid, snap and boundaries at 165, 205 and 245, properties and delete at 325 and 365, and
    // ordering at 445 and 485.
    zoomNormalButton
        = addToolButton(QStringLiteral("bzoomn.png"), QStringLiteral("100%"), QPoint(0, 0));
    // The zoom buttons are not connected to setModified; only the editor sees them.
    connect(zoomNormalButton, &QPushButton::clicked, editor, &CReportPE::OnZoomNormal);
    zoomInButton
        = addToolButton(QStringLiteral("bzoomi.png"), QStringLiteral("Zoom In"), QPoint(45, 0));
    connect(zoomInButton, &QPushButton::clicked, editor, &CReportPE::OnZoomIn);
    zoomOutButton
        = addToolButton(QStringLiteral("bzoomo.png"), QStringLiteral("Zoom Out"), QPoint(85, 0));
    connect(zoomOutButton, &QPushButton::clicked, editor, &CReportPE::OnZoomOut);
    propertiesButton = addToolButton(QStringLiteral("bprops.png"),
                                     QStringLiteral("Graphics Charts Properties"), QPoint(325, 0));
    connect(propertiesButton, &QPushButton::clicked, this, &CReportCreator::OnProperties);
    deleteButton
        = addToolButton(QStringLiteral("bdelete.png"), QStringLiteral("Delete"), QPoint(365, 0));
    connect(deleteButton, &QPushButton::clicked, this, &CReportCreator::OnDelete);
    gridButton
        = addToolButton(QStringLiteral("bgrid.png"), QStringLiteral("Show Grid"), QPoint(165, 0));
    connect(gridButton, &QPushButton::clicked, editor, &CReportPE::OnGrid);
    // The template keeps grid, snap and boundaries.
    connect(gridButton, &QPushButton::clicked, this, &CReportCreator::setModified);
    snapButton = addToolButton(QStringLiteral("bsnap.png"), QStringLiteral("Snap to Grid"),
                               QPoint(205, 0));
    connect(snapButton, &QPushButton::clicked, editor, &CReportPE::OnSnap);
    connect(snapButton, &QPushButton::clicked, this, &CReportCreator::setModified);
    boundariesButton
        = addToolButton(QStringLiteral("bbound.png"), QStringLiteral("Boundaries"), QPoint(245, 0));
    connect(boundariesButton, &QPushButton::clicked, editor, &CReportPE::OnBoundaries);
    connect(boundariesButton, &QPushButton::clicked, this, &CReportCreator::setModified);
    frontButton = addToolButton(QStringLiteral("bbringfront.png"), QStringLiteral("Bring to Front"),
                                QPoint(445, 0));
    // Reordering changes the template, so it also marks it unsaved.
    connect(frontButton, &QPushButton::clicked, editor, &CReportPE::moveToFrontSelItems);
    connect(frontButton, &QPushButton::clicked, this, &CReportCreator::setModified);
    backButton = addToolButton(QStringLiteral("bbringback.png"), QStringLiteral("Send to Back"),
                               QPoint(485, 0));
    connect(backButton, &QPushButton::clicked, editor, &CReportPE::moveToBackSelItems);
    connect(backButton, &QPushButton::clicked, this, &CReportCreator::setModified);

    // The tree allows single selection and dragging, so one leaf at a time can be dropped on the
    // editor; holding Shift turns dragging off in keyPressEvent.
    fieldTree = new QTreeWidget(rightPane);
    fieldTree->setHeaderHidden(true);
    fieldTree->resize(150, 500);
    fieldTree->setSelectionMode(QAbstractItemView::SingleSelection);
    fieldTree->setColumnCount(1);
    fieldTree->setDragEnabled(true);
    fieldTree->setDropIndicatorShown(true);
    buildFieldTree();

    // The strips are built in mode 1 too, inside the hidden left pane, so the strip commands have
    // widgets to work with.
    pagesPanel = new CReportPEPages(leftPane);
    connect(pagesPanel->addBlockButton, &QPushButton::clicked, this, &CReportCreator::OnAddBlock);
    connect(pagesPanel->deleteBlockButton, &QPushButton::clicked, this,
            &CReportCreator::OnDelBlock);
    connect(pagesPanel->blockPropertiesButton, &QPushButton::clicked, this,
            &CReportCreator::OnBlockProp);
    connect(pagesPanel->addPageButton, &QPushButton::clicked, this, &CReportCreator::OnAddPage);
    connect(pagesPanel->deletePageButton, &QPushButton::clicked, this, &CReportCreator::OnDelPage);
    connect(pagesPanel->pagePropertiesButton, &QPushButton::clicked, this,
            &CReportCreator::OnPageProp);
    // Selecting a tile in either strip goes to the same slot.
    connect(pagesPanel->pagesList, &CIconList::itemSelected, this, &CReportCreator::OnPageSelected);
    connect(pagesPanel->pagesList, &CIconList::signalItemDrop, this, &CReportCreator::OnListDrop);
    connect(pagesPanel->blocksList, &CIconList::itemSelected, this,
            &CReportCreator::OnPageSelected);
    connect(pagesPanel->blocksList, &CIconList::itemDropped, this,
            &CReportCreator::OnBlockItemDropped);
    connect(pagesPanel->blocksList, &CIconList::signalItemDrop, this, &CReportCreator::OnBlockDrop);

    styleWidget(appStyle, parent, WTWindow);
    styleWidget(appStyle, saveButton, WTButton);
    styleWidget(appStyle, closeButton, WTButton);
    styleWidget(appStyle, splitter, WTListPanel);
    styleWidget(appStyle, fieldTree, WTTree);
    styleWidget(appStyle, editor, WTEditorView);
    styleWidget(appStyle, properties, WTPropertiesPanel);
    // The grid's inner table gets WTNone, unlike the panel that holds it.
    styleWidget(appStyle, properties->table(), WTNone);
    for (QPushButton *button :
         {zoomNormalButton, zoomInButton, zoomOutButton, gridButton, snapButton, boundariesButton,
          propertiesButton, deleteButton, frontButton, backButton})
        styleWidget(appStyle, button, WTButton);
    // The strip buttons follow the tool buttons' look.
    for (QPushButton *button : {pagesPanel->addBlockButton, pagesPanel->deleteBlockButton,
                                pagesPanel->blockPropertiesButton, pagesPanel->addPageButton,
                                pagesPanel->deletePageButton, pagesPanel->pagePropertiesButton})
        styleWidget(appStyle, button, WTButton);

    // The frame and the designer both start at 1000 x 640, so placeWindow centres using this size.
    if (parent) {
        parent->setWindowTitle(QStringLiteral("Graphics Charts Creator"));
        parent->setMinimumSize(800, 500);
        parent->resize(1000, 640);
    }
    resize(1000, 640);
    // placeWindow reads width() and height(), so it has to run after the resize above.
    placeWindow();

    // The labels are created last, which is why OnUpdateWidgetGeometry checks them for null.
    fieldsLabel = new QLabel(QStringLiteral("Fields:"), rightPane);
    fieldsLabel->resize(150, 20);
    propertiesLabel = new QLabel(QStringLiteral("Properties"), rightPane);
    propertiesLabel->resize(150, 20);
    // A first layout runs explicitly. updateStates then disables the selection-dependent buttons,
    // since nothing is selected yet.
    OnUpdateWidgetGeometry();
    updateStates();
}

CReportCreator::~CReportCreator()
{
    // The strips poll on a timer and hold tiles that point into the
    // document; they go before the editor that owns it.
    delete pagesPanel;
    // The pointer is cleared so the null checks on pagesPanel skip the deleted strips during the
    // rest of teardown.
    pagesPanel = nullptr;
}

QPushButton *CReportCreator::addToolButton(const QString &icon, const QString &toolTip,
                                           const QPoint &at)
{
    // Tool buttons belong to the middle pane; the icon file is looked up in imagesFolder by name.
    auto *button = new QPushButton(middlePane);
    button->resize(35, 26);
    button->move(at);
    button->setIcon(QIcon(imagesFolder + icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    return button;
}

void CReportCreator::buildFieldTree()
{
    // All "Calculated data" entries share the value 1, so they are told apart by their text, which
    // is collected in calculatedFieldNames.
    const QList<FieldGroup> groups = {
        {"Calculated data",
         "datafield-i.png",
         {{"Name", 1},
          {"Planes of Expression", 1},
          {"Psychomatrix", 1},
          {"Personal numbers calendar", 1},
          {"Main Features", 1},
          {"Additional Features", 1},
          {"Life Cycles", 1},
          {"Bridges", 1}}},
        {"Variables",
         "datafieldtitle-i.png",
         {{"Full Name", 1000},
          {"Short Name", 1001},
          {"Birthdate", 1002},
          {"Print date", 1003},
          {"Numerologist", 1004}}},
        {"Objects", "thumb.png", {{"Text", 2000}, {"Image", 2001}, {"Bar Codes", 2002}}},
    };
    // The tree and both lists are cleared together, so a rebuild does not leave stale or duplicate
    // entries.
    fieldTree->clear();
    fieldEntries.clear();
    calculatedFieldNames.clear();
    for (const FieldGroup &group : groups) {
        QList<QTreeWidgetItem *> children;
        for (const auto &entry : group.entries) {
            auto *item = new QTreeWidgetItem;
            const QString text = QString::fromLatin1(entry.first);
            item->setText(0, text);
            item->setData(0, Qt::UserRole, entry.second);
            // For example, "Bridges" with 1 is collected, while "Birthdate" with 1002 is not.
            if (entry.second == 1)
                calculatedFieldNames.append(text);
            // fieldEntries holds only the leaf items, in tree order; headings are never added.
            fieldEntries.append(item);
            children.append(item);
        }
        auto *top = new QTreeWidgetItem;
        top->setText(0, QString::fromLatin1(group.name));
        top->setIcon(0, QIcon(imagesFolder + QString::fromLatin1(group.icon)));
        // Groups are headings: they cannot be dragged onto a page.
        top->setFlags(top->flags() & ~Qt::ItemIsDragEnabled);
        top->addChildren(children);
        fieldTree->addTopLevelItem(top);
        // Every group starts collapsed.
        top->setExpanded(false);
    }
}

// Centres the enclosing dialog over the owner's top-level window or, without an owner, over the
// available area of the dialog's screen. For example, with an owner 1200 px wide at x 100 and a
// designer 1000 px wide, x is 100 + 100 = 200.
void CReportCreator::placeWindow()
{
    QWidget *dialog = parentWidget();
    if (!dialog)
        return;
    QPoint at;
    if (QWidget *owner = dialog->parentWidget()) {
        owner = owner->window();
        at = owner->pos()
            + QPoint((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    } else {
        const QRect desktop = QApplication::desktop()->availableGeometry(dialog);
        at = desktop.topLeft()
            + QPoint((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    }
    // A designer larger than its owner gives a negative offset, which is clamped to 0 before the
    // screen check.
    dialog->move(qMax(0, at.x()), qMax(0, at.y()));
    ASCheckScreenBoundary(dialog);
}

// ---------------------------------------------------------------------------
// Layout and keys

void CReportCreator::OnUpdateWidgetGeometry()
{
    // The strips fill the whole left pane.
    if (leftPane && pagesPanel)
        pagesPanel->setGeometry(0, 0, leftPane->width(), leftPane->height());

    // The editor starts below the 30 px tool row and leaves 75 px at the bottom. With wm 610, c is
    // 300: Close spans 210 to 290 and Save spans 310 to 390, each 20 px from the centre.
    const int wm = middlePane->width();
    const int hm = middlePane->height();
    editor->setGeometry(0, 30, wm, qMax(0, hm - 75));
    const int c = (wm - 10) / 2;
    saveButton->move(c + 10, hm - 30);
    closeButton->move(c - 90, hm - 30);

    const int wr = rightPane->width();
    const int hr = rightPane->height();
    // p is the property grid's height. With hr 600, p is 160: the tree spans 20 to 405, the label
    // sits at 405 and the grid spans 425 to 585.
    const int p = hr / 8 + 85;
    if (fieldsLabel)
        fieldsLabel->move(0, 0);
    fieldTree->setGeometry(0, 20, wr, qMax(0, hr - p - 55));
    if (propertiesLabel)
        propertiesLabel->move(0, hr - p - 35);
    properties->setGeometry(0, hr - p - 15, wr, p);
}

void CReportCreator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With the splitter placed at (5, 10), width - 10 leaves 5 px on each side.
    splitter->resize(qMax(0, width() - 10), qMax(0, height() - 10));
}

void CReportCreator::keyPressEvent(QKeyEvent *event)
{
    // While Shift is held, fields cannot be dragged from the tree; keyReleaseEvent turns dragging
    // back on. Alt sets titleFlag only while it is held.
    if (event->key() == Qt::Key_Shift)
        fieldTree->setDragEnabled(false);
    else if (event->key() == Qt::Key_Alt)
        titleFlag = true;
}

void CReportCreator::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        fieldTree->setDragEnabled(true);
    else if (event->key() == Qt::Key_Alt)
        titleFlag = false;
}

bool CReportCreator::eventFilter(QObject *watched, QEvent *event)
{
    // Delete and Backspace are taken from the editor only when it is in no operation. The event is
    // consumed, so the editor never sees it.
    if (watched == editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
            && editor->operation() == CReportPE::OpNone) {
            OnDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// State

CREPage *CReportCreator::page() const
{
    // Null until the editor exists.
    return editor ? editor->currentPage : nullptr;
}

void CReportCreator::init()
{
    // The tiles must be rebuilt before the current page's tile can be selected in either strip.
    updatePagesList();
    pagesPanel->pagesList->setCurrentItemByPData(page(), true);
    pagesPanel->blocksList->setCurrentItemByPData(page(), true);
    updateStates();
}

void CReportCreator::updateStates()
{
    QList<CREPageItem *> selected;
    if (CREPage *current = page())
        current->getSelected(selected, false);
    const bool any = !selected.isEmpty();
    deleteButton->setEnabled(any);
    frontButton->setEnabled(any);
    backButton->setEnabled(any);

    const bool pageTile = pagesPanel->pagesList->getSelectedItem() != nullptr;
    // Deleting a page needs a selected page tile and more than one page in the editor's first page
    // list, so the last page cannot be removed.
    const bool manyPages = !editor->pageLists.isEmpty() && editor->pageLists.first()->size() > 1;
    pagesPanel->deletePageButton->setEnabled(pageTile && manyPages);
    pagesPanel->pagePropertiesButton->setEnabled(pageTile);
    const bool blockTile = pagesPanel->blocksList->getSelectedItem() != nullptr;
    pagesPanel->deleteBlockButton->setEnabled(blockTile);
    pagesPanel->blockPropertiesButton->setEnabled(blockTile);
}

void CReportCreator::OnDelete()
{
    CREPage *current = page();
    if (!current)
        return;
    // Counting items before and after tells whether anything was removed; with nothing selected,
    // the count stays the same and nothing is marked.
    const int before = current->items.size();
    editor->deleteSelectedItems();
    if (current->items.size() != before) {
        setModified();
        OnPageSelectionChanged();
    }
}

// ---------------------------------------------------------------------------
// Closing

bool CReportCreator::confirmClose()
{
    // A value still being typed in the grid is a change like any other.
    properties->commitEdit();
    // Zero means nothing has changed since the load or save; the -1 a new designer starts with
    // still asks.
    if (unsaved == 0)
        return true;
    const int answer = CInfoDlgWin::showAskMessageBox(appStyle, QStringLiteral("Warning"),
                                                      QStringLiteral("Save changes?"), this);
    // Any answer other than 0 closes without saving.
    if (answer != 0)
        return true;
    // A failed save keeps the window, so the work is not lost with it.
    OnOk();
    // True only when OnOk left unsaved at 0.
    return unsaved == 0;
}

void CReportCreator::OnCancel()
{
    // Inside the frame, reject asks through confirmClose itself, so the question comes only once;
    // a standalone designer asks and then closes.
    if (auto *frame = qobject_cast<CReportCreatorWin *>(parentWidget()))
        frame->reject();
    else if (confirmClose())
        close();
}

// ---------------------------------------------------------------------------
// The frame

CReportCreatorWin::CReportCreatorWin(calcNumContainer *data, CAppStyle *style, QWidget *parent,
                                     int mode)
    : QDialog(parent)
    , creator(new CReportCreator(data, style, this, mode))
{
}

bool CReportCreatorWin::loadTemplate(const QString &path)
{
    // Copied and tried on workers, and drawn from exactly the copy tried.
    const FileTrial::CheckedCopy checked = FileTrial::tryShared(path, FileTrial::Kind::Template);
    // A cancelled trial closes without an error box; a refusal shows its reason when a hook is
    // set.
    if (!checked.verdict.accepted && !checked.verdict.cancelled && CReportCreator::errorBox)
        CReportCreator::errorBox(QStringLiteral("Error"), checked.verdict.reason);
    // Because of the short circuit, the editor reads the checked copy only when the trial accepted
    // it, never the original path.
    const bool read = checked.verdict.accepted && creator->editor->loadFromFile(checked.copy);
    return shown(checked.file, path, read);
}

bool CReportCreatorWin::loadTemplate(FileTrial::SharedFile file)
{
    // A template from elsewhere is tried before the designer draws it, and
    // what is drawn is exactly the content that was tried.
    const FileTrial::Verdict verdict = FileTrial::tryFile(file);
    if (!verdict.accepted && !verdict.cancelled && CReportCreator::errorBox)
        CReportCreator::errorBox(QStringLiteral("Error"), verdict.reason);
    // The bytes loaded are the bytes the trial checked, not a new read of the path.
    const bool read = verdict.accepted && creator->editor->loadFromBytes(file.bytes);
    // The document keeps the pictures' data itself; the strips and the
    // first paint decode pictures beside it.
    file.bytes = QByteArray();
    return shown(file, file.path, read);
}

bool CReportCreatorWin::shown(const FileTrial::SharedFile &file, const QString &path, bool read)
{
    // Only a file that was read is kept as the shown file; otherwise an empty SharedFile replaces
    // any earlier one.
    creator->loadedShared = read ? file : FileTrial::SharedFile();
    if (read && creator->container) {
        // The partner view is stored in the member before binding, so the address given to the
        // editor stays valid as long as the window exists.
        m_partnerView = ChartBinding::partnerView(*creator->container);
        ChartBinding::bind(creator->editor, &m_partnerView);
    }
    return loaded(path, read);
}

bool CReportCreatorWin::loaded(const QString &path, bool read)
{
    // A file that could not be read is not replaced by the next save.
    creator->loadedFile = read ? path : QString();
    if (!read)
        creator->loadedShared = FileTrial::SharedFile();
    // The strips must not keep tiles of the pages the load replaced.
    creator->init();
    // What was read is what the file holds: only a change from here on is
    // worth the question on closing. A file that could not be read leaves a
    // new template that was never saved.
    creator->unsaved = read ? 0 : -1;
    return read;
}

QImage CReportCreatorWin::firstPaint()
{
    // Off screen, at the size the window opens at: grabbing lays out and
    // paints every pane as showing it does.
    return grab().toImage();
}

void CReportCreatorWin::reject()
{
    // The title bar's close button also reaches reject through QDialog, so every way of closing
    // asks the same question.
    if (creator->confirmClose())
        QDialog::reject();
}

void CReportCreatorWin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The designer follows the frame's size; its own resizeEvent then resizes the splitter.
    creator->resize(size());
}

void CReportCreatorWin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // QDialog would otherwise reject on Escape and press a default button on Return or Enter.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
