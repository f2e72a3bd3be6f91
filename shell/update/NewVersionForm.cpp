#include "NewVersionForm.h"

#include "AppInfo.h"
#include "InstallerDownload.h"
#include "MessageBox.h"
#include "ShellOpen.h"
#include "TempFolder.h"
#include "Translate.h"
#include "UpdateCheck.h"
#include "UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// The update icon lives in this static library; a function outside any
// namespace brings it into the program.
static void InitUpdateResources() { Q_INIT_RESOURCE(update); }

namespace {

// The designed client size and places (pixels at 100 %).
constexpr int ClientWidth = 420;
constexpr int ClientHeight = 189;
constexpr int Margin = 8;
constexpr int IconSize = 48;
constexpr int ButtonHeight = 25;
constexpr int ButtonMinWidth = 88;
constexpr int ButtonGap = 6;
constexpr int IconInset = 8;       // the icon's distance from the margin
constexpr int IconTopOffset = 4;   // ... and from the top of the notes
constexpr int MessageWidth = 327;
constexpr int MessageHeight = 115;
constexpr int ProgressWidth = 409;
constexpr int ProgressHeight = 17;
constexpr int ProgressGap = 6;     // between the progress bar and the buttons

QString AbortText() { return Translate(QStringLiteral("Abort")); }

}  // namespace

TUpdateDownloadSettings ProgramDownloadSettings(const QUrl& Server) {
  TUpdateDownloadSettings Settings;
  Settings.InstallerUrl = UpdateServerPage(Server, InstallerPath());
  Settings.TargetPath =
      QDir(QString::fromStdU16String(platform::TempFolder())).filePath(QStringLiteral("halvorn_update.exe"));
  // No read time-out: a slow line may pause, and Abort ends the download.
  Settings.Http.ReadTimeoutMs = 0;
  Settings.StartInstaller = [](const QString& Path) {
    return platform::StartVerifiedInstaller(QDir::toNativeSeparators(Path).toStdU16String(),
                                            ExpectedInstallerPublisher().toStdU16String());
  };
  Settings.OpenWebsite = [] { platform::ShellOpen(MakerWebsiteAddress().toStdU16String()); };
  return Settings;
}

TfrmNewVersion::TfrmNewVersion(const TNewVersionOffer& Offer, TUpdateDownloadSettings Download, QWidget* Parent)
    : QDialog(Parent),
      imgUpdate(new QLabel(this)),
      MessageArea(new QScrollArea(this)),
      lblMessage(new QLabel),
      ProgressBar1(new QProgressBar(this)),
      btUpdateNow(new QPushButton(this)),
      btCancel(new QPushButton(this)),
      FNewVersionMessage(Offer.NewVersionMessage),
      FMustExit(Offer.MustExit),
      FDownloadSettings(std::move(Download)) {
  InitUpdateResources();
  setObjectName(QStringLiteral("frmNewVersion"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));
  setFixedSize(ClientWidth, ClientHeight);

  imgUpdate->setObjectName(QStringLiteral("imgUpdate"));
  imgUpdate->setFixedSize(IconSize, IconSize);
  imgUpdate->setPixmap(QIcon(QStringLiteral(":/icons/update.svg")).pixmap(QSize(IconSize, IconSize)));

  // The message label keeps its designed size; long release notes scroll.
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MessageArea->setObjectName(QStringLiteral("MessageArea"));
  MessageArea->setFixedSize(MessageWidth, MessageHeight);
  MessageArea->setFrameShape(QFrame::NoFrame);
  MessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MessageArea->setWidgetResizable(true);
  MessageArea->setWidget(lblMessage);
  // Reached by Tab, so that the keyboard scrolls long release notes.
  MessageArea->setFocusPolicy(Qt::StrongFocus);

  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setFixedSize(ProgressWidth, ProgressHeight);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(false);

  // Boxes rather than fixed places, so that a right-to-left language
  // mirrors the dialog: the icon at the right, the buttons at the left.
  auto* Icon = new QVBoxLayout;
  Icon->setContentsMargins(0, IconTopOffset, 0, 0);
  Icon->addWidget(imgUpdate);
  Icon->addStretch();
  auto* Top = new QHBoxLayout;
  Top->setContentsMargins(Margin + IconInset, 0, Margin, 0);
  Top->addLayout(Icon);
  Top->addStretch();
  Top->addWidget(MessageArea, 0, Qt::AlignTop);
  auto* Progress = new QHBoxLayout;
  Progress->setContentsMargins(0, 0, 0, 0);
  Progress->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
  auto* Buttons = new QHBoxLayout;
  Buttons->setContentsMargins(Margin, 0, Margin, 0);
  Buttons->setSpacing(ButtonGap);
  Buttons->addStretch();
  Buttons->addWidget(btUpdateNow);
  Buttons->addWidget(btCancel);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, Margin, 0, Margin);
  Layout->setSpacing(0);
  Layout->addLayout(Top);
  Layout->addStretch();
  Layout->addLayout(Progress);
  Layout->addSpacing(ProgressGap);
  Layout->addLayout(Buttons);
  for (QPushButton* Button : {btUpdateNow, btCancel}) {
    Button->setFixedHeight(ButtonHeight);
    Button->setMinimumWidth(ButtonMinWidth);
  }

  btUpdateNow->setObjectName(QStringLiteral("btUpdateNow"));
  btUpdateNow->setDefault(true);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  connect(btUpdateNow, &QPushButton::clicked, this, &TfrmNewVersion::btUpdateNowClick);
  connect(btCancel, &QPushButton::clicked, this, &TfrmNewVersion::btCancelClick);
  setTabOrder(btUpdateNow, btCancel);
  setTabOrder(btCancel, MessageArea);
}

TfrmNewVersion::~TfrmNewVersion() = default;

bool TfrmNewVersion::Downloading() const { return FDownloadActive; }

void TfrmNewVersion::showEvent(QShowEvent* Event) {
  if (!FShown) {
    FShown = true;
    FormShow();
  }
  QDialog::showEvent(Event);
}

void TfrmNewVersion::FormShow() {
  Tag = 1;
  setWindowTitle(QLatin1Char(' ') + ApplicationTitle());
  setAccessibleName(ApplicationTitle());
  btUpdateNow->setText(Translate(QStringLiteral("Update Now")));
  btCancel->setText(FMustExit ? Translate(QStringLiteral("Exit")) : Translate(QStringLiteral("Skip")));
  lblMessage->setText(FNewVersionMessage);
  // The notes start at the reading side of the interface language, whatever
  // language they are written in.
  lblMessage->setAlignment(isRightToLeft() ? Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop
                                           : Qt::AlignLeft | Qt::AlignTop);
  imgUpdate->setAccessibleName(Translate(QStringLiteral("Update")));
  MessageArea->setAccessibleName(Translate(QStringLiteral("What's new:")));
  ProgressBar1->setAccessibleName(Translate(QStringLiteral("Download progress")));
  btUpdateNow->setFocus();
  // Centred on the screen: there is no main window yet to centre on.
  if (const QScreen* Screen = screen()) {
    QRect Frame = frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    move(Frame.topLeft());
  }
}

void TfrmNewVersion::btCancelClick() {
  if (FDownloadActive) {
    // "Abort": ends the transfer at once, also while the server sends nothing.
    FDownload->Fail(Translate(QStringLiteral("Download is cancelled. Please download manually.")));
    return;
  }
  reject();
}

void TfrmNewVersion::done(int Result) {
  if (Downloading()) {
    btCancelClick();
    return;
  }
  FormClose();
  QDialog::done(Result);
}

void TfrmNewVersion::FormClose() {
  if (FMustExit) Tag = 0;
}

void TfrmNewVersion::btUpdateNowClick() {
  if (Downloading()) return;
  FMustExit = true;
  btCancel->setText(AbortText());
  btUpdateNow->setEnabled(false);
  btCancel->setFocus();
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  FDownloadActive = true;
  FDownload = new TInstallerDownload(this);
  connect(FDownload, &TInstallerDownload::Progress, this, &TfrmNewVersion::DownloadProgress);
  connect(FDownload, &TInstallerDownload::Finished, this, &TfrmNewVersion::DownloadFinished, Qt::QueuedConnection);
  FDownload->Start(FDownloadSettings.InstallerUrl, FDownloadSettings.TargetPath, FDownloadSettings.Http,
                   FDownloadSettings.MaxInstallerBytes);
}

void TfrmNewVersion::DownloadProgress(qint64 Received) {
  const qint64 Length = FDownload->AnnouncedLength();
  if (Length <= 0) return;
  ProgressBar1->setValue(static_cast<int>(std::clamp<qint64>(Received * 100 / Length, 0, 100)));
}

QString TfrmNewVersion::StartDownloadedInstaller() {
  const QString& Target = FDownloadSettings.TargetPath;
  if (!QFile::exists(Target)) return Translate(QStringLiteral("Cannot find downloaded file."));
  if (!FDownloadSettings.StartInstaller)
    return Translate(QStringLiteral("Digital signatures cannot be verified on this system."));
  const platform::InstallerStartResult Started = FDownloadSettings.StartInstaller(Target);
  if (Started.Outcome == platform::InstallerStart::Started) return {};
  QString Reason = Translate(QString::fromStdU16String(Started.Reason));
  if (Started.Outcome == platform::InstallerStart::Rejected && !QFile::exists(Target))
    Reason += QLatin1Char(' ') + Translate(QStringLiteral("The downloaded file was deleted and not started."));
  return Reason;
}

void TfrmNewVersion::DownloadFinished(const QString& Reason) {
  FDownloadActive = false;
  const QString Failure = Reason.isEmpty() ? StartDownloadedInstaller() : Reason;
  if (!Failure.isEmpty()) {
    ShowErrorBox(Translate(QStringLiteral("Failed to download update. Please download manually on website.")) +
                 QStringLiteral("\r\n\r\n") + Failure);
    if (FDownloadSettings.OpenWebsite) FDownloadSettings.OpenWebsite();
  }
  reject();
}
