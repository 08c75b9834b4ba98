// The one message-box service.  Every message to the user goes through it:
// a modal box in the desktop program, a recorder in tests, the standard
// error stream in command-line programs.  Nothing in tests ever blocks.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { kNone, kExclamation, kCritical, kInformation };

// Every message has an OK button only.
struct Message {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::kNone;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void show(const Message& message) = 0;
};

// Sets the service in use (not owned) and returns the one it replaces.  Null
// restores the default, which writes "title: text" lines to the standard error
// stream.
MessageBoxService* set_message_box_service(MessageBoxService* service);
// The default service.
MessageBoxService* default_message_box_service();

void show_message(const std::string& text, const std::string& title,
                  MessageIcon icon = MessageIcon::kNone);

// Keeps every message shown, for tests.
class MessageRecorder : public MessageBoxService {
 public:
  void show(const Message& message) override { shown.push_back(message); }
  std::vector<Message> shown;
};

// Installs a recorder for the lifetime of the object, then puts back the
// service it replaced.
class ScopedMessageRecorder : public MessageRecorder {
 public:
  ScopedMessageRecorder() : previous_(set_message_box_service(this)) {}
  ~ScopedMessageRecorder() override { set_message_box_service(previous_); }
  ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
  ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;

 private:
  MessageBoxService* previous_;
};

}  // namespace platform
