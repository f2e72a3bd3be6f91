#include "ExplorerLeftSide.h"

#include "AppInfo.h"
#include "ExplorerVerb.h"
#include "MainForm.h"
#include "ServerAddressValue.h"
#include "Translate.h"
#include "UserStringValue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr char16_t LeftSideValueName[] = u"LeftSide";

}  // namespace

TLeftSideCommand ParseLeftSideCommand(const QStringList& Arguments) {
  using TKind = TLeftSideCommand::TKind;
  for (const auto& [Option, Kind] : {std::pair{QStringLiteral("--select-left"), TKind::Select},
                                     std::pair{QStringLiteral("--compare-to-left"), TKind::CompareTo}}) {
    if (!Arguments.contains(Option)) continue;
    if (Arguments.size() != 2 || Arguments[0] != Option || Arguments[1].isEmpty()) return {TKind::Wrong, {}};
    return {Kind, Arguments[1]};
  }
  return {};
}

QString RememberLeftSide(const QString& Path) {
  const QString Absolute = QDir::toNativeSeparators(QFileInfo(Path).absoluteFilePath());
  QString Name = QFileInfo(Absolute).fileName();
  if (Name.isEmpty()) Name = Absolute;  // a drive's root
  const QString Label = Translate(QStringLiteral("Compare to %1 (left side)")).arg(Name);
  const QString Program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
  if (!platform::WriteUserStringValue(ApplicationTitle().toStdU16String(), LeftSideValueName,
                                      Absolute.toStdU16String()) ||
      !platform::RegisterCompareToLeftVerb(Label.toStdU16String(), Program.toStdU16String()))
    return Translate(QStringLiteral("%1 could not be remembered as the left side.")).arg(Absolute);
  return {};
}

QString RememberedLeftSide() { return StoredUserValue(LeftSideValueName).value_or(QString()); }

void ShowCommandLinePaths(TfrmMain& Form, const QStringList& Arguments, const TLeftSideCommand& LeftSide) {
  if (LeftSide.Kind == TLeftSideCommand::TKind::CompareTo) {
    if (const QString Left = RememberedLeftSide(); !Left.isEmpty())
      Form.ComparePathsSoon(Left, LeftSide.Path);
    else
      Form.cmbRight->setEditText(LeftSide.Path);
  } else if (Arguments.size() == 2) {
    Form.ComparePathsSoon(Arguments[0], Arguments[1], false);
  } else if (Arguments.size() == 1) {
    Form.cmbLeft->setEditText(Arguments[0]);
  }
}
