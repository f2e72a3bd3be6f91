#pragma once
// A file dialog of the main window made on its first use: a QFileDialog lists
// its folder as soon as it exists, which from a folder of many files costs
// seconds and hundreds of megabytes at start-up. Until then the slot keeps
// where the dialog is to open and the folder the settings file remembers.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class TFileDialogSlot {
 public:
  using TMake = std::function<QFileDialog*(const QString& Directory)>;

  // Make builds the dialog opening in Directory; it is called on first use.
  void SetMaker(TMake Make, const QString& Directory);

  QFileDialog* Get();
  operator QFileDialog*() { return Get(); }
  QFileDialog* operator->() { return Get(); }
  QFileDialog& operator*() { return *Get(); }
  bool Made() const { return !FDialog.isNull(); }

  // The folder the settings file keeps for the dialog; empty while there is none.
  QString RememberedFolder() const;
  // Remembers Folder and opens the dialog there (when not empty).
  void SetRememberedFolder(const QString& Folder);
  // Drops the dialog, keeping its folders; the next use makes a new one
  // (in the interface language of then).
  void Renew();

 private:
  TMake FMake;
  QPointer<QFileDialog> FDialog;
  QString FDirectory;  // where a dialog made now opens
  QVariant FRemembered;  // the remembered folder while no dialog exists
};

// The property of a made dialog that holds its remembered folder: the
// folder of the last confirmed choice (or the one read at start-up); empty
// while there was none.
inline constexpr const char* RememberedFolderProperty = "VelmarchInitialFolder";

// Makes the dialog remember the folder of each choice confirmed in it.
void TrackRememberedFolder(QFileDialog* Dialog);
