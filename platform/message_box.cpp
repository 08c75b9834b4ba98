/*
 * Routes every message to one replaceable service, held in a process-wide pointer that falls back
 * to a static writer to standard error.
 */
#include "platform/message_box.h"

#include <iostream>

namespace platform {
namespace {

class StandardErrorMessages : public MessageBoxService {
 public:
  void show(const Message& message) override {
    std::cerr << message.title << ": " << message.text << '\n';
  }
};

StandardErrorMessages default_service;
MessageBoxService* current_service = &default_service;

}  // namespace

MessageBoxService* set_message_box_service(MessageBoxService* service) {
  MessageBoxService* previous = current_service;
  // Null restores the default, so current_service is never null and show_message needs no check.
  current_service = service != nullptr ? service : &default_service;
  return previous;
}

MessageBoxService* default_message_box_service() { return &default_service; }

void show_message(const std::string& text, const std::string& title, MessageIcon icon) {
  current_service->show(Message{text, title, icon});
}

}  // namespace platform
