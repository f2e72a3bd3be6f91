#include "SettingsDialog.h"

#include "ColorSwatch.h"
#include "Translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// The colours "Set Defaults" restores; the main window starts with them too.
constexpr std::uint32_t DefaultAddedLines = 0x00FFF0E0;
// This and the other defaults repeat the initial values in TSettingsValues; a change to one needs
// the same change to the other.
constexpr std::uint32_t DefaultRemovedLines = 0x00E0F0FF;
constexpr std::uint32_t DefaultChangedLines = 0x00E0E0FF;
constexpr std::uint32_t DefaultDifferentTextInLine = 0x0000FFFF;
// The 0xFF top byte makes this a system colour, which ColorFromPlatformValue looks up in the
// palette instead of reading as blue, green and red.
constexpr std::uint32_t SystemWindowText = 0xFF000008;

// The designed client size; it grows where translated captions need room.
constexpr QSize DesignedClientSize(610, 270);

// Creates the box without a caption, because FormShow sets the text in the current language.
// Layout must belong to Parent, and Parent owns the box.
QCheckBox* NewCheckBox(QWidget* Parent, QLayout* Layout, const char* Name) {
  auto* Box = new QCheckBox(Parent);
  Box->setObjectName(QLatin1String(Name));
  Layout->addWidget(Box);
  return Box;
}

// Qt's font dialog reads past an empty style list (a NULL read that ends the
// program) when it selects a family the system names but holds no style of.
// Qt on Windows registers the system font's alias "MS Shell Dlg" that way;
// Windows resolves the alias to a real font through its font substitutes,
// unless that entry is broken, while Wine never does, and the application
// font is that alias. So the dialog gets a family it can show wherever it
// would meet one it cannot: at its start (the application font), in its
// list of families, and in the font it opens on.
bool HasStyles(const QString& Family) { return !QFontDatabase::styles(Family).isEmpty(); }

// Wanted when it has styles, else a family that has (a fixed-pitch one first
// when asked), or empty when none has any.
QString ShowableFamily(const QString& Wanted, bool PreferFixedPitch) {
  if (HasStyles(Wanted)) return Wanted;
  QString Preferred, Any;
  for (const QString& Family : QFontDatabase::families()) {
    if (!HasStyles(Family)) continue;
    if (Any.isEmpty()) Any = Family;
    if (Preferred.isEmpty() && QFontDatabase::isFixedPitch(Family) == PreferFixedPitch) Preferred = Family;
  }
  return Preferred.isEmpty() ? Any : Preferred;
}

// The dialog's family list without the families it cannot show; the list
// is the one whose rows are families.
void DropFamiliesWithoutStyles(QFontDialog* Dialog) {
  const QStringList Known = QFontDatabase::families();
  for (QListView* List : Dialog->findChildren<QListView*>()) {
    auto* Model = qobject_cast<QStringListModel*>(List->model());
    if (!Model || Model->rowCount() == 0 || !Known.contains(Model->stringList().first())) continue;
    const QStringList Rows = Model->stringList();
    QStringList Kept;
    for (const QString& Row : Rows)
      if (HasStyles(Row)) Kept << Row;
    if (Kept.size() == Rows.size()) return;
    const QString Current = List->currentIndex().data().toString();
    Model->setStringList(Kept);
    const qsizetype Row = Kept.indexOf(Current);
    List->setCurrentIndex(Model->index(int(Row < 0 ? 0 : Row), 0));
    return;
  }
}

// Gives a whole, positive size to store. A font sized in pixels reports -1 for both point sizes
// and so yields DefaultGridFontSize.
int PointSize(const QFont& Font) {
  if (Font.pointSize() > 0) return Font.pointSize();
  return Font.pointSizeF() > 0 ? qRound(Font.pointSizeF()) : TfrmSettings::DefaultGridFontSize;
}

}  // namespace

TfrmSettings::TfrmSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmSettings"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  if (QFontDatabase::hasFamily(QStringLiteral("Segoe UI"))) setFont(QFont(QStringLiteral("Segoe UI"), 9));

  ChooseColor = [](const QColor& Initial, QWidget* Owner) -> std::optional<QColor> {
    const QColor Chosen = QColorDialog::getColor(Initial, Owner);
    if (!Chosen.isValid()) return std::nullopt;
    return Chosen;
  };
  ChooseFont = [](const QFont& Initial, QWidget* Owner) -> std::optional<QFont> {
    // The dialog lists installed families only: a font that is missing
    // ("Courier New" on most Linux systems) is offered as the family drawn
    // for it, and handed back under its own name when that choice is kept.
    const QString Drawn = ShowableFamily(QFontInfo(Initial).family(), true);
    // Without a single font the dialog has nothing to offer.
    if (Drawn.isEmpty()) return std::nullopt;
    // The application font draws the same face under its real family's name.
    const QFont Application = QApplication::font();
    if (!HasStyles(Application.family())) {
      QFont Shown = Application;
      Shown.setFamily(ShowableFamily(QFontInfo(Application).family(), false));
      QApplication::setFont(Shown);
    }
    QFont Offered = Initial;
    Offered.setFamily(Drawn);
    QFontDialog Chooser(Owner);
    // Setting the font and choosing a writing system list the families anew.
    Chooser.setCurrentFont(Offered);
    DropFamiliesWithoutStyles(&Chooser);
    for (QComboBox* WritingSystems : Chooser.findChildren<QComboBox*>())
      QObject::connect(WritingSystems, &QComboBox::currentIndexChanged, &Chooser,
                       [&Chooser] { DropFamiliesWithoutStyles(&Chooser); });
    if (Chooser.exec() != QDialog::Accepted) return std::nullopt;
    QFont Chosen = Chooser.selectedFont();
    if (Chosen.family() == Drawn) Chosen.setFamily(Initial.family());
    return Chosen;
  };

  grpComparison = new QGroupBox(this);
  grpComparison->setObjectName(QStringLiteral("grpComparison"));
  auto* ComparisonLayout = new QVBoxLayout(grpComparison);
  chkIgnoreCase = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreCase");
  chkIgnoreWhitespace = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreWhitespace");
  chkIgnoreWSAmount = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreWSAmount");
  chkIgnoreTrailingWS = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreTrailingWS");
  chkIgnoreLeadingWS = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreLeadingWS");
  chkIgnoreBlankLines = NewCheckBox(grpComparison, ComparisonLayout, "chkIgnoreBlankLines");
  chkCompareFolderContents = NewCheckBox(grpComparison, ComparisonLayout, "chkCompareFolderContents");
  chkShowSummary = NewCheckBox(grpComparison, ComparisonLayout, "chkShowSummary");
  ComparisonLayout->addStretch();

  grpGrid = new QGroupBox(this);
  grpGrid->setObjectName(QStringLiteral("grpGrid"));
  auto* GridLayout = new QVBoxLayout(grpGrid);
  chkShowLineNumbers = NewCheckBox(grpGrid, GridLayout, "chkShowLineNumbers");
  chkShowGridLines = NewCheckBox(grpGrid, GridLayout, "chkShowGridLines");
  btnChangeFont = new QPushButton(grpGrid);
  btnChangeFont->setObjectName(QStringLiteral("btnChangeFont"));
  btnChangeFont->setAutoDefault(false);
  GridLayout->addWidget(btnChangeFont, 0, Qt::AlignLeft);
  auto* Swatches = new QFormLayout;
  const auto NewSwatch = [&](QLabel*& Label, TColorSwatch*& Swatch, const char* Name) {
    Label = new QLabel(grpGrid);
    Label->setObjectName(QStringLiteral("lbl") + QLatin1String(Name).mid(3));
    Swatch = new TColorSwatch(grpGrid);
    Swatch->setObjectName(QLatin1String(Name));
    Label->setBuddy(Swatch);
    Swatches->addRow(Label, Swatch);
    connect(Swatch, &TColorSwatch::Activated, this, [this, Swatch] { btnColorAddedLinesMouseUp(Swatch); });
  };
  // Qt's font dialog has no colour: the grid font's colour has a swatch of its own.
  NewSwatch(lblColorGridFont, btnColorGridFont, "btnColorGridFont");
  NewSwatch(lblColorAddedLines, btnColorAddedLines, "btnColorAddedLines");
  NewSwatch(lblColorRemovedLines, btnColorRemovedLines, "btnColorRemovedLines");
  NewSwatch(lblColorChangedLines, btnColorChangedLines, "btnColorChangedLines");
  NewSwatch(lblColorDifferentTextInLine, btnColorDifferentTextInLine, "btnColorDifferentTextInLine");
  GridLayout->addLayout(Swatches);
  GridLayout->addStretch();

  Button3 = new QPushButton(this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setAutoDefault(false);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setAutoDefault(false);

  auto* Groups = new QHBoxLayout;
  Groups->addWidget(grpComparison, 1);
  Groups->addWidget(grpGrid, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(Button3);
  Buttons->addStretch();
  Buttons->addWidget(Button1);
  Buttons->addWidget(Button2);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Groups, 1);
  Layout->addLayout(Buttons);

  connect(btnChangeFont, &QPushButton::clicked, this, &TfrmSettings::btnChangeFontClick);
  connect(Button1, &QPushButton::clicked, this, &TfrmSettings::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmSettings::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmSettings::Button3Click);
  FormShow();
}

void TfrmSettings::LoadFrom(const TSettingsValues& V) {
  chkIgnoreCase->setChecked(V.fIgnoreCase);
  chkIgnoreWhitespace->setChecked(V.fIgnoreWhitespace);
  chkIgnoreWSAmount->setChecked(V.fIgnoreWSAmount);
  chkIgnoreLeadingWS->setChecked(V.fIgnoreLeadingWS);
  chkIgnoreTrailingWS->setChecked(V.fIgnoreTrailingWS);
  chkIgnoreBlankLines->setChecked(V.fIgnoreBlankLiness);
  chkCompareFolderContents->setChecked(V.CompareFolderContents);
  chkShowSummary->setChecked(V.ShowSummary);
  chkShowLineNumbers->setChecked(V.ShowLineNumbers);
  chkShowGridLines->setChecked(V.ShowGridLines);
  btnColorGridFont->SetFill(V.GridFontColor);
  dlgFontFont = QFont(V.GridFontName);
  if (V.GridFontSize > 0) dlgFontFont.setPointSize(V.GridFontSize);
  btnColorAddedLines->SetFill(V.fColorAddedLines);
  btnColorRemovedLines->SetFill(V.fColorRemovedLines);
  btnColorChangedLines->SetFill(V.fColorChangedLines);
  btnColorDifferentTextInLine->SetFill(V.fColorDifferentTextInLine);
}

void TfrmSettings::StoreInto(TSettingsValues& V) const {
  V.fIgnoreCase = chkIgnoreCase->isChecked();
  V.fIgnoreWhitespace = chkIgnoreWhitespace->isChecked();
  V.fIgnoreWSAmount = chkIgnoreWSAmount->isChecked();
  V.fIgnoreLeadingWS = chkIgnoreLeadingWS->isChecked();
  V.fIgnoreTrailingWS = chkIgnoreTrailingWS->isChecked();
  V.fIgnoreBlankLiness = chkIgnoreBlankLines->isChecked();
  V.CompareFolderContents = chkCompareFolderContents->isChecked();
  V.ShowSummary = chkShowSummary->isChecked();
  V.ShowLineNumbers = chkShowLineNumbers->isChecked();
  V.ShowGridLines = chkShowGridLines->isChecked();
  V.GridFontColor = btnColorGridFont->Fill();
  V.GridFontSize = PointSize(dlgFontFont);
  V.GridFontName = dlgFontFont.family();
  V.fColorAddedLines = btnColorAddedLines->Fill();
  V.fColorRemovedLines = btnColorRemovedLines->Fill();
  V.fColorChangedLines = btnColorChangedLines->Fill();
  V.fColorDifferentTextInLine = btnColorDifferentTextInLine->Fill();
}

// The captions and the size are set before the base class handles the event, so they are in place
// when the dialog appears.
void TfrmSettings::showEvent(QShowEvent* Event) {
  FormShow();
  QDialog::showEvent(Event);
}

void TfrmSettings::FormShow() {
  Tag = 0;
  setWindowTitle(Translate(QStringLiteral("Settings")));
  grpComparison->setTitle(Translate(QStringLiteral("Comparison")));
  grpGrid->setTitle(Translate(QStringLiteral("Grid")));
  Button3->setText(Translate(QStringLiteral("Set Defaults")));
  Button1->setText(Translate(QStringLiteral("OK")));
  Button2->setText(Translate(QStringLiteral("Cancel")));
  btnChangeFont->setText(Translate(QStringLiteral("Change Font...")));
  chkIgnoreCase->setText(Translate(QStringLiteral("Ignore case")));
  chkIgnoreWhitespace->setText(Translate(QStringLiteral("Ignore all whitespaces ")));
  chkIgnoreWSAmount->setText(Translate(QStringLiteral("Ignore changes in amount of white space in line")));
  chkIgnoreTrailingWS->setText(Translate(QStringLiteral("Ignore trailing white space")));
  chkIgnoreLeadingWS->setText(Translate(QStringLiteral("Ignore leading white space")));
  chkIgnoreBlankLines->setText(Translate(QStringLiteral("Ignore blank lines")));
  chkCompareFolderContents->setText(Translate(QStringLiteral("Compare file contents when sizes are equal")));
  chkShowSummary->setText(Translate(QStringLiteral("Show the summary after each comparison")));
  chkShowLineNumbers->setText(Translate(QStringLiteral("Show Line Numbers")));
  chkShowGridLines->setText(Translate(QStringLiteral("Show Grid Lines")));
  const auto SetSwatchCaption = [](QLabel* Label, TColorSwatch* Swatch, const QString& Caption) {
    Label->setText(Caption);
    // Assistive technology reads the swatch by its label, without the colon.
    QString Name = Caption.trimmed();
    if (Name.endsWith(QLatin1Char(':'))) Name.chop(1);
    Swatch->setAccessibleName(Name);
  };
  SetSwatchCaption(lblColorGridFont, btnColorGridFont, Translate(QStringLiteral("Font Color:")));
  SetSwatchCaption(lblColorAddedLines, btnColorAddedLines, Translate(QStringLiteral("Added Lines:")));
  SetSwatchCaption(lblColorRemovedLines, btnColorRemovedLines, Translate(QStringLiteral("Removed Lines:")));
  SetSwatchCaption(lblColorChangedLines, btnColorChangedLines, Translate(QStringLiteral("Changed Lines:")));
  SetSwatchCaption(lblColorDifferentTextInLine, btnColorDifferentTextInLine,
                   Translate(QStringLiteral("Different text (bkgr):")));
  btnChangeFont->setAccessibleName(btnChangeFont->text().remove(QLatin1String("...")));
  // The designed size, or larger where the captions of this language need it.
  // The nested layouts still hold the sizes of the previous captions until
  // they are told otherwise.
  for (QLayout* Nested : findChildren<QLayout*>()) Nested->invalidate();
  for (QWidget* Child : findChildren<QWidget*>()) Child->updateGeometry();
  setFixedSize(layout()->sizeHint().expandedTo(DesignedClientSize));
}

// Serves every swatch, not just the one for added lines. A cancelled choice leaves the fill alone;
// an accepted one replaces even a system colour with a fixed one, which no longer follows the
// palette.
void TfrmSettings::btnColorAddedLinesMouseUp(TColorSwatch* Swatch) {
  const std::optional<QColor> Chosen = ChooseColor(ColorFromPlatformValue(Swatch->Fill()), this);
  if (Chosen) Swatch->SetFill(PlatformValueFromColor(*Chosen));
}

// Changes only the dialog's copy of the font; cancelling keeps the previous one.
void TfrmSettings::btnChangeFontClick() {
  if (const std::optional<QFont> Chosen = ChooseFont(dlgFontFont, this)) dlgFontFont = *Chosen;
}

void TfrmSettings::Button1Click() {
  // Set before accept, which ends the dialog, so that code run by its closing already finds 1.
  Tag = 1;
  accept();
}

// Tag keeps the 0 from FormShow. Escape goes through reject as well, so it has the same result.
void TfrmSettings::Button2Click() { reject(); }

void TfrmSettings::Button3Click() {
  for (QCheckBox* Box : {chkIgnoreCase, chkIgnoreWhitespace, chkIgnoreWSAmount, chkIgnoreTrailingWS,
                         chkIgnoreLeadingWS, chkIgnoreBlankLines})
    Box->setChecked(false);
  chkCompareFolderContents->setChecked(true);
  chkShowSummary->setChecked(true);
  chkShowLineNumbers->setChecked(true);
  chkShowGridLines->setChecked(true);
  btnColorGridFont->SetFill(SystemWindowText);
  dlgFontFont = QFont(QStringLiteral("Courier New"));
  dlgFontFont.setPointSize(DefaultGridFontSize);
  btnColorAddedLines->SetFill(DefaultAddedLines);
  btnColorRemovedLines->SetFill(DefaultRemovedLines);
  btnColorChangedLines->SetFill(DefaultChangedLines);
  btnColorDifferentTextInLine->SetFill(DefaultDifferentTextInLine);
}
