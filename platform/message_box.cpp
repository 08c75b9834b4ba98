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

void set_message_box_service(MessageBoxService* service) {
  current_service = service != nullptr ? service : &default_service;
}

void show_message(const std::string& text, const std::string& title, MessageIcon icon) {
  current_service->show(Message{text, title, icon});
}

}  // namespace platform
