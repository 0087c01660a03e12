#include "platform/backend/sdl/deferred_input_method.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/diag/diagnostics.h"

// Handles given out while the real ones do not exist yet are addresses of the
// records below, never passed on to libX11; every stand-in passes a handle it
// did not give out straight to the real call.

namespace {

using backend::x11::InputMethodState;

template <class F>
F Real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) diag::Report("input method", std::string("libX11 has no ") + name);
  return reinterpret_cast<F>(f);
}

bool g_defer = false;

// A name and value of an X input method argument list; Xlib reads every
// value as a pointer-sized word.
struct Argument {
  std::string name;
  XPointer value;
};
using Arguments = std::vector<Argument>;

Arguments ReadArguments(va_list list) {
  Arguments out;
  while (const char* name = va_arg(list, char*)) {
    XPointer value = va_arg(list, XPointer);
    out.push_back({name, value});
  }
  return out;
}

// One nested list holding every argument, for the real variadic calls; each
// step nests the list so far, which Xlib flattens.
XVaNestedList NestAll(const Arguments& args) {
  XVaNestedList list = nullptr;
  for (const Argument& a : args) {
    XVaNestedList next = list ? XVaCreateNestedList(0, XNVaNestedList, list, a.name.c_str(), a.value, nullptr)
                              : XVaCreateNestedList(0, a.name.c_str(), a.value, nullptr);
    if (list) XFree(list);
    list = next;
  }
  return list;
}

struct PendingIc;

struct PendingIm {
  Display* display = nullptr;
  XrmDatabase database = nullptr;
  std::string locale, modifiers, res_name, res_class;
  bool has_name = false, has_class = false;
  bool tried = false;
  bool closed = false;
  XIM real = nullptr;
};

struct PendingIc {
  PendingIm* im = nullptr;
  Arguments args; // only values that are plain numbers, kept until the real one is made
  bool focused = false;
  bool made = false;
  bool filter_answered = false; // told the keys were all it filters
  Window window = 0;
  XIC real = nullptr;
};

struct Registry {
  std::vector<std::unique_ptr<PendingIm>> ims;
  std::vector<std::unique_ptr<PendingIc>> ics;
  PendingIm* last = nullptr;
};

// Never destroyed: SDL may close its input method after static objects go.
Registry& Records() {
  static Registry* r = new Registry;
  return *r;
}

PendingIm* OurIm(XIM im) {
  for (const auto& p : Records().ims)
    if (reinterpret_cast<XIM>(p.get()) == im) return p.get();
  return nullptr;
}

// A closed input method's record goes with its last context.
void ForgetIfUnused(PendingIm* im) {
  auto& ics = Records().ics;
  if (!im->closed || std::any_of(ics.begin(), ics.end(), [im](const auto& ic) { return ic->im == im; })) return;
  auto& ims = Records().ims;
  ims.erase(std::remove_if(ims.begin(), ims.end(), [im](const auto& p) { return p.get() == im; }), ims.end());
}

PendingIc* OurIc(XIC ic) {
  for (const auto& p : Records().ics)
    if (reinterpret_cast<XIC>(p.get()) == ic) return p.get();
  return nullptr;
}

using XCreateICFn = XIC (*)(XIM, ...);
using XSetICFocusFn = void (*)(XIC);

constexpr unsigned long kKeyEvents = KeyPressMask | KeyReleaseMask;

// A context told to filter more than keys gets those events too, added to
// what its window takes, as SDL adds what a context asks for when it makes one.
void SelectFilteredEvents(PendingIc& ic) {
  using Fn = char* (*)(XIC, ...);
  static const auto get = Real<Fn>("XGetICValues");
  unsigned long filtered = 0;
  if (!get || get(ic.real, XNFilterEvents, &filtered, nullptr) != nullptr) return;
  const unsigned long more = filtered & ~kKeyEvents;
  XWindowAttributes attributes;
  if (!more || !XGetWindowAttributes(ic.im->display, ic.window, &attributes)) return;
  XSelectInput(ic.im->display, ic.window, attributes.your_event_mask | long(more));
}

void MakeIc(PendingIc& ic) {
  if (ic.made) return;
  ic.made = true;
  if (!ic.im->real) return;
  static const auto create = Real<XCreateICFn>("XCreateIC");
  XVaNestedList list = NestAll(ic.args);
  ic.real = create && list ? create(ic.im->real, XNVaNestedList, list, nullptr) : nullptr;
  if (list) XFree(list);
  static const auto focus = Real<XSetICFocusFn>("XSetICFocus");
  if (ic.real && ic.focused && focus) focus(ic.real);
  if (ic.real && ic.filter_answered && ic.window) SelectFilteredEvents(ic);
}

// Opens the real input method under the locale and modifiers SDL had set
// when it asked, then makes the contexts asked for meanwhile.
void OpenNow(PendingIm& im) {
  if (!im.tried) {
    im.tried = true;
    using XOpenIMFn = XIM (*)(Display*, XrmDatabase, char*, char*);
    static const auto open = Real<XOpenIMFn>("XOpenIM");
    const char* locale_now = std::setlocale(LC_ALL, nullptr);
    const std::string kept_locale = locale_now ? locale_now : "C";
    std::setlocale(LC_ALL, im.locale.c_str());
    const char* modifiers_now = XSetLocaleModifiers(nullptr);
    const std::string kept_modifiers = modifiers_now ? modifiers_now : "";
    XSetLocaleModifiers(im.modifiers.c_str());
    im.real = open ? open(im.display, im.database, im.has_name ? im.res_name.data() : nullptr,
                          im.has_class ? im.res_class.data() : nullptr)
                   : nullptr;
    XSetLocaleModifiers(kept_modifiers.c_str());
    std::setlocale(LC_ALL, kept_locale.c_str());
  }
  for (const auto& ic : Records().ics)
    if (ic->im == &im) MakeIc(*ic);
}

void OpenAllWaiting() {
  for (const auto& im : Records().ims)
    if (!im->tried) OpenNow(*im);
}

// The real context behind a handle of ours, opened on the way; null when
// there is none.
XIC RealIc(PendingIc& ic) {
  OpenNow(*ic.im);
  return ic.real;
}

// Names whose values are plain numbers, safe to keep until the context is made.
bool KeepsForLater(const Arguments& args) {
  return std::all_of(args.begin(), args.end(), [](const Argument& a) {
    return a.name == XNClientWindow || a.name == XNFocusWindow || a.name == XNInputStyle;
  });
}

// The real Get/Set...Values call; these take (handle, name, value, ..., NULL).
char* ForwardValues(const char* real_name, void* handle, const Arguments& args) {
  using Variadic = char* (*)(void*, ...);
  const auto call = Real<Variadic>(real_name);
  if (!call || !handle) return args.empty() ? nullptr : const_cast<char*>(args.front().name.c_str());
  if (args.empty()) return call(handle, nullptr);
  XVaNestedList list = NestAll(args);
  char* failed = call(handle, XNVaNestedList, list, nullptr);
  if (list) XFree(list);
  return failed;
}

// What a key gives with no input context, as SDL's own fallback: Latin-1
// from XLookupString, in UTF-8 (wide characters: one a byte).
template <class Char>
int LookUpWithoutIc(XKeyPressedEvent* event, Char* buffer, int room, KeySym* keysym, Status* status) {
  char latin1[64];
  KeySym sym = NoSymbol;
  const int n = XLookupString(event, latin1, sizeof latin1, &sym, nullptr);
  std::basic_string<Char> text;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if constexpr (sizeof(Char) > 1) text += Char(c);
    else if (c < 0x80) text += Char(c);
    else text += Char(0xC0 | c >> 6), text += Char(0x80 | (c & 0x3F));
  }
  if (keysym) *keysym = sym;
  if (int(text.size()) > room) {
    if (status) *status = XBufferOverflow;
    return int(text.size());
  }
  if (buffer && !text.empty()) std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  if (status)
    *status =
        text.empty() ? (sym != NoSymbol ? XLookupKeySym : XLookupNone) : (sym != NoSymbol ? XLookupBoth : XLookupChars);
  return int(text.size());
}

template <class Char>
using LookUpFn = int (*)(XIC, XKeyPressedEvent*, Char*, int, KeySym*, Status*);

// A lookup through a handle of ours opens the input method it waits for.
template <class Char>
int LookUp(LookUpFn<Char> real, XIC handle, XKeyPressedEvent* event, Char* buffer, int room, KeySym* keysym,
           Status* status) {
  if (PendingIc* ic = OurIc(handle)) {
    handle = RealIc(*ic);
    if (!handle) return LookUpWithoutIc(event, buffer, room, keysym, status);
  }
  return real ? real(handle, event, buffer, room, keysym, status) : 0;
}

using ResetFn = char* (*)(XIC);

// Nothing is composed in a context not made yet.
char* Reset(ResetFn real, XIC handle) {
  if (PendingIc* ic = OurIc(handle)) {
    if (!ic->real) return nullptr;
    handle = ic->real;
  }
  return real ? real(handle) : nullptr;
}

} // namespace

namespace backend::x11 {

void DeferInputMethod() { g_defer = true; }

InputMethodState DeferredInputMethodState() {
  const PendingIm* im = Records().last;
  if (!im) return InputMethodState::NotAsked;
  if (!im->tried) return InputMethodState::Waiting;
  return im->real ? InputMethodState::Open : InputMethodState::Failed;
}

} // namespace backend::x11

// ---- the stand-ins ----

extern "C" {

XIM XOpenIM(Display* display, XrmDatabase database, char* res_name, char* res_class) {
  if (!g_defer) {
    using Fn = XIM (*)(Display*, XrmDatabase, char*, char*);
    static const auto open = Real<Fn>("XOpenIM");
    return open ? open(display, database, res_name, res_class) : nullptr;
  }
  auto im = std::make_unique<PendingIm>();
  im->display = display;
  im->database = database;
  const char* locale = std::setlocale(LC_ALL, nullptr);
  im->locale = locale ? locale : "C";
  const char* modifiers = XSetLocaleModifiers(nullptr);
  im->modifiers = modifiers ? modifiers : "";
  im->has_name = res_name != nullptr;
  im->has_class = res_class != nullptr;
  if (res_name) im->res_name = res_name;
  if (res_class) im->res_class = res_class;
  PendingIm* p = im.get();
  Records().ims.push_back(std::move(im));
  Records().last = p;
  return reinterpret_cast<XIM>(p);
}

Status XCloseIM(XIM handle) {
  using Fn = Status (*)(XIM);
  static const auto close = Real<Fn>("XCloseIM");
  PendingIm* im = OurIm(handle);
  if (!im) return close ? close(handle) : 0;
  const Status status = im->real && close ? close(im->real) : 1;
  // Closing an input method ends its contexts; their handles stay ours
  // until they are destroyed.
  im->real = nullptr;
  im->tried = im->closed = true;
  for (const auto& ic : Records().ics)
    if (ic->im == im) ic->real = nullptr, ic->made = true;
  if (Records().last == im) Records().last = nullptr;
  ForgetIfUnused(im);
  return status;
}

Display* XDisplayOfIM(XIM handle) {
  using Fn = Display* (*)(XIM);
  static const auto real = Real<Fn>("XDisplayOfIM");
  if (PendingIm* im = OurIm(handle)) return im->display;
  return real ? real(handle) : nullptr;
}

char* XLocaleOfIM(XIM handle) {
  using Fn = char* (*)(XIM);
  static const auto real = Real<Fn>("XLocaleOfIM");
  if (PendingIm* im = OurIm(handle)) {
    OpenNow(*im);
    handle = im->real;
    if (!handle) return nullptr;
  }
  return real ? real(handle) : nullptr;
}

char* XGetIMValues(XIM handle, ...) {
  va_list list;
  va_start(list, handle);
  const Arguments args = ReadArguments(list);
  va_end(list);
  if (PendingIm* im = OurIm(handle)) OpenNow(*im), handle = im->real;
  return ForwardValues("XGetIMValues", handle, args);
}

char* XSetIMValues(XIM handle, ...) {
  va_list list;
  va_start(list, handle);
  const Arguments args = ReadArguments(list);
  va_end(list);
  if (PendingIm* im = OurIm(handle)) OpenNow(*im), handle = im->real;
  return ForwardValues("XSetIMValues", handle, args);
}

XIC XCreateIC(XIM handle, ...) {
  va_list list;
  va_start(list, handle);
  const Arguments args = ReadArguments(list);
  va_end(list);
  PendingIm* im = OurIm(handle);
  if (!im) {
    static const auto create = Real<XCreateICFn>("XCreateIC");
    if (!create) return nullptr;
    XVaNestedList nested = NestAll(args);
    XIC ic = args.empty() ? create(handle, nullptr) : create(handle, XNVaNestedList, nested, nullptr);
    if (nested) XFree(nested);
    return ic;
  }
  auto ic = std::make_unique<PendingIc>();
  ic->im = im;
  ic->args = args;
  for (const Argument& a : args)
    if (a.name == XNFocusWindow || (a.name == XNClientWindow && !ic->window))
      ic->window = Window(reinterpret_cast<std::uintptr_t>(a.value));
  PendingIc* p = ic.get();
  Records().ics.push_back(std::move(ic));
  // Values that point somewhere cannot wait: such a context is made now.
  if (im->tried || !KeepsForLater(args)) OpenNow(*im);
  if (im->tried && !p->real) { // as the real call would have answered
    auto& ics = Records().ics;
    ics.erase(std::remove_if(ics.begin(), ics.end(), [p](const auto& q) { return q.get() == p; }), ics.end());
    ForgetIfUnused(im);
    return nullptr;
  }
  return reinterpret_cast<XIC>(p);
}

void XDestroyIC(XIC handle) {
  using Fn = void (*)(XIC);
  static const auto destroy = Real<Fn>("XDestroyIC");
  PendingIc* ic = OurIc(handle);
  if (!ic) {
    if (destroy) destroy(handle);
    return;
  }
  if (ic->real && destroy) destroy(ic->real);
  PendingIm* im = ic->im;
  auto& ics = Records().ics;
  ics.erase(std::remove_if(ics.begin(), ics.end(), [ic](const auto& q) { return q.get() == ic; }), ics.end());
  ForgetIfUnused(im);
}

XIM XIMOfIC(XIC handle) {
  using Fn = XIM (*)(XIC);
  static const auto real = Real<Fn>("XIMOfIC");
  if (PendingIc* ic = OurIc(handle)) return reinterpret_cast<XIM>(ic->im);
  return real ? real(handle) : nullptr;
}

void XSetICFocus(XIC handle) {
  static const auto focus = Real<XSetICFocusFn>("XSetICFocus");
  if (PendingIc* ic = OurIc(handle)) {
    ic->focused = true;
    if (!ic->real) return;
    handle = ic->real;
  }
  if (focus) focus(handle);
}

void XUnsetICFocus(XIC handle) {
  static const auto unfocus = Real<XSetICFocusFn>("XUnsetICFocus");
  if (PendingIc* ic = OurIc(handle)) {
    ic->focused = false;
    if (!ic->real) return;
    handle = ic->real;
  }
  if (unfocus) unfocus(handle);
}

char* XGetICValues(XIC handle, ...) {
  va_list list;
  va_start(list, handle);
  const Arguments args = ReadArguments(list);
  va_end(list);
  if (PendingIc* ic = OurIc(handle)) {
    // What SDL asks as it makes a window: the keys, all a context filters
    // until it is made.
    if (!ic->made && args.size() == 1 && args[0].name == XNFilterEvents && args[0].value) {
      *reinterpret_cast<unsigned long*>(args[0].value) = kKeyEvents;
      ic->filter_answered = true;
      return nullptr;
    }
    handle = RealIc(*ic);
  }
  return ForwardValues("XGetICValues", handle, args);
}

char* XSetICValues(XIC handle, ...) {
  va_list list;
  va_start(list, handle);
  const Arguments args = ReadArguments(list);
  va_end(list);
  if (PendingIc* ic = OurIc(handle)) handle = RealIc(*ic);
  return ForwardValues("XSetICValues", handle, args);
}

int Xutf8LookupString(XIC handle, XKeyPressedEvent* event, char* buffer, int bytes, KeySym* keysym, Status* status) {
  static const auto real = Real<LookUpFn<char>>("Xutf8LookupString");
  return LookUp(real, handle, event, buffer, bytes, keysym, status);
}

int XmbLookupString(XIC handle, XKeyPressedEvent* event, char* buffer, int bytes, KeySym* keysym, Status* status) {
  static const auto real = Real<LookUpFn<char>>("XmbLookupString");
  return LookUp(real, handle, event, buffer, bytes, keysym, status);
}

int XwcLookupString(XIC handle, XKeyPressedEvent* event, wchar_t* buffer, int chars, KeySym* keysym, Status* status) {
  static const auto real = Real<LookUpFn<wchar_t>>("XwcLookupString");
  return LookUp(real, handle, event, buffer, chars, keysym, status);
}

char* Xutf8ResetIC(XIC handle) {
  static const auto real = Real<ResetFn>("Xutf8ResetIC");
  return Reset(real, handle);
}

char* XmbResetIC(XIC handle) {
  static const auto real = Real<ResetFn>("XmbResetIC");
  return Reset(real, handle);
}

// A key is the moment the input method is needed: it may be the first of a
// composition, and the context must see it.
Bool XFilterEvent(XEvent* event, Window window) {
  using Fn = Bool (*)(XEvent*, Window);
  static const auto real = Real<Fn>("XFilterEvent");
  if (event && (event->type == KeyPress || event->type == KeyRelease)) OpenAllWaiting();
  return real ? real(event, window) : False;
}

} // extern "C"
