// The receivers of a host's application events.  A receiver may unsubscribe
// itself or another one while an event is being sent: each hears an event
// only if it is still subscribed when its turn comes.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/application.h"

namespace platform::host {

class EventSinks {
 public:
  // The subscription ends when the returned object goes, even after the
  // sinks themselves.
  EventSubscription subscribe(ApplicationEvents& sink) {
    sinks_->push_back(&sink);
    std::weak_ptr<std::vector<ApplicationEvents*>> sinks = sinks_;
    return EventSubscription([sinks, p = &sink] {
      if (auto s = sinks.lock()) {
        if (auto it = std::find(s->begin(), s->end(), p); it != s->end()) s->erase(it);
      }
    });
  }

  // Calls `fire_one(sink)` for each receiver, in the order they subscribed.
  template <typename Fire>
  void fire(Fire&& fire_one) {
    const auto snapshot = *sinks_;
    for (ApplicationEvents* sink : snapshot) {
      if (std::find(sinks_->begin(), sinks_->end(), sink) != sinks_->end()) fire_one(*sink);
    }
  }

  void clear() { sinks_->clear(); }

 private:
  std::shared_ptr<std::vector<ApplicationEvents*>> sinks_ = std::make_shared<std::vector<ApplicationEvents*>>();
};

}  // namespace platform::host
