// The main window's widget tree, its page geometry, page switching and the
// scheme-dependent styling of its own widgets.

#include "app/zqnum.h"

#include "app/dateedit.h"
#include "app/myqwebengineview.h"
#include "app/optionaldate.h"
#include "app/refillingcombobox.h"
#include "engine/numerology.h"
#include "panels/expandwidget.h"
#include "panels/infocalendarwidget.h"
#include "panels/infocompmatrwidget.h"
#include "panels/infoessencewidget.h"
#include "panels/infoexprplanwidget.h"
#include "panels/infomatrwidget.h"
#include "panels/infonamewidget.h"
#include "panels/infotodaywidget.h"
#include "panels/infowidget.h"
#include "style/appstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEasingCurve>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimeLine>
#include <QWebEngineView>

namespace MainWindowLayout {

// Gives the page area's rectangle for a page at window size w by h. Both corners are passed as
// points, so right and bottom are inclusive: with h = 800 and the default offset the bottom is 544
// and the height from top 10 is 535.
QRect pageRect(int page, int w, int h)
{
    int left = 216;
    int width = w - 415;
    // Below 1440 pixels the area starts at x 216 and is w - 415 wide, so w = 1200 gives right
    // 1000. From 1440 up it stays 1024 wide and is shifted by half the extra width, so w = 1600
    // gives left 216 + 161 / 2 = 296 and right 1319.
    if (w >= 1440) {
        left = 216 + (w - 1439) / 2;
        width = 1024;
    }
    int right = left + width - 1;
    // The chart page ignores the centred column and runs from x 10 to w - 200.
    if (page == PageChart) {
        left = 10;
        right = w - 200;
    }
    // Only the Name Advisor page starts lower, at y 280; every other page starts at y 10.
    const int top = page == PageNameAdvisor ? 280 : 10;
    // The bottom is h plus a negative offset per page. Pages not named in the switch keep -256.
    int d = -256;
    switch (page) {
    case PagePsychoMatrix:
    case PageCompatibility:
        d = -305;
        break;
    case PageCelebrities:
    case PageGuide:
        d = -11;
        break;
    case PagePet:
        d = -101;
        break;
    case PageChart:
        d = -61;
        break;
    case PageNameAdvisor:
        d = -6;
        break;
    default:
        break;
    }
    return QRect(QPoint(left, top), QPoint(right, h + d));
}

int toolSlot(int page)
{
    // Turns a page number into its row in the tool column. It must agree with the order of entries
    // in buildToolColumn: the page numbered 2 sits in row 3 and the page numbered 7 in row 2, so
    // choosing page 7 moves the band to y 160. A page outside 0 to PageCount - 1 falls back to row
    // 0.
    static const int columnSlot[PageCount] = {0, 1, 3, 4, 5, 6, 7, 2, 8};
    return page >= 0 && page < PageCount ? columnSlot[page] : 0;
}

int centreX(int w)
{
    // The x at which the centre panels sit, following pageRect's centring: w = 1024 gives 220 and
    // w = 1600 gives 288 + 220 = 508.
    return (w - 1024) / 2 + 220;
}

} // namespace MainWindowLayout

using namespace MainWindowLayout;

namespace {

// Centre panels, in the order the window keeps them.
enum Centre {
    // These values index m_Centre. buildAnimations appends the widgets in this order, and
    // centreShownOn and centrePositions switch on them, so a new panel must be added in all three
    // places.
    CentreName,
    CentrePlanes,
    CentreCalendar,
    CentreEssence,
    CentreMatrix,
    CentreCompMatrix,
    CentrePetName,
    CentreAnBox,
    CentreAnName,
    CentreAnCalc,
    CentreCount
};

// Indexes m_LeftGroups and the groupShown array in setMode, both built in this order.
enum Group { GroupNumerology, GroupLove, GroupPet, GroupAnalyzer };

// The name also heads the message about a date the box refused.
QDateEdit *makeDateEdit(QWidget *parent, const QString &name, int w, int h, int x, int y)
{
    QDateEdit *edit = new CDateEdit(parent);
    edit->setAccessibleName(name);
    edit->setCalendarPopup(true);
    // The parameters come as width, height, x, y, unlike setGeometry. For example,
    // makeDateEdit(parent, name, 135, 28, 30, 70) puts a 135 by 28 box at (30, 70).
    edit->setGeometry(x, y, w, h);
    return edit;
}

} // namespace

void CZQNum::buildPageFrame()
{
    // Holds the report views and the chart controls. resizeEvent sets its geometry and setMode
    // animates it to the page rectangle.
    m_PageArea = new QWidget(this);
    m_ToolScroll = new QScrollArea(this);
    m_ToolScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ToolScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ToolScroll->setFrameShape(QFrame::NoFrame);
    m_ToolScroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // With no fill of its own, the viewport lets the window's styled background show behind the
    // buttons.
    m_ToolScroll->viewport()->setAutoFillBackground(false);
    m_Separator = new QLabel(m_ToolScroll);
    m_Separator->resize(35, 1);
    // Built without a parent; setWidget below reparents it into the scroll area, which then owns
    // it. Its 720-pixel height is nine 80-pixel button rows.
    m_ToolColumn = new QWidget;
    m_ToolColumn->resize(170, 720);
    m_ToolColumn->setStyleSheet(
        QStringLiteral("QWidget { background: transparent; border: none; }"));
    // The highlight band behind the current page's button, one row high. setMode animates its y to
    // 80 times the row from toolSlot.
    m_SelectionLabel = new QLabel(m_ToolColumn);
    m_SelectionLabel->setGeometry(0, 0, 165, 80);
    m_ToolScroll->setWidget(m_ToolColumn);
    m_ToolColumn->show();
}

void CZQNum::buildToolColumn()
{
    // A caption's \r\n breaks it into two lines on the button.
    struct Entry
    {
        int page;
        const char *caption;
        void (CZQNum::*slot)();
    };
    // Top to bottom; the page numbers do not follow the column order.
    static const Entry entries[PageCount] = {
        {PageNumerology, "Numerology", &CZQNum::OnCtrlButNumer},
        {PagePsychoMatrix, "Psycho Matrix", &CZQNum::OnCtrlButPMatr},
        {PageForecast, "Forecast", &CZQNum::OnCtrlButForecast},
        {PageCompatibility, "Love\r\nCompatibility", &CZQNum::OnCtrlButComp},
        {PageCelebrities, "Celebrities", &CZQNum::OnCtrlButCel},
        {PagePet, "Pet", &CZQNum::OnCtrlButPet},
        {PageChart, "Graphic\r\nChart", &CZQNum::OnCtrlButChart},
        {PageNameAdvisor, "Name\r\nAdvisor", &CZQNum::OnCtrlButAnalize},
        {PageGuide, "Guide", &CZQNum::OnCtrlButGuide},
    };
    // The row i sets the button's y, but the button is stored under its page number, so
    // m_PageButtons[page] finds a page's button whatever its row. initStyle sets the icons through
    // the same index.
    for (int i = 0; i < PageCount; ++i) {
        const Entry &e = entries[i];
        QPushButton *button = new QPushButton(QString::fromLatin1(e.caption), m_ToolColumn);
        button->setGeometry(0, 80 * i, 165, 80);
        button->setIconSize(QSize(64, 60));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, e.slot);
        m_PageButtons[size_t(e.page)] = button;
    }
    // Keeps the band beneath every button so the buttons draw over it.
    m_SelectionLabel->lower();
}

void CZQNum::buildViews()
{
    // Views sit 1 pixel in from the page area's corner; setMode and resizeEvent size them to the
    // rectangle minus 2, leaving a 1-pixel margin on each side.
    const auto prepare = [](QWidget *view) {
        view->setMaximumWidth(1200);
        view->setStyleSheet(QStringLiteral("background: white;"));
        view->move(1, 1);
    };
    m_NumerologyView = new MyQWebEngineView(m_PageArea);
    m_PMatrixView = new MyQWebEngineView(m_PageArea);
    m_CompView = new MyQWebEngineView(m_PageArea);
    m_CelView = new MyQWebEngineView(m_PageArea);
    m_PetView = new MyQWebEngineView(m_PageArea);
    m_AnalyzerView = new MyQWebEngineView(m_PageArea);
    m_GuideView = new MyQWebEngineView(m_PageArea);
    // reportViews reads the seven members, so it is only called once all of them are set.
    for (QWidget *view : reportViews())
        prepare(view);

    m_ChartBoard = new CPainterBoard(m_PageArea);
    m_ChartBoard->setObjectName(QStringLiteral("chartBoard"));
    // The board uses the window's style object, not a copy of its own.
    m_ChartBoard->m_Style = m_Style;
    m_ChartBoard->setStyleSheet(
        QStringLiteral("QWidget, QLabel { background:none; border:none; }"));
    auto *chartList = new RefillingComboBox(m_PageArea);
    // Whenever the combo box asks to be refilled, the window rebuilds the layout list through
    // refillChartList.
    chartList->refill = [this] {
        refillChartList();
    };
    m_ChartList = chartList;
    m_ChartList->resize(150, 25);
    m_ChartLabel = new QLabel(QStringLiteral("Choose Layout"), m_PageArea);
    m_ChartLabel->setStyleSheet(QStringLiteral("color: #9cb62d; font: bold 12px;"));
    m_ChartLabel->adjustSize();
    m_ChartEdit = new QPushButton(QStringLiteral("Edit"), m_PageArea);
    m_ChartEdit->resize(60, 25);
    m_ChartNew = new QPushButton(QStringLiteral("New"), m_PageArea);
    m_ChartNew->resize(60, 25);
    m_ChartDelete = new QPushButton(QStringLiteral("Delete"), m_PageArea);
    m_ChartDelete->resize(60, 25);
    connect(m_ChartList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CZQNum::slotGChart);
    connect(m_ChartEdit, &QPushButton::clicked, this, &CZQNum::OnEditChart);
    connect(m_ChartNew, &QPushButton::clicked, this, &CZQNum::OnAddChart);
    connect(m_ChartDelete, &QPushButton::clicked, this, &CZQNum::OnDeleteChart);
}

QList<QWidget *> CZQNum::reportViews() const
{
    // The position in this list is the number that viewOfPage in setMode and resizeEvent uses. For
    // example, a page whose entry is 5 shows m_AnalyzerView, and 0 shows m_NumerologyView.
    // Reordering the list changes which page shows which view.
    return {m_NumerologyView, m_PMatrixView,  m_CompView, m_CelView,
            m_PetView,        m_AnalyzerView, m_GuideView};
}

void CZQNum::buildPanels()
{
    // Builds a table panel as a child of the window. A height above 0 is used as given; 0 makes
    // the height fit the panel: header height plus InfoPanel::tableHeight of the row count plus 2.
    // Bridges and Compatibility details use the 0 form.
    const auto info = [this](const QImage &header, const QString &title, const QStringList &rows,
                             int height) {
        CInfoWidget *panel = new CInfoWidget(m_Style, header, this);
        panel->m_TitleLabel->setText(title);
        panel->m_Labels = rows;
        panel->resize(
            200, height > 0 ? height : header.height() + InfoPanel::tableHeight(rows.size()) + 2);
        return panel;
    };

    m_MainFeatures = info(m_TBarImage, QStringLiteral("Main Features"),
                          {QStringLiteral("Life Path"), QStringLiteral("Birthday"),
                           QStringLiteral("Expression (M)"), QStringLiteral("Heart Desire (M)"),
                           QStringLiteral("Personality (M)"), QStringLiteral("Karmic Debts")},
                          135);
    m_MainFeatures->m_HoverEnabled = true;
    m_AddFeatures = info(m_TBarImage, QStringLiteral("Additional Features"),
                         {QStringLiteral("Maturity"), QStringLiteral("Rational Thought"),
                          QStringLiteral("Karmic Lessons"), QStringLiteral("Balance"),
                          QStringLiteral("Hidden Passion"), QStringLiteral("Subcons.Confid.")},
                         135);
    m_AddFeatures->m_HoverEnabled = true;
    m_LifeCycles = info(m_TBarImage, QStringLiteral("Life Cycles"),
                        {QStringLiteral("Age span"), QStringLiteral("Challenges"),
                         QStringLiteral("Pinnacles"), QStringLiteral("Personal Year"),
                         QStringLiteral("LP Periods"), QStringLiteral("LP Age Span")},
                        135);
    m_LifeCycles->m_HoverEnabled = true;
    m_LifeCycles->m_RowLimit = 4;
    m_LifeCycles->m_PlainText = true;
    m_Bridges = info(m_TBarImage, QStringLiteral("Bridges"),
                     {QStringLiteral("Life path - Expr."), QStringLiteral("Heart D. - Pers.")}, 0);
    m_Bridges->m_PlainText = true;
    // Only the three hover-enabled panels report clicks; Bridges has no handler.
    connect(m_MainFeatures, &CInfoWidget::itemCliked, this, &CZQNum::MFitemCliked);
    connect(m_AddFeatures, &CInfoWidget::itemCliked, this, &CZQNum::AFitemCliked);
    connect(m_LifeCycles, &CInfoWidget::itemCliked, this, &CZQNum::LCitemCliked);

    m_NamePanel = new CInfoNameWidget(m_Style, m_TBar2Image, this);
    m_NamePanel->m_TitleLabel->setText(QStringLiteral("Name calculation"));
    // This is only a starting place. The panel is in m_Centre, so setMode and resizeEvent move it
    // to the spots from centrePositions.
    m_NamePanel->move(220, 230);
    m_PlanesPanel = new CInfoExprPlanWidget(m_Style, m_TBar2Image, this);
    m_PlanesPanel->m_TitleLabel->setText(QStringLiteral("Planes of Expression"));
    m_PlanesPanel->m_Labels = QStringList {QString(), QStringLiteral("Creative"),
                                           QStringLiteral("Dual"), QStringLiteral("Grounded")};
    m_PlanesPanel->move(220, 230);
    m_EssencePanel = new CInfoEssenceWidget(m_Style, m_TBar2Image, this);
    m_EssencePanel->m_TitleLabel->setText(QStringLiteral("Essence and Transit"));
    m_EssencePanel->move(220, 230);
    // Each updateStyle signal makes the essence panel recompute its data.
    connect(this, &CZQNum::updateStyle, m_EssencePanel,
            qOverload<>(&CInfoEssenceWidget::updateData));
    m_CalendarPanel = new CInfoCalendarWidget(m_Style, m_TBar2Image, this);
    m_CalendarPanel->m_TitleLabel->setText(QStringLiteral("Personal numbers calendar"));
    m_CalendarPanel->m_Labels
        = QStringList {QStringLiteral("Years "), QStringLiteral("Months"), QStringLiteral("Days")};
    m_CalendarPanel->move(220, 350);

    m_MatrixPanel = new CInfoMatrWidget(m_Style, m_TBar2Image, this);
    m_MatrixPanel->m_TitleLabel->setText(QStringLiteral("Psycho Matrix"));
    m_MatrixPanel->m_HoverEnabled = true;
    connect(m_MatrixPanel, &CInfoMatrWidget::itemCliked, this, &CZQNum::PMitemCliked);

    m_CompMatrixPanel = new CInfoCompMatrWidget(m_Style, m_TBar2Image, this);
    m_CompMatrixPanel->m_TitleLabel->setText(QStringLiteral("Psycho Matrix"));
    m_CompPanel
        = info(m_TBarImage, QStringLiteral("Compatibility"),
               {QStringLiteral("Summary"), QStringLiteral("Life Path"), QStringLiteral("Birthday"),
                QStringLiteral("Family"), QStringLiteral("Name")},
               120);
    m_CompPanel->m_PlainText = true;
    m_FamilyPanel = info(m_TBarImage, QStringLiteral("Family stability"),
                         {QStringLiteral("Years together"), QStringLiteral("Home"),
                          QStringLiteral("Spiritual"), QStringLiteral("Partner home"),
                          QStringLiteral("Partner spiritual"), QStringLiteral("Home stability"),
                          QStringLiteral("Spiritual stability")},
                         155);
    m_FamilyPanel->m_PlainText = true;
    m_CompDetailsPanel = info(
        m_TBarImage, QStringLiteral("Compatibility details"),
        {QStringLiteral("Life path"), QStringLiteral("Birth Day"), QStringLiteral("Name")}, 0);
    m_CompDetailsPanel->m_PlainText = true;

    m_PetFeatures = info(
        m_TBarImage, QStringLiteral("Main Features"),
        {QStringLiteral("Pet Number"), QStringLiteral("Birthday Code"), QStringLiteral("Day Code")},
        300);
    m_PetNamePanel = new CInfoNameWidget(m_Style, m_TBar2Image, this);
    m_PetNamePanel->m_TitleLabel->setText(QStringLiteral("Name calculation"));
    // Keeps the panel's own width and shortens it to 90.
    m_PetNamePanel->resize(m_PetNamePanel->width(), 90);

    m_AnNamePanel = new CInfoNameWidget(m_Style, m_TBar2Image, this);
    m_AnNamePanel->m_TitleLabel->setText(QStringLiteral("Name calculation"));
    m_AnNamePanel->resize(m_AnNamePanel->width(), 100);
    m_AnFeatures
        = info(m_TBarImage, QStringLiteral("Main Features"),
               {QStringLiteral("Date Summary"), QStringLiteral("Name Summary"),
                QStringLiteral("Vowels"), QStringLiteral("Consonants"), QStringLiteral("Missed")},
               135);
    // A child of the window, not of the advisor box, so it has its own centre entry and slides on
    // its own to 480 pixels right of the box's left edge.
    m_AnCalc = new QPushButton(QStringLiteral("CALCULATE"), this);
    m_AnCalc->resize(100, 25);
    connect(m_AnCalc, &QPushButton::clicked, this, &CZQNum::OnCalcAnNum);

    m_TodayPanel = new CInfoTodayWidget(m_Style, m_TodayImage, this);
    m_TodayPanel->m_Labels
        = QStringList {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Days")};
    // Sits inside the today panel at (30, 70) with size 135 by 28. It starts at today's date
    // before dateChanged is connected, so that first date runs no slotPNC.
    m_ForecastDate = makeDateEdit(m_TodayPanel, QStringLiteral("Forecast date"), 135, 28, 30, 70);
    m_ForecastDate->setDate(QDate::currentDate());
    // The 600 by 200 expanding panel opens when the today panel is clicked. resizeEvent anchors it
    // to the left of the today panel.
    m_ExpandWidget = new CExpandWidget(m_Style, this, 600, 200);
    connect(m_TodayPanel, &CInfoTodayWidget::clicked, m_ExpandWidget, &CExpandWidget::slotExpand);
    connect(m_ForecastDate, &QDateEdit::dateChanged, this, &CZQNum::slotPNC);
    connect(this, &CZQNum::updateStyle, m_ExpandWidget, &CExpandWidget::slotUpdate);
}

void CZQNum::buildBoxes()
{
    // Each caption spans the given width, is 25 high, and is centred in that strip at height y.
    const auto caption = [this](QWidget *parent, const QString &text, int w, int y) {
        QLabel *label = new QLabel(text, parent);
        label->setStyleSheet(m_CaptionSheet);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setGeometry(0, y, w, 25);
        return label;
    };

    m_PetBox = new QWidget(this);
    // A starting geometry only. leftGroup parks the box at x -300 and the pet group slides it to
    // (8, 10).
    m_PetBox->setGeometry(5, 5, 200, 170);
    caption(m_PetBox, QStringLiteral("Pet Name"), 200, 0);
    m_PetName = new QLineEdit(m_PetBox);
    m_PetName->setGeometry(20, 25, 160, 25);
    caption(m_PetBox, QStringLiteral("Birth Date"), 200, 60);
    m_PetDate = makeDateEdit(m_PetBox, QStringLiteral("Pet's birth date"), 160, 25, 20, 85);
    m_PetCalc = new QPushButton(QStringLiteral("CALCULATE"), m_PetBox);
    m_PetCalc->setGeometry(20, 130, 160, 25);
    connect(m_PetCalc, &QPushButton::clicked, this, &CZQNum::OnCalcPetNum);

    m_AnBox = new QWidget(this);
    m_AnBox->resize(600, 165);
    caption(m_AnBox, QStringLiteral("Express Numerology Analyzer"), 580, 0);
    caption(m_AnBox, QStringLiteral("Name / Title"), 580, 23);
    m_AnName = new QLineEdit(m_AnBox);
    m_AnName->setGeometry(20, 48, 560, 22);
    caption(m_AnBox, QStringLiteral("Date (Optional)"), 580, 70);
    m_AnDate = makeDateEdit(m_AnBox, QStringLiteral("Name Advisor date"), 560, 22, 20, 96);
    makeDateOptional(m_AnDate);
    m_AnChaldean = new QCheckBox(QStringLiteral("Use Chaldean calculator"), m_AnBox);
    m_AnChaldean->move(20, 130);
    // Toggling the advisor's calculator choice recounts the advisor name at once, without a press
    // of CALCULATE.
    connect(m_AnChaldean, &QCheckBox::toggled, this, &CZQNum::recountAdvisorName);
    // Its place lies on the advisor box's row.
    m_AnCalc->raise();
}

void CZQNum::buildEntryPanel()
{
    // Covers the whole window. resizeEvent puts it at x 0 while m_PanelOpen is set and at -w
    // otherwise, and m_EntryPanelAnim slides its position between the two.
    m_EntryPanel = new QWidget(this);
    m_InputPanel = new QWidget(m_EntryPanel);
    // resizeEvent centres this 1016 by 570 block and clamps the corner at 0, so a smaller window
    // shows its top-left part.
    m_InputPanel->resize(1016, 570);

    const auto caption = [this](QWidget *parent, const QString &text) {
        QLabel *label = new QLabel(text, parent);
        label->setStyleSheet(m_CaptionSheet);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setGeometry(0, 0, parent->width(), 25);
    };
    // Every line edit sits on the row at y 30, 25 high, with its own x and width.
    const auto line = [](QWidget *parent, int w, int x, const QString &tip) {
        QLineEdit *edit = new QLineEdit(parent);
        edit->setGeometry(x, 30, w, 25);
        edit->setToolTip(tip);
        return edit;
    };
    // The features table sits at (610, 70) inside its box. The person box gives it height 135 and
    // the partner box 300.
    const auto features = [this](QWidget *parent, int height) {
        CInfoWidget *panel = new CInfoWidget(m_Style, m_TBarImage, parent);
        panel->m_TitleLabel->setText(QStringLiteral("Main Features"));
        panel->m_Labels
            = QStringList {QStringLiteral("Life path"),       QStringLiteral("Karmic Debts"),
                           QStringLiteral("Expression (M)"),  QStringLiteral("Heart Desire (M)"),
                           QStringLiteral("Personality (M)"), QStringLiteral("Karmic Lessons")};
        panel->setGeometry(610, 70, 200, height);
        return panel;
    };
    // An editable name panel emits symbolCliked, which is connected further down for both boxes.
    const auto namePanel = [this](QWidget *parent) {
        CInfoNameWidget *panel = new CInfoNameWidget(m_Style, m_TBar2Image, parent);
        panel->m_TitleLabel->setText(QStringLiteral("Name calculation"));
        panel->m_Editable = true;
        panel->move(5, 70);
        return panel;
    };

    m_PersonBox = new QWidget(m_InputPanel);
    // The person box spans y 10 to 249 and the partner box starts at 260, 10 pixels below it.
    m_PersonBox->setGeometry(8, 10, 820, 240);
    caption(m_PersonBox, QStringLiteral("Personal (Full Name, Short Name, Birth Date)"));
    m_FullName = line(m_PersonBox, 250, 5, QStringLiteral("Full Name"));
    m_ShortName = line(m_PersonBox, 215, 270, QStringLiteral("Short Name"));
    m_BirthDate = makeDateEdit(m_PersonBox, QStringLiteral("Birth date"), 120, 25, 495, 30);
    m_BirthDate->setToolTip(QStringLiteral("Birth Date"));
    m_Gender = new QComboBox(m_PersonBox);
    m_Gender->addItems({QStringLiteral("Female"), QStringLiteral("Male")});
    m_Gender->setGeometry(625, 30, 95, 25);
    m_SaveButton = new QPushButton(m_PersonBox);
    m_SaveButton->setStyleSheet(m_SaveBSheet);
    // Three 24-pixel icon buttons; their images come from the sheets set on them.
    m_SaveButton->setGeometry(730, 30, 24, 24);
    m_OpenButton = new QPushButton(m_PersonBox);
    m_OpenButton->setStyleSheet(m_OpenBSheet);
    m_OpenButton->setGeometry(761, 30, 24, 24);
    m_NewButton = new QPushButton(m_PersonBox);
    m_NewButton->setStyleSheet(m_NewBSheet);
    m_NewButton->setGeometry(790, 30, 24, 24);
    // These put their own dates into the boxes and throw away a date still
    // being typed; a click that took the focus would end that entry first,
    // and tell the user about it if it was refused. The keyboard reaches
    // them by Tab.
    m_OpenButton->setFocusPolicy(Qt::TabFocus);
    m_NewButton->setFocusPolicy(Qt::TabFocus);
    m_PersonFeatures = features(m_PersonBox, 135);
    m_PersonNamePanel = namePanel(m_PersonBox);
    m_Chaldean = new QCheckBox(QStringLiteral("Use Chaldean calculator"), m_PersonBox);
    m_Chaldean->move(5, 215);
    m_PhoneticLabel = new QLabel(QStringLiteral("Phonetic:"), m_PersonBox);
    m_PhoneticLabel->setGeometry(205, 211, 60, 22);
    m_Phonetic = new QComboBox(m_PersonBox);
    m_Phonetic->addItems({QStringLiteral("English"), QStringLiteral("Universal")});
    m_Phonetic->setGeometry(265, 211, 100, 22);
    m_Phonetic->setCurrentIndex(0);

    m_PartnerBox = new QWidget(m_InputPanel);
    m_PartnerBox->setGeometry(8, 260, 820, 210);
    caption(m_PartnerBox, QStringLiteral("Partner (Full Name, Short Name, Birth Date)"));
    m_PartnerFullName = line(m_PartnerBox, 250, 5, QStringLiteral("Full Name"));
    m_PartnerShortName = line(m_PartnerBox, 215, 270, QStringLiteral("Short Name"));
    m_PartnerBirthDate
        = makeDateEdit(m_PartnerBox, QStringLiteral("Partner's birth date"), 120, 25, 495, 30);
    m_PartnerBirthDate->setToolTip(QStringLiteral("Birth Date"));
    m_PartnerFeatures = features(m_PartnerBox, 300);
    m_PartnerNamePanel = namePanel(m_PartnerBox);

    // One button per recent person, 52 high and 62 apart, so k = 2 sits at y 134. m_RecentButtons
    // holds them in order of k.
    for (int k = 0; k < RecentPeopleLimit; ++k) {
        QPushButton *button = new QPushButton(m_InputPanel);
        button->setGeometry(835, 10 + 62 * k, 170, 52);
        // As New: a click leaves a date being typed to be thrown away.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, &CZQNum::OnRecentClicked);
        m_RecentButtons.append(button);
    }
    // Placed at the block's lower right: it spans x 900 to 999 and y 530 to 559 of the 1016 by 570
    // panel.
    m_ClearButton = new QPushButton(QStringLiteral("Clear"), m_InputPanel);
    m_ClearButton->setGeometry(900, 530, 100, 30);
    connect(m_ClearButton, &QPushButton::clicked, this, &CZQNum::OnClearRecent);

    // The signals are connected only after the starting values above are set, so building the
    // panel runs none of these handlers.
    connect(m_FullName, &QLineEdit::textChanged, this, &CZQNum::OnTextChanged);
    connect(m_ShortName, &QLineEdit::textChanged, this, &CZQNum::OnTextChanged);
    connect(m_BirthDate, &QDateEdit::dateChanged, this, &CZQNum::OnDateChanged);
    connect(m_PartnerBirthDate, &QDateEdit::dateChanged, this, &CZQNum::OnDateChanged);
    connect(m_PersonNamePanel, &CInfoNameWidget::symbolCliked, this, &CZQNum::OnNameVWChanged);
    // A change of calculator or of phonetic table both go through OnParsChanged.
    connect(m_Chaldean, &QCheckBox::stateChanged, this, &CZQNum::OnParsChanged);
    connect(m_Phonetic, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CZQNum::OnParsChanged);
    connect(m_PartnerFullName, &QLineEdit::textChanged, this, &CZQNum::OnPTextChanged);
    connect(m_PartnerShortName, &QLineEdit::textChanged, this, &CZQNum::OnPTextChanged);
    connect(m_PartnerNamePanel, &CInfoNameWidget::symbolCliked, this, &CZQNum::OnNamePVWChanged);
    // The lambdas call the handlers with no arguments and drop the button's clicked flag.
    connect(m_SaveButton, &QPushButton::clicked, this, [this] { OnSaveFile(); });
    connect(m_OpenButton, &QPushButton::clicked, this, [this] { OnOpenFile(); });
    connect(m_NewButton, &QPushButton::clicked, this, &CZQNum::OnResDataI);
    // Every date box is built by now.
    for (CDateEdit *box : findChildren<CDateEdit *>())
        connect(box, &CDateEdit::entryRefused, this, [this, box](const QString &reason) {
            // The message body is the box's accessible name, a line break, then the reason, for
            // example "Partner's birth date" above the refusal text. A CDateEdit created after
            // this loop would get no such message.
            CNumerology::s_criticalMessage(this, QStringLiteral("Error"),
                                           box->accessibleName() + QStringLiteral("\r\n") + reason);
        });

    // Above the data-entry panel, so that it also closes it.
    m_NameCaption = QStringLiteral("ENTER YOUR NAME");
    m_NameButton = new QPushButton(m_NameCaption, this);
    // resizeEvent pins this 200 by 80 button 8 pixels from the window's left and bottom edges.
    m_NameButton->resize(200, 80);
    m_NameButton->setFocusPolicy(Qt::NoFocus);
    connect(m_NameButton, &QPushButton::clicked, this, &CZQNum::OnNameSel);
    // OnPersButAnimFinish reverses the direction and starts the line again each time, so the frame
    // value swings back and forth between 0 and 20.
    m_BlinkLine->setFrameRange(0, 20);
    // The ease-in-out curve shape of a time line.
    m_BlinkLine->setEasingCurve(QEasingCurve::InOutSine);
    m_BlinkLine->setDirection(QTimeLine::Forward);
    m_BlinkLine->start();
}

void CZQNum::buildSplash()
{
    m_Splash = new QWidget(this);
    m_Style->setWidgetStyle(m_Splash, WTPanel);
    // A plain QWidget paints its style-sheet background only with this attribute set.
    m_Splash->setAttribute(Qt::WA_StyledBackground, true);
    m_Splash->setGeometry(0, 0, width(), height());
    QLabel *logo = new QLabel(m_Splash);
    logo->setPixmap(QPixmap::fromImage(m_LogoHImage));
    logo->resize(m_LogoHImage.size());
    // Centres the logo: in a 1200 by 800 window a 400 by 200 logo lands at (400, 300).
    logo->move((width() - m_LogoHImage.width()) / 2, (height() - m_LogoHImage.height()) / 2);
    QLabel *text = new QLabel(m_Splash);
    text->setStyleSheet(m_SplashSheet);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The text block starts 20 pixels under the logo, spans the full width and is 200 high.
    text->setGeometry(0, logo->geometry().bottom() + 20, width(), 200);
    text->setText(QStringLiteral("Loading...\r\n\r\n\r\nThank You for using Lumaro Numerology,\r\n"
                                 "The World's most advanced Numerology application!"));
    m_Splash->show();
    // Raised above every widget built before it. resizeEvent keeps it the size of the window for
    // as long as m_Splash is set.
    m_Splash->raise();
}

CZQNum::CentrePanel CZQNum::centrePanel(QWidget *widget)
{
    // Two position animations per centre panel, both owned by the window; setMode sets their end
    // values. Showing takes 700 ms with OutBack and an overshoot of 0.5, so the panel runs
    // slightly past its spot and settles. Hiding takes 300 ms at a constant rate.
    CentrePanel c;
    c.widget = widget;
    c.show = new QPropertyAnimation(widget, "pos", this);
    c.show->setDuration(700);
    QEasingCurve e(QEasingCurve::OutBack);
    e.setOvershoot(0.5);
    c.show->setEasingCurve(e);
    c.hide = new QPropertyAnimation(widget, "pos", this);
    c.hide->setDuration(300);
    c.hide->setEasingCurve(QEasingCurve::Linear);
    return c;
}

CZQNum::LeftGroup CZQNum::leftGroup(const QList<QWidget *> &widgets, const QList<QPoint> &shown)
{
    // For each widget i, the in animation ends at shown[i] and the out animation at (-300,
    // shown[i].y), so shown must have at least as many points as widgets. The parallel groups take
    // ownership of the animations added to them.
    LeftGroup g;
    g.widgets = widgets;
    g.shown = shown;
    g.in = new QParallelAnimationGroup(this);
    g.out = new QParallelAnimationGroup(this);
    for (int i = 0; i < widgets.size(); ++i) {
        QPropertyAnimation *in = new QPropertyAnimation(widgets.at(i), "pos");
        in->setDuration(500);
        in->setEasingCurve(QEasingCurve::OutBack);
        in->setEndValue(shown.at(i));
        g.in->addAnimation(in);
        QPropertyAnimation *out = new QPropertyAnimation(widgets.at(i), "pos");
        out->setDuration(166);
        out->setEasingCurve(QEasingCurve::InBack);
        out->setEndValue(QPoint(-300, shown.at(i).y()));
        g.out->addAnimation(out);
        // The widget starts parked off the left edge on its own row, so the first in animation
        // slides it straight across.
        widgets.at(i)->move(-300, shown.at(i).y());
    }
    return g;
}

void CZQNum::buildAnimations()
{
    m_SelectionAnim = new QPropertyAnimation(m_SelectionLabel, "geometry", this);
    m_SelectionAnim->setDuration(300);
    m_SelectionAnim->setEasingCurve(QEasingCurve::OutBack);
    m_PageAreaAnim = new QPropertyAnimation(m_PageArea, "geometry", this);
    m_PageAreaAnim->setDuration(300);
    m_PageAreaAnim->setEasingCurve(QEasingCurve::Linear);

    // The order must follow the Group enum. In the pet group the box goes on top at y 10 and the
    // features at y 190, below the box's 170 pixels.
    m_LeftGroups = {
        leftGroup({m_MainFeatures, m_AddFeatures, m_LifeCycles, m_Bridges},
                  {QPoint(8, 10), QPoint(8, 152), QPoint(8, 294), QPoint(8, 437)}),
        leftGroup({m_CompPanel, m_FamilyPanel, m_CompDetailsPanel},
                  {QPoint(8, 10), QPoint(8, 135), QPoint(8, 292)}),
        leftGroup({m_PetFeatures, m_PetBox}, {QPoint(8, 190), QPoint(8, 10)}),
        leftGroup({m_AnFeatures}, {QPoint(8, 8)}),
    };
    // These members are aliases of the group animations. setMode stops m_NumerIn and m_NumerOut by
    // name as well as through m_LeftGroups.
    m_NumerIn = m_LeftGroups[GroupNumerology].in;
    m_NumerOut = m_LeftGroups[GroupNumerology].out;
    m_LoveIn = m_LeftGroups[GroupLove].in;
    m_LoveOut = m_LeftGroups[GroupLove].out;
    m_PetIn = m_LeftGroups[GroupPet].in;
    m_PetOut = m_LeftGroups[GroupPet].out;
    m_AnIn = m_LeftGroups[GroupAnalyzer].in;
    m_AnOut = m_LeftGroups[GroupAnalyzer].out;

    // Clearing first means m_Centre holds exactly the ten entries, in Centre order.
    m_Centre.clear();
    for (QWidget *w :
         {static_cast<QWidget *>(m_NamePanel), static_cast<QWidget *>(m_PlanesPanel),
          static_cast<QWidget *>(m_CalendarPanel), static_cast<QWidget *>(m_EssencePanel),
          static_cast<QWidget *>(m_MatrixPanel), static_cast<QWidget *>(m_CompMatrixPanel),
          static_cast<QWidget *>(m_PetNamePanel), m_AnBox, static_cast<QWidget *>(m_AnNamePanel),
          static_cast<QWidget *>(m_AnCalc)})
        m_Centre.append(centrePanel(w));

    // The entry panel slides for 500 ms at a constant rate; its end value is set elsewhere.
    m_EntryPanelAnim = new QPropertyAnimation(m_EntryPanel, "pos", this);
    m_EntryPanelAnim->setDuration(500);
    m_EntryPanelAnim->setEasingCurve(QEasingCurve::Linear);
}

bool CZQNum::centreShownOn(int index, int page) const
{
    // The default case covers the advisor box, the advisor name panel and the CALCULATE button,
    // and also any index not listed, so all of them show only on the Name Advisor page.
    switch (index) {
    case CentreName:
    case CentrePlanes:
        return page == PageNumerology;
    case CentreCalendar:
    case CentreEssence:
        return page == PageForecast;
    case CentreMatrix:
        return page == PagePsychoMatrix;
    case CentreCompMatrix:
        return page == PageCompatibility;
    case CentrePetName:
        return page == PagePet;
    default:
        return page == PageNameAdvisor;
    }
}

void CZQNum::centrePositions(int index, int w, int h, QPoint *shown, QPoint *hidden) const
{
    // Panels anchored to the bottom hide 1000 pixels below their shown spot: with h = 800 the name
    // panel shows at y 551 and hides at 1551. The advisor widgets are placed from the top and hide
    // upward.
    const int x0 = centreX(w);
    switch (index) {
    case CentreName:
    case CentreCalendar:
        *shown = QPoint(x0, h - 249);
        *hidden = QPoint(x0, h + 751);
        break;
    case CentrePlanes:
        *shown = QPoint(x0, h - 108);
        *hidden = QPoint(x0, h + 892);
        break;
    case CentreEssence:
        *shown = QPoint(x0, h - 155);
        *hidden = QPoint(x0, h + 845);
        break;
    case CentreMatrix:
    case CentreCompMatrix:
        *shown = QPoint(x0, h - 298);
        *hidden = QPoint(x0, h + 702);
        break;
    case CentrePetName:
        *shown = QPoint(x0, h - 95);
        *hidden = QPoint(x0, h + 905);
        break;
    case CentreAnBox:
        *shown = QPoint(x0, 10);
        *hidden = QPoint(x0, -1000);
        break;
    case CentreAnName:
        *shown = QPoint(x0, 190);
        *hidden = QPoint(x0, -1000);
        break;
    default:
        *shown = QPoint(x0 + 480, 140);
        *hidden = QPoint(x0 + 480, -870);
        break;
    }
}

QRect CZQNum::calcNWGeometry(int page)
{
    // A negative page means the current page.
    return pageRect(page < 0 ? m_CurrentPage : page, width(), height());
}

void CZQNum::placeChartControls(const QRect &rect)
{
    // With a rectangle 700 high, h5 is 698: the board is 663 high, the list and buttons sit at y
    // 675 and the label at 680.
    const int h5 = rect.height() - 2;
    m_ChartBoard->resize(rect.width() - 2, rect.height() - 2 - 35);
    m_ChartLabel->move(250, h5 - 18);
    m_ChartList->move(380, h5 - 23);
    m_ChartEdit->move(550, h5 - 23);
    m_ChartNew->move(615, h5 - 23);
    m_ChartDelete->move(680, h5 - 23);
}

void CZQNum::setMode(int page)
{
    // While the entry panel is open, page changes are ignored and the current page stays.
    if (m_PanelOpen)
        return;
    // An out-of-range page is rejected before m_CurrentPage changes.
    if (page < 0 || page >= PageCount)
        return;
    m_CurrentPage = page;

    // Stops the animations before new end values are set. An animation with no start value starts
    // from the property's current value, so a reversal made mid-way carries on from where the
    // widget stands.
    m_SelectionAnim->stop();
    m_PageAreaAnim->stop();
    m_NumerIn->stop();
    m_NumerOut->stop();
    for (int i : {CentreName, CentrePlanes, CentreCalendar, CentreEssence, CentreMatrix,
                  CentreAnBox, CentreAnName, CentreAnCalc}) {
        m_Centre[i].show->stop();
        m_Centre[i].hide->stop();
    }

    const QRect r = calcNWGeometry(page);
    // Maps a page number to its index in reportViews; -1 shows no view, so every view is hidden on
    // that page. The pages numbered 0 and 7 both show the numerology view. resizeEvent keeps the
    // same table, and the two must stay in step.
    static const int viewOfPage[PageCount] = {0, 1, 2, 3, 4, -1, 5, 0, 6};
    const QList<QWidget *> views = reportViews();
    for (int i = 0; i < views.size(); ++i) {
        if (viewOfPage[page] == i) {
            views.at(i)->resize(r.width() - 2, r.height() - 2);
            views.at(i)->show();
        } else {
            views.at(i)->hide();
        }
    }
    const QList<QWidget *> chartControls {m_ChartBoard, m_ChartLabel, m_ChartList,
                                          m_ChartEdit,  m_ChartNew,   m_ChartDelete};
    if (page == PageChart) {
        // With no event, resizeEvent lays out the whole window for the new page at its present
        // size, repaints the chart, and skips the base class handler.
        resizeEvent(nullptr);
        placeChartControls(r);
        for (QWidget *w : chartControls)
            w->show();
    } else {
        for (QWidget *w : chartControls)
            w->hide();
    }

    for (int i = 0; i < m_Centre.size(); ++i) {
        QPoint shown, hidden;
        centrePositions(i, width(), height(), &shown, &hidden);
        CentrePanel &c = m_Centre[i];
        // Each centre panel either slides in or out, and the opposite animation is stopped first
        // because both drive the same position.
        if (centreShownOn(i, page)) {
            c.hide->stop();
            c.show->setEndValue(shown);
            c.show->start();
        } else {
            c.show->stop();
            c.hide->setEndValue(hidden);
            c.hide->start();
        }
    }
    // The numerology group stays on the Numerology, Celebrities and Forecast pages; each other
    // group shows on its own page only.
    const bool groupShown[]
        = {page == PageNumerology || page == PageCelebrities || page == PageForecast,
           page == PageCompatibility, page == PagePet, page == PageNameAdvisor};
    for (int g = 0; g < m_LeftGroups.size(); ++g) {
        LeftGroup &group = m_LeftGroups[g];
        // Both groups drive the same property; only one may run at a time.
        if (groupShown[g]) {
            group.out->stop();
            group.in->start();
        } else {
            group.in->stop();
            group.out->start();
        }
    }

    // The band moves to the new page's row while the page area animates to its rectangle.
    m_SelectionAnim->setEndValue(QRect(0, 80 * toolSlot(page), 165, 80));
    m_SelectionAnim->start();
    m_PageAreaAnim->setEndValue(r);
    m_PageAreaAnim->start();
}

void CZQNum::resizeEvent(QResizeEvent *event)
{
    // A null event, as setMode passes, means the window's current size.
    const QSize size = event ? event->size() : this->size();
    const int w = size.width();
    const int h = size.height();

    setWindowTitle(QStringLiteral("Lumaro Numerology Omnara 7"));

    m_NumerologistCombo->move(w - 190, h - 170);
    // The report manager button sits against the combo box's right edge, overlapping it by 1
    // pixel, and the label sits 25 pixels above the combo.
    m_ReportManagerButton->move(m_NumerologistCombo->x() + m_NumerologistCombo->width() - 1,
                                m_NumerologistCombo->y());
    m_NumerologistLabel->move(m_NumerologistCombo->x(), m_NumerologistCombo->y() - 25);

    // The tool column is 180 wide from x w - 190, running from y 10 down to h - 195.
    m_ToolScroll->setGeometry(w - 190, 10, 180, h - 205);

    const QRect r = pageRect(m_CurrentPage, w, h);
    // The page area is set 50 pixels taller than the page rectangle, whereas setMode animates it
    // to the rectangle itself.
    m_PageArea->setGeometry(r.x(), r.y(), r.width(), r.height() + 50);

    m_NameButton->move(8, h - 8 - m_NameButton->height());
    // Places the entry panel at x 0 when open and at -w, fully off the left edge, when closed.
    m_EntryPanel->setGeometry(m_PanelOpen ? 0 : -w, 0, w, h);
    m_InputPanel->move(qMax(0, (w - m_InputPanel->width()) / 2),
                       qMax(0, (h - m_InputPanel->height()) / 2));

    for (int i = 0; i < m_Centre.size(); ++i) {
        // Off the Name Advisor page, the advisor name panel and the CALCULATE button are not moved
        // and stay where their last animation left them.
        if ((i == CentreAnName || i == CentreAnCalc) && m_CurrentPage != PageNameAdvisor)
            continue;
        QPoint shown, hidden;
        centrePositions(i, w, h, &shown, &hidden);
        m_Centre[i].widget->move(centreShownOn(i, m_CurrentPage) ? shown : hidden);
    }
    static const int viewOfPage[PageCount] = {0, 1, 2, 3, 4, -1, 5, 0, 6};
    // A page whose entry is -1 has no view to resize.
    if (viewOfPage[m_CurrentPage] >= 0)
        reportViews().at(viewOfPage[m_CurrentPage])->resize(r.width() - 2, r.height() - 2);
    if (m_CurrentPage == PageChart) {
        placeChartControls(r);
        repaintChart();
    }

    // Five buttons on one row 140 pixels above the bottom, from x w - 190 to w - 30.
    const int row = h - 140;
    m_SaveHtmlButton->move(w - 190, row);
    m_PrintButton->move(w - 160, row);
    m_ResetButton->move(w - 120, row);
    m_MenuButton->move(w - 70, row);
    m_AboutButton->move(w - 30, row);

    m_TodayPanel->move(w - 190, h - 110);
    // The expanding panel's right edge ends 177 pixels from the window's right: with w = 1200 and
    // width 600 its x is 423.
    const QPoint expandAt(w - 177 - m_ExpandWidget->width(), h - 107);
    m_ExpandWidget->move(expandAt);
    m_ExpandWidget->setPos(expandAt.x(), expandAt.y());

    // The 35 by 1 separator sits in the scroll area's bottom-right corner.
    m_Separator->move(m_ToolScroll->width() - 35, m_ToolScroll->height() - 1);

    if (m_Splash)
        m_Splash->setGeometry(0, 0, w, h);
    // The base handler runs only for a real resize event.
    if (event)
        QMainWindow::resizeEvent(event);
}

void CZQNum::OnPersButAnim(int val)
{
    // Brightens the button's tinted base colour by val in HSV value, capped at 255, keeping hue,
    // saturation and alpha; a value of 60 with val 20 becomes 80.
    const QColor tinted = m_Style->updateColor(QColor(QStringLiteral("#44372f")));
    QColor raised = tinted.toHsv();
    raised.setHsv(raised.hsvHue(), raised.hsvSaturation(), qMin(255, raised.value() + val),
                  raised.alpha());
    // The base sheet is read afresh on every call, so steps do not add up. The replacement is
    // case-sensitive, so the sheet must contain the colour in the lowercase #rrggbb form that
    // QColor::name gives.
    QString sheet = m_Style->currentSheets[size_t(CAppStyle::sheetIndexForType(WTPersonButton))];
    sheet.replace(tinted.name(), raised.name(), Qt::CaseSensitive);
    m_NameButton->setStyleSheet(sheet);
}

void CZQNum::OnPersButAnimFinish()
{
    // Flips the direction and restarts the line, so brightening and dimming alternate.
    m_BlinkLine->setDirection(m_BlinkLine->direction() == QTimeLine::Forward ? QTimeLine::Backward
                                                                             : QTimeLine::Forward);
    m_BlinkLine->start();
}

void CZQNum::OnMenu()
{
    // The menu pops up 20 pixels below the menu button's top-left corner, in screen coordinates.
    m_Menu->popup(m_MenuButton->mapToGlobal(QPoint(0, 20)));
}

void CZQNum::initStyle()
{
    // Icons are indexed by page number, like m_PageButtons, not by row in the tool column.
    static const char *const icons[PageCount]
        = {"numer-but.png", "matr-but.png", "love-but.png", "cel-but.png",  "pet-but.png",
           "chart-but.png", "an-but.png",   "fore-but.png", "guide-but.png"};
    const QColor frame = m_Style->updateColor(QColor(QStringLiteral("#5c524c")));
    for (int page = 0; page < PageCount; ++page) {
        const QImage image(m_ImagesFolder + QString::fromLatin1(icons[page]));
        // Draws a 1-pixel frame in the tinted colour over the icon's (0, 0, 59, 59) square.
        const QImage framed = CAppStyle::drawRectToImage(image, 0, 0, 59, 59, 1, frame);
        m_PageButtons[size_t(page)]->setIcon(QIcon(QPixmap::fromImage(framed)));
    }

    CAppStyle *s = m_Style;
    s->setWidgetStyle(this, WTWindow);
    for (QWidget *w :
         {m_FullName, m_ShortName, m_PetName, m_AnName, m_PartnerFullName, m_PartnerShortName})
        s->setWidgetStyle(w, WTLineEdit);
    for (QWidget *w : {static_cast<QWidget *>(m_PetDate), static_cast<QWidget *>(m_ChartList),
                       static_cast<QWidget *>(m_AnDate), static_cast<QWidget *>(m_ForecastDate),
                       static_cast<QWidget *>(m_BirthDate), static_cast<QWidget *>(m_Gender),
                       static_cast<QWidget *>(m_PartnerBirthDate)})
        s->setWidgetStyle(w, WTInput);
    for (QWidget *w : {m_ChartEdit, m_ChartNew, m_ChartDelete})
        s->setWidgetStyle(w, WTButton);
    for (QPushButton *b : m_PageButtons)
        s->setWidgetStyle(b, WTPageButton);
    for (QPushButton *b : qAsConst(m_RecentButtons))
        s->setWidgetStyle(b, WTButton);
    for (QWidget *w : {m_AnCalc, m_PetCalc, m_ClearButton})
        s->setWidgetStyle(w, WTButton);
    s->setWidgetStyle(m_NameButton, WTPersonButton);
    s->setWidgetStyle(m_SelectionLabel, WTBandLabel);
    for (QWidget *w : {m_AnBox, m_PetBox, m_PersonBox, m_PartnerBox})
        s->setWidgetStyle(w, WTFramedPanel);
    s->setWidgetStyle(m_InputPanel, WTPanel);
    s->setWidgetStyle(m_Menu, WTWindow);
    s->setWidgetStyle(m_NumerologistCombo, WTInput);
    s->setWidgetStyle(m_NumerologistLabel, WTTransparent);
    s->setWidgetStyle(m_ReportManagerButton, WTImageButton);
    s->setWidgetStyle(m_Chaldean, WTWindow);
    s->setWidgetStyle(m_Phonetic, WTInput);
    s->setWidgetStyle(m_PhoneticLabel, WTTransparent);
    s->setWidgetStyle(m_AnChaldean, WTWindow);

    // Reads the sheet that setWidgetStyle has just given the button, so this must come after it.
    // The pressed image is the same as the hover image.
    QString sheet = m_ReportManagerButton->styleSheet();
    sheet.replace(QStringLiteral("IMAGE_S"), QStringLiteral("rep_man.png"), Qt::CaseSensitive);
    sheet.replace(QStringLiteral("IMAGE_H"), QStringLiteral("rep_manh.png"), Qt::CaseSensitive);
    sheet.replace(QStringLiteral("IMAGE_P"), QStringLiteral("rep_manh.png"), Qt::CaseSensitive);
    m_ReportManagerButton->setStyleSheet(sheet);

    // The separator line image is passed through the style's updateImage before it is shown.
    m_Separator->setPixmap(QPixmap::fromImage(
        m_Style->updateImage(QImage(m_ImagesFolder + QStringLiteral("hline.png")))));
}
