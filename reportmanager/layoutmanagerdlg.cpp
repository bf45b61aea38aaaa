#include "reportmanager/layoutmanagerdlg.h"

#include "base/apppaths.h"
#include "engine/texttables.h"
#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutlimits.h"
#include "layouts/layoutlist.h"
#include "layouts/layoutpictures.h"
#include "layouts/settledlayout.h"
#include "layouts/textpictures.h"
#include "reportmanager/layoutdialogs.h"
#include "reportmanager/texteditor.h"
#include "reportmanager/wclcontainer.h"
#include "style/appstyle.h"
#include "style/infodlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <functional>

namespace {

const QColor captionColor(237, 219, 178);
const QString hideImageOption = QStringLiteral("hide-image");

QPushButton *makeButton(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

QCheckBox *makeCheck(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *check = new QCheckBox(text, parent);
    check->setGeometry(geometry);
    return check;
}

} // namespace

struct CLayoutManagerDlg::FolderRead
{
    QList<reportSetting> settings;
    QStringList loadedFiles;
    QList<FileTrial::SharedFile> files;
    QList<SkippedLayout> skipped;
};

namespace {

// The folder's layouts as the list shows them, read on a worker: a
// layout's pictures are decoded once it is chosen in the list.
// Only the layout to be shown first is read: the others are listed by their
// files' names and digests, and read, texts and all, when they are chosen,
// so that large files from elsewhere do not hold the list. Where the list
// opens on the first row (orFirst, and no file is named shownFirst: the
// built-in layout's), that one is read whole, not digested and read again.
CLayoutManagerDlg::FolderRead readFolder(const QString &folder, const QString &shownFirst,
                                         bool orFirst)
{
    CLayoutManagerDlg::FolderRead read;
    const QStringList names = layoutFileNames(folder);
    int shown = names.indexOf(shownFirst + QLatin1String(LayoutFileSuffix));
    if (shown < 0 && orFirst)
        shown = 0;
    inTurn<FolderEntry>(
        int(names.size()),
        [&](int index) {
            const QString &fileName = names.at(index);
            return index == shown ? readFolderEntry(folder, fileName)
                                  : listedFolderEntry(folder, fileName);
        },
        [&](FolderEntry entry) {
            if (!entry.read) {
                read.skipped.append(entry.skipped);
                return true;
            }
            read.settings.append(std::move(entry.setting));
            read.loadedFiles.append(entry.fileName);
            read.files.append(entry.file);
            return true;
        });
    FileTrial::storeRememberedDigests();
    releaseFreedMemory();
    return read;
}

} // namespace

CLayoutManagerDlg::CLayoutManagerDlg(CAppStyle *style, QString name, QWidget *parent)
    : QWidget(parent)
    , style(style)
    , m_folder(getUserFolder() + QLatin1Char('/'))
{
    // The scheme's window sheet paints the background of this plain widget.
    setAttribute(Qt::WA_StyledBackground);
    okButton = makeButton(QStringLiteral("Ok"), QRect(300, 595, 80, 20), this);
    connect(okButton, &QPushButton::clicked, this, qOverload<>(&CLayoutManagerDlg::OnOk));
    cancelButton = makeButton(QStringLiteral("Cancel"), QRect(200, 595, 80, 20), this);
    connect(cancelButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnExit);

    kindCombo = new QComboBox(this);
    kindCombo->setGeometry(400, 24, 170, 25);
    for (int kind = 0; kind < ReportKindCount; ++kind)
        kindCombo->addItem(QIcon(), reportKindCaption(kind));
    connect(kindCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CLayoutManagerDlg::OnRepName);

    itemNames = ::itemNames();

    nameButton = makeButton(QStringLiteral("Name"), QRect(400, 139, 170, 25), this);
    connect(nameButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnSetName);
    headerFontButton = makeButton(QStringLiteral("Font"), QRect(400, 173, 170, 25), this);
    connect(headerFontButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnHeaderFont);
    headerColorButton = makeButton(QStringLiteral("Color"), QRect(400, 207, 170, 25), this);
    connect(headerColorButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnHeaderColor);
    contentFontButton = makeButton(QStringLiteral("Font"), QRect(400, 289, 170, 25), this);
    connect(contentFontButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnContentFont);
    contentColorButton = makeButton(QStringLiteral("Color"), QRect(400, 323, 170, 25), this);
    connect(contentColorButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnContentColor);
    hideAllImagesCheck
        = makeCheck(QStringLiteral("Hide All Images"), QRect(400, 50, 170, 25), this);
    connect(hideAllImagesCheck, &QCheckBox::clicked, this, &CLayoutManagerDlg::OnCheckAllImages);
    hideImageCheck = makeCheck(QStringLiteral("Hide Image"), QRect(400, 115, 170, 25), this);
    connect(hideImageCheck, &QCheckBox::clicked, this, &CLayoutManagerDlg::OnCheckCurImage);
    defaultCheck = makeCheck(QStringLiteral("Default"), QRect(400, 75, 170, 25), this);
    connect(defaultCheck, &QCheckBox::clicked, this, &CLayoutManagerDlg::OnCheckDef);
    editButton = makeButton(QStringLiteral("Edit"), QRect(400, 255, 170, 25), this);
    connect(editButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnTextEdit);

    settingsList = new QListWidget(this);
    settingsList->setGeometry(400, 375, 170, 132);
    m_openerName = name;
    connect(settingsList, &QListWidget::currentRowChanged, this,
            &CLayoutManagerDlg::OnSelectSetting);
    newButton = makeButton(QStringLiteral("New"), QRect(400, 520, 50, 20), this);
    connect(newButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnNewSetting);
    copyButton = makeButton(QStringLiteral("Copy"), QRect(460, 520, 50, 20), this);
    connect(copyButton, &QPushButton::clicked, this, qOverload<>(&CLayoutManagerDlg::OnAddSetting));
    deleteButton = makeButton(QStringLiteral("Delete"), QRect(520, 520, 50, 20), this);
    connect(deleteButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnDelSetting);
    renameButton = makeButton(QStringLiteral("Rename"), QRect(400, 550, 50, 20), this);
    connect(renameButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnRenameSetting);
    folderButton = makeButton(QStringLiteral("Folder"), QRect(460, 550, 50, 20), this);
    connect(folderButton, &QPushButton::clicked, this, &CLayoutManagerDlg::OnFolderSetting);

    auto *orderList = new CWCLContainer(style, this, true);
    orderList->setGeometry(15, 25, 180, 545);
    auto *availableList = new CWCLContainer(style, this, false);
    availableList->setGeometry(205, 25, 180, 545);
    lists << orderList << availableList;
    connect(orderList->containerWidget, &CWCLContainerWidget::itemSel, this,
            &CLayoutManagerDlg::OnItemSelected);
    connect(availableList->containerWidget, &CWCLContainerWidget::itemSel, this,
            &CLayoutManagerDlg::OnItemSelectedAlt);
    for (CWCLContainer *list : qAsConst(lists)) {
        list->setGeometry(list->geometry().adjusted(1, 1, -1, -1));
        connect(list->containerWidget, &CWCLContainerWidget::sectionsMoved, this,
                &CLayoutManagerDlg::markChanged);
    }
    refusalLabel = new QLabel(this);
    refusalLabel->setGeometry(orderList->geometry().united(availableList->geometry()));
    refusalLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    refusalLabel->setWordWrap(true);
    refusalLabel->setTextFormat(Qt::PlainText);
    refusalLabel->setMargin(12);
    refusalLabel->hide();

    OnRepName(kindCombo->currentIndex());
    initStyle();

    okButton->move(width() / 2 + 10, height() - 30);
    cancelButton->move(width() / 2 - 90, height() - 30);

    if (parentWidget())
        parentWidget()->setWindowTitle(QStringLiteral("Report Manager"));
    OnRepName(kindCombo->currentIndex());
    updateFields();
    readFolderThen(&m_listRead, &CLayoutManagerDlg::listLayouts);
    holdWhileListing();
}

void CLayoutManagerDlg::listLayouts(const FolderRead &read)
{
    // Made before the list was filled (by the opener), they follow it.
    const QList<reportSetting> early = settings;
    settings = read.settings;
    m_loadedFiles = read.loadedFiles;
    m_entries.clear();
    QList<FileTrial::SharedFile> files = read.files;
    // The files the reader skipped stand in the list by their names, as the
    // folder orders them, with nothing of theirs read.
    QHash<QString, SkippedLayout> unread;
    for (const SkippedLayout &skip : read.skipped) {
        reportSetting named;
        named.name = skip.fileName.chopped(int(qstrlen(LayoutFileSuffix)));
        settings.append(named);
        files.append(skip.file);
        unread.insert(skip.fileName, skip);
    }
    settings = inFolderOrder(settings, &files);
    int chosenRow = -1;
    {
        const QSignalBlocker blocker(settingsList);
        settingsList->clear();
        for (int i = 0; i < settings.size(); ++i) {
            settingsList->addItem(settings.at(i).name);
            if (settings.at(i).name == m_openerName)
                chosenRow = i;
            const QString fileName = settings.at(i).name + QLatin1String(LayoutFileSuffix);
            m_entries.append(unread.contains(fileName) ? unreadEntry(unread.value(fileName))
                                                       : readEntry(files.value(i)));
            // Read again, bytes and all, when it is chosen.
            if (!settings.at(i).held)
                m_entries.last().file.bytes = QByteArray();
            else
                m_entries.last().readerTook = true;
            if (settings.at(i).held && !unread.contains(fileName))
                m_entries.last().asRead = settings.at(i);
        }
        for (const reportSetting &made : early) {
            settings.append(made);
            m_entries.append(LayoutEntry());
            settingsList->addItem(made.name);
        }
        settingsList->setCurrentRow(-1);
    }
    m_openedRow = chosenRow;
    m_opening = true;
    if (chosenRow < 0 && !settings.isEmpty())
        chosenRow = 0;
    holdWhileListing();
    if (chosenRow >= 0)
        settingsList->setCurrentRow(chosenRow);
    OnRepName(kindCombo->currentIndex());
    updateFields();
    m_opening = false;
    emit layoutsListed();
}

void CLayoutManagerDlg::holdWhileListing()
{
    const bool listed = !isListing();
    for (QWidget *control :
         {static_cast<QWidget *>(okButton), static_cast<QWidget *>(newButton),
          static_cast<QWidget *>(deleteButton), static_cast<QWidget *>(renameButton),
          static_cast<QWidget *>(folderButton), static_cast<QWidget *>(settingsList)})
        control->setEnabled(listed);
    if (!listed)
        copyButton->setEnabled(false);
}

void CLayoutManagerDlg::waitForList()
{
    if (!isListing())
        return;
    // The read's end comes as an event of this thread: it cannot pass
    // before the loop runs.
    QEventLoop loop;
    connect(this, &CLayoutManagerDlg::layoutsListed, &loop, &QEventLoop::quit);
    loop.exec();
}

CLayoutManagerDlg::~CLayoutManagerDlg() = default;

CLayoutManagerDlg::LayoutEntry &CLayoutManagerDlg::entry(int row)
{
    // Settings appended without an entry were made here.
    while (m_entries.size() <= row)
        m_entries.append(LayoutEntry());
    return m_entries[row];
}

CLayoutManagerDlg::LayoutEntry CLayoutManagerDlg::readEntry(const FileTrial::SharedFile &file)
{
    LayoutEntry read;
    read.file = file;
    read.changed = false;
    QString reason;
    const FileTrial::Standing standing = FileTrial::standing(file, &reason);
    read.afterName = reason.mid(file.quotedName().size());
    read.readerTook = standing == FileTrial::Standing::Shipped
        || standing == FileTrial::Standing::Own || standing == FileTrial::Standing::Accepted;
    switch (standing) {
    case FileTrial::Standing::Untried:
        read.use = LayoutEntry::Use::Untried;
        break;
    case FileTrial::Standing::Refused:
    case FileTrial::Standing::Unchecked:
        read.use = FileTrial::defaultOptions().runTrials ? LayoutEntry::Use::Refused
                                                         : LayoutEntry::Use::Usable;
        break;
    default:
        read.use = LayoutEntry::Use::Usable;
        break;
    }
    return read;
}

CLayoutManagerDlg::LayoutEntry CLayoutManagerDlg::unreadEntry(const SkippedLayout &skip)
{
    LayoutEntry unread;
    unread.file = skip.file;
    unread.changed = false;
    unread.use = LayoutEntry::Use::Refused;
    unread.unreadFile = skip.fileName;
    unread.afterName = skip.afterName;
    return unread;
}

void CLayoutManagerDlg::listArrivedLayouts()
{
    if (isListing() || m_arrivalRead)
        return;
    const Qt::CaseSensitivity cs = fileNameCaseSensitivity(m_folder);
    QStringList known = m_loadedFiles + m_deletedUnread;
    for (int row = 0; row < settings.size(); ++row)
        known << settings.at(row).name + QLatin1String(LayoutFileSuffix) << entry(row).unreadFile;
    const QStringList listed = QDir(m_folder).entryList(
        QStringList(QLatin1Char('*') + QLatin1String(LayoutFileSuffix)), QDir::Files);
    if (std::none_of(listed.begin(), listed.end(),
                     [&](const QString &fileName) { return !known.contains(fileName, cs); }))
        return;
    readFolderThen(&m_arrivalRead, &CLayoutManagerDlg::appendArrived);
}

void CLayoutManagerDlg::readFolderThen(QFutureWatcher<FolderRead> **watcher,
                                       void (CLayoutManagerDlg::*then)(const FolderRead &))
{
    *watcher = new QFutureWatcher<FolderRead>(this);
    connect(*watcher, &QFutureWatcherBase::finished, this, [this, watcher, then] {
        const FolderRead read = (*watcher)->result();
        (*watcher)->deleteLater();
        *watcher = nullptr;
        (this->*then)(read);
    });
    // Files that arrive are listed by their names, as the rows not shown.
    const bool listing = watcher == &m_listRead;
    const QString shownFirst = listing ? m_openerName : QString();
    (*watcher)->setFuture(QtConcurrent::run(readFolder, m_folder, shownFirst, listing));
}

void CLayoutManagerDlg::appendArrived(const FolderRead &read)
{
    // What is known now: the user may have renamed, deleted or made layouts
    // while the folder was read. Files renamed or deleted here stay known
    // until "Ok" is through with them.
    const Qt::CaseSensitivity cs = fileNameCaseSensitivity(m_folder);
    QStringList known = m_loadedFiles + m_deletedUnread;
    for (int row = 0; row < settings.size(); ++row)
        known << settings.at(row).name + QLatin1String(LayoutFileSuffix) << entry(row).unreadFile;
    const auto arrived = [&](const QString &fileName) {
        return !known.contains(fileName, cs);
    };
    // Appended as New appends, so that no row of the list moves.
    for (int i = 0; i < read.settings.size(); ++i) {
        const QString fileName = read.settings.at(i).name + QLatin1String(LayoutFileSuffix);
        if (!arrived(fileName))
            continue;
        settings.append(read.settings.at(i));
        entry(settings.size() - 1) = readEntry(read.files.at(i));
        entry(settings.size() - 1).file.bytes = QByteArray();
        m_loadedFiles.append(fileName);
        settingsList->addItem(read.settings.at(i).name);
    }
    for (const SkippedLayout &skip : read.skipped) {
        if (!arrived(skip.fileName))
            continue;
        reportSetting named;
        named.name = skip.fileName.chopped(int(qstrlen(LayoutFileSuffix)));
        settings.append(named);
        entry(settings.size() - 1) = unreadEntry(skip);
        settingsList->addItem(named.name);
    }
    emit layoutsListed();
}

QString CLayoutManagerDlg::openedLayout() const
{
    return m_openedRow >= 0 ? settings.at(m_openedRow).name : QString();
}

bool CLayoutManagerDlg::editable(int row)
{
    return row >= 0 && row < settings.size() && entry(row).use == LayoutEntry::Use::Usable;
}

QList<FileTrial::SharedFile> CLayoutManagerDlg::layoutFiles()
{
    QList<FileTrial::SharedFile> files;
    for (int row = 0; row < settings.size(); ++row)
        files.append(entry(row).file);
    return files;
}

void CLayoutManagerDlg::markChanged()
{
    const int row = currentRow();
    if (editable(row))
        entry(row).changed = true;
}

void CLayoutManagerDlg::initStyle()
{
    if (style) {
        style->setWidgetStyle(this, WTWindow);
        style->setWidgetStyle(kindCombo, WTInput);
        style->setWidgetStyle(defaultCheck, WTWindow);
        for (QPushButton *button :
             {nameButton, headerFontButton, headerColorButton, editButton, contentFontButton,
              contentColorButton, newButton, copyButton, deleteButton, renameButton, folderButton})
            style->setWidgetStyle(button, WTButton);
        style->setWidgetStyle(settingsList, WTListPanel);
        style->setWidgetStyle(refusalLabel, WTListPanel);
        style->setWidgetStyle(okButton, WTOkButton);
        style->setWidgetStyle(cancelButton, WTCancelButton);
    }
    const QSize size(580, 625);
    resize(size);
    if (QWidget *frame = parentWidget()) {
        frame->resize(size);
        frame->setFixedSize(size);
        frame->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint);
    }
}

int CLayoutManagerDlg::currentKind() const
{
    return kindCombo->currentIndex();
}

int CLayoutManagerDlg::currentRow() const
{
    return settingsList->currentRow();
}

void CLayoutManagerDlg::addItem(int kind, int type, const QString &title)
{
    CWCLContainerWidget *surface = lists.at(1)->containerWidget;
    auto *tile = new CWCLItem(style, surface);
    tile->kind = kind;
    tile->type = uint(type);
    tile->name = getItemName(kind, type);
    tile->resize(surface->itemSize);
    tile->copyOnDrag = true;
    tile->title = title;
    tile->headerFont.setPointSize(16);
    tile->contentFont.setPointSize(14);
    tile->show();
    surface->itemList.append(tile);
}

void CLayoutManagerDlg::setToItems(int kind, int row)
{
    if (row < 0 || row >= settings.size() || kind < 0 || kind >= ReportKindCount)
        return;
    CWCLContainerWidget *surface = lists.at(0)->containerWidget;
    surface->clearItems();
    // The sections of a layout that is not used are not opened at all.
    if (!editable(row)) {
        currentItem = nullptr;
        updateFields();
        return;
    }
    LayoutPictures::decode(&settings[row]);
    for (const repItem &item : qAsConst(settings[row].items[kind])) {
        auto *tile = new CWCLItem(style, surface);
        repItem shown = item;
        shown.name = getItemName(item.kind, int(item.type));
        padEntries(&shown.texts, &shown.images, &shown.useStdText);
        tile->setSection(shown);
        tile->resize(surface->itemSize);
        connect(tile, &CWCLItem::itemSel, surface, &CWCLContainerWidget::OnItemSel);
        tile->show();
        surface->itemList.append(tile);
    }
    currentItem = nullptr;
    updateFields();
    surface->updateContainer();
}

void CLayoutManagerDlg::itemsToSet(int kind, int row)
{
    // The list shows no sections of a layout that is not used: there is
    // nothing to take back.
    if (!editable(row) || kind < 0 || kind >= ReportKindCount)
        return;
    QList<repItem> &list = settings[row].items[kind];
    list.clear();
    for (CWCLItem *tile : lists.at(0)->containerWidget->items()) {
        padEntries(&tile->texts, &tile->images, &tile->useStdText);
        list.append(tile->section());
    }
}

void CLayoutManagerDlg::updateFields()
{
    disconnect(defaultCheck, &QCheckBox::clicked, this, &CLayoutManagerDlg::OnCheckDef);
    itemsToSet(currentKind(), currentRow());
    const int row = currentRow();
    const bool refused = row >= 0 && row < settings.size() && !editable(row);
    const bool canEdit = row >= 0 && !refused;
    lists.at(0)->setEnabled(canEdit);
    lists.at(1)->setEnabled(canEdit);
    kindCombo->setEnabled(canEdit);
    hideAllImagesCheck->setEnabled(!refused);
    // With nothing to copy, Copy starts from the built-in layout.
    copyButton->setEnabled(!refused && !isListing());
    for (CWCLContainer *list : qAsConst(lists))
        list->setVisible(!refused);
    refusalLabel->setVisible(refused);
    if (refused && entry(row).use == LayoutEntry::Use::Untried && !entry(row).notChecked.isEmpty())
        refusalLabel->setText(
            QStringLiteral("This layout has not been checked yet:\n\n\"%1%2\"%3\n\nIt is checked "
                           "again when you choose it again; its sections are opened once it "
                           "passes.")
                .arg(settings.at(row).name, QLatin1String(LayoutFileSuffix),
                     entry(row).notChecked));
    else if (refused && entry(row).use == LayoutEntry::Use::Untried)
        refusalLabel->setText(
            QStringLiteral("This layout has not been checked yet:\n\n\"%1%2\" is checked when you "
                           "choose it again; its sections are opened once it passes.")
                .arg(settings.at(row).name, QLatin1String(LayoutFileSuffix)));
    else if (refused)
        refusalLabel->setText(
            QStringLiteral("This layout is not used:\n\n%1\n\nIts sections are not opened. You "
                           "can rename or delete it.")
                .arg(refusal(row)));

    repItem section;
    if (currentItem)
        section = currentItem->section();
    const SectionControls controls = sectionControls(currentItem ? &section : nullptr);
    defaultCheck->setEnabled(controls.defaultEnabled);
    defaultCheck->setChecked(controls.defaultChecked);
    for (QWidget *control :
         {static_cast<QWidget *>(headerFontButton), static_cast<QWidget *>(nameButton),
          static_cast<QWidget *>(hideImageCheck), static_cast<QWidget *>(headerColorButton),
          static_cast<QWidget *>(contentFontButton), static_cast<QWidget *>(contentColorButton)})
        control->setEnabled(controls.styleEnabled);
    editButton->setEnabled(controls.editEnabled);
    hideImageCheck->setChecked(controls.hideImageChecked);
    connect(defaultCheck, &QCheckBox::clicked, this, &CLayoutManagerDlg::OnCheckDef);
}

void CLayoutManagerDlg::getMassText(int kind, int type, QString **table, int *size)
{
    // Per kind, the table of each field type; nullptr where a type has none.
    static QString *const numerology[] = {nullptr,
                                          numerLifePath,
                                          numerBirthDate,
                                          numerExpr,
                                          numerExprM,
                                          numerHeartDesire,
                                          numerMinorHeartDesire,
                                          numerPersonality,
                                          numerMaturity,
                                          numerRationalThoughts,
                                          numerKarmicLessons,
                                          numerBalance,
                                          numerHiddenPassion,
                                          numerSubconsConfid,
                                          numerPinnacles,
                                          numerChallenges,
                                          numerPersYear,
                                          numerPersDate,
                                          numerPersDate,
                                          numerTransit,
                                          numerEssence,
                                          numerPersonality,
                                          numerKarmDebts,
                                          numerKarmDebts,
                                          nullptr,
                                          numerCompoundNumbers,
                                          numerPlanesOfExpression,
                                          numerPlanesOfExpressionP,
                                          numerPlanesOfExpressionM,
                                          numerPlanesOfExpressionE,
                                          numerPlanesOfExpressionI,
                                          numerBridgeLPE,
                                          numerBridgeLPEDet,
                                          numerBridgeHDP,
                                          numerBridgeHDPDet,
                                          numerCustomText};
    static QString *const psychoMatrix[] = {nullptr,
                                            numer1,
                                            numer2,
                                            numer3,
                                            numer4,
                                            numer5,
                                            numer6,
                                            numer7,
                                            numer8,
                                            numer9,
                                            numerPurposeful,
                                            numerFamilyFormation,
                                            numerStability,
                                            numerSelfAppraisal,
                                            numerFinance,
                                            numerTalent,
                                            numerSpirituality,
                                            numerSexualLife,
                                            numerCustomText};
    static QString *const love[]
        = {numerDetComp, numerLPComp,    numerSumComp, numerNameComp,        nullptr,
           numerDetComp, numerDetComp,   numerDetComp, numerPMCharacterComp, numerPMEnergyComp,
           numerDetComp, numerCustomText};
    static QString *const celebrities[]
        = {nullptr, numerCelLP, numerCelBD, numerCelExpr, numerCustomText};
    static QString *const pet[] = {nullptr, numerPetC, numerPetDForecast, numerCustomText};

    const auto pick = [type](auto &tables) -> QString * {
        const int count = int(sizeof(tables) / sizeof(tables[0]));
        return type >= 0 && type < count ? tables[type] : nullptr;
    };
    QString *found = nullptr;
    switch (kind) {
    case RKNumerology:
        found = pick(numerology);
        break;
    case RKPsychoMatrix:
        found = pick(psychoMatrix);
        break;
    case RKLoveCompatibility:
        // The love "Psycho-matrix" section has no texts of its own.
        if (type == 4) {
            *table = nullptr;
            return;
        }
        found = pick(love);
        break;
    case RKCelebrities:
        found = pick(celebrities);
        break;
    case RKPet:
        found = pick(pet);
        break;
    default:
        break;
    }
    if (!found)
        return;
    *table = found;
    if (size) {
        if (found == numerCustomText)
            *size = kCustomTextEntries;
        else if (kind == RKCelebrities)
            *size = kCelebritySlots;
        else
            *size = kNumerTableSize;
    }
}

// ---------------------------------------------------------------------------
// The list of settings.

// The question box with a name field under its text, as both the setting and
// the section rename use it.
QLineEdit *CLayoutManagerDlg::addNameField(CInfoDlgWin *dialog, const QString &title,
                                           const QString &text)
{
    dialog->setWindowTitle(title);
    QLabel *label = dialog->content->textLabel;
    label->setText(QStringLiteral("Enter new setting name"));
    label->move(label->x(), 50);
    label->resize(380, 40);
    auto *field = new QLineEdit(dialog->content);
    field->setGeometry(10, 90, 380, 22);
    if (style)
        style->setWidgetStyle(field, WTLineEdit);
    field->setText(text);
    // What the user types when the box opens goes into the name; a name
    // shown for renaming is replaced by it.
    field->selectAll();
    field->setFocus();
    return field;
}

bool CLayoutManagerDlg::askSettingName(const QString &title, QString *name)
{
    CInfoDlgWin dialog(style, this, 1.0, 400);
    QLineEdit *field = addNameField(&dialog, title, *name);
    for (;;) {
        dialog.content->result = -1;
        LayoutDialogs::exec(&dialog);
        if (dialog.content->result != 0)
            return false;
        const QString typed = field->text();
        SettingNameError error = checkSettingName(typed, settings);
        // Refused here rather than by the save at Ok, where it would be late.
        if (error == SettingNameError::None)
            error = checkLayoutFileName(typed, m_folder, m_loadedFiles);
        if (error == SettingNameError::None) {
            *name = typed;
            return true;
        }
        CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"),
                                        settingNameMessage(error, typed), this);
    }
}

void CLayoutManagerDlg::OnNewSetting()
{
    OnAddSetting(INSERT_NEW);
}

void CLayoutManagerDlg::OnAddSetting()
{
    OnAddSetting(INSERT_COPY);
}

void CLayoutManagerDlg::OnAddSetting(CLayoutManagerDlg::INSERTType valT)
{
    // A layout that is not used is not copied either.
    const int row = currentRow();
    if (valT == INSERT_COPY && row >= 0 && row < settings.size() && !editable(row))
        return;
    QString name;
    if (!askSettingName(QStringLiteral("New setting"), &name))
        return;
    settings.append(makeNewSetting(settings, currentRow(), int(valT), name));
    // Made here: the user's own.
    entry(settings.size() - 1) = LayoutEntry();
    settingsList->addItem(name);
    settingsList->setCurrentRow(settingsList->count() - 1);
}

void CLayoutManagerDlg::OnDelSetting()
{
    const int row = currentRow();
    if (row < 0 || row >= settings.size())
        return;
    const QString text
        = QStringLiteral("Do you want remove \"%1\"?").arg(settingsList->item(row)->text());
    if (CInfoDlgWin::showAskMessageBox(style, QStringLiteral("Question"), text, this) != 0)
        return;
    // Refilling the list moves its current row; nothing may be written back
    // into the settings until the row is chosen again.
    currentItem = nullptr;
    lists.at(0)->containerWidget->clearItems();
    removeSetting(&settings, row);
    if (row == m_openedRow)
        m_openedRow = -1;
    else if (row < m_openedRow)
        --m_openedRow;
    if (row < m_entries.size()) {
        if (!m_entries.at(row).unreadFile.isEmpty())
            m_deletedUnread.append(m_entries.at(row).unreadFile);
        m_entries.removeAt(row);
    }
    {
        const QSignalBlocker blocker(settingsList);
        settingsList->clear();
        for (const reportSetting &setting : qAsConst(settings))
            settingsList->addItem(setting.name);
        settingsList->setCurrentRow(-1);
    }
    settingsList->setCurrentRow(row >= 1 ? row - 1 : 0);
    m_selectedByDelete = true;
    updateFields();
}

void CLayoutManagerDlg::OnRenameSetting()
{
    QListWidgetItem *item = settingsList->currentItem();
    QString name = item ? item->text() : QString();
    if (askSettingName(QStringLiteral("Rename setting"), &name) && item) {
        item->setText(name);
        settings[settingsList->row(item)].name = name;
        // A refused layout's reason names it as it is called now.
        updateFields();
    }
    if (settingsList->currentItem())
        chosenName = settingsList->currentItem()->text();
}

void CLayoutManagerDlg::OnFolderSetting()
{
    OnOk(true);
    m_folderOpened = true;
    LayoutDialogs::openUrl(QUrl::fromLocalFile(m_folder));
}

void CLayoutManagerDlg::judgeLayout(int row)
{
    if (row < 0 || row >= settings.size())
        return;
    bool fresh = false;
    if (entry(row).use == LayoutEntry::Use::Untried) {
        // Exactly the bytes the setting was read from are tried.
        const FileTrial::SharedFile file = entry(row).file;
        const FileTrial::Verdict verdict = FileTrial::tryFile(file);
        LayoutEntry &tried = entry(row);
        // A cancelled check leaves the layout to be tried when next chosen.
        if (tried.file.digest != file.digest || verdict.cancelled)
            return;
        tried.notChecked.clear();
        if (verdict.unchecked && !verdict.accepted) {
            // Nothing was learnt of the file: it stays untried, and is
            // checked anew when next chosen, here as in the main window.
            tried.notChecked = verdict.reason.mid(file.quotedName().size());
            CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"), verdict.reason, this);
            return;
        }
        if (verdict.accepted) {
            tried.use = LayoutEntry::Use::Usable;
            dropJudgedBytes(&tried.file);
        } else {
            tried.use = LayoutEntry::Use::Refused;
            // Every reason of a trial begins with the file's quoted name.
            tried.afterName = verdict.reason.mid(file.quotedName().size());
            fresh = true;
        }
    }
    LayoutEntry &judged = entry(row);
    if (judged.use != LayoutEntry::Use::Refused || judged.told)
        return;
    judged.told = true;
    // Shown here, it need not be told again when the program starts.
    if (!judged.unreadFile.isEmpty())
        noteTold(SkippedLayout {judged.unreadFile, judged.file, judged.afterName});
    // A refusal known before is shown in the window as it opens; a box for
    // it at every opening would only repeat it.
    if (fresh || !m_opening)
        CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"), refusal(row), this);
}

QString CLayoutManagerDlg::refusal(int row)
{
    return QStringLiteral("\"%1%2\"").arg(settings.at(row).name, QLatin1String(LayoutFileSuffix))
        + entry(row).afterName;
}

bool CLayoutManagerDlg::storeUnreadFiles(QStringList *problems)
{
    const QDir dir(m_folder);
    bool stored = true;
    for (const QString &fileName : qAsConst(m_deletedUnread)) {
        const QString path = dir.filePath(fileName);
        if (QFile::remove(path) || !QFileInfo::exists(path))
            continue;
        stored = false;
        problems->append(QStringLiteral("The file \"%1\" could not be deleted.").arg(fileName));
    }
    m_deletedUnread.clear();
    for (int row = 0; row < settings.size(); ++row) {
        LayoutEntry &unread = entry(row);
        const QString fileName = settings.at(row).name + QLatin1String(LayoutFileSuffix);
        if (unread.unreadFile.isEmpty() || unread.unreadFile == fileName)
            continue;
        // A rename never replaces a file: one of that name that is still
        // there was not deleted.
        if (!QFile::rename(dir.filePath(unread.unreadFile), dir.filePath(fileName))) {
            stored = false;
            problems->append(QStringLiteral("The file \"%1\" could not be renamed to \"%2\".")
                                 .arg(unread.unreadFile, fileName));
            continue;
        }
        unread.unreadFile = fileName;
        unread.file.path = dir.filePath(fileName);
    }
    return stored;
}

void CLayoutManagerDlg::OnSelectSetting(int)
{
    m_selectedByDelete = false;
    letGoOfLayouts();
    holdLayout(currentRow());
    judgeLayout(currentRow());
    currentItem = nullptr;
    showHideAllImages(currentKind());
    setToItems(currentKind(), currentRow());
    updateFields();
}

void CLayoutManagerDlg::letGoOfLayouts()
{
    const int shown = currentRow();
    for (int row = 0; row < settings.size(); ++row) {
        const LayoutEntry &listed = entry(row);
        // What is written back at Ok stays: a layout made, changed or
        // renamed here, and the file of a layout that could not be read.
        if (row == shown || !settings.at(row).held || listed.changed || !listed.file.isValid()
            || !listed.unreadFile.isEmpty()
            || QFileInfo(listed.file.path).fileName()
                != settings.at(row).name + QLatin1String(LayoutFileSuffix))
            continue;
        settings[row] = unheldLayout(settings.at(row).name);
        entry(row).file.bytes = QByteArray();
        entry(row).asRead = reportSetting();
    }
}

void CLayoutManagerDlg::holdLayout(int row)
{
    if (row < 0 || row >= settings.size() || settings.at(row).held)
        return;
    const QString folder = m_folder;
    const QString fileName = settings.at(row).name + QLatin1String(LayoutFileSuffix);
    FolderEntry read;
    setEnabled(false);
    FileTrial::waitForWorker<FolderEntry>(
        [folder, fileName] { return readFolderEntry(folder, fileName, false); }, &read,
        QStringLiteral("Reading \"%1\"…").arg(fileName), false);
    setEnabled(true);
    if (!read.read) {
        // Gone or damaged since it was listed: it stands as a file the
        // folder's read skipped.
        reportSetting named;
        named.name = settings.at(row).name;
        settings[row] = named;
        entry(row) = unreadEntry(read.skipped);
        m_loadedFiles.removeAll(fileName);
        return;
    }
    settings[row] = read.setting;
    // A file changed since it was listed is judged as what it holds now;
    // one that was not tried yet is tried on exactly these bytes.
    if (read.file.digest != entry(row).file.digest)
        entry(row) = readEntry(read.file);
    else
        entry(row).file = read.file;
    entry(row).readerTook = true;
    entry(row).asRead = read.setting;
}

void CLayoutManagerDlg::showHideAllImages(int kind)
{
    const int row = currentRow();
    if (row < 0 || row >= settings.size())
        return;
    const QSignalBlocker blocker(hideAllImagesCheck);
    hideAllImagesCheck->setChecked(isOptionSet(settings.at(row).flags, hideImagesKey(kind)));
}

// ---------------------------------------------------------------------------
// Report kinds, sections, Ok and Cancel.

void CLayoutManagerDlg::OnRepName(int kind)
{
    lists.at(1)->containerWidget->clearItems();
    for (const FieldTemplate &field : availableFields(kind))
        addItem(kind, field.type, field.title);
    showHideAllImages(kind);
    setToItems(kind, currentRow());
    for (CWCLContainer *list : qAsConst(lists))
        list->containerWidget->updateContainer();
}

void CLayoutManagerDlg::OnItemSelected(void *item)
{
    currentItem = nullptr;
    CWCLItem *found = nullptr;
    for (CWCLContainer *list : qAsConst(lists)) {
        for (CWCLItem *tile : list->containerWidget->items()) {
            if (tile->selected) {
                tile->selected = false;
                tile->update();
            }
            if (!found && item && tile == item)
                found = tile;
        }
    }
    if (found) {
        currentItem = found;
        found->selected = true;
        found->update();
    }
    updateFields();
}

void CLayoutManagerDlg::OnItemSelectedAlt(void *)
{
    OnItemSelected(nullptr);
}

void CLayoutManagerDlg::OnOk(bool noClose)
{
    // What is stored is the folder's list with the user's changes.
    waitForList();
    QStringList problems;
    // The skipped files hold no setting to write: they are renamed or
    // deleted as files.
    QList<reportSetting> readable;
    QVector<int> rows;
    // What each file written held, so that the worker can tell the kept
    // standings what it wrote without touching the list. Changed here, the
    // user's own layout and a new one are the user's; a shared one still
    // holds the texts of elsewhere the user left as they were, and stays
    // shared: its new bytes are checked before they are used.
    enum class Written { Unchanged, Own, Shared };
    QVector<QPair<Written, FileTrial::SharedFile>> before;
    QVector<reportSetting> asRead;
    for (int row = 0; row < settings.size(); ++row) {
        if (entry(row).unreadFile.isEmpty()) {
            const LayoutEntry &listed = entry(row);
            readable.append(settings.at(row));
            rows.append(row);
            const Written how = !listed.changed && listed.file.isValid()     ? Written::Unchanged
                : !listed.file.isValid() || showsFolderPictures(listed.file) ? Written::Own
                                                                             : Written::Shared;
            before.append({how, listed.file});
            asRead.append(listed.asRead);
        }
    }
    struct Saved
    {
        bool saved = false;
        QStringList problems;
        QStringList loadedFiles;
        QHash<int, FileTrial::SharedFile> written;
    };
    // Large layouts take seconds to write: the window goes on meanwhile,
    // its controls still, and a write is never cut short.
    Saved result;
    const QString folder = m_folder;
    const QStringList loadedFiles = m_loadedFiles;
    setEnabled(false);
    FileTrial::waitForWorker<Saved>(
        [readable, folder, loadedFiles, before, asRead] {
            Saved done;
            done.loadedFiles = loadedFiles;
            // The texts of a layout from elsewhere that the user did not
            // change are written as its file stores them, every picture
            // they carry.
            QList<reportSetting> toWrite = readable;
            for (int index = 0; index < toWrite.size(); ++index) {
                const FileTrial::SharedFile &file = before.at(index).second;
                // Written back unchanged, a layout whose texts the reader
                // took whole is written as it was read.
                const Written how = before.at(index).first;
                if (!toWrite.at(index).held || how == Written::Own
                    || (how == Written::Unchanged && asRead.at(index).leftOutPictures.isEmpty())
                    || asRead.at(index).name.isEmpty() || showsFolderPictures(file)
                    || file.changedOnDisk())
                    continue;
                QFile stored(file.path);
                if (stored.size() > FileTrial::MaxSharedFileBytes
                    || !stored.open(QIODevice::ReadOnly))
                    continue;
                const QHash<QByteArray, QString> texts
                    = storedTexts(stored.readAll(), asRead.at(index));
                for (int kind = 0; kind < ReportKindCount && !texts.isEmpty(); ++kind) {
                    for (repItem &item : toWrite[index].items[kind]) {
                        for (int entry = 0; entry < item.texts.size(); ++entry) {
                            const auto found = texts.constFind(SettledLayout::textKey(
                                kind, item.type, entry, item.texts.at(entry)));
                            if (found != texts.constEnd())
                                item.texts[entry] = found.value();
                        }
                    }
                }
            }
            const auto written
                = [&done, &before](int index, const QString &path, const QByteArray &bytes) {
                      // A layout from elsewhere written out unchanged stays what
                      // it was.
                      const QPair<Written, FileTrial::SharedFile> &stored = before.at(index);
                      if (stored.first == Written::Own)
                          FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
                      else if (stored.first == Written::Unchanged)
                          FileTrial::carryStanding(stored.second, bytes);
                      FileTrial::SharedFile file
                          = FileTrial::fromBytes(path, FileTrial::Kind::Layout, bytes);
                      // Known as written at once: the folder's next read need
                      // not read it to list it.
                      FileTrial::rememberDigest(path, file.kind, file.digest);
                      dropJudgedBytes(&file);
                      done.written.insert(index, file);
                  };
            done.saved
                = saveReportSettings(&toWrite, folder, &done.loadedFiles, &done.problems, written);
            FileTrial::storeRememberedDigests();
            return done;
        },
        &result, QStringLiteral("Saving the report layouts…"), false);
    setEnabled(true);
    m_loadedFiles = result.loadedFiles;
    problems = result.problems;
    for (auto it = result.written.cbegin(); it != result.written.cend(); ++it) {
        LayoutEntry &stored = entry(rows.at(it.key()));
        stored.file = it.value();
        stored.changed = false;
        if (FileTrial::standing(stored.file) == FileTrial::Standing::Untried)
            stored.use = LayoutEntry::Use::Untried;
    }
    // After the save, which may have freed a name a skipped file takes.
    bool saved = result.saved;
    saved = storeUnreadFiles(&problems) && saved;
    const int row = currentRow();
    // The opener keeps the layout it had rather than take one that is not
    // used, which was told here already, or one the user never chose.
    if (m_selectedByDelete || (row >= 0 && row < settings.size() && !editable(row)))
        chosenName = openedLayout();
    else if (settingsList->currentItem())
        chosenName = settingsList->currentItem()->text();
    // Even a partly failed save may have changed files, so the opener must
    // reload; but the window stays open to say so instead of closing as if
    // everything had been stored.
    resultCode = 0;
    if (!saved) {
        problems.prepend(QStringLiteral("The report layouts could not be saved."));
        CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"),
                                        problems.join(QLatin1Char('\n')), this);
        return;
    }
    // A file listed by its digest alone that the reader may refuse is left
    // for the opener's own read of the folder to judge.
    const bool allTaken = std::all_of(m_entries.cbegin(), m_entries.cend(),
                                      [](const LayoutEntry &listed) { return listed.readerTook; });
    settingsAsStored
        = !noClose && !m_folderOpened && readable.size() == settings.size() && allTaken;
    if (!noClose && parentWidget())
        parentWidget()->close();
}

void CLayoutManagerDlg::OnOk()
{
    OnOk(false);
}

void CLayoutManagerDlg::OnExit()
{
    if (parentWidget())
        parentWidget()->close();
}

// ---------------------------------------------------------------------------
// Properties of the selected section.

bool CLayoutManagerDlg::editFont(QFont *font, bool noBold, int defaultPixelSize)
{
    // A font given in points is taken over in pixels, even when cancelled.
    if (font->pixelSize() < 1)
        font->setPixelSize(defaultPixelSize);
    QFont edited = *font;
    if (!LayoutDialogs::pickFont(style, this, &edited, noBold))
        return false;
    *font = edited;
    return true;
}

void CLayoutManagerDlg::OnHeaderFont()
{
    if (!currentItem)
        return;
    if (editFont(&currentItem->headerFont, false, 16))
        markChanged();
    itemsToSet(currentKind(), currentRow());
}

void CLayoutManagerDlg::OnContentFont()
{
    if (!currentItem)
        return;
    if (editFont(&currentItem->contentFont, true, 14))
        markChanged();
    itemsToSet(currentKind(), currentRow());
}

// The chosen colour is stored opaque, whatever the picker hands back.
void CLayoutManagerDlg::editColor(QColor *target)
{
    QColor color = *target;
    if (LayoutDialogs::pickColor(style, &color)) {
        *target = QColor(color.rgb());
        markChanged();
    }
    itemsToSet(currentKind(), currentRow());
}

void CLayoutManagerDlg::OnHeaderColor()
{
    if (currentItem)
        editColor(&currentItem->headerColor);
}

void CLayoutManagerDlg::OnContentColor()
{
    if (currentItem)
        editColor(&currentItem->contentColor);
}

void CLayoutManagerDlg::OnSetName()
{
    if (!currentItem)
        return;
    CInfoDlgWin dialog(style, this, 1.0, 400);
    QLineEdit *field = addNameField(&dialog, QStringLiteral("New Name"), currentItem->title);
    LayoutDialogs::exec(&dialog);
    if (dialog.content->result == 0 && currentItem) {
        currentItem->title = field->text();
        markChanged();
    }
    itemsToSet(currentKind(), currentRow());
}

std::unique_ptr<CTextEditor> CLayoutManagerDlg::openTextEditor(CAppStyle *style, repItem *item,
                                                               QWidget *parent, bool folderPictures)
{
    QString *table = nullptr;
    int size = kNumerTableSize;
    getMassText(item->kind, int(item->type), &table, &size);
    if (!table)
        return nullptr;
    auto editor = std::make_unique<CTextEditor>(style, &item->texts, &item->images,
                                                &item->useStdText, table, item->kind,
                                                int(item->type), parent, size, folderPictures);
    editor->sectionName = LayoutLimits::sectionName(*item);
    return editor;
}

void CLayoutManagerDlg::OnTextEdit()
{
    if (!currentItem)
        return;
    repItem section = currentItem->section();
    // A shared layout's texts open as its readings show them, which the
    // check tried; an entry left as it was keeps its stored text.
    const QStringList stored = section.texts;
    QStringList settled;
    if (!settledTexts(currentRow(), currentKind(), section, &settled))
        return;
    if (settled.size() == stored.size())
        section.texts = settled;
    if (!currentItem)
        return;
    const int row = currentRow();
    const bool listed = row >= 0 && row < settings.size();
    // As the readings of the layout show them; one made here is the user's.
    const FileTrial::SharedFile file = listed ? entry(row).file : FileTrial::SharedFile();
    const std::unique_ptr<CTextEditor> editor
        = openTextEditor(style, &section, this, !file.isValid() || showsFolderPictures(file));
    if (!editor)
        return;
    // What the rest of the layout leaves of one file's pictures.
    if (listed) {
        editor->layoutName = settings.at(row).name;
        itemsToSet(currentKind(), row);
        editor->picturePixelsLeft = LayoutLimits::MaxPicturePixels
            - LayoutLimits::picturePixels(settings.at(row))
            + LayoutLimits::picturePixels(section.images);
    }
    LayoutDialogs::exec(editor.get());
    for (int i = 0;
         settled.size() == stored.size() && i < section.texts.size() && i < stored.size(); ++i) {
        const QString &text = section.texts.at(i);
        if (text == settled.at(i) && text.isNull() == settled.at(i).isNull())
            section.texts[i] = stored.at(i);
    }
    // The editor writes its lists back on its "Ok" only, changed or not.
    if (currentItem
        && (section.texts != currentItem->texts || section.images != currentItem->images
            || section.useStdText != currentItem->useStdText)) {
        currentItem->texts = section.texts;
        currentItem->images = section.images;
        currentItem->useStdText = section.useStdText;
        markChanged();
    }
    itemsToSet(currentKind(), currentRow());
}

bool CLayoutManagerDlg::settledTexts(int row, int kind, const repItem &section, QStringList *texts)
{
    texts->clear();
    if (!editable(row))
        return true;
    const LayoutEntry &read = entry(row);
    if (!read.file.isValid() || showsFolderPictures(read.file))
        return true;
    if (m_settledDigest != read.file.digest && !holdSettledTexts(row))
        return false;
    *texts = preparedTexts(kind, section);
    return true;
}

QStringList CLayoutManagerDlg::preparedTexts(int kind, const repItem &section) const
{
    // Found by where a text stands and what it holds: a text changed here
    // is the user's, whatever else of the layout changed with it.
    QStringList texts = section.texts;
    for (int entry = 0; entry < texts.size(); ++entry) {
        const QString &text = texts.at(entry);
        if (text.isNull())
            continue;
        const auto found
            = m_settledTexts.constFind(SettledLayout::textKey(kind, section.type, entry, text));
        if (found != m_settledTexts.constEnd())
            texts[entry] = found.value();
    }
    return texts;
}

bool CLayoutManagerDlg::holdSettledTexts(int row)
{
    struct Held
    {
        FileTrial::SharedFile file;
        reportSetting asRead;
        bool readable = false;
        bool kept = false;
        QHash<QByteArray, QString> texts;
    };
    const QString path = entry(row).file.path;
    const QByteArray digest = entry(row).file.digest;
    const QString name = entry(row).file.quotedName();
    const auto tell = [this](const QString &text) {
        CInfoDlgWin::showInfoMessageBox(style, QStringLiteral("Error"), text, this);
        return false;
    };
    // Read on a worker, the window's events running and its controls still.
    const auto wait = [this](const std::function<Held()> &work, Held *held) {
        setEnabled(false);
        const bool done = FileTrial::waitForWorker<Held>(
            work, held, QStringLiteral("Opening the text…"), false);
        setEnabled(true);
        return done;
    };
    Held held;
    if (!wait(
            [path, digest] {
                Held read;
                read.file = FileTrial::readShared(path, FileTrial::Kind::Layout);
                if (!read.file.isValid() || read.file.digest != digest)
                    return read;
                read.readable = readLayoutFile(read.file, &read.asRead, nullptr, false);
                // Texts that carry no picture open as they are.
                if (read.readable)
                    read.kept = SettledLayout::keptTexts(digest, read.asRead, &read.texts)
                        || !SettledLayout::carriesPictures(read.asRead);
                return read;
            },
            &held))
        return false;
    if (!held.readable)
        return tell(QStringLiteral("%1 was changed or removed since it was read; its texts open "
                                   "once it is chosen again.")
                        .arg(name));
    // Where no check runs, every file is taken as it is.
    if (!held.kept && FileTrial::defaultOptions().runTrials) {
        // Prepared again as its check prepared it, under the same limit,
        // and kept for every later use.
        FileTrial::Options again = FileTrial::defaultOptions();
        again.settleOnly = true;
        const FileTrial::Verdict prepared = FileTrial::tryFile(held.file, again);
        if (!prepared.accepted)
            return prepared.cancelled ? false : tell(prepared.reason);
        const reportSetting asRead = held.asRead;
        if (!wait(
                [asRead, digest] {
                    Held read;
                    read.kept = SettledLayout::keptTexts(digest, asRead, &read.texts);
                    return read;
                },
                &held))
            return false;
        const QString keyProblem = TextPictures::takeKeyProblem();
        if (!held.kept && !keyProblem.isEmpty())
            return tell(keyProblem);
        if (!held.kept)
            return tell(QStringLiteral("%1 could not be prepared now: its prepared texts could "
                                       "not be kept in \"%2\".")
                            .arg(name, QDir::toNativeSeparators(SettledLayout::folder())));
    }
    const QString keyProblem = TextPictures::takeKeyProblem();
    if (!keyProblem.isEmpty())
        tell(keyProblem);
    m_settledDigest = digest;
    m_settledTexts = held.texts;
    return true;
}

void CLayoutManagerDlg::OnCheckDef()
{
    if (!currentItem)
        return;
    currentItem->defaultStyle = defaultCheck->isChecked();
    markChanged();
    itemsToSet(currentKind(), currentRow());
    updateFields();
}

void CLayoutManagerDlg::OnCheckCurImage()
{
    if (!currentItem)
        return;
    setOption(&currentItem->options, hideImageOption, hideImageCheck->isChecked());
    markChanged();
    itemsToSet(currentKind(), currentRow());
    updateFields();
}

void CLayoutManagerDlg::OnCheckAllImages()
{
    const QString key = hideImagesKey(currentKind());
    const int row = currentRow();
    if (editable(row) && !key.isEmpty()) {
        setOption(&settings[row].flags, key, hideAllImagesCheck->isChecked());
        markChanged();
    }
    itemsToSet(currentKind(), row);
    updateFields();
}

// ---------------------------------------------------------------------------

bool CLayoutManagerDlg::event(QEvent *event)
{
    // Coming back to the window, the user may have copied layouts into the
    // folder meanwhile.
    if (event->type() == QEvent::WindowActivate && !m_opening)
        listArrivedLayouts();
    return QWidget::event(event);
}

void CLayoutManagerDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(captionColor);
    painter.setFont(font());
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawText(QRect(20, 5, 160, 20), Qt::AlignCenter, QStringLiteral("Field order"));
    painter.drawText(QRect(205, 5, 160, 20), Qt::AlignCenter, QStringLiteral("Available fields"));
    painter.drawText(QRect(400, 5, 150, 20), left, QStringLiteral("Report Name"));
    painter.drawText(QRect(400, 97, 150, 20), left, QStringLiteral("Header"));
    painter.drawText(QRect(400, 234, 150, 20), left, QStringLiteral("Content"));
    painter.drawText(QRect(400, 352, 150, 20), left, QStringLiteral("Numerologist"));
}

void CLayoutManagerDlg::resizeEvent(QResizeEvent *) { }

CLayoutManagerDlgWin::CLayoutManagerDlgWin(CAppStyle *style, QString name, QWidget *parent)
    : QDialog(parent)
{
    content = new CLayoutManagerDlg(style, name, this);
}

CLayoutManagerDlgWin::~CLayoutManagerDlgWin() = default;
