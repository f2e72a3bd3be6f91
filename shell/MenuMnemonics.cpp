#include "MenuMnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

// Letters a keyboard types directly: not the ideographs, kana and hangul.
bool Typable(QChar C) {
  if (!C.isLetterOrNumber()) return false;
  switch (C.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo: return false;
    default: return true;
  }
}

bool Accented(QChar C) { return C.decompositionTag() == QChar::Canonical; }

// The key a letter takes, without case or accent: "Ά" and "α" are one key.
QChar Folded(QChar C) {
  const QString Base = C.decomposition();
  return (Accented(C) && !Base.isEmpty() ? Base[0] : C).toCaseFolded();
}

// The position in Text of the first letter whose key is not in Used: word
// starts first, letters without accents (typed without a dead key) before
// accented ones; -1 when none.
int FreeLetter(const QString& Text, const QSet<QChar>& Used) {
  for (const bool AccentsToo : {false, true})
    for (const bool WordStartsOnly : {true, false})
      for (int I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (!Typable(C) || Used.contains(Folded(C)) || (!AccentsToo && Accented(C))) continue;
        if (WordStartsOnly && I > 0 && Text[I - 1].isLetterOrNumber()) continue;
        return I;
      }
  return -1;
}

QString Escaped(const QString& Text) {
  QString Out = Text;
  return Out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QStringList EnglishTexts(const QList<QAction*>& Actions) {
  QStringList English;
  for (const QAction* Action : Actions) English << Action->property("englishText").toString();
  return English;
}

void Assign(const QList<QAction*>& All) {
  QList<QAction*> Actions;
  QStringList Texts;
  for (QAction* Action : All) {
    if (Action->isSeparator() || Action->text().isEmpty()) continue;
    Actions << Action;
    Texts << WithoutMnemonic(Action->text());
  }
  const QStringList Keyed = WithMnemonics(Texts, EnglishTexts(Actions));
  for (int I = 0; I < Actions.size(); ++I)
    if (Actions[I]->text() != Keyed[I]) Actions[I]->setText(Keyed[I]);
}

}  // namespace

QString WithoutMnemonic(const QString& Text) {
  QString Out;
  Out.reserve(Text.size());
  QString Source = Text;
  // The bracketed Latin key after a text in Chinese, Japanese or Korean.
  if (Source.size() >= 4 && Source.endsWith(QLatin1Char(')')) && Source[Source.size() - 4] == u'(' &&
      Source[Source.size() - 3] == u'&')
    Source.chop(4);
  for (int I = 0; I < Source.size(); ++I) {
    if (Source[I] == u'&') {
      if (I + 1 < Source.size() && Source[I + 1] == u'&') {
        Out += u'&';
        ++I;
      }
      continue;
    }
    Out += Source[I];
  }
  return Out;
}

QChar MnemonicOf(const QString& Text) {
  for (int I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] != u'&') continue;
    if (Text[I + 1] != u'&') return Text[I + 1];
    ++I;
  }
  return {};
}

QStringList WithMnemonics(const QStringList& Texts, const QStringList& English) {
  QSet<QChar> Used;
  QStringList Keyed;
  std::vector<int> Bracketed;  // the entries with no letter of their own to type
  for (int I = 0; I < Texts.size(); ++I) {
    const int At = FreeLetter(Texts[I], Used);
    if (At < 0) {
      Keyed << QString();
      Bracketed.push_back(I);
      continue;
    }
    Used.insert(Folded(Texts[I][At]));
    Keyed << Escaped(Texts[I].left(At)) + QLatin1Char('&') + Escaped(Texts[I].mid(At));
  }
  // Those take a Latin letter: their English text's, else the first one free.
  static const QString Latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  for (const int I : Bracketed) {
    QString Source = I < English.size() ? English[I].toUpper() : QString();
    Source.removeIf([](QChar C) { return C.unicode() > 0x7F; });
    int At = FreeLetter(Source, Used);
    QChar Key = At >= 0 ? Source[At] : QChar();
    if (Key.isNull())
      for (const QChar C : Latin)
        if (!Used.contains(Folded(C))) {
          Key = C;
          break;
        }
    if (Key.isNull()) {
      Keyed[I] = Escaped(Texts[I]);  // more entries than keys: this one has none
      continue;
    }
    Used.insert(Folded(Key));
    Keyed[I] = Escaped(Texts[I]) + QStringLiteral("(&") + Key + QLatin1Char(')');
  }
  return Keyed;
}

void AssignMnemonics(QMenuBar& Bar) { Assign(Bar.actions()); }

void AssignMnemonics(QMenu& Menu) { Assign(Menu.actions()); }
