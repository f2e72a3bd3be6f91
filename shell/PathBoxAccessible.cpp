#include "PathBoxAccessible.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class TPathBoxAccessible : public QAccessibleWidget {
 public:
  explicit TPathBoxAccessible(QComboBox* Box) : QAccessibleWidget(Box, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("editTextChanged(QString)"));
  }

  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

  QString text(QAccessible::Text T) const override {
    switch (T) {
      case QAccessible::Name: return Box()->accessibleName();
      case QAccessible::Value: return Box()->currentText();
      default: return QAccessibleWidget::text(T);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State S = QAccessibleWidget::state();
    S.editable = true;
    S.expandable = true;
    S.expanded = Box()->view() && Box()->view()->isVisible();
    return S;
  }

  // The line edit the user types into is the box's one child.
  int childCount() const override { return Box()->lineEdit() ? 1 : 0; }
  QAccessibleInterface* child(int Index) const override {
    return Index == 0 && Box()->lineEdit() ? QAccessible::queryAccessibleInterface(Box()->lineEdit()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    return Child && Box()->lineEdit() && Child->object() == Box()->lineEdit() ? 0 : -1;
  }

  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& Name) override {
    if (Name == showMenuAction()) Box()->showPopup();
  }
};

QAccessibleInterface* PathBoxAccessibleFactory(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String("QComboBox")) return nullptr;
  auto* Box = qobject_cast<QComboBox*>(Object);
  if (!Box || !Box->isEditable()) return nullptr;
  if (Box->objectName() != QLatin1String("cmbLeft") && Box->objectName() != QLatin1String("cmbRight")) return nullptr;
  return new TPathBoxAccessible(Box);
}

}  // namespace

void InstallPathBoxAccessibility() {
  static const bool Installed = [] {
    QAccessible::installFactory(PathBoxAccessibleFactory);
    return true;
  }();
  (void)Installed;
}
