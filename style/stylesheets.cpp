/*
 * Builds the Qt style sheet texts of the Chocolate scheme as plain strings. Small block functions
 * each return the rules for one family of widgets, joined by a fixed separator. The sheet
 * functions combine those blocks with their own rules in the same way, and chocolateSheet picks
 * one sheet by index. folder is only pasted into url() paths and is never checked. Nothing is
 * cached or shared: every call builds its text afresh from literals.
 */
#include "stylesheets.h"

#include <QStringList>

// Colours that follow the scheme are written "#rrggbb" so that re-tinting
// finds them; the cream text colour is written rgb(237,219,178) on purpose,
// so that text keeps its colour in every scheme.

namespace StyleSheets {

namespace {

// Two tabs between rules: Qt's style sheet parser reads them as whitespace, so a sheet means the
// same as with one space. Cases 9 and 13 of chocolateSheet add the separator by hand, so that
// every sheet separates its rules alike, whether it was built by joined or not.
const QString separator = QStringLiteral("\t\t");

QString joined(const QStringList &rules)
{
    // An empty list gives an empty string, and a single rule comes back with no separator, so
    // joining blocks that are already joined never doubles a separator at the ends.
    return rules.join(separator);
}

// Scroll bars of both directions and the check boxes of every sheet that takes the common part.
// The add-line and sub-line rules shrink the arrow buttons to 0 by 0, so a bar is only its groove
// and handle. Only the checked indicator takes a picture, folder followed by "/cbc.png"; the
// unchecked one is a plain bordered box of 12 by 12 px.
QString scrollBarBlock(const QString &folder)
{
    return joined({
        QStringLiteral("QScrollBar { background-color: #2c2420; }"),
        QStringLiteral("QScrollBar:horizontal { border: 0px; border-top: 1px solid #403935; "
                       "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #2c2420, "
                       "stop: 0.5 #352b27, stop: 1 #312824); }"),
        QStringLiteral("QScrollBar::handle:horizontal { background: qlineargradient(x1: 0, y1: 0, "
                       "x2: 1, y2: 1, stop: 0 #44372f, stop: 1 #4b3d34); border: none; "
                       "min-width: 20px; border-radius: 4px; margin: 3px 3px 3px 3px; }"),
        QStringLiteral("QScrollBar::handle:horizontal:hover { background: qlineargradient(x1: 0, "
                       "y1: 0, x2: 1, y2: 1, stop: 0 #5b4a3f, stop: 1 #5e4c41); }"),
        QStringLiteral("QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { "
                       "border: none; background: transparent; height: 0px; width: 0px; "
                       "subcontrol-position: top; subcontrol-origin: margin; }"),
        QStringLiteral("QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { "
                       "background: none; }"),
        QStringLiteral("QScrollBar:vertical { border: 0px; border-left: 1px solid #403935; "
                       "background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #2c2420, "
                       "stop: 0.5 #352b27, stop: 1 #312824); margin: 0px 0px 0px 0px; }"),
        QStringLiteral("QScrollBar::handle:vertical { background: qlineargradient(x1: 0, y1: 0, "
                       "x2: 1, y2: 1, stop: 0 #44372f, stop: 1 #4b3d34); border: none; "
                       "min-height: 20px; border-radius: 4px; margin: 3px 3px 3px 3px; }"),
        QStringLiteral("QScrollBar::handle:vertical:hover { background: qlineargradient(x1: 0, "
                       "y1: 0, x2: 1, y2: 1, stop: 0 #5b4a3f, stop: 1 #5e4c41); }"),
        QStringLiteral("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { "
                       "border: none; background: transparent; height: 0px; width: 0px; "
                       "subcontrol-position: top; subcontrol-origin: margin; }"),
        QStringLiteral("QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
                       "background: none; }"),
        QStringLiteral("QCheckBox { background: none; color: rgb(237,219,178); border: none; }"),
        QStringLiteral("QCheckBox::indicator:unchecked { background: #2c2420; border: 1px solid "
                       "#594f49; width: 12px; height: 12px; }"),
        QStringLiteral("QCheckBox::indicator:checked { image: url(") + folder
            + QStringLiteral("/cbc.png); background: #2c2420; border: 1px solid #594f49; "
                             "width: 12px; height: 12px; }"),
    });
}

QString editBlock()
{
    return joined({
        QStringLiteral(
            "QLineEdit { background-color: #2c2420; border: 1px solid #5c524c; color: #eddbb2; }"),
        QStringLiteral("QLineEdit[isMassEdit=\"true\"], QPlainTextEdit[isMassEdit=\"true\"] { "
                       "color: black; padding-left: 5px; padding-right: 5px; background: #C0C0C0; "
                       "border: 1px solid #B0B0B0; border-radius: 4px; /*STYLE_MOD*/ }"),
        QStringLiteral("QLineEdit:disabled, QLineEdit:read-only { background: #DDDDDD; "
                       "border: 1px solid #B0B0B0; border-radius: 4px; }"),
        QStringLiteral("QLineEdit:disabled[isMassEdit=\"true\"], "
                       "QLineEdit:read-only[isMassEdit=\"true\"] { background: #C0C0C0; "
                       "border: 1px solid #B0B0B0; border-radius: 4px; }"),
        QStringLiteral("QTextEdit, QPlainTextEdit { padding-left: 5px; padding-right: 2px; "
                       "background: white; border: 1px solid #5c524c; border-radius: 0px; "
                       "/*STYLE_MOD*/ }"),
        QStringLiteral("QTextEdit:disabled, QTextEdit:read-only, QPlainTextEdit:disabled, "
                       "QPlainTextEdit:read-only { background: #DDDDDD; border: 1px solid #B0B0B0; "
                       "border-radius: 4px; }"),
    });
}

// Combo boxes and date edits share one look. Their arrow pictures come from folder: darr.png at
// rest and darrh.png under the mouse. The first rule reaches the child widgets of a QDateEdit,
// whose own rule below sets only the frame.
QString comboBlock(const QString &folder)
{
    return joined({
        QStringLiteral("QDateEdit QWidget { background-color: #2c2420; border: 1px solid #5c524c; "
                       "color: #eddbb2; selection-background-color: #54443a; }"),
        QStringLiteral("QComboBox, QDateEdit { background-color: #2c2420; border: 1px solid "
                       "#5c524c; color: rgb(237,219,178); padding-left: 10px; border-radius: 0px; "
                       "font-size: 12px; }"),
        QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down { border: none; }"),
        QStringLiteral("QComboBox::down-arrow, QDateEdit::down-arrow { image: url(") + folder
            + QStringLiteral("/darr.png); }"),
        QStringLiteral("QComboBox::down-arrow:hover, QDateEdit::down-arrow:hover { image: url(")
            + folder + QStringLiteral("/darrh.png); }"),
        QStringLiteral("QComboBox QAbstractItemView { background: #44372f; border: 1px solid "
                       "#5c524c; color: #eddbb2; selection-background-color: #54443a; "
                       "padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px; }"),
    });
}

// Tables and their headers. The selection keeps the table's own background and text colour, so a
// selected cell is drawn like any other cell, while the headers take the darker #44372f.
QString tableBlock()
{
    return joined({
        QStringLiteral("QTableWidget { margin: 0px; padding: 0px; color: rgb(237,219,178); "
                       "background: #2c2420; border: 1px solid #403935; "
                       "selection-color: rgb(237,219,178); selection-background-color: #2c2420; "
                       "alternate-background-color: #e6f0fe; /*FONT_SCALE_12PX*/ }"),
        QStringLiteral("QHeaderView { border-radius: 0px; background: #2c2420; border: 0px; }"),
        QStringLiteral("QHeaderView::section, QTableCornerButton::section, QTableCornerButton { "
                       "border-radius: 0px; border: 0px solid #5c524c; border-right-width: 0px; "
                       "color: rgb(237,219,178); background: #44372f; min-height: 25px; }"),
        QStringLiteral("QHeaderView::down-arrow { subcontrol-origin: margin; "
                       "subcontrol-position: top right; margin-right: 10px; margin-top: 1px; "
                       "width: 10px; height: 10px; }"),
        QStringLiteral("QHeaderView::up-arrow { subcontrol-origin: margin; "
                       "subcontrol-position: top right; margin-right: 10px; margin-top: 1px; "
                       "width: 10px; height: 10px; }"),
        QStringLiteral("QTableWidget::item { border-radius: 0px; border: 1px solid transparent; }"),
    });
}

// Light lists on white, taken only by sheet 0, whose general QWidget rule is also light; the dark
// sheets style their lists elsewhere.
QString lightListBlock()
{
    return joined({
        QStringLiteral("QListWidget, QListView { color: black; background: #ffffff; "
                       "border: 0px solid #403935; border-radius: 4px; /*STYLE_MOD*/ }"),
        QStringLiteral("QListWidget[isMassEdit=\"true\"] { color: black; background: #C0C0C0; "
                       "border: 0px solid #403935; border-radius: 4px; /*STYLE_MOD*/ }"),
        QStringLiteral("QListWidget::corner { background: none; border: none; }"),
        QStringLiteral("QListWidget QLineEdit { border: 1px solid #000000; }"),
    });
}

// Written for QListWidget; the tree sheet uses it with QTreeWidget.
QString itemBlock(const QString &widget)
{
    QString block = joined({
        QStringLiteral("QListWidget::item { color: rgb(237,219,178); height: 22px; "
                       "/*TREE_ITEM_HEIGHT_22PX*/ border: 0px solid #d9d9d9; "
                       "border-top-color: transparent; border-bottom-color: transparent; }"),
        QStringLiteral("QListWidget::item:hover { background: #44372f; border: 1px solid #44372f; "
                       "color: rgb(237,219,178); }"),
        QStringLiteral("QListWidget::item:selected { border: 0px solid #8fbae7; "
                       "background: #44372f; color: rgb(237,219,178); }"),
        QStringLiteral("QListWidget::item:selected:active { background: #44372f; "
                       "color: rgb(237,219,178); }"),
        QStringLiteral("QListWidget::item::has-children { margin: 2px 2px 2px 2px; "
                       "color: rgb(237,219,178); background: #44372f; border: 0px solid #BBBBBB; "
                       "border-radius: 0px; }"),
    });
    // Replaces every occurrence, so itemBlock("QTreeWidget") turns QListWidget::item:hover into
    // QTreeWidget::item:hover in all five rules. Called with "QListWidget", it leaves the text
    // exactly as built.
    block.replace(QStringLiteral("QListWidget"), widget);
    return block;
}

// The shared tail of sheets 0, 1 and 3. Qt lets the later of two rules of equal specificity win,
// so each sheet puts its general QWidget rule before this part. In sheet 3, for example, QWidget's
// transparent background yields to the #2c2420 of the QLineEdit rule that follows.
QString commonPart(const QString &folder)
{
    return joined({scrollBarBlock(folder), editBlock(), comboBlock(folder), tableBlock()});
}

QString sheet0(const QString &folder)
{
    // %1 is filled in after each type name. rect.arg(":hover") gives
    // QToolButton:hover[isRectButton="true"], QPushButton:hover[isRectButton="true"], while
    // rect.arg(QString()) gives the plain pair with no state.
    const QString rect = QStringLiteral("QToolButton%1[isRectButton=\"true\"], "
                                        "QPushButton%1[isRectButton=\"true\"]");
    // The rect button rules carry an attribute selector, so they outrank the plain
    // QPushButton,QToolButton rules that come after them despite their order. Buttons without
    // isRectButton set to true get the dark, rounded look instead.
    return joined({
        QStringLiteral("QWidget { color: black; background: #ffffff; border: 1px solid #403935; "
                       "border-radius: 0px; /*STYLE_MOD*/ }"),
        QStringLiteral("QWidget[isPLayout=\"true\"] { color: black; background: #ffffff; "
                       "border: 0px solid #99C701; border-radius: 0px; /*STYLE_MOD*/ }"),
        QStringLiteral("QWidget[isMassEdit=\"true\"] { color: black; background: #C0C0C0; "
                       "border: 1px solid #403935; border-radius: 0px; }"),
        rect.arg(QString())
            + QStringLiteral(" { color: #111111; /*FONT_SCALE_12PX*/ background: "
                             "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #eeeeee, "
                             "stop: 0.5 #dddddd, stop: 1.0 #bbbbbb); border: 0px solid #888888; "
                             "border-radius: 0px; }"),
        rect.arg(QStringLiteral(":hover"))
            + QStringLiteral(" { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                             "stop: 0 #ffffff, stop: 0.5 #eeeeee, stop: 1.0 #cccccc); "
                             "border-radius: 0px; }"),
        rect.arg(QStringLiteral(":pressed")) + QStringLiteral(" { background: #bbbbbb; }"),
        rect.arg(QStringLiteral(":disabled"))
            + QStringLiteral(" { color: #dddddd; background: qlineargradient(x1: 0, y1: 0, "
                             "x2: 0, y2: 1, stop: 0 #dddddd, stop: 0.5 #cccccc, "
                             "stop: 1.0 #aaaaaa); border-radius: 0px; }"),
        QStringLiteral("QPushButton,QToolButton { background: #44372f; border: 0px; "
                       "border-radius: 6px; color: rgb(237,219,178); font-size: 12px; }"),
        QStringLiteral("QPushButton:hover, QToolButton:hover { background: #54443a; }"),
        QStringLiteral("QPushButton:pressed, QToolButton:pressed { background: #2d241f; }"),
        QStringLiteral("QPushButton:disabled, QToolButton:disabled { color: black; "
                       "background: #312722; border: 0px; border-radius: 6px; }"),
        commonPart(folder),
        lightListBlock(),
    });
}

// A dark sheet for window backgrounds. Labels are cream, transparent and 10 px, and menus take the
// same colours as the fields in the common part.
QString sheet1(const QString &folder)
{
    // The tool tip's rule keeps a commented-out set of colours inside it; only the colour,
    // background and font outside that comment apply.
    return joined({
        QStringLiteral("QWidget { background-color: #1e1917; }"),
        QStringLiteral("QToolTip { background-color: #1e1917; color: #9cb62d; font: bold 9px; "
                       "/*color:black; background: #9f9f9f; border: 0px solid #403935;*/ }"),
        QStringLiteral("QScrollArea { background: #2c2420; border: 1px solid #403935; }"),
        QStringLiteral("QLabel { color: rgb(237,219,178); background: transparent; border: none; "
                       "font-size: 10px; }"),
        QStringLiteral("QMenu { background: #2c2420; border: 1px solid #5c524c; color: #eddbb2; "
                       "selection-background-color: #54443a; }"),
        commonPart(folder),
    });
}

// Transparent, cream-on-dark widgets, with trees and lists on #2c2420. The branch indicators of
// trees use node_close.png and node_open.png from folder, and border-image is cleared so that only
// the picture is drawn.
QString sheet3(const QString &folder)
{
    // itemBlock is taken under its own name here, so its rules reach list items only. QMessageBox,
    // QWebView and QGraphicsView are set back to white.
    return joined({
        QStringLiteral("QWidget { color: rgb(237,219,178); font-size: 12px; "
                       "background: transparent; border: none; }"),
        QStringLiteral("QTreeWidget, QListWidget, QListView { color: rgb(237,219,178); "
                       "background: #2c2420; border: 1px solid #3e3733; border-radius: 0px; "
                       "/*STYLE_MOD*/ }"),
        QStringLiteral("QListWidget::corner, QTreeWidget::corner { background: none; "
                       "border: none; }"),
        QStringLiteral("QTreeView::branch:has-children:!has-siblings:closed, "
                       "QTreeView::branch:closed:has-children:has-siblings { border-image: none; "
                       "image: url(")
            + folder + QStringLiteral("/node_close.png); }"),
        QStringLiteral("QTreeView::branch:open:has-children:!has-siblings, "
                       "QTreeView::branch:open:has-children:has-siblings { border-image: none; "
                       "image: url(")
            + folder + QStringLiteral("/node_open.png); }"),
        itemBlock(QStringLiteral("QListWidget")),
        QStringLiteral("QMessageBox { background: #ffffff; }"),
        QStringLiteral("QWebView, QGraphicsView { color: black; background: #ffffff; "
                       "border: 0px solid #99C701; border-radius: 0px; }"),
        commonPart(folder),
    });
}

// Dark buttons, shared by sheets 4 and 5. The base rule names QPushButton only, while the hover,
// pressed and disabled rules also name QToolButton.
QString darkButtonSheet()
{
    return joined({
        QStringLiteral("QPushButton { background: #44372f; border: 0px; border-radius: 6px; "
                       "color: #eddbb2; font-size: 12px; }"),
        QStringLiteral("QPushButton:hover, QToolButton:hover { background: #54443a; }"),
        QStringLiteral("QPushButton:pressed, QToolButton:pressed { background: #2d241f; }"),
        QStringLiteral("QPushButton:disabled, QToolButton:disabled { color: #eddbb2; "
                       "background: #1d140f; border: 0px; border-radius: 6px; }"),
    });
}

// Trees only: the item rules of itemBlock renamed to QTreeWidget. show-decoration-selected is set
// to 1 and the selection background is transparent, so selected rows show the item rules' #44372f.
QString sheet6()
{
    return joined({
        QStringLiteral("QTreeWidget { show-decoration-selected: 1; "
                       "selection-background-color: transparent; border-radius: 0px; "
                       "/*FONT_SCALE_12PX*/ }"),
        itemBlock(QStringLiteral("QTreeWidget")),
    });
}

} // namespace

// Public, unlike the blocks above, and it takes no folder since it uses no pictures. The chunk
// rule draws the filled part with a gradient of its own over the bar's gradient; both round their
// corners by 5 px.
QString progressBarSheet()
{
    return joined({
        QStringLiteral("QProgressBar { color: white; text-align: center; border-radius: 5px; }"),
        QStringLiteral("QProgressBar:horizontal { border: 1px solid #173749; "
                       "background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #76a5ba, "
                       "stop: 1 #a3c9da); border-radius: 5px; }"),
        QStringLiteral("QProgressBar::chunk:horizontal { background: qlineargradient(x1: 0, "
                       "y1: 0, x2: 1, y2: 1, stop: 0 #40a4cc, stop: 0.40 #6dd4fa, "
                       "stop: 0.5 #6dd4fa, stop: 0.9 #1f9acd, stop: 1 #24abd6); "
                       "border-radius: 5px; }"),
    });
}

// Set on a file dialog, the bare QLabel, QAbstractItemView, QPushButton and other type selectors
// reach those widgets inside it. Its push buttons are kept at least 80 by 23 px.
QString fileDialogSheet()
{
    return joined({
        QStringLiteral("QFileDialog { background: #2c2420; }"),
        QStringLiteral("QLabel { color: rgb(237,219,178); background: none; border: none; }"),
        QStringLiteral("QAbstractItemView { background: #1e1917; color: rgb(237,219,178); "
                       "border: 1px solid #5c524c; selection-background-color: #5b4a3f; "
                       "selection-color: rgb(255,255,255); }"),
        QStringLiteral("QHeaderView { background: #44372f; border: none; }"),
        QStringLiteral("QHeaderView::section { background: #44372f; color: rgb(237,219,178); "
                       "border: none; border-right: 1px solid #5c524c; padding: 2px 6px; }"),
        QStringLiteral("QLineEdit, QComboBox { background: #1e1917; color: rgb(237,219,178); "
                       "border: 1px solid #5c524c; padding: 2px 4px; "
                       "selection-background-color: #5b4a3f; selection-color: rgb(255,255,255); }"),
        QStringLiteral("QPushButton { background: #44372f; color: rgb(237,219,178); border: 0px; "
                       "border-radius: 4px; min-width: 80px; min-height: 23px; }"),
        QStringLiteral("QPushButton:hover { background: #54443a; }"),
        QStringLiteral("QPushButton:disabled { color: rgb(150,140,120); }"),
        QStringLiteral("QToolButton { background: #44372f; border: none; border-radius: 3px; "
                       "padding: 2px; }"),
        QStringLiteral("QSplitter::handle { background: #44372f; }"),
    });
}

// Maps an index to its sheet. Indices with no case fall to default and give an empty string: 7,
// and any index below 0 or above 13.
QString chocolateSheet(int index, const QString &folder)
{
    switch (index) {
    case 0:
        return sheet0(folder);
    case 1:
        return sheet1(folder);
    // A bare transparent rule with no picture, so folder goes unused for this index.
    case 2:
        return QStringLiteral("QWidget { background: transparent; border: none; "
                              "font-size: 12px; }");
    case 3:
        return sheet3(folder);
    // Indices 4 and 5 return the same text.
    case 4:
    case 5:
        return darkButtonSheet();
    case 6:
        return sheet6();
    case 8:
        return QStringLiteral("QWidget { color: rgb(237,219,178)/*#eddbb2*/; font-size: 12px; "
                              "background: transparent; border: none; text-align: left; "
                              "margin: 5px 5px 5px 10px; }");
    // Two rules joined by hand with the same separator. The border-image pictures pselbut.png and
    // pselbuth.png stretch over the whole button, and the 50 px right padding narrows the room for
    // the label on the right.
    case 9:
        return QStringLiteral("QPushButton, QPushButton:pressed { background: #44372f; "
                              "border: 0px; border-radius: 6px; border-image: url(")
            + folder
            + QStringLiteral("/pselbut.png); color: rgb(237,219,178); padding-right:50px; "
                             "font-size: 14px; }")
            + separator
            + QStringLiteral("QPushButton:hover { background: #54443a; border-image: url(") + folder
            + QStringLiteral("/pselbuth.png); }");
    case 10:
        return QStringLiteral("QLabel { background: #44372f; border: none; }");
    // Declarations with no selector, unlike every other sheet here.
    case 11:
        return QStringLiteral("background-color: #1e1917; border: 1px solid #5c524c;");
    case 12:
        return QStringLiteral("QWidget { background: #2c2420; border: 1px solid #3e3733; }");
    // Three rules joined by hand. IMAGE_S, IMAGE_H and IMAGE_P stand right after folder in the
    // returned text, and this function replaces none of them.
    case 13:
        return QStringLiteral("QPushButton {background-color: #2c2420; border: 1px solid #5c524c; "
                              "color: #eddbb2; image:url(")
            + folder + QStringLiteral("IMAGE_S);}") + separator
            + QStringLiteral("QPushButton:hover { image:url(") + folder
            + QStringLiteral("IMAGE_H);}") + separator
            + QStringLiteral("QPushButton:pressed { image:url(") + folder
            + QStringLiteral("IMAGE_P);}");
    // Reached for 7 and for any index outside 0 to 13.
    default:
        return QString();
    }
}

} // namespace StyleSheets
