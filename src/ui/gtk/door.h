// The one door through which GTK enters our code: signal handlers, idle, timeout, descriptor and
// Unix-signal sources, asynchronous callbacks, event filters and emission hooks all run inside
// Backend::Dispatch, so that whatever they throw reaches the error display and nothing unwinds
// into GTK's C frames.
#pragma once

#include <glib-object.h>
#include <glib-unix.h>

#include <cstddef>
#include <tuple>
#include <type_traits>

#include "ui/backend.h"

namespace ui::gtk {

// What a handler is entered with: the backend whose Dispatch it runs in and the object it serves.
// Its address is the C callback's data, so disconnecting by data (&entry) finds the connections.
struct Entry {
  Backend& backend;
  void* self;
};

namespace door {

template <auto Handler, auto kOnError>
struct Trampoline;

// A handler of GTK's C shape whose last parameter is its data: entered with an Entry as data, it
// gets the Entry's object in its place. On an exception it answers `kOnError`.
template <class Result, class... Parameters, Result (*Handler)(Parameters...), auto kOnError>
struct Trampoline<Handler, kOnError> {
  static_assert(sizeof...(Parameters) > 0, "the handler's last parameter is its data");
  static Result Enter(Parameters... parameters) noexcept {
    std::tuple<Parameters...> arguments{parameters...};
    auto& data = std::get<sizeof...(Parameters) - 1>(arguments);
    Entry& entry = *static_cast<Entry*>(data);
    data = entry.self;
    if constexpr (std::is_void_v<Result>) {
      entry.backend.Dispatch([&] { std::apply(Handler, arguments); });
    } else {
      Result result = static_cast<Result>(kOnError);
      entry.backend.Dispatch([&] { result = std::apply(Handler, arguments); });
      return result;
    }
  }
};

}  // namespace door

// The C callback that enters `Handler` through the door; its data must be an Entry.
template <auto Handler, auto kOnError = 0>
constexpr auto Entered = &door::Trampoline<Handler, kOnError>::Enter;

template <auto Handler, auto kOnError = 0>
gulong Connect(gpointer instance, const char* signal, Entry& entry) {
  return g_signal_connect_data(instance, signal, G_CALLBACK((Entered<Handler, kOnError>)), &entry,
                               nullptr, GConnectFlags(0));
}

// After the class's own handler.
template <auto Handler, auto kOnError = 0>
gulong ConnectAfter(gpointer instance, const char* signal, Entry& entry) {
  return g_signal_connect_data(instance, signal, G_CALLBACK((Entered<Handler, kOnError>)), &entry,
                               nullptr, G_CONNECT_AFTER);
}

template <auto Handler>
guint AddIdle(Entry& entry) {
  return g_idle_add(Entered<Handler, G_SOURCE_REMOVE>, &entry);
}

template <auto Handler>
guint AddDescriptorWatch(int descriptor, GIOCondition condition, Entry& entry) {
  return g_unix_fd_add(descriptor, condition, Entered<Handler, G_SOURCE_REMOVE>, &entry);
}

template <auto Handler>
guint AddSignalWatch(int signal, Entry& entry) {
  return g_unix_signal_add(signal, Entered<Handler, G_SOURCE_CONTINUE>, &entry);
}

}  // namespace ui::gtk
