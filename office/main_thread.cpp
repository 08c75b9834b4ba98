/*
 * Runs a piece of work on the office's main thread and waits for it. On the main thread, or when
 * there is no component context to post through, the work runs at once on the caller's thread.
 * Otherwise it is wrapped in a UNO callback, posted through the office's AsyncCallback service,
 * and the caller blocks on a future. The callback's promise carries either completion or the
 * exception the work threw back to the waiting thread.
 */
#include "office/main_thread.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <future>

namespace office {

namespace css = ::com::sun::star;
using css::uno::Reference;

namespace {

// The office's event loop runs on the process's first thread.
bool on_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

class Work : public cppu::WeakImplHelper1<css::awt::XCallback> {
 public:
  explicit Work(const std::function<void()>& work) : work_(work) {}
  std::future<void> done() { return done_.get_future(); }

  void SAL_CALL notify(const css::uno::Any&) override {
    try {
      work_();
      done_.set_value();
    } catch (...) {
      done_.set_exception(std::current_exception());
    }
  }

 private:
  const std::function<void()>& work_;
  std::promise<void> done_;
};

}  // namespace

void run_on_main_thread(const Reference<css::uno::XComponentContext>& context, const std::function<void()>& work) {
  if (on_main_thread() || !context.is()) return work();
  rtl::Reference<Work> callback(new Work(work));
  std::future<void> done = callback->done();
  css::awt::AsyncCallback::create(context)->addCallback(callback.get(), css::uno::Any());
  // Blocks until notify has run on the main thread; get() rethrows any exception that notify
  // stored in the promise.
  done.get();
}

}  // namespace office
