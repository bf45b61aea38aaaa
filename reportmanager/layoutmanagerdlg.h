#pragma once

#include "filetrial/sharedfile.h"
#include "layouts/reportsetting.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class CAppStyle;
class CWCLContainer;
class CWCLItem;
class CInfoDlgWin;
class CTextEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct SkippedLayout;

// The content of the Report Manager: the user's report settings, the sections
// of the chosen setting per report kind, and the controls that change them.
// It works on its own copy of the settings and writes them only on "Ok" (or
// "Folder"); the opener reads resultCode and chosenName afterwards.
//
// A layout the user makes or changes here is the program's own: the bytes
// "Ok" writes for it are recorded so (FileTrial::recordOwn) and never tried.
// A layout from elsewhere is tried when it is first selected, and is shown
// and changed only once accepted; one that is refused, or could not be
// checked, stays listed with its reason, and can be renamed or deleted but
// not changed or copied. Written out unchanged, it keeps its standing. A file
// the reader refuses, or that cannot be read, is listed the same way: "Ok"
// renames or deletes the file itself, and never writes it. One whose check
// was cancelled is neither: it is tried when it is next selected. Layout
// files that arrive in the folder while the window is open are listed when
// it is next activated.
//
// The folder is read on a worker thread, at the opening and when files
// arrive, so that no file holds the window still: each file by its name
// and digest, the opener's layout whole, the others when chosen. The list
// is filled when the read ends (layoutsListed), and until then nothing of
// it can be chosen or stored; "Ok" waits for it.
class CLayoutManagerDlg : public QWidget
{
    Q_OBJECT

public:
    enum INSERTType { INSERT_NEW = 0, INSERT_COPY = 1 };
    Q_ENUM(INSERTType)

    CLayoutManagerDlg(CAppStyle *style, QString name, QWidget *parent);
    ~CLayoutManagerDlg() override;

    void initStyle();
    void setToItems(int kind, int row);
    void itemsToSet(int kind, int row);
    void updateFields();

    // The first entry of the reading-text table that holds the standard texts
    // of a section type, stored in *table; *table stays as it is when the type
    // has none (Love Compatibility's "Psycho-matrix" stores nullptr). size,
    // when given, receives the table's number of entries.
    static void getMassText(int kind, int type, QString **table, int *size = nullptr);

    // Appends one template tile to the available list.
    void addItem(int kind, int type, const QString &title);

    // The section editor on item's texts as "Edit" opens it, at its size,
    // not yet run; null for a section without texts of its own. The editor
    // edits item's lists, which must outlive it. folderPictures as
    // CTextEditor's.
    static std::unique_ptr<CTextEditor> openTextEditor(CAppStyle *style, repItem *item,
                                                       QWidget *parent, bool folderPictures = true);

    // The file each setting stands in, parallel to settings: as the folder
    // was read, or as "Ok" last wrote it; not valid for a layout made here
    // and not written yet. The bytes are kept only where a trial may still
    // need them.
    QList<FileTrial::SharedFile> layoutFiles();

    // What a read of the folder found.
    struct FolderRead;
    // Whether the folder's read at the opening has not ended yet.
    bool isListing() const { return m_listRead != nullptr; }
    // Returns once the list is filled, the window's events running.
    void waitForList();

    // The setting the opener uses once "Ok" ran: the one selected, unless
    // the selection is not used or was left there by a Delete, when the
    // opener's layout stays; empty for the built-in layout, and until "Ok".
    QString chosenName;

    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QComboBox *kindCombo = nullptr;
    QPushButton *nameButton = nullptr;
    QPushButton *headerFontButton = nullptr;
    QPushButton *headerColorButton = nullptr;
    QPushButton *contentFontButton = nullptr;
    QPushButton *contentColorButton = nullptr;
    QCheckBox *defaultCheck = nullptr;
    QPushButton *editButton = nullptr;
    QListWidget *settingsList = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *copyButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *renameButton = nullptr;
    QPushButton *folderButton = nullptr;
    QCheckBox *hideAllImagesCheck = nullptr;
    QCheckBox *hideImageCheck = nullptr;
    // In place of the section lists while the selected layout is not used.
    QLabel *refusalLabel = nullptr;

    // [0] "Field order", [1] "Available fields".
    QList<CWCLContainer *> lists;
    // Guarded: a tile can be deleted by a drag while it is the selection.
    QPointer<CWCLItem> currentItem;
    CAppStyle *style = nullptr;
    // -1 until "Ok" or "Folder" saved the settings, 0 from then on.
    int resultCode = -1;
    // True once "Ok" stored every setting and closed, with the folder never
    // opened to the user and no skipped file listed: settings is then what
    // the folder holds.
    bool settingsAsStored = false;
    QList<QStringList> itemNames;
    QList<reportSetting> settings;

Q_SIGNALS:
    // The folder's layouts are in the list: at the opening, or those that
    // arrived since.
    void layoutsListed();

public Q_SLOTS:
    void OnOk(bool noClose);
    void OnOk();
    void OnExit();
    void OnItemSelected(void *item);
    void OnItemSelectedAlt(void *item);
    void OnHeaderFont();
    void OnHeaderColor();
    void OnContentFont();
    void OnContentColor();
    void OnRepName(int kind);
    void OnCheckDef();
    void OnCheckAllImages();
    void OnCheckCurImage();
    void OnNewSetting();
    void OnAddSetting(CLayoutManagerDlg::INSERTType valT);
    void OnAddSetting();
    void OnDelSetting();
    void OnRenameSetting();
    void OnFolderSetting();
    void OnSelectSetting(int row);
    void OnTextEdit();
    void OnSetName();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs the styled name box until a name passes the checks (true, *name
    // holds it) or the box is left (false).
    bool askSettingName(const QString &title, QString *name);
    QLineEdit *addNameField(CInfoDlgWin *dialog, const QString &title, const QString &text);
    bool editFont(QFont *font, bool noBold, int defaultPixelSize);
    // Ticks "Hide All Images" as the current setting stores it for kind.
    void showHideAllImages(int kind);
    void editColor(QColor *color);
    int currentKind() const;
    int currentRow() const;

    struct LayoutEntry
    {
        enum class Use { Untried, Usable, Refused };
        FileTrial::SharedFile file;
        Use use = Use::Usable;
        // Why a refused layout is not used, as it follows the file's quoted
        // name: the layout may be renamed since.
        QString afterName;
        // For a file the folder's read skipped, its name in the folder;
        // its row then holds no setting of the file's.
        QString unreadFile;
        // Made or changed here since it was last written.
        bool changed = true;
        // Whether the refusal was told in a box.
        bool told = false;
        // Whether the reader takes the file's bytes: it read them here, or
        // what is known of the file says so (the program's own, shipped, or
        // accepted by a check). A file is listed by its digest alone until
        // it is chosen.
        bool readerTook = true;
        // Why its last check could not be finished, as it follows the
        // file's quoted name; it is checked again when next chosen.
        QString notChecked;
        // The setting as read from the file while it is held: Ok writes
        // the texts the user left as they are as the file stores them.
        reportSetting asRead;
    };
    // The entry of a setting; a setting without one was made here.
    LayoutEntry &entry(int row);
    // The entry of a setting read from file, as what is known of the file
    // says it may be used.
    static LayoutEntry readEntry(const FileTrial::SharedFile &file);
    // The entry of a file the folder's read skipped.
    static LayoutEntry unreadEntry(const SkippedLayout &skip);
    // Fills the list with what the folder's read at the opening found, the
    // layouts made before it ended (by the opener) after them.
    void listLayouts(const FolderRead &read);
    // Lets the texts of the layouts not shown go, where the file holds them
    // as they are listed; holdLayout reads them again when one is chosen.
    void letGoOfLayouts();
    void holdLayout(int row);
    // Holds every control but Cancel still while the list is being read.
    void holdWhileListing();
    // Appends the layouts of files that came into the folder since it was
    // read; the folder is read again, on a worker, only when its list of
    // files shows any.
    void listArrivedLayouts();
    void appendArrived(const FolderRead &read);
    // Reads the folder on a worker, watched by *watcher until then takes
    // what it read.
    void readFolderThen(QFutureWatcher<FolderRead> **watcher,
                        void (CLayoutManagerDlg::*then)(const FolderRead &));
    // The opener's layout under the name it has now; empty when it is the
    // built-in one or was deleted here.
    QString openedLayout() const;
    bool editable(int row);
    // Tries a layout from elsewhere the first time it is selected, and tells
    // once why a layout is not used.
    void judgeLayout(int row);
    // Why the layout of row is not used, under the name it has now.
    QString refusal(int row);
    // Renames and deletes the files of skipped layouts as the list now
    // stands; false, with a sentence per failure in problems, when one fails.
    bool storeUnreadFiles(QStringList *problems);
    // The texts of section (of kind) in the shared layout of row as its readings show
    // them (SettledLayout): each text the file holds as its prepared form,
    // one changed here as it is; *texts empty for a layout that shows its
    // own texts. False, the user told why, where no prepared form can be
    // had now: the section is not to be opened.
    bool settledTexts(int row, int kind, const repItem &section, QStringList *texts);
    // Holds the prepared texts of the shared layout of row, read on a worker,
    // or prepared again by the check's child where none are kept.
    bool holdSettledTexts(int row);
    // section's texts (of kind) with those held prepared (holdSettledTexts)
    // in place.
    QStringList preparedTexts(int kind, const repItem &section) const;
    QByteArray m_settledDigest;
    QHash<QByteArray, QString> m_settledTexts;
    // Marks the current layout as changed here, to be written at Ok.
    void markChanged();

    QString m_folder;
    QStringList m_loadedFiles;
    QList<LayoutEntry> m_entries;
    // Files of skipped layouts deleted from the list, deleted at "Ok".
    QStringList m_deletedUnread;
    // The row of the layout the opener had chosen; -1 when it is none of the
    // list's or was deleted.
    int m_openedRow = -1;
    // The selection is where a Delete left it, not the user's choice.
    bool m_selectedByDelete = false;
    bool m_opening = true;
    // The user may have added or changed files there since they were read.
    bool m_folderOpened = false;
    // The name of the opener's layout, chosen once the list is filled.
    QString m_openerName;
    // The folder's reads under way: at the opening, and of arrived files.
    QFutureWatcher<FolderRead> *m_listRead = nullptr;
    QFutureWatcher<FolderRead> *m_arrivalRead = nullptr;
};

// The "Report Manager" window around its content.
class CLayoutManagerDlgWin : public QDialog
{
    Q_OBJECT

public:
    CLayoutManagerDlgWin(CAppStyle *style, QString name, QWidget *parent);
    ~CLayoutManagerDlgWin() override;

    CLayoutManagerDlg *content = nullptr;
};
