// The modal message box. It goes through a replaceable handler so that tests can watch it.
#pragma once

#include <QString>

#include <functional>

namespace platform {

// Shows a modal message box and waits until the user dismisses it.
void messageBox(const QString &text);

using MessageHandler = std::function<void(const QString &)>;
// Replaces the message box (for tests); an empty handler restores the real one.
void setMessageHandler(MessageHandler handler);

} // namespace platform
