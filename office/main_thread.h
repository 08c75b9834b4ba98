// Running the add-in on the office's main thread.
//
// The office calls our services on its main thread when the user works, but a
// program driving the office through its bridge calls them on a bridge
// thread, without the lock that guards the office's windows.  The add-in and
// its dialogs then raced the main thread's own events (and deadlocked on the
// dialogs' locks), so every entry point runs its work here: at once on the
// main thread, or handed to it while the calling thread waits.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>

#include <functional>

namespace office {

// Runs `work` on the office's main thread and returns when it has run; an
// exception it throws is thrown again here.
void run_on_main_thread(const ::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext>& context,
                        const std::function<void()>& work);

}  // namespace office
