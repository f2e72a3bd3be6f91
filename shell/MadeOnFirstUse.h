#pragma once
// A window part made when it is first used rather than with the window, so
// that start-up does not pay for what most sessions never open (a dialog's
// standard buttons look their icons up in every icon theme folder).

#include <QPointer>

#include <functional>
#include <utility>

template <class T>
class TMadeOnFirstUse {
 public:
  void SetMaker(std::function<T*()> Make) { FMake = std::move(Make); }
  T* Get() {
    if (!FMade) FMade = FMake();
    return FMade;
  }
  operator T*() { return Get(); }
  T* operator->() { return Get(); }
  bool Made() const { return !FMade.isNull(); }

 private:
  std::function<T*()> FMake;
  QPointer<T> FMade;
};
