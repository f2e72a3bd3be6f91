// The main window's controls as designed and the steps of its creation.
#include "MainForm.h"

#include "AppInfo.h"
#include "DiffGrid.h"
#include "GettingStartedPanel.h"
#include "Translate.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <utility>

// The icons live in this static library; their resource must be registered.
static void InitShellResources() { Q_INIT_RESOURCE(icons); }

namespace {

QToolButton* NewToolButton(QToolBar* Bar, const char* Name, const char* Icon) {
  auto* Button = new QToolButton(Bar);
  Button->setObjectName(QLatin1String(Name));
  Button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Icon))));
  Button->setAutoRaise(true);
  Button->setFocusPolicy(Qt::NoFocus);
  Bar->addWidget(Button);
  return Button;
}

QAction* NewMenuAction(QMenu* Menu, const char* Name, const QKeySequence& Shortcut = QKeySequence()) {
  auto* Action = Menu->addAction(QString());
  Action->setObjectName(QLatin1String(Name));
  if (!Shortcut.isEmpty()) Action->setShortcut(Shortcut);
  return Action;
}

// A command of the main window run by a button or a menu entry.
using TCommand = void (TfrmMain::*)();

// Connects Signal of each sender to its command.
template <typename TSender, typename TSignal>
void ConnectCommands(TfrmMain* Form, TSignal Signal, std::initializer_list<std::pair<TSender*, TCommand>> Commands) {
  for (const auto& [Sender, Command] : Commands) QObject::connect(Sender, Signal, Form, Command);
}

QMenu* NewMenu(QMenuBar* Bar, const char* Name) {
  auto* Menu = Bar->addMenu(QString());
  Menu->setObjectName(QLatin1String(Name));
  return Menu;
}

// The monitor the bounds lie on most, or the nearest one when they lie on none.
const QScreen* ScreenForBounds(const QRect& Bounds) {
  const QScreen* Best = nullptr;
  long long BestArea = 0;
  long long BestDistance = -1;
  const QPoint Centre = Bounds.center();
  for (const QScreen* Screen : QGuiApplication::screens()) {
    const QRect Geometry = Screen->geometry();
    const QRect Overlap = Geometry.intersected(Bounds);
    const long long Area = Overlap.isEmpty() ? 0 : (long long)Overlap.width() * Overlap.height();
    if (Area > BestArea) {
      Best = Screen;
      BestArea = Area;
      continue;
    }
    if (BestArea > 0) continue;
    const long long Dx = std::max({Geometry.left() - Centre.x(), 0, Centre.x() - Geometry.right()});
    const long long Dy = std::max({Geometry.top() - Centre.y(), 0, Centre.y() - Geometry.bottom()});
    const long long Distance = Dx * Dx + Dy * Dy;
    if (BestDistance < 0 || Distance < BestDistance) {
      Best = Screen;
      BestDistance = Distance;
    }
  }
  return Best ? Best : QGuiApplication::primaryScreen();
}

}  // namespace

TfrmMain::TfrmMain(QWidget* Parent) : QMainWindow(Parent), FWorkspace(*this) {
  setObjectName(QStringLiteral("frmMain"));
  InitShellResources();
  setWindowIcon(QIcon(QStringLiteral(":/icons/compare.svg")));
  CreateToolBar();
  CreateClientArea();
  CreateStatusBar();
  CreateMainMenu();
  CreatePopupMenu();
  CreateActionsAndTimer();
  CreateDialogs();
  SetDesignedEnabledStates();
  resize(DesignedClientWidth, DesignedClientHeight);
  FormCreate();
}

void TfrmMain::showEvent(QShowEvent* Event) {
  if (!FPlaced) {
    // The menu bar's height is known once its titles are set: the designed
    // client area lies below it.
    FPlaced = true;
    resize(width(), height() + menuBar()->sizeHint().height());
    PlaceAtScreenCentre();
  }
  QMainWindow::showEvent(Event);
}

TfrmMain::~TfrmMain() {
  Timer1->stop();
  if (FCursorOverridden) QGuiApplication::restoreOverrideCursor();
  FWorkspace.ClearUndoStack();
  // The grid reads the workspace, which goes before the child widgets do.
  delete grdDiff;
  grdDiff = nullptr;
}

void TfrmMain::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  addToolBar(Qt::TopToolBarArea, ToolBar1);

  btnCompare = NewToolButton(ToolBar1, "btnCompare", "compare");
  btnCompare->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1 = NewToolButton(ToolBar1, "SpeedButton1", "dropdown");
  SpeedButton1->setIconSize(QSize(12, 24));
  SpeedButton1->setFixedWidth(16);
  ToolBar1->addSeparator();
  btnPrevDiff = NewToolButton(ToolBar1, "btnPrevDiff", "arrow-up");
  btnNextDiff = NewToolButton(ToolBar1, "btnNextDiff", "arrow-down");
  btnFirstDiff = NewToolButton(ToolBar1, "btnFirstDiff", "first");
  btnLastDiff = NewToolButton(ToolBar1, "btnLastDiff", "last");
  ToolBar1->addSeparator();
  btnLeftToRight = NewToolButton(ToolBar1, "btnLeftToRight", "copy-right");
  btnRightToLeft = NewToolButton(ToolBar1, "btnRightToLeft", "copy-left");
  btnAllLeftDiffsToRight = NewToolButton(ToolBar1, "btnAllLeftDiffsToRight", "copy-all-right");
  btnAllRightDiffsToLeft = NewToolButton(ToolBar1, "btnAllRightDiffsToLeft", "copy-all-left");
  btnUndo = NewToolButton(ToolBar1, "btnUndo", "undo");
  ToolBar1->addSeparator();
  btnSaveLeft = NewToolButton(ToolBar1, "btnSaveLeft", "save-left");
  btnSaveRight = NewToolButton(ToolBar1, "btnSaveRight", "save-right");
  ToolBar1->addSeparator();
  btnSettings = NewToolButton(ToolBar1, "btnSettings", "settings");
  btnInfo = NewToolButton(ToolBar1, "btnInfo", "info");

  auto* Spacer = new QWidget(ToolBar1);
  Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar1->addWidget(Spacer);
  Label1 = new QLabel(ToolBar1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setContentsMargins(0, 0, 8, 0);
  ToolBar1->addWidget(Label1);

  ConnectCommands<QToolButton>(this, &QToolButton::clicked,
                               {{btnCompare, &TfrmMain::btnCompareClick},
                                {SpeedButton1, &TfrmMain::SpeedButton1MouseUp},
                                {btnInfo, &TfrmMain::btnInfoClick},
                                {btnUndo, &TfrmMain::ActionUndoExecute}});
}

void TfrmMain::CreateClientArea() {
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(ClientArea);

  grdDiff = new TDiffGrid(FWorkspace, ClientArea);
  grdDiff->setObjectName(QStringLiteral("grdDiff"));

  auto* Panel = new TGettingStartedPanel(ClientArea);
  Panel2 = Panel;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  lblGettingStarted = Panel->Label();
  lblGettingStarted->setObjectName(QStringLiteral("lblGettingStarted"));

  StaticText1 = new QLabel(ClientArea);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  const auto NewPathBox = [this](const char* Name) {
    auto* Box = new QComboBox(ClientArea);
    Box->setObjectName(QLatin1String(Name));
    Box->setEditable(true);
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->setMinimumContentsLength(1);
    Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return Box;
  };
  const auto NewBrowseButton = [this](const char* Name) {
    auto* Button = new QToolButton(ClientArea);
    Button->setObjectName(QLatin1String(Name));
    Button->setText(QStringLiteral("..."));
    return Button;
  };
  cmbLeft = NewPathBox("cmbLeft");
  btnBrowseLeft = NewBrowseButton("btnBrowseLeft");
  cmbRight = NewPathBox("cmbRight");
  btnBrowseRight = NewBrowseButton("btnBrowseRight");
  const int PathRowHeight = cmbLeft->sizeHint().height();
  for (QWidget* Widget : {static_cast<QWidget*>(cmbLeft), static_cast<QWidget*>(cmbRight)})
    Widget->resize(Widget->width(), PathRowHeight);
  btnBrowseLeft->resize(PathRowHeight + 2, PathRowHeight);
  btnBrowseRight->resize(PathRowHeight + 2, PathRowHeight);
  StaticText1->resize(StaticText1->width(), PathRowHeight);

  ConnectCommands<QToolButton>(this, &QToolButton::clicked,
                               {{btnBrowseLeft, &TfrmMain::btnBrowseLeftClick},
                                {btnBrowseRight, &TfrmMain::btnBrowseRightClick}});
  ClientArea->installEventFilter(this);
}

void TfrmMain::CreateStatusBar() {
  lblStatus = new QLabel(statusBar());
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setTextFormat(Qt::PlainText);
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(lblStatus, 1);

  lbHomepageURL = new QLabel(statusBar());
  lbHomepageURL->setObjectName(QStringLiteral("lbHomepageURL"));
  lbHomepageURL->setTextFormat(Qt::PlainText);
  lbHomepageURL->setCursor(Qt::PointingHandCursor);
  lbHomepageURL->setContentsMargins(4, 0, 8, 0);
  QPalette Palette = lbHomepageURL->palette();
  Palette.setColor(QPalette::WindowText, Palette.color(QPalette::Link));
  lbHomepageURL->setPalette(Palette);
  lbHomepageURL->installEventFilter(this);
  statusBar()->addPermanentWidget(lbHomepageURL);
}

void TfrmMain::CreateMainMenu() {
  QMenuBar* Bar = menuBar();
  mmFile = NewMenu(Bar, "mmFile");
  mmBrowseLeft = NewMenuAction(mmFile, "mmBrowseLeft");
  mmBrowseRight = NewMenuAction(mmFile, "mmBrowseRight");
  mmFile->addSeparator();
  mmSaveLeft = NewMenuAction(mmFile, "mmSaveLeft");
  mmSaveRight = NewMenuAction(mmFile, "mmSaveRight");
  mmFile->addSeparator();
  mmExit = NewMenuAction(mmFile, "mmExit");

  mmCompare = NewMenu(Bar, "mmCompare");
  mmAutomatically1 = NewMenuAction(mmCompare, "mmAutomatically1");
  mmCompare->addSeparator();
  mmAsTextFiles1 = NewMenuAction(mmCompare, "mmAsTextFiles1");
  mmAsComplexDocumentsegPDFDOCXetcwithTIKA1 = NewMenuAction(mmCompare, "mmAsComplexDocumentsegPDFDOCXetcwithTIKA1");
  mmAsFolders1 = NewMenuAction(mmCompare, "mmAsFolders1");

  mmBrowse = NewMenu(Bar, "mmBrowse");
  mmPrevDiff = NewMenuAction(mmBrowse, "mmPrevDiff", QKeySequence(Qt::CTRL | Qt::Key_P));
  mmNextDiff = NewMenuAction(mmBrowse, "mmNextDiff", QKeySequence(Qt::CTRL | Qt::Key_N));
  mmFirstDiff = NewMenuAction(mmBrowse, "mmFirstDiff", QKeySequence(Qt::CTRL | Qt::Key_F));
  mmLastDiff = NewMenuAction(mmBrowse, "mmLastDiff", QKeySequence(Qt::CTRL | Qt::Key_L));

  mmEdit = NewMenu(Bar, "mmEdit");
  mmEditSelected = NewMenuAction(mmEdit, "mmEditSelected", QKeySequence(Qt::Key_F2));
  mmEdit->addSeparator();
  mmUndo = NewMenuAction(mmEdit, "mmUndo");
  mmEdit->addSeparator();
  mmLeftToRight = NewMenuAction(mmEdit, "mmLeftToRight");
  mmRightToLeft = NewMenuAction(mmEdit, "mmRightToLeft");
  mmAllLeftDiffsToRight = NewMenuAction(mmEdit, "mmAllLeftDiffsToRight");
  mmAllRightDiffsToLeft = NewMenuAction(mmEdit, "mmAllRightDiffsToLeft");

  mmTools = NewMenu(Bar, "mmTools");
  mmSettings = NewMenuAction(mmTools, "mmSettings");
  mmLanguage = mmTools->addMenu(QString());
  mmLanguage->setObjectName(QStringLiteral("mmLanguage"));

  mmHelp = NewMenu(Bar, "mmHelp");
  mmTutorial = NewMenuAction(mmHelp, "mmTutorial");
  mmSupport = NewMenuAction(mmHelp, "mmSupport");
  mmWebsite = NewMenuAction(mmHelp, "mmWebsite");
  mmHelp->addSeparator();
  mmInfo = NewMenuAction(mmHelp, "mmInfo");

  ConnectCommands<QAction>(this, &QAction::triggered,
                           {{mmBrowseLeft, &TfrmMain::btnBrowseLeftClick},
                            {mmBrowseRight, &TfrmMain::btnBrowseRightClick},
                            {mmExit, &TfrmMain::mmExitClick},
                            {mmAutomatically1, &TfrmMain::btnCompareClick},
                            {mmAsTextFiles1, &TfrmMain::miAsTextFiles1Click},
                            {mmAsComplexDocumentsegPDFDOCXetcwithTIKA1,
                             &TfrmMain::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click},
                            {mmAsFolders1, &TfrmMain::miAsFolders1Click},
                            {mmUndo, &TfrmMain::ActionUndoExecute},
                            {mmTutorial, &TfrmMain::mmTutorialClick},
                            {mmSupport, &TfrmMain::mmSupportClick},
                            {mmWebsite, &TfrmMain::lbHomepageURLClick},
                            {mmInfo, &TfrmMain::btnInfoClick}});
}

void TfrmMain::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  miAutomatically1 = NewMenuAction(PopupMenu1, "miAutomatically1");
  QFont Bold = miAutomatically1->font();
  Bold.setBold(true);
  miAutomatically1->setFont(Bold);
  PopupMenu1->setDefaultAction(miAutomatically1);
  PopupMenu1->addSeparator();
  miAsTextFiles1 = NewMenuAction(PopupMenu1, "miAsTextFiles1");
  miAsComplexDocumentsegPDFDOCXetcwithTIKA1 = NewMenuAction(PopupMenu1, "miAsComplexDocumentsegPDFDOCXetcwithTIKA1");
  miAsFolders1 = NewMenuAction(PopupMenu1, "miAsFolders1");

  ConnectCommands<QAction>(this, &QAction::triggered,
                           {{miAutomatically1, &TfrmMain::miAutomatically1Click},
                            {miAsTextFiles1, &TfrmMain::miAsTextFiles1Click},
                            {miAsComplexDocumentsegPDFDOCXetcwithTIKA1,
                             &TfrmMain::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click},
                            {miAsFolders1, &TfrmMain::miAsFolders1Click}});
}

void TfrmMain::CreateActionsAndTimer() {
  ActionUndo = new QAction(this);
  ActionUndo->setObjectName(QStringLiteral("ActionUndo"));
  ActionUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  addAction(ActionUndo);
  connect(ActionUndo, &QAction::triggered, this, &TfrmMain::ActionUndoExecute);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
}

void TfrmMain::CreateDialogs() {
  const auto NewOpenDialog = [this](const char* Name) {
    auto* Dialog = new QFileDialog(this);
    Dialog->setObjectName(QLatin1String(Name));
    Dialog->setFileMode(QFileDialog::ExistingFile);
    Dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Dialog->setSizeGripEnabled(true);
    return Dialog;
  };
  dlgOpen1 = NewOpenDialog("dlgOpen1");
  dlgopen2 = NewOpenDialog("dlgopen2");
}

void TfrmMain::SetDesignedEnabledStates() {
  for (QWidget* Button : std::initializer_list<QWidget*>{
           btnPrevDiff, btnNextDiff, btnFirstDiff, btnLastDiff, btnLeftToRight, btnRightToLeft,
           btnAllLeftDiffsToRight, btnAllRightDiffsToLeft, btnUndo, btnSaveLeft, btnSaveRight})
    Button->setEnabled(false);
  for (QAction* Action : mmBrowse->actions()) Action->setEnabled(false);
  for (QAction* Action : mmEdit->actions()) Action->setEnabled(false);
  mmSaveLeft->setEnabled(false);
  mmSaveRight->setEnabled(false);
}

void TfrmMain::PlaceAtScreenCentre() {
  const QScreen* Screen = ScreenForBounds(frameGeometry());
  if (!Screen) return;
  const QRect WorkArea = Screen->availableGeometry();
  const QSize Size = frameGeometry().size();
  // A window larger than the work area keeps its title bar reachable.
  const int Left = std::max(WorkArea.left(), WorkArea.left() + (WorkArea.width() - Size.width()) / 2);
  const int Top = std::max(WorkArea.top(), WorkArea.top() + (WorkArea.height() - Size.height()) / 2);
  move(Left, Top);
}

void TfrmMain::FormCreate() {
  SetCaptionAndLink();
  ResetGridMouseCell();
  SetReadyAndStartTimer();
  TranslateMainForm();  // sets the getting-started text too
}

void TfrmMain::SetCaptionAndLink() {
  setWindowTitle(ApplicationTitle() + QLatin1Char(' ') + ProgramVersion());
  lbHomepageURL->setText(MakerWebsiteAddress());
}

void TfrmMain::ResetGridMouseCell() {
  grdDiff->ResetMouseState();
}

void TfrmMain::SetGettingStartedText() {
  lblGettingStarted->setText(Translate(QStringLiteral("Select 2 Files or 2 Folders")) + QLatin1Char('\n') +
                             Translate(QStringLiteral("Then click on \"Compare\"")));
}

void TfrmMain::SetReadyAndStartTimer() {
  SetStatusText(Translate(QStringLiteral("Ready.")));
  Timer1->start();
}

void TfrmMain::TranslateMainForm() {
  mmFile->setTitle(Translate(QStringLiteral("File")));
  mmCompare->setTitle(Translate(QStringLiteral("Compare")));
  mmBrowse->setTitle(Translate(QStringLiteral("Browse")));
  mmEdit->setTitle(Translate(QStringLiteral("Edit")));
  mmTools->setTitle(Translate(QStringLiteral("Tools")));
  mmHelp->setTitle(Translate(QStringLiteral("Help")));

  StaticText1->setText(Translate(QStringLiteral("Files or Folders:")));
  Label1->setText(Translate(QStringLiteral("Double-click on a cell to start editing")));

  const auto SetHint = [](QToolButton* Button, const char* Text) {
    const QString Hint = Translate(QLatin1String(Text));
    Button->setToolTip(Hint);
    Button->setText(Hint);
  };
  const auto SetCaption = [](QAction* Action, const char* Text) { Action->setText(Translate(QLatin1String(Text))); };
  SetHint(btnCompare, "Load and Compare");
  SetCaption(miAutomatically1, "Automatically");
  SetCaption(miAsTextFiles1, "As Text-based Files");
  SetCaption(miAsComplexDocumentsegPDFDOCXetcwithTIKA1, "As Complex Documents (e.g. PDF, DOCX etc.) with TIKA");
  SetCaption(miAsFolders1, "As Folders");
  btnBrowseLeft->setToolTip(Translate(QStringLiteral("Set Left Text...")));
  btnBrowseRight->setToolTip(Translate(QStringLiteral("Set Right Text...")));
  SetHint(btnSaveLeft, "Save Left Text As...");
  SetHint(btnSaveRight, "Save Right Text As...");
  SetHint(btnPrevDiff, "Previous Difference");
  SetHint(btnNextDiff, "Next Difference");
  SetHint(btnFirstDiff, "First Difference");
  SetHint(btnLastDiff, "Last Difference");
  SetHint(btnUndo, "Undo Last Change");
  SetHint(btnLeftToRight, "Copy to Right");
  SetHint(btnRightToLeft, "Copy to Left");
  SetHint(btnAllLeftDiffsToRight, "Copy All to Right");
  SetHint(btnAllRightDiffsToLeft, "Copy All to Left");
  SetHint(btnSettings, "Settings...");
  SetHint(btnInfo, "About...");

  SetCaption(mmAutomatically1, "Automatically");
  SetCaption(mmAsTextFiles1, "As Text-based Files");
  SetCaption(mmAsComplexDocumentsegPDFDOCXetcwithTIKA1, "As Complex Documents with TIKA");
  SetCaption(mmAsFolders1, "As Folders");
  SetCaption(mmBrowseLeft, "Set Left Text...");
  SetCaption(mmBrowseRight, "Set Right Text...");
  SetCaption(mmSaveLeft, "Save Left Text As...");
  SetCaption(mmSaveRight, "Save Right Text As...");
  SetCaption(mmExit, "Exit");
  SetCaption(mmPrevDiff, "Previous Difference");
  SetCaption(mmNextDiff, "Next Difference");
  SetCaption(mmFirstDiff, "First Difference");
  SetCaption(mmLastDiff, "Last Difference");
  SetCaption(mmEditSelected, "Edit Selected...");
  SetCaption(mmUndo, "Undo Last Change");
  SetCaption(mmLeftToRight, "Copy to Right");
  SetCaption(mmRightToLeft, "Copy to Left");
  SetCaption(mmAllLeftDiffsToRight, "Copy All to Right");
  SetCaption(mmAllRightDiffsToLeft, "Copy All to Left");
  SetCaption(mmSettings, "Settings...");
  mmLanguage->setTitle(Translate(QStringLiteral("Language")));
  SetCaption(mmInfo, "About...");
  SetCaption(mmTutorial, "Tutorial");
  SetCaption(mmWebsite, "Website");
  SetCaption(mmSupport, "Support");

  SetGettingStartedText();
}
