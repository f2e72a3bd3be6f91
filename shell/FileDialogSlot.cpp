#include "FileDialogSlot.h"

#include <QDir>
#include <QFileInfo>

void TFileDialogSlot::SetMaker(TMake Make, const QString& Directory) {
  FMake = std::move(Make);
  FDirectory = Directory;
}

QFileDialog* TFileDialogSlot::Get() {
  if (!FDialog) {
    FDialog = FMake(FDirectory);
    FDialog->setProperty(RememberedFolderProperty, FRemembered);
  }
  return FDialog;
}

QString TFileDialogSlot::RememberedFolder() const {
  return (FDialog ? FDialog->property(RememberedFolderProperty) : FRemembered).toString();
}

void TFileDialogSlot::SetRememberedFolder(const QString& Folder) {
  FRemembered = Folder;
  if (!Folder.isEmpty()) FDirectory = Folder;
  if (!FDialog) return;
  FDialog->setProperty(RememberedFolderProperty, Folder);
  if (!Folder.isEmpty()) FDialog->setDirectory(Folder);
}

void TFileDialogSlot::Renew() {
  if (!FDialog) return;
  FDirectory = FDialog->directory().absolutePath();
  FRemembered = FDialog->property(RememberedFolderProperty);
  delete FDialog;
}

void TrackRememberedFolder(QFileDialog* Dialog) {
  QObject::connect(Dialog, &QFileDialog::accepted, Dialog, [Dialog] {
    // The chosen file's folder: a path typed into the dialog may lie
    // elsewhere than the folder it showed.
    const QStringList Chosen = Dialog->selectedFiles();
    const QString Folder =
        Chosen.isEmpty() ? Dialog->directory().absolutePath() : QFileInfo(Chosen.first()).absolutePath();
    Dialog->setProperty(RememberedFolderProperty, QDir::toNativeSeparators(Folder));
  });
}
