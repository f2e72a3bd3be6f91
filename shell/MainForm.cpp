// The main window's controls as designed and the steps of its creation.
#include "MainForm.h"
#include "TikaServerSetting.h"

#include "AppInfo.h"
#include "ComparisonCommands.h"
#include "DiffGrid.h"
#include "DiskNoticeBar.h"
#include "ElidingLabel.h"
#include "FindBar.h"
#include "OverviewMap.h"
#include "PathBoxAccessible.h"
#include "GettingStartedPanel.h"
#include "SettingsDialog.h"
#include "SettingsFile.h"
#include "MainFormControls.h"
#include "MenuMnemonics.h"
#include "Translate.h"
#include "ThemedIcon.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <variant>

// The icons live in this static library; their resource must be registered.
static void InitShellResources() { Q_INIT_RESOURCE(icons); }

namespace {

// What stands before a control in its toolbar or menu.
void AddGap(TfrmMain& Form, const TMainFormControl& Control) {
  if (Control.Gap == TControlGap::None) return;
  if (Control.Place == TControlPlace::Menu) {
    (Form.*Control.Menu)->addSeparator();
  } else if (Control.Place == TControlPlace::ToolBar) {
    if (Control.Gap == TControlGap::Separator) {
      Form.ToolBar1->addSeparator();
      return;
    }
    auto* Spacer = new QWidget(Form.ToolBar1);
    Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Form.ToolBar1->addWidget(Spacer);
  }
}

QWidget* WidgetParent(TfrmMain& Form, const TMainFormControl& Control) {
  return Control.Place == TControlPlace::ToolBar ? static_cast<QWidget*>(Form.ToolBar1) : Form.ClientArea;
}

// One overload per kind of control: creates it at its place and connects its command.
void CreateControl(TfrmMain& Form, const TMainFormControl& Control, QToolButton*& Button) {
  Button = new QToolButton(WidgetParent(Form, Control));
  if (Control.Icon) Button->setIcon(ThemedIcon(Control.Icon));
  if (Control.Place == TControlPlace::ToolBar) {
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Form.ToolBar1->addWidget(Button);
  }
  // A button that shows an action takes its command and enabled state from
  // it once the actions exist (ShowActionsOnButtons).
  if (Control.Command && !Control.Shows) QObject::connect(Button, &QToolButton::clicked, &Form, Control.Command);
}

void CreateControl(TfrmMain& Form, const TMainFormControl& Control, QLabel*& Label) {
  Label = new QLabel(WidgetParent(Form, Control));
  if (Control.Place == TControlPlace::ToolBar) Form.ToolBar1->addWidget(Label);
}

void CreateControl(TfrmMain& Form, const TMainFormControl& Control, QMenu*& Menu) {
  if (Control.Place == TControlPlace::MenuBar)
    Menu = Form.menuBar()->addMenu(QString());
  else if (Control.Place == TControlPlace::Menu)
    Menu = (Form.*Control.Menu)->addMenu(QString());
  else
    Menu = new QMenu(&Form);
}

void CreateControl(TfrmMain& Form, const TMainFormControl& Control, QAction*& Action) {
  if (Control.Place == TControlPlace::Menu) {
    Action = (Form.*Control.Menu)->addAction(QString());
  } else {
    Action = new QAction(&Form);
    Form.addAction(Action);
  }
  if (Control.Shortcut) Action->setShortcut(QKeySequence(*Control.Shortcut));
  if (Control.Checkable) {
    Action->setCheckable(true);
    Action->setChecked(true);
  }
  if (Control.ShownShortcut) {
    // Shown beside the entry, and taken only while its menu is open: the
    // window's own action has the key everywhere else.
    Action->setShortcut(QKeySequence(*Control.ShownShortcut));
    Action->setShortcutContext(Qt::WidgetShortcut);
  }
  if (Control.Command) QObject::connect(Action, &QAction::triggered, &Form, Control.Command);
}

// One overload per kind of control: its texts in the current language.
QString Translated(const char* Text) { return Text ? Translate(QLatin1String(Text)) : QString(); }

void TranslateControl(QToolButton* Button, const TMainFormControl& Control) {
  const QString Hint = Translated(Control.Hint);
  // A toolbar button without a caption shows its hint as its text (beside the image, or not at all).
  const QString Text = Control.Caption ? Translated(Control.Caption) : Hint;
  if (QAction* Shown = Button->defaultAction()) {
    // The button copies these from its action at every change of the action
    // (its menu entry shows the action's own text).
    Shown->setIconText(Text);
    Shown->setToolTip(Hint);
  }
  Button->setToolTip(Hint);
  Button->setAccessibleName(Hint);
  Button->setText(Text);
}

void TranslateControl(QLabel* Label, const TMainFormControl& Control) {
  if (Control.Caption) Label->setText(Translated(Control.Caption));
}

// A menu's title and a menu entry keep their English text: a text in a
// language without letters to type takes its access key from it.
void TranslateControl(QMenu* Menu, const TMainFormControl& Control) {
  if (!Control.Caption) return;
  Menu->setTitle(Translated(Control.Caption));
  Menu->menuAction()->setProperty("englishText", QLatin1String(Control.Caption));
}

void TranslateControl(QAction* Action, const TMainFormControl& Control) {
  if (!Control.Caption) return;
  Action->setText(Translated(Control.Caption));
  Action->setProperty("englishText", QLatin1String(Control.Caption));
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
  CreateControls();
  StyleControls();
  CreateTimer();
  CreateDialogs();
  CreateFindBar();
  CreateDiskNotice();
  ConnectCellEditing();
  SetDesignedEnabledStates();
  resize(DesignedClientWidth, DesignedClientHeight);
  FormCreate();
  FWorkspace.SetTikaServer(TikaServerSetting());
  frmSettings = new TfrmSettings(this);
  frmSettings->hide();
}

void TfrmMain::showEvent(QShowEvent* Event) {
  if (!FPlaced) {
    // The menu bar's height is known once its titles are set: the designed
    // client area lies below it.
    FPlaced = true;
    resize(width(), height() + menuBar()->sizeHint().height());
    if (!PlaceAtStoredBounds()) PlaceAtScreenCentre();
    if (FMaximizeOnShow)
      setWindowState(windowState() | Qt::WindowMaximized);
    else
      EndStoredColumnPlacement(false);
  }
  QMainWindow::showEvent(Event);
}

TfrmMain::~TfrmMain() {
  // Closing the window has written them already; no message box from here.
  if (!FSettingsSavedAtExit) WriteSettingsFile(SettingsFileName, CurrentSettingsValues());
  Timer1->stop();
  if (FCursorOverridden) QGuiApplication::restoreOverrideCursor();
  FWorkspace.ClearUndoStack();
  // The grid and the overview read the workspace, which goes before the child widgets do.
  delete OverviewMap;
  OverviewMap = nullptr;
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

}

void TfrmMain::CreateClientArea() {
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(ClientArea);

  // The grid's columns and the path row keep their order in a right-to-left language.
  ClientArea->setLayoutDirection(Qt::LeftToRight);
  grdDiff = new TDiffGrid(FWorkspace, ClientArea);
  grdDiff->setObjectName(QStringLiteral("grdDiff"));
  OverviewMap = new TOverviewMap(FWorkspace, ClientArea);
  OverviewMap->hide();
  connect(OverviewMap, &TOverviewMap::RowRequested, this, &TfrmMain::OverviewMapRowRequested);
  connect(&FWorkspace.RowsSignal(), &TRowsSignal::RowsChanged, this, &TfrmMain::UpdateOverviewView);
  connect(grdDiff->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmMain::UpdateOverviewView);
  connect(grdDiff->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TfrmMain::UpdateOverviewView);

  auto* Panel = new TGettingStartedPanel(ClientArea);
  Panel2 = Panel;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  lblGettingStarted = Panel->Label();
  lblGettingStarted->setObjectName(QStringLiteral("lblGettingStarted"));

  const auto NewPathBox = [this](const char* Name) {
    auto* Box = new QComboBox(ClientArea);
    Box->setObjectName(QLatin1String(Name));
    Box->setEditable(true);
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->setMinimumContentsLength(1);
    Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // What the user types is what is compared: the history is offered in a
    // list below the box, never filled into it while typing, and Enter picks
    // an entry only when it is spelt as the file system spells it.
    Box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    Box->completer()->setCaseSensitivity(PathHistoryCase());
    return Box;
  };
  InstallPathBoxAccessibility();
  cmbLeft = NewPathBox("cmbLeft");
  cmbRight = NewPathBox("cmbRight");
  ClientArea->installEventFilter(this);
  AcceptDroppedPaths();
}

void TfrmMain::CreateStatusBar() {
  // Where the line is short, the status text keeps its end (the number of
  // different lines) and the encodings note gives way first (FitStatusLine).
  lblStatus = new TElidingLabel(Qt::ElideMiddle, statusBar());
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblStatus->installEventFilter(this);
  statusBar()->addWidget(lblStatus, 1);

  lblEncodings = new TElidingLabel(Qt::ElideRight, statusBar());
  lblEncodings->setObjectName(QStringLiteral("lblEncodings"));
  lblEncodings->setContentsMargins(4, 0, 4, 0);
  statusBar()->addPermanentWidget(lblEncodings);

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

void TfrmMain::CreateControls() {
  for (const TMainFormControl& Control : MainFormControls()) {
    AddGap(*this, Control);
    QObject* Created = std::visit(
        [&](auto Member) -> QObject* {
          CreateControl(*this, Control, this->*Member);
          return this->*Member;
        },
        Control.Member);
    Created->setObjectName(QLatin1String(Control.Name));
  }
  ShowActionsOnButtons();
}

void TfrmMain::ShowActionsOnButtons() {
  // One command, one action: the button triggers it and is enabled with it.
  for (const TMainFormControl& Control : MainFormControls()) {
    const auto* Member = std::get_if<QToolButton* TfrmMain::*>(&Control.Member);
    if (!Member || !Control.Shows) continue;
    QAction* Action = this->*Control.Shows;
    if (Control.Icon) Action->setIcon(ThemedIcon(Control.Icon));
    // The menus keep showing text alone.
    Action->setIconVisibleInMenu(false);
    (this->**Member)->setDefaultAction(Action);
  }
}

void TfrmMain::StyleControls() {
  btnCompare->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1->setIconSize(QSize(12, 24));
  SpeedButton1->setFixedWidth(16);
  Label1->setContentsMargins(0, 0, 8, 0);

  StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const int PathRowHeight = cmbLeft->sizeHint().height();
  for (QWidget* Widget : {static_cast<QWidget*>(cmbLeft), static_cast<QWidget*>(cmbRight)})
    Widget->resize(Widget->width(), PathRowHeight);
  btnBrowseLeft->resize(PathRowHeight + 2, PathRowHeight);
  btnBrowseRight->resize(PathRowHeight + 2, PathRowHeight);
  StaticText1->resize(StaticText1->width(), PathRowHeight);
  // Tab walks the path row from left to right, then "Load and Compare" (the
  // one toolbar button in the Tab order), then the grid. The window starts
  // with the focus in the left path box, so typing goes where it shows.
  btnCompare->setFocusPolicy(Qt::TabFocus);
  setTabOrder(cmbLeft, btnBrowseLeft);
  setTabOrder(btnBrowseLeft, cmbRight);
  setTabOrder(cmbRight, btnBrowseRight);
  setTabOrder(btnBrowseRight, btnCompare);
  setTabOrder(btnCompare, grdDiff);
  // Until the first comparison the grid is hidden under the getting-started
  // panel: Tab passes it by (HideGettingStarted lets it take the focus).
  grdDiff->setFocusPolicy(Qt::NoFocus);
  cmbLeft->setFocus(Qt::OtherFocusReason);
  // Return in a path box runs "Load and Compare", from the event loop's next
  // turn: the box first takes the history's spelling of what was typed
  // where the file system ignores case.
  for (QComboBox* Box : {cmbLeft, cmbRight})
    connect(Box->lineEdit(), &QLineEdit::returnPressed, this, &TfrmMain::btnCompareClick, Qt::QueuedConnection);

  QFont Bold = miAutomatically1->font();
  Bold.setBold(true);
  miAutomatically1->setFont(Bold);
  PopupMenu1->setDefaultAction(miAutomatically1);
}

void TfrmMain::CreateTimer() {
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
  FCommandProgress = new QTimer(this);
  FCommandProgress->setInterval(100);
  connect(FCommandProgress, &QTimer::timeout, this, [this] {
    // The progress is shown, not announced at every tick.
    if (FWorkspace.IsCommandWaiting()) ShowStatusLine(FWorkspace.WaitingCommandStatus());
  });
}

void TfrmMain::CreateDialogs() {
  // Until a folder is remembered the dialogs open in the user's documents,
  // not in the working folder (a shortcut's: the program's own folder).
  QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Documents.isEmpty() || !QFileInfo(Documents).isDir()) Documents = QDir::homePath();
  // Each dialog is made when it is first used.
  const auto NewDialog = [this](const char* Name, QFileDialog::AcceptMode Accept, QFileDialog::FileMode Mode,
                                const QString& Directory) {
    auto* Dialog = new QFileDialog(this, QString(), Directory);
    Dialog->setObjectName(QLatin1String(Name));
    Dialog->setFileMode(Mode);
    Dialog->setAcceptMode(Accept);
    Dialog->setSizeGripEnabled(true);
    return Dialog;
  };
  for (TFileDialogSlot* Slot : {&dlgOpen1, &dlgopen2}) {
    const char* Name = Slot == &dlgOpen1 ? "dlgOpen1" : "dlgopen2";
    Slot->SetMaker([NewDialog, Name](const QString& Directory) {
      QFileDialog* Dialog = NewDialog(Name, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, Directory);
      TrackRememberedFolder(Dialog);
      return Dialog;
    }, Documents);
  }
  dlgSavePatch.SetMaker([NewDialog](const QString& Directory) {
    QFileDialog* Dialog = NewDialog("dlgSavePatch", QFileDialog::AcceptSave, QFileDialog::AnyFile, Directory);
    Dialog->setDefaultSuffix(QStringLiteral("patch"));
    return Dialog;
  }, Documents);
  SaveDialog1.SetMaker([NewDialog](const QString& Directory) {
    return NewDialog("SaveDialog1", QFileDialog::AcceptSave, QFileDialog::AnyFile, Directory);
  }, Documents);
}

void TfrmMain::SetDesignedEnabledStates() {
  // What a comparison enables starts disabled.
  for (const TMainFormControl& Control : MainFormControls())
    if (Control.Switch) SetControlEnabled(*this, Control, false);
}

void TfrmMain::PlaceAtScreenCentre() {
  const QScreen* Screen = ScreenForBounds(frameGeometry());
  if (!Screen) return;
  const QRect WorkArea = Screen->availableGeometry();
  // The designed size is shrunk to fit a small screen (1024 x 768), so that
  // no control opens off screen.
  const QSize Frame = frameGeometry().size() - geometry().size();
  const QSize Fitted = FittedToWorkArea(QRect(QPoint(), frameGeometry().size()), WorkArea).size();
  if (Fitted != frameGeometry().size())
    resize(std::max(1, Fitted.width() - Frame.width()), std::max(1, Fitted.height() - Frame.height()));
  const QSize Size = frameGeometry().size();
  // A window larger than the work area keeps its title bar reachable.
  const int Left = std::max(WorkArea.left(), WorkArea.left() + (WorkArea.width() - Size.width()) / 2);
  const int Top = std::max(WorkArea.top(), WorkArea.top() + (WorkArea.height() - Size.height()) / 2);
  move(Left, Top);
}

void TfrmMain::FormCreate() {
  SetCaptionAndLink();
  ResetGridMouseCell();
  TfrmSettings::DefaultGridFontSize = grdDiff->font().pointSize();
  SettingsFileName = GetSettingsFileName();
  LoadSettings();
  SetReadyAndStartTimer();
  BuildLanguageMenu();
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
  for (const TMainFormControl& Control : MainFormControls())
    std::visit([&](auto Member) { TranslateControl(this->*Member, Control); }, Control.Member);
  // Every menu's titles and entries take their access keys in this language.
  AssignMnemonics(*menuBar());
  for (const TMainFormControl& Control : MainFormControls())
    if (const auto* Member = std::get_if<QMenu* TfrmMain::*>(&Control.Member)) AssignMnemonics(*(this->**Member));
  SetGettingStartedText();
  FindBar->Retranslate();
  DiskNoticeBar->Retranslate();
  ShowEncodings();  // its caption is translated too
  // Assistive technology names the path boxes by their side.
  cmbLeft->setAccessibleName(Translate(QStringLiteral("Left path")));
  cmbRight->setAccessibleName(Translate(QStringLiteral("Right path")));
  // Not left to the language-change event: Qt sends none when neither
  // language has a Qt translation.
  OverviewMap->UpdateAccessibleText();
  ShowUnsavedMarks();
  FitLineNumberColumnToLabel();
}
