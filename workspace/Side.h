#pragma once
// One side of a comparison as a value: the lines, how and where they were
// read, and whether they have unsaved changes. The workspace holds its sides
// in an array indexed by pane, so a third pane is one more element.

#include "FileIdentity.h"
#include "TextForm.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// The panes a comparison shows its sides in.
enum class TPane { Left, Right };
inline constexpr std::size_t PaneCount = 2;
inline constexpr TPane Panes[PaneCount] = {TPane::Left, TPane::Right};
constexpr TPane PaneOf(bool Left) { return Left ? TPane::Left : TPane::Right; }
// The sides a copy to the right (or to the left) reads from and writes to.
constexpr TPane SourcePane(bool ToRight) { return ToRight ? TPane::Left : TPane::Right; }
constexpr TPane TargetPane(bool ToRight) { return ToRight ? TPane::Right : TPane::Left; }

// One side as read, before it replaces the workspace's side.
struct TLoadedSide {
  QStringList Lines;
  TTextForm Form;
  QString EncName;
  QString FileName;
  // What the text file was when read (nothing recorded for a document).
  TFileIdentity Identity;
  bool FromDocument = false;
  // Read from a pipe or the null device: nothing to save over, and a pipe
  // cannot be read a second time.
  bool FromStream = false;
  // An empty side standing for a file its folder lacks (FileName is then
  // empty): where that file would be, the name Save proposes.
  QString MissingFileName;

  // The same source, not yet read: what reading this side again starts from.
  TLoadedSide SameSource() const {
    TLoadedSide Again;
    Again.FileName = FileName;
    Again.FromDocument = FromDocument;
    Again.FromStream = FromStream;
    Again.MissingFileName = MissingFileName;
    return Again;
  }
};

// A side of the comparison shown: what was read (its lines edited since),
// whether the edits are unsaved, and a pipe's side as first read (a pipe
// cannot be read a second time, so Refresh keeps that text).
struct TSide : TLoadedSide {
  TSide() { EncName = QStringLiteral("ANSI/ASCII"); }
  bool Unsaved = false;
  std::optional<TLoadedSide> StreamAsRead;

  // A side newly read replaces this one, with nothing unsaved.
  void Install(TLoadedSide&& New) {
    static_cast<TLoadedSide&>(*this) = std::move(New);
    Unsaved = false;
  }
};

// One value per pane, indexed by pane.
template <typename T>
struct TPerPane {
  std::array<T, PaneCount> Values{};
  T& operator[](TPane Pane) { return Values[std::size_t(Pane)]; }
  const T& operator[](TPane Pane) const { return Values[std::size_t(Pane)]; }
  auto begin() { return Values.begin(); }
  auto end() { return Values.end(); }
  auto begin() const { return Values.begin(); }
  auto end() const { return Values.end(); }
};

using TSides = TPerPane<TSide>;
