// Sanitizer settings of the window tests (linked into them only in the
// sanitizer build). Qt is not exception-safe: an error that escapes a handler,
// as the program-entry test throws on purpose, unwinds past the mouse event
// Qt copied for the widget, and that copy leaks. Qt's libraries carry no
// frame pointers, so naming those frames needs the slower unwinder; the
// window tests are short enough to afford it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:QSinglePointEvent::QSinglePointEvent\n"
         "leak:QMutableEventPoint::detach\n";
}
